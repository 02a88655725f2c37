// Sheets compiled once for the pages of a batch: every page still gets what
// compiling them for it alone gives, with its own layers and imports.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "render/page_text.h"
#include "temp_folder.h"

namespace morvane::render {
namespace {

// A sheet shorter than a kilobyte is compiled again each time, not kept.
std::string kept(const std::string& css)
{
    return css + "/*" + std::string(2048, '-') + "*/";
}

std::string textOf(const std::string& path, css::SheetCache& cache)
{
    const PageText page = renderBodyText(path, &cache);
    EXPECT_TRUE(page.loaded) << page.error;
    return page.text;
}

TEST(SheetCache, EachPageOrdersTheLayersOfASharedSheetItsOwnWay)
{
    TempFolder folder;
    folder.write("site.css", kept("@layer a { .x { display: none } } @layer b { .x { display: inline } }"
                                  "p { text-transform: uppercase }"));
    const std::string declaredFirst =
        folder.write("first.html", "<link rel=stylesheet href=site.css><p>one <span class=x>shown</span>");
    // This page declares the layers the other way round before linking the
    // sheet: layer a wins, and hides the span.
    const std::string reordered = folder.write(
        "reordered.html",
        "<style>@layer b, a;</style><link rel=stylesheet href=site.css><p>two <span class=x>hidden</span>");
    css::SheetCache cache;
    EXPECT_EQ(textOf(declaredFirst, cache), "ONE SHOWN");
    EXPECT_EQ(textOf(reordered, cache), "TWO");  // compiled again, and kept
    EXPECT_EQ(textOf(declaredFirst, cache), "ONE SHOWN");
    EXPECT_EQ(textOf(reordered, cache), "TWO");
    EXPECT_EQ(cache.hits(), 2u);
}

TEST(SheetCache, TheSameStyleElementImportsFromEachPagesOwnFolder)
{
    TempFolder folder;
    for (const char* name : {"a", "b"})
        std::filesystem::create_directories(folder.path() / name);
    folder.write("a/parts.css", "p { text-transform: uppercase }");
    folder.write("b/parts.css", "p { display: none }");
    const std::string page = "<style>" + kept("@import 'parts.css';") + "</style><p>text</p><div>end</div>";
    const std::string inA = folder.write("a/page.html", page);
    const std::string inB = folder.write("b/page.html", page);
    css::SheetCache cache;
    EXPECT_EQ(textOf(inA, cache), "TEXT\n\nend");
    EXPECT_EQ(textOf(inB, cache), "end");
    EXPECT_EQ(textOf(inA, cache), "TEXT\n\nend");
    EXPECT_EQ(cache.hits(), 1u);
}

TEST(SheetCache, KeepsTheSheetsLastUsedWithinItsCapacity)
{
    TempFolder folder;
    const std::string one =
        folder.write("one.html", "<style>" + kept("p { text-transform: uppercase }") + "</style><p>one");
    const std::string two =
        folder.write("two.html", "<style>" + kept("p { text-transform: capitalize }") + "</style><p>two words");
    css::SheetCache cache(3000);  // room for one of the two sheets
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(textOf(one, cache), "ONE");
    EXPECT_EQ(cache.hits(), 1u);  // seen, then kept, then found
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(textOf(two, cache), "Two Words");  // kept in place of the first
    EXPECT_EQ(textOf(one, cache), "ONE");
    EXPECT_EQ(cache.hits(), 1u);
}

}  // namespace
}  // namespace morvane::render
