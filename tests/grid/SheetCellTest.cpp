/*
 * Checks a single cell without a grid or window: what it reports before anything is set, how it
 * turns values into shown text, and how it reads text back as a number, date or truth value. A
 * property mask records which properties a cell holds; the getters fall back to defaults for the
 * rest, and copying and merging differ in what they do with the target's mask. Changing the data
 * type converts the content already there, so the tests set the value first and the type
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "grid/SheetCell.h"
#include "platform/ui/SystemValues.h"

TEST(SheetCell, ANewCellReportsTheDefaultsAndSystemColours)
{
    CSheetCell cell;
    CString text;
    EXPECT_EQ(cell.GetDataType(), SC_TYPE_TEXT);
    EXPECT_EQ(cell.GetAlignment(), SC_ALIGN_LEFT);
    EXPECT_EQ(cell.GetTextColor(), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(cell.GetHighlightBackColor(), GetSysColor(COLOR_HIGHLIGHT));
    // GetText answers 1 for a cell without a value and 0 once it has one.
    EXPECT_EQ(cell.GetText(text), 1);
    EXPECT_EQ(cell.GetCellType(), 0) << "the stored -1 is not reported";
    EXPECT_EQ(cell.GetParam(), 0);
    EXPECT_EQ(cell.GetMergeInfo(nullptr, nullptr, nullptr), 1);
}

TEST(SheetCell, TextsNumbersAndTheirDisplay)
{
    CSheetCell cell;
    cell.SetText("abc");
    // An empty text removes the value instead of storing an empty one.
    cell.SetText("");
    EXPECT_FALSE(cell.HasProperty(SC_VALUE));
    EXPECT_EQ(cell.GetDataType(), SC_TYPE_TEXT);

    const struct {
        double value;
        DWORD extra;
        int decimals;
        const char* shown;
    } numbers[] = {
        {2.5, 0, 0, "2.5"},       {1234.5, 0, 0, "1,234.5"}, {0.25, 0, 0, "0.25"},      {3.0, 0, 0, "3"},
        {3.0, 0, 2, "3.00"},      {-1234567.0, 0, 0, "-1,234,567"}, {1234.5, SC_UNFORMATTED, 0, "1234.5"},
        {0.0, 0, 0, "0"},
    };
    for (const auto& n : numbers) {
        CSheetCell number;
        number.SetNumber(n.value);
        // A 0 in the table leaves the decimals unset, so 3.0 shows as "3", while 2 gives "3.00".
        if (n.decimals)
            number.SetDecimals(n.decimals);
        // The flag is added to the mask so that the number stays set; SC_UNFORMATTED drops the
        // grouping, giving "1234.5" instead of "1,234.5".
        number.SetPropertyMask(number.GetPropertyMask() | n.extra);
        CString shown;
        EXPECT_EQ(number.GetText(shown), 0);
        EXPECT_EQ(shown, n.shown) << n.value;
        EXPECT_EQ(number.GetTextLength(), static_cast<int>(std::strlen(n.shown)));
    }
}

TEST(SheetCell, ChangingTheDataTypeConvertsTheContent)
{
    CSheetCell number;
    number.SetNumber(12.5);
    number.SetDataType(SC_TYPE_CURRENCY);
    EXPECT_DOUBLE_EQ(number.GetNumber(), 12.5);
    EXPECT_EQ(CString(number.GetDisplayText()), "12.50");

    CSheetCell money;
    money.SetText("$12.34");
    money.SetDataType(SC_TYPE_CURRENCY);
    EXPECT_DOUBLE_EQ(money.GetNumber(), 12.34);

    CSheetCell grouped;
    grouped.SetText("1,234.5");
    grouped.SetDataType(SC_TYPE_NUMBER);
    EXPECT_DOUBLE_EQ(grouped.GetNumber(), 1234.5);

    CSheetCell date;
    date.SetText("1/1/1900");
    date.SetDataType(SC_TYPE_DATE);
    // Day 0 is 30 December, day 1 is 31 December, so 1 January 1900 is day 2.
    EXPECT_DOUBLE_EQ(date.GetNumber(), 2.0) << "automation dates count from 30 December 1899";
    EXPECT_EQ(CString(date.GetDisplayText()), "1/1/1900");
}

TEST(SheetCell, CopyReplacesTheMaskAndMergeKeepsIt)
{
    CSheetCell source, copied, merged;
    // With the mask cleared, the text set next is the source's only property, and a border can
    // come only from the target.
    source.SetPropertyMask(0);
    source.SetText("new");
    copied.SetBorder(0x4);
    merged.SetBorder(0x4);
    source.CopyTo(&copied);
    source.MergeInto(&merged);
    EXPECT_EQ(copied.GetBorder(), 0) << "a property set only on the target is gone";
    EXPECT_EQ(merged.GetBorder(), 0x4);
    EXPECT_EQ(CString(merged.GetDisplayText()), "new");

    const BYTE bytes[3] = {1, 2, 3};
    source.SetUserData(bytes, 3);
    source.CopyTo(&copied);
    // If the two cells shared one block, clearing the source would take it from the copy too.
    source.ClearUserData();
    ASSERT_NE(copied.GetUserData(), nullptr) << "the block is copied, not shared";
    EXPECT_EQ(copied.GetUserData()->size(), 3u);
}

TEST(SheetCell, BooleanReading)
{
    // Texts count as true by a leading t, so "t1" is true and "yes" is not; numbers count as true
    // above zero, so 0.1 is true and -3 is not.
    const struct {
        const char* text;
        double number;
        bool isNumber, expected;
    } cases[] = {
        {"True", 0, false, true}, {"t1", 0, false, true}, {nullptr, 0.1, true, true},
        {"yes", 0, false, false}, {nullptr, -3, true, false}, {"", 0, false, false},
    };
    for (const auto& c : cases) {
        CSheetCell cell;
        if (c.isNumber)
            cell.SetNumber(c.number);
        else
            cell.SetText(c.text);
        EXPECT_EQ(cell.GetBool(), c.expected) << (c.text ? c.text : "number");
    }
}
