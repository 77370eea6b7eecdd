/*
 * Checks how WriteLine puts formatted text on a TextPage: it writes at NextLine and moves that
 * cursor on, cuts long text, and returns false without writing when the cursor lies outside the
 * page. Each test starts from its own new page.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "reports/TextPage.h"

namespace corvane {
namespace {

TEST(TextPage, FreshPageIsZeroFilledWithOneEmptyLineToShow)
{
    const auto page = NewTextPage();
    EXPECT_EQ(page->NextLine, 0);
    EXPECT_EQ(page->LastLine, 0);
    EXPECT_EQ(page->WidestLine, 0);
    EXPECT_STREQ(page->Line[0], "");
    EXPECT_STREQ(page->Line[TextPageLines - 1], "");
}

TEST(TextPage, WriteLineFormatsAndAdvancesTheCursor)
{
    const auto page = NewTextPage();
    EXPECT_TRUE(WriteLine(*page, " C%d = %10.5f %s", 3, 2.5, "pF"));
    EXPECT_TRUE(WriteLine(*page, "second"));
    EXPECT_EQ(page->NextLine, 2);
    // The %10.5f field pads 2.50000 to ten characters, hence four blanks after the equals sign.
    EXPECT_STREQ(page->Line[0], " C3 =    2.50000 pF");
    EXPECT_STREQ(page->Line[1], "second");
    EXPECT_EQ(page->LastLine, 0); // the builder sets it when done
}

TEST(TextPage, LongTextIsCutTo254Characters)
{
    const auto page = NewTextPage();
    const std::string longText(400, 'x');
    // A marker in the next line shows whether the cut text or its terminating zero runs over.
    page->Line[1][0] = 'y';
    EXPECT_TRUE(WriteLine(*page, "%s", longText.c_str()));
    EXPECT_EQ(std::strlen(page->Line[0]), 254u);
    EXPECT_EQ(std::string(page->Line[0]), longText.substr(0, 254));
    EXPECT_EQ(page->Line[1][0], 'y'); // the next line is untouched
}

TEST(TextPage, LinesPastTheLastAreRefusedNotWritten)
{
    const auto page = NewTextPage();
    for (int i = 0; i < TextPageLines; ++i)
        ASSERT_TRUE(WriteLine(*page, "line %d", i));
    EXPECT_EQ(page->NextLine, TextPageLines);
    EXPECT_FALSE(WriteLine(*page, "one too many"));
    EXPECT_EQ(page->NextLine, TextPageLines);
    EXPECT_STREQ(page->Line[TextPageLines - 1], "line 1023");

    page->NextLine = -1;
    EXPECT_FALSE(WriteLine(*page, "before the first"));
    EXPECT_EQ(page->NextLine, -1);
    EXPECT_STREQ(page->Line[0], "line 0");
}

} // namespace
} // namespace corvane
