#pragma once
// The window as the batch-run tests drive it: a fresh main window with
// scripted dialogs, a folder of input files and an output folder, and what
// the run showed and wrote.

#include "shell/main_window.h"

#include "scripted_dialogs.h"
#include "test_application.h"
#include "window_controls.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace morvane::testing {

inline const QString ApplicationErrorTitle = QStringLiteral("Application Error");
inline const QString RunLocation = QStringLiteral("in Brellix2021/08/31.Form1.PushButton2_Click at line ");

inline QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

inline void putFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// What the command-line tool prints for `path`, the reference for the window.
inline QByteArray toolText(const QString& path)
{
#ifdef MORVANE_TEXT_TOOL
    QProcess tool;
    tool.start(QStringLiteral(MORVANE_TEXT_TOOL), {path});
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
        return QByteArray("<tool failed: ") + tool.readAllStandardError() + ">";
    return tool.readAllStandardOutput();
#else
    Q_UNUSED(path);
    return QByteArray("<no tool>");
#endif
}

// What the progress bar showed each time it was painted.
class BarWatcher final : public QObject {
public:
    explicit BarWatcher(QProgressBar* bar) : bar_(bar)
    {
        bar->installEventFilter(this);
        QObject::connect(bar, &QProgressBar::valueChanged, this, [this](int value) { values.append(value); });
    }
    QList<int> values;    // every value set, in order
    QStringList painted;  // "value text" at every repaint
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == bar_ && event->type() == QEvent::Paint)
            painted.append(QString::number(bar_->value()) + QLatin1Char(' ') + bar_->text());
        return false;
    }

private:
    QProgressBar* bar_;
};

class BatchRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        ClearSettings();
        ASSERT_TRUE(in.isValid() && out.isValid() && programFolder.isValid());
        form = std::make_unique<shell::MainWindow>(
            shell::MainWindowServices{&dialogs, &launcher, &random, programFolder.path(), {}});
        form->start();
        ui().outputFolder->setText(out.path() + QLatin1Char('/'));
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    QString input(const QString& name, const QByteArray& html)
    {
        const QString path = in.filePath(name);
        putFile(path, html);
        return path;
    }

    // Picks `paths` in the open dialog ("Add HTM/HTML Files").
    void pick(const QStringList& paths)
    {
        dialogs.fileAnswers.enqueue(paths);
        ui().addFiles->click();
    }

    // Presses "Start Stripping Tags" and lets the window run until the run ends.
    void start() { pressStartAndWait(*form); }

    QStringList outputNames() const
    {
        return QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

    // The Application Error reports shown, as "line: description".
    QStringList errorReports() const
    {
        QStringList reports;
        for (const ShownMessage& message : dialogs.messages) {
            if (message.title != ApplicationErrorTitle)
                continue;
            const qsizetype at = message.text.indexOf(RunLocation);
            if (at < 0) {
                reports.append(message.text);
                continue;
            }
            const QString line = message.text.mid(at + RunLocation.size()).section(QLatin1Char('\r'), 0, 0);
            reports.append(line + QStringLiteral(": ") + message.text.section(QStringLiteral("\r\n"), 0, 0));
        }
        return reports;
    }

    QStringList plainMessages() const
    {
        QStringList texts;
        for (const ShownMessage& message : dialogs.messages) {
            if (message.title != ApplicationErrorTitle)
                texts.append(message.text);
        }
        return texts;
    }

    // Runs `action` once, as the run sets the bar to `percent` (before that
    // entry is converted).
    QMetaObject::Connection atPercent(int percent, std::function<void()> action)
    {
        return QObject::connect(ui().progressBar, &QProgressBar::valueChanged, form.get(),
                                [percent, action = std::move(action), done = false](int value) mutable {
                                    if (value == percent && !done) {
                                        done = true;
                                        action();
                                    }
                                });
    }

    // The files of `folder` with their contents; temporary files included.
    static QMap<QString, QByteArray> filesIn(const QString& folder)
    {
        QMap<QString, QByteArray> files;
        const QDir dir(folder);
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
            files.insert(name, contentsOf(dir.filePath(name)));
        return files;
    }

    QTemporaryDir in;
    QTemporaryDir out;
    QTemporaryDir programFolder;
    ScriptedDialogs dialogs;
    ScriptedLauncher launcher;
    FixedRandom random{50};
    std::unique_ptr<shell::MainWindow> form;
    WindowControls ui() const { return WindowControls(*form); }
};

}  // namespace morvane::testing
