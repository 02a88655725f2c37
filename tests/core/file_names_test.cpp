#include "core/file_names.h"

#include <QFile>

#include <gtest/gtest.h>

namespace morvane::core {
namespace {

TEST(FileNames, EveryNameComesBackByteForByte)
{
    const struct {
        const char* name;
        QByteArray bytes;
    } rows[] = {
        {"ASCII", "/srv/site/index.html"},
        {"UTF-8, all lengths", "/\xC3\xBC/\xE2\x82\xAC/\xF0\x9F\x98\x80.html"},
        {"Latin-1 byte", "/in/caf\xE9.html"},
        {"lone continuation and truncated sequence", "\x80x\xE2\x82"},
        {"overlong form", "\xC0\xAF"},
        {"encoded surrogate", "\xED\xA0\x80"},
        {"past U+10FFFF", "\xF4\x90\x80\x80"},
        {"every byte",
         [] {
             QByteArray all;
             for (int b = 1; b < 256; ++b)
                 all.append(char(b));
             return all;
         }()},
        // A character beyond the BMP whose low surrogate lies where the
        // escapes do (U+10080), beside an escaped byte.
        {"pair beside an escape", "\xF0\x90\x82\x80\xFF"},
    };
    for (const auto& row : rows) {
        const QString text = fileNameText(row.bytes);
        EXPECT_EQ(fileNameBytes(text), row.bytes) << row.name;
        // Valid UTF-8 is held as its text, as Qt holds it.
        if (QByteArrayView(row.bytes).isValidUtf8() && !row.bytes.contains("\xED\xA0")) {
            EXPECT_EQ(text, QFile::decodeName(row.bytes)) << row.name;
        }
    }
    // Two names that differ only in bytes that are not UTF-8 stay apart.
    EXPECT_NE(fileNameText("caf\xE9"), fileNameText("caf\xE8"));
}

}  // namespace
}  // namespace morvane::core
