// "Load Sample/Example Files": the recorded samples join the list once each,
// the question is asked every time, the folder opens only on Yes; and the
// shipped samples convert to exactly what the command-line tool gives.

#include "core/app_title.h"
#include "core/settings_store.h"
#include "shell/main_window.h"

#include "scripted_dialogs.h"
#include "test_application.h"
#include "window_controls.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace morvane {
namespace {

using core::MessageAnswer;

const QString Question = QStringLiteral(
    "Would you like this software to open the folder where these sample files are stored "
    "(so that you can view them before working with them)?");

class Samples : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::EnsureApplication();
        testing::ClearSettings();
        const QDir shipped(QStringLiteral(MORVANE_RESOURCES_DIR "/Samples"));
        ASSERT_TRUE(QDir(program.path()).mkdir(QStringLiteral("Samples")));
        for (const QString& name : shipped.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(shipped.filePath(name), sampleFolder() + name));
        ASSERT_GE(QDir(sampleFolder()).entryList(QDir::Files).size(), 5);

        form = std::make_unique<shell::MainWindow>(
            shell::MainWindowServices{&dialogs, &launcher, &random, program.path(), {}});
        form->start();
        ASSERT_TRUE(dialogs.messages.isEmpty());
    }

    QString sampleFolder() const { return program.path() + QStringLiteral("/Samples/"); }

    QStringList entries() const
    {
        QStringList texts;
        for (int row = 0; row < ui().fileList->topLevelItemCount(); ++row)
            texts.append(ui().fileList->topLevelItem(row)->text(0));
        return texts;
    }

    QStringList sampleFiles() const
    {
        QStringList paths;
        for (const QString& name : QDir(sampleFolder()).entryList(QDir::Files, QDir::Name))
            paths.append(sampleFolder() + name);
        return paths;
    }

    testing::ScriptedDialogs dialogs;
    testing::ScriptedLauncher launcher;
    testing::FixedRandom random{50};
    QTemporaryDir program;
    std::unique_ptr<shell::MainWindow> form;
    testing::WindowControls ui() const { return testing::WindowControls(*form); }
};

TEST_F(Samples, AddsEachSampleOnceAndAsksEveryTime)
{
    dialogs.messageAnswers << MessageAnswer::No << MessageAnswer::No;
    ui().loadSamples->click();
    QStringList listed = entries();
    listed.sort();
    EXPECT_EQ(listed, sampleFiles());

    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, Question);
    EXPECT_EQ(dialogs.messages[0].title, core::appTitle());
    EXPECT_EQ(dialogs.messages[0].buttons, core::MessageButtons::YesNo);
    EXPECT_TRUE(launcher.opened.isEmpty()) << "No opens nothing";

    const QStringList before = entries();
    ui().loadSamples->click();
    EXPECT_EQ(entries(), before) << "already listed samples are not added again";
    EXPECT_EQ(dialogs.messageTexts(), (QStringList{Question, Question}));
    EXPECT_TRUE(launcher.opened.isEmpty());
}

TEST_F(Samples, YesOpensTheSampleFolder)
{
    dialogs.messageAnswers << MessageAnswer::Yes;
    ui().loadSamples->click();
    ASSERT_EQ(launcher.opened.size(), 1);
    EXPECT_EQ(launcher.opened[0], QUrl::fromLocalFile(sampleFolder()));
    EXPECT_TRUE(launcher.opened[0].isLocalFile());
}

TEST_F(Samples, DeletedSampleIsSkippedSilentlyAndLaterOnesAreNotRecorded)
{
    const QStringList recorded = sampleFiles();
    ASSERT_TRUE(QFile::remove(recorded[0]));
    QFile later(sampleFolder() + QStringLiteral("added-later.htm"));
    ASSERT_TRUE(later.open(QIODevice::WriteOnly));
    later.close();

    ui().loadSamples->click();
    QStringList listed = entries();
    listed.sort();
    EXPECT_EQ(listed, recorded.mid(1));
    EXPECT_EQ(dialogs.messageTexts(), QStringList{Question});
}

TEST_F(Samples, FailureIsReportedAndTheQuestionIsNotAsked)
{
    QTemporaryDir config;
    ASSERT_TRUE(QDir(config.path()).mkdir(QStringLiteral("Vantrel.ini")));
    const QString usual = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    ui().loadSamples->click();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, usual);

    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(
        QStringLiteral("\r\nin Brellix2021/08/31.Form1.PushButton5_Click at line 100\r\r")));
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(Samples, LoadThenStripGivesTheToolsTextForEverySample)
{
#ifndef MORVANE_TEXT_TOOL
    GTEST_SKIP() << "morvane-text is not part of this build";
#else
    QTemporaryDir out;
    ui().outputFolder->setText(out.path() + QLatin1Char('/'));
    ui().loadSamples->click();
    ASSERT_EQ(entries().size(), sampleFiles().size());
    dialogs.messages.clear();

    testing::pressStartAndWait(*form);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("Done.")});

    for (const QString& sample : sampleFiles()) {
        const QString name = QFileInfo(sample).completeBaseName() + QStringLiteral(".txt");
        QFile result(out.filePath(name));
        ASSERT_TRUE(result.open(QIODevice::ReadOnly)) << name.toStdString();
        QProcess tool;
        tool.start(QStringLiteral(MORVANE_TEXT_TOOL), {sample});
        ASSERT_TRUE(tool.waitForFinished(60000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        const QByteArray expected = tool.readAllStandardOutput();
        EXPECT_FALSE(expected.trimmed().isEmpty()) << name.toStdString();
        EXPECT_EQ(result.readAll(), expected) << name.toStdString();
    }
#endif
}

}  // namespace
}  // namespace morvane
