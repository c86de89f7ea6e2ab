// Reply classification of the older models against the template table, and the instrument state.
#include <gtest/gtest.h>

#include "instrument/InstrumentControl.h"

namespace {
TEST(ClassifyReplyTest, ComparesFirstCharacterAndLength)
{
    CAmbrixState state;
    CInstrumentControl control(nullptr, &state, nullptr);
    struct Case {
        int row;
        const char* reply;
        int expected;
    };
    // Expected classes by row: 0 fits, 3 is too long, 5 too short, 1 starts with E, 2 with W, 4 is
    // any other start or an empty reply. A trailing CR LF doesn't count towards the length, and QN
    // fits row 30 as well as QY because later characters aren't compared. ERR on row 17 gives 1
    // although it is shorter than PTM0340, so the first letter decides before the length does.
    const Case cases[] = {
        {2, "VN", 0},       {2, "VN\r\n", 0},   {2, "VNX", 3},        {2, "V", 5},
        {2, "EX", 1},       {2, "WX", 2},       {2, "QX", 4},         {2, "", 4},
        {30, "QY", 0},      {30, "QN", 0},      {21, "PP0100100", 0}, {21, "PP010010", 5},
        {17, "PTM0340", 0}, {17, "ERR", 1},     {31, "SS64112345", 0},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(control.ClassifyReply(test.row, test.reply), test.expected) << test.row << " " << test.reply;
        // The class is also kept in the control, so it must match the value just returned.
        EXPECT_EQ(control.m_nLastClass, test.expected);
    }
}

// A reading is a plain concentration; a garbled reply that only starts like a number is none, since
// it would become an infinite, negative or made-up concentration.
TEST(ClassifyReplyTest, OnlyAPlainNumberIsAReading)
{
    struct Case {
        const char* reply;
        BOOL reading;
    };
    // Leading blanks and a unit set off by a space are accepted, but letters joined to the digits
    // are not. INF, nan and 0x10 are forms strtod would take, and 1e999 overflows a double to
    // infinity.
    const Case cases[] = {
        {"8000.00", TRUE}, {"  12.5", TRUE}, {".5", TRUE},    {"1234 #/cc", TRUE}, {"2e3", TRUE},
        {"0", TRUE},       {"", FALSE},      {"*ERROR", FALSE}, {"INF", FALSE},   {"INFO 12", FALSE},
        {"nan", FALSE},    {"-5", FALSE},    {"+5", FALSE},   {"0x10", FALSE},     {"12abc", FALSE},
        {"1e999", FALSE},  {".", FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CInstrumentControl::IsReading(c.reply), c.reading) << c.reply;
}

TEST(ClassifyReplyTest, TemplateTableKeepsItsSetterPrefixes)
{
    EXPECT_EQ(CString(CInstrumentControl::kReplyTemplates[17].command).Left(3), "PTM");
    EXPECT_EQ(CString(CInstrumentControl::kReplyTemplates[18].command).Left(5), "PTA00");
    EXPECT_EQ(CString(CInstrumentControl::kReplyTemplates[19].command).Left(5), "PTPM0");
    EXPECT_EQ(CString(CInstrumentControl::kReplyTemplates[20].command).Left(5), "PTPA0");
    EXPECT_EQ(CString(CInstrumentControl::kReplyTemplates[21].command).Left(2), "PP");
    // An id equals its row's index, so inserting or reordering rows among these 32 fails here.
    for (int id = 0; id < 32; ++id)
        EXPECT_EQ(CInstrumentControl::kReplyTemplates[id].id, id);
}

TEST(AmbrixStateTest, StartsEmptyAndStoresLowBytesOfServiceDates)
{
    CAmbrixState state;
    EXPECT_EQ(state.m_nModel, 6410);
    EXPECT_FALSE(state.m_bAccessoryAttached);
    EXPECT_FALSE(state.m_bRemoteControl);
    EXPECT_TRUE(state.GetSerialNumber().IsEmpty());
    state.SetServiceYear(2009);
    // Only the low byte is kept: 2009 = 7 * 256 + 217.
    EXPECT_EQ(state.m_nServiceYear, 217);
    // An index outside the table is refused by the setters, and reading pass level 12 gives 0.
    EXPECT_FALSE(state.SetPassLevel(12, 5));
    EXPECT_FALSE(state.SetMaskSampleTime(-1, 5));
    EXPECT_EQ(state.GetPassLevel(12), 0);
}
}  // namespace
