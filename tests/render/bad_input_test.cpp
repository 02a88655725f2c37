// Bad input never crashes and never hangs: a clear message or a sensible text.

#include "render/loader/document_file.h"
#include "render/page_text.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <string>

namespace {

using morvane::render::PageText;
using morvane::render::renderBodyText;

void expectFailureMentioning(const PageText& page, const std::string& words)
{
    EXPECT_FALSE(page.loaded);
    EXPECT_NE(page.error.find(words), std::string::npos) << page.error;
}

TEST(BadInput, FilesThatCannotBeRead)
{
    TempFolder folder;
    expectFailureMentioning(renderBodyText((folder.path() / "missing.html").string()), "does not exist");
    expectFailureMentioning(renderBodyText(folder.path().string()), "folder");
    expectFailureMentioning(renderBodyText(folder.write("data.bin", std::string("\x7F"
                                                                                "ELF\x02\x01\x01\0\0\0",
                                                                                10))),
                            "binary");
    expectFailureMentioning(renderBodyText(folder.write("data", std::string("text\0\x01\x02", 7))), "binary");
}

// A page past the bound is refused before it is read, so a huge file gives a
// message, not a program killed for want of memory.
TEST(BadInput, PageLargerThanTheBoundIsRefused)
{
    using morvane::render::loader::MaxPageBytes;
    TempFolder folder;
    const std::string beyond = folder.write("beyond.html", "<p>refused</p>");
    std::filesystem::resize_file(beyond, MaxPageBytes + 1);  // sparse: it takes no room
    expectFailureMentioning(renderBodyText(beyond), "larger than 256 MiB");
}

// A file whose size the system does not know ahead (/proc's report none)
// is read to its end all the same.
TEST(BadInput, FileOfUnknownSizeIsReadWhole)
{
    ASSERT_EQ(std::filesystem::file_size("/proc/self/smaps"), 0u);
    const PageText page = renderBodyText("/proc/self/smaps");
    ASSERT_TRUE(page.loaded) << page.error;
    // Past what a first read of a file that claims no size takes.
    EXPECT_GT(page.text.size(), 16384u);
    EXPECT_NE(page.text.find("Rss:"), std::string::npos);
    EXPECT_NE(page.text.rfind("VmFlags:"), page.text.find("VmFlags:"));
}

TEST(BadInput, UnreadableFile)
{
    TempFolder folder;
    const std::string path = folder.write("secret.html", "<p>secret</p>");
    std::filesystem::permissions(path, std::filesystem::perms::none);
    if (::access(path.c_str(), R_OK) == 0)
        GTEST_SKIP() << "running with privileges that read any file (root): chmod 000 does not stop reading";
    expectFailureMentioning(renderBodyText(path), "The file cannot be read (Permission denied)");
}

TEST(BadInput, EmptyAndMalformedText)
{
    TempFolder folder;
    const PageText empty = renderBodyText(folder.write("empty.html", ""));
    EXPECT_TRUE(empty.loaded);
    EXPECT_EQ(empty.text, "");
    // Invalid UTF-8 bytes become replacement characters, never a crash.
    const PageText invalid =
        renderBodyText(folder.write("invalid.html", "<meta charset=utf-8><p>a\xFF\xC3(b\xED\xA0\x80</p>"));
    EXPECT_TRUE(invalid.loaded);
    EXPECT_EQ(invalid.text.substr(0, 1), "a");
    EXPECT_NE(invalid.text.find("\xEF\xBF\xBD"), std::string::npos);
}

TEST(BadInput, FiftyMegabytePage)
{
    TempFolder folder;
    // Long paragraphs: the size is in the text. (Markup as dense as one
    // element per ten bytes takes about ten times its size in nodes.)
    std::string paragraph = "<p class=row><span>cell</span> <a href='#'>link</a> ";
    for (int i = 0; i < 1000; ++i)
        paragraph += "lorem ipsum ";
    paragraph += "</p>\n";
    std::string html = "<!DOCTYPE html><body>";
    while (html.size() < 50u * 1024 * 1024)
        html += paragraph;
    const PageText page = renderBodyText(folder.write("big.html", html));
    ASSERT_TRUE(page.loaded) << page.error;
    EXPECT_EQ(page.text.substr(0, 21), "cell link lorem ipsum");
    EXPECT_EQ(page.text.substr(page.text.size() - 11), "lorem ipsum");
}

TEST(BadInput, DeepNestingKeepsTheTextAndTheStack)
{
    TempFolder folder;
    // A hundred thousand unclosed inline elements: the text inside them all stays.
    std::string html;
    for (int i = 0; i < 100000; ++i)
        html += "<span>";
    html += "deep";
    const PageText spans = renderBodyText(folder.write("spans.html", html));
    ASSERT_TRUE(spans.loaded) << spans.error;
    EXPECT_EQ(spans.text, "deep");

    // Past the depth cap, elements become siblings: each <div> still breaks the line.
    std::string divs;
    for (int i = 0; i < 2000; ++i)
        divs += "<div>" + std::to_string(i);
    const PageText page = renderBodyText(folder.write("divs.html", divs));
    ASSERT_TRUE(page.loaded) << page.error;
    EXPECT_EQ(page.text.substr(0, 6), "0\n1\n2\n");
    EXPECT_EQ(page.text.substr(page.text.size() - 5), "\n1999");
}

TEST(BadInput, HostileStyleSheets)
{
    TempFolder folder;
    folder.write("self.css", "@import 'self.css'; p { color: red }");
    static const char garbage[] = "}}{{;;@media ((( \0\xFF p{display:";
    folder.write("garbage.css", std::string(garbage, sizeof garbage - 1));
    const PageText page = renderBodyText(
        folder.write("page.html",
                     "<link rel=stylesheet href=self.css><link rel=stylesheet href=garbage.css>"
                     "<link rel=stylesheet href='http://192.0.2.1/never-fetched.css'>"
                     "<style>@import url(http://192.0.2.1/x.css); div{{{ ]] display: ;</style><p>still here</p>"));
    ASSERT_TRUE(page.loaded) << page.error;
    EXPECT_EQ(page.text, "still here");
}

}  // namespace
