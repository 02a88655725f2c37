// The settings store: values come back unchanged, also in another process,
// and a store that cannot be written fails the calling statement.
#include "core/settings_store.h"
#include "core/error_locations.h"
#include "core/statements.h"

#include "scripted_dialogs.h"
#include "test_application.h"

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace morvane::core {
namespace {

// Every code 1..255 as one character each, the way the sample record is kept.
QString allLatin1Codes()
{
    QString text;
    for (int code = 1; code <= 255; ++code)
        text.append(QChar(code));
    return text;
}

struct NamedValue {
    const char* name;
    QString value;
};

std::vector<NamedValue> awkwardValues()
{
    return {
        {"every code 1..255", allLatin1Codes()},
        {"control characters", QStringLiteral("\x01\x02\t\r\n\x1b\x7f end")},
        {"leading and trailing spaces", QStringLiteral("   /home/user/out/   ")},
        {"pipes", QStringLiteral("/a/b.htm|/a/c.htm|")},
        {"list-like commas", QStringLiteral("a, b, c")},
        {"quotes and backslashes", QStringLiteral("\"C:\\x\\\" \\\\")},
        {"INI syntax", QStringLiteral("[Morvane]\nkey=value ; not a comment\n#nor this")},
        {"Qt's own markers", QStringLiteral("@Variant(\\0\\0\\0\\x7f) @@ @Invalid()")},
        {"a boolean word", QStringLiteral("true")},
        {"non-Latin text", QStringLiteral("Доброе утро / おはよう / 🌅")},
        {"a single space", QStringLiteral(" ")},
    };
}

// What the settings file holds for `key`, read by a process of its own.
QString readInAnotherProcess(const QString& key)
{
    QProcess probe;
    probe.start(QStringLiteral(SETTINGS_PROBE), {key});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        return QStringLiteral("<probe failed>");
    return QString::fromUtf8(QByteArray::fromHex(probe.readAllStandardOutput()));
}

class SettingsStore : public ::testing::Test {
protected:
    void SetUp() override { testing::ClearSettings(); }
};

TEST_F(SettingsStore, AwkwardValuesComeBackUnchanged)
{
    for (const NamedValue& v : awkwardValues()) {
        writeSetting(QStringLiteral("Snapshot"), v.value);
        EXPECT_EQ(readSetting(QStringLiteral("Snapshot"), QStringLiteral("default")), v.value) << v.name;
        EXPECT_EQ(readInAnotherProcess(QStringLiteral("Snapshot")), v.value) << v.name << " (second process)";
    }
}

TEST_F(SettingsStore, EmptyValueReadsEmptyNotTheDefault)
{
    EXPECT_EQ(readSetting(QStringLiteral("Output Folder"), QStringLiteral("/home/u/Desktop/")),
              QStringLiteral("/home/u/Desktop/"));
    writeSetting(QStringLiteral("Output Folder"), QString());
    const QString read = readSetting(QStringLiteral("Output Folder"), QStringLiteral("/home/u/Desktop/"));
    EXPECT_TRUE(read.isEmpty());
    EXPECT_EQ(readInAnotherProcess(QStringLiteral("Output Folder")), QString());
    EXPECT_EQ(readInAnotherProcess(QStringLiteral("Extension")), QStringLiteral("<missing>"));
}

TEST_F(SettingsStore, KeysLiveUnderTheApplicationAndSection)
{
    writeSetting(QStringLiteral("Extension"), QStringLiteral("html"));
    QSettings file(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vantrel"));
    EXPECT_EQ(file.value(QStringLiteral("Morvane/Extension")).toString(), QStringLiteral("html"));
    EXPECT_TRUE(file.fileName().endsWith(QStringLiteral("/Vantrel.ini"))) << file.fileName().toStdString();
}

TEST_F(SettingsStore, UnwritableStoreFailsTheCallingStatement)
{
    // Permissions do not stop root, so the settings file's place is taken by a folder.
    QTemporaryDir config;
    ASSERT_TRUE(QDir(config.path()).mkdir(QStringLiteral("Vantrel.ini")));
    const QString usual = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());

    testing::ScriptedDialogs dialogs;
    bool nextRan = false;
    {
        Statements s(dialogs, errorLocationText(ErrorLocation::AddFolderTree));
        s(104, [] { writeSetting(QStringLiteral("Extension"), QStringLiteral("txt")); });
        s(106, [&] { nextRan = true; });
    }
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, usual);

    EXPECT_TRUE(nextRan);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("PushButton3_Click at line 104")));
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("Cannot write the settings file")))
        << dialogs.messages[0].text.toStdString();
}

}  // namespace
}  // namespace morvane::core
