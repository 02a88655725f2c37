// The application title made from a product name.
#include "core/app_title.h"

#include <gtest/gtest.h>

namespace morvane::core {
namespace {

TEST(AppTitle, DropsWordsFromTheEnd)
{
    struct Case {
        const char* name;
        const char* productName;
        const char* title;
    };
    const Case cases[] = {
        {"single word is kept whole", "Morvane", "Morvane"},
        {"short name still loses its last word", "Quick Text Tool", "Quick Text"},
        {"two words keep the first", "Morvane Pro", "Morvane"},
        {"exactly 40 characters loses a word", "Aaaaaaaaa Bbbbbbbbb Ccccccccc Dddddddddd",
         "Aaaaaaaaa Bbbbbbbbb Ccccccccc"},
        {"long name cut until it fits", "The Extraordinarily Useful HTML To Plain Text Converter Deluxe",
         "The Extraordinarily Useful HTML To Plain"},
        {"a 41-character first word stays whole", "Abcdefghijabcdefghijabcdefghijabcdefghijk Tool",
         "Abcdefghijabcdefghijabcdefghijabcdefghijk"},
        {"trailing space counts as the last word", "Morvane ", "Morvane"},
        {"empty name", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(appTitleFor(QString::fromUtf8(c.productName)), QString::fromUtf8(c.title)) << c.name;
}

TEST(AppTitle, SetFromTheProductName)
{
    initAppTitle();
    EXPECT_EQ(appTitle(), QStringLiteral("Morvane"));
}

}  // namespace
}  // namespace morvane::core
