/*
 * Pins down how CString cuts, maps case, searches, edits, formats and lends out its buffer, with
 * literals as the expected results. Several checks work on one string in sequence, so a step that
 * is moved or changed alters what the later ones must expect. No state passes from one test to the
 * next.
 */
#include <gtest/gtest.h>

#include "platform/base/String.h"

TEST(CString, ClampsPositionsLikeMfc)
{
    const CString s("ABCDEF");
    EXPECT_EQ(s.Mid(2, 2), "CD");
    EXPECT_EQ(s.Mid(4, 99), "EF");
    // A negative start is raised to 0 while the count stays 2, which gives "AB"; a negative count,
    // as in Mid(3, -2), gives an empty string.
    EXPECT_EQ(s.Mid(-3, 2), "AB");
    EXPECT_EQ(s.Mid(10), "");
    EXPECT_EQ(s.Left(-1), "");
    EXPECT_EQ(s.Left(99), "ABCDEF");
    EXPECT_EQ(s.Right(2), "EF");
    EXPECT_EQ(s.Right(99), "ABCDEF");
    EXPECT_EQ(s.Mid(3, -2), "");
}

TEST(CString, CaseMappingHandlesNonAsciiLetters)
{
    CString s("müller-ßé straße");
    s.MakeUpper();
    EXPECT_EQ(s, "MÜLLER-ßÉ STRAßE");
    s.MakeLower();
    EXPECT_EQ(s, "müller-ßé straße");
    EXPECT_EQ(CString("ŉ ǰ ﬁ ǆ").MakeUpper(), "ŉ ǰ ﬁ Ǆ") << "no letter becomes two";
    // The literals are split because a hex escape takes in the hex digits that follow it: \xDFe
    // would be one escape.
    EXPECT_EQ(CString("stra\xDF" "e").MakeUpper(), "STRA\xDF" "E") << "bytes that are not UTF-8 stay";
    EXPECT_EQ(CString("yılmaz ſam").MakeUpper(), "YıLMAZ ſAM") << "no letter beyond ASCII becomes ASCII";
    EXPECT_EQ(CString("İNCE").MakeLower(), "İnce");
    EXPECT_NE(CString("ſAM").CompareNoCase("SAM"), 0);
    EXPECT_NE(CString("YıLMAZ").CompareNoCase("yilmaz"), 0);
    EXPECT_EQ(CString("ÉCOLE").CompareNoCase("école"), 0);
    EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
}

TEST(CString, FindReplaceTrimAndEdit)
{
    CString s("  O'Brien, Pat  ");
    s.Trim();
    EXPECT_EQ(s, "O'Brien, Pat");
    EXPECT_EQ(s.Find(','), 7);
    EXPECT_EQ(s.Find("Pat"), 9);
    EXPECT_EQ(s.Find("x"), -1);
    EXPECT_EQ(s.ReverseFind('a'), 10);
    EXPECT_EQ(s.Replace("'", "''"), 1);
    EXPECT_EQ(s, "O''Brien, Pat");
    EXPECT_EQ(s.Remove(','), 1);
    // The text is "O''Brien Pat" by now, so the three characters removed are the O and both
    // quotes.
    s.Delete(0, 3);
    EXPECT_EQ(s, "Brien Pat");
    s.Insert(0, "O'");
    EXPECT_EQ(s, "O'Brien Pat");
    CString t("xxhixx");
    t.Trim('x');
    EXPECT_EQ(t, "hi");
}

// Limits count characters; a cut never splits one, and bytes that start no character stay whole.
TEST(CString, CharactersAreCountedAndCutWhole)
{
    // In the last case the two 0x80 bytes count with the A before them, which makes two
    // characters.
    const struct {
        const char* text;
        int count;
        const char* firstThree;
    } cases[] = {
        {"", 0, ""},
        {"ABCD", 4, "ABC"},
        {"Zo\u00eb \u6771\u4eac", 6, "Zo\u00eb"},
        {"\u00c4\u00c4\u00c4\u00c4", 4, "\u00c4\u00c4\u00c4"},
        {"\U0001F600A\u20acB", 4, "\U0001F600A\u20ac"},
        {"A\x80\x80" "B", 2, "A\x80\x80" "B"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CString(c.text).GetCharCount(), c.count) << c.text;
        EXPECT_EQ(CString(c.text).LeftChars(3), c.firstThree) << c.text;
    }
    EXPECT_EQ(CString("\u00c4B").LeftChars(0), "");
    EXPECT_EQ(CString("\u00c4B").LeftChars(-1), "");
}

TEST(CString, FormatUsesTheCLocaleAndGrows)
{
    CString s;
    s.Format("%.1f|%d|%s", 123.45, 42, "ok");
    EXPECT_EQ(s, "123.5|42|ok");  // 123.45 is stored slightly below .45
    CString longText;
    longText.Format("%s", std::string(1000, 'a').c_str());
    EXPECT_EQ(longText.GetLength(), 1000);
}

TEST(CString, BufferRoundTrip)
{
    CString s;
    char* buf = s.GetBuffer(16);
    std::snprintf(buf, 16, "%s", "abc");
    // Called without a length, ReleaseBuffer takes it from the terminator that snprintf wrote: 3,
    // not 16.
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 3);
    EXPECT_EQ(s, "abc");
}
