#include "strip/result_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

#include <sys/resource.h>

namespace morvane::strip {
namespace {

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

void putFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

TEST(ResultFileName, ReplacesTheLastExtensionByTxt)
{
    const struct {
        const char* input;
        const char* expected;
    } rows[] = {
        {"index.htm", "index.txt"},
        {"report.final.html", "report.final.txt"},
        {"page.", "page.txt"},
        {".hidden", ".txt"},
        {"README", "README.txt"},  // no extension to replace
        {"notes.txt", "notes.txt"},
        {"Ünïcode страница.HTML", "Ünïcode страница.txt"},
        {"", ".txt"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(resultFileName(QString::fromUtf8(row.input)), QString::fromUtf8(row.expected)) << row.input;
}

TEST(WriteResultFile, WritesExactlyTheGivenBytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    const QByteArray text("line one\r\nline\ttwo\n\xC2\xA0nbsp and \xE2\x82\xAC", 31);
    writeResultFile(text, path);
    EXPECT_EQ(contentsOf(path), text);
}

TEST(WriteResultFile, ReplacesALongerFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    putFile(path, QByteArray(10000, 'x'));
    writeResultFile("short", path);
    EXPECT_EQ(contentsOf(path), QByteArray("short"));
}

TEST(WriteResultFile, EmptyTextGivesAnEmptyFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    putFile(path, "earlier");
    writeResultFile(QByteArray(), path);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);
}

TEST(WriteResultFile, ReplacedFileKeepsItsPermissionsAndLinks)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    putFile(path, "earlier");
    const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path, mode));
    const QString link = dir.filePath("link.txt");
    ASSERT_TRUE(QFile::link(path, link));

    writeResultFile("new", link);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contentsOf(path), QByteArray("new"));
    EXPECT_EQ(QFileInfo(path).permissions() & 0x7077, mode & 0x7077);  // owner, group, others
}

TEST(WriteResultFile, NameThatIsNotUtf8KeepsItsBytes)
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    writeResultFile("e acute", folder + "/caf\xE9.txt");
    writeResultFile("e grave", folder + "/caf\xE8.txt");
    // Qt would decode both names to one, so the folder is read by bytes.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.toStdString())) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()].assign(std::istreambuf_iterator<char>(in), {});
        std::filesystem::remove(entry.path());
    }
    EXPECT_EQ(files, (std::map<std::string, std::string>{{"caf\xE9.txt", "e acute"}, {"caf\xE8.txt", "e grave"}}));
}

TEST(WriteTextFile, WritesUtf8WithoutByteOrderMark)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    writeTextFile(QString::fromUtf8("€ und Ä\n"), path);
    EXPECT_EQ(contentsOf(path), QByteArray("\xE2\x82\xAC und \xC3\x84\n"));
}

TEST(WriteResultFile, FailureLeavesTheFolderAsItWas)
{
    QTemporaryDir dir;
    // A folder where the result file should go: no one, root included, can
    // replace it by a file.
    const QString blocked = dir.filePath("blocked.txt");
    ASSERT_TRUE(QDir().mkdir(blocked));
    ASSERT_TRUE(QDir().mkdir(dir.filePath("in-blocked")));
    putFile(dir.filePath("in-blocked/keep.txt"), "kept");

    EXPECT_THROW(writeResultFile("new", blocked), std::exception);
    EXPECT_TRUE(QFileInfo(blocked).isDir());
    EXPECT_THROW(writeResultFile("new", dir.filePath("missing/a.txt")), std::exception);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
    // No temporary file is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"blocked.txt", "in-blocked"}));
}

TEST(WriteResultFile, FailedWriteKeepsTheEarlierResult)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    putFile(path, "earlier result");

    // A file-size limit makes the write itself fail part-way, whatever the
    // rights of the user running the test.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
    try {
        writeResultFile(QByteArray(1 << 20, 'x'), path);
    } catch (const std::exception&) {
        threw = true;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedSignal);

    EXPECT_TRUE(threw);
    EXPECT_EQ(contentsOf(path), QByteArray("earlier result"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"a.txt"});
}

TEST(WriteResultFile, ReadOnlyFileIsKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    putFile(path, "protected");
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    EXPECT_THROW(writeResultFile("new", path), std::exception);
    EXPECT_EQ(contentsOf(path), QByteArray("protected"));
}

}  // namespace
}  // namespace morvane::strip
