#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>
#include <vector>

#include "platform/base/Profile.h"

#include "app/FitTestApp.h"
#include "core/FitTestOptions.h"

namespace {
class FitTestOptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tav::ui::SetMessageBoxHook([this](const tav::ui::MessageBoxRequest& box) {
            m_messages.push_back(box.text.str());
            return IDOK;
        });
    }
    void TearDown() override { tav::ui::SetMessageBoxHook(nullptr); }

    std::string Format(float value, BOOL n95, float* after = nullptr)
    {
        char text[32];
        m_options.FormatFitFactor(text, &value, n95);
        if (after)
            *after = value;
        return text;
    }
    std::string FormatPlain(float value)
    {
        char text[32];
        m_options.FormatFitFactorPlain(text, &value);
        return text;
    }

    CFitTestApp m_app;
    CFitTestOptions m_options;
    std::vector<std::string> m_messages;
};
}  // namespace

TEST_F(FitTestOptionsTest, FormatsDatesInTheChosenOrder)
{
    const CTime date(2010, 3, 5, 14, 30, 0);
    const char* expected[] = {"03/05/2010", "05/03/2010", "2010-03-05", "03/05/2010"};
    const char* patterns[] = {"mm/dd/yyyy", "dd/mm/yyyy", "yyyy-mm-dd", "mm/dd/yyyy"};
    for (int format = 0; format < 4; ++format) {
        m_options.m_options.nDateFormat = format;
        EXPECT_EQ(m_options.FormatDate(date), expected[format]) << format;
        EXPECT_EQ(m_options.GetDateFormatText(), patterns[format]) << format;
        EXPECT_EQ(FormatDateMDY(date), "03/05/2010") << format;
    }
}

TEST_F(FitTestOptionsTest, ParsesDatesAtFixedPositionsWithinLimits)
{
    struct Case {
        int format;
        const char* text;
        CTime expected;
        const char* message;  // nullptr: none
    } cases[] = {
        {0, "03/05/2010", CTime(2010, 3, 5, 0, 0, 0), nullptr},
        {0, "1/5/2010", CTime(0), "Year value should be between 1970 and 2050!\r\nm=1 d=0 y=10"},
        {0, "13/01/2010", CTime(0), "month value has to be between 1 and 12!"},
        {1, "13/01/2010", CTime(2010, 1, 13, 0, 0, 0), nullptr},
        {0, "12/31/1969", CTime(0), "Year value should be between 1970 and 2050!\r\nm=12 d=31 y=1969"},
        {0, "02/30/2011", CTime(2011, 3, 2, 0, 0, 0), nullptr},
        {0, "04/31/2011", CTime(2011, 5, 1, 0, 0, 0), nullptr},
        {0, "01/32/2011", CTime(0), "day value has to be between 1 and 31!"},
        {0, "00/00/2051", CTime(0), "Year value should be between 1970 and 2050!\r\nm=0 d=0 y=2051"},
        {2, "2010/03/05", CTime(2010, 3, 5, 0, 0, 0), nullptr},
        {2, "2010-03-05", CTime(2010, 3, 5, 0, 0, 0), nullptr},
        {2, "2050-12-31", CTime(2050, 12, 31, 0, 0, 0), nullptr},
        {7, "03/05/2010", CTime(2010, 3, 5, 0, 0, 0), nullptr},
    };
    for (const Case& c : cases) {
        m_messages.clear();
        m_options.m_options.nDateFormat = c.format;
        EXPECT_EQ(m_options.ParseDate(c.text), c.expected) << c.format << " " << c.text;
        if (c.message)
            EXPECT_EQ(m_messages, std::vector<std::string>{c.message}) << c.text;
        else
            EXPECT_TRUE(m_messages.empty()) << c.text;
    }
}

TEST_F(FitTestOptionsTest, ParseDateMdyIgnoresTheOptionAndNamesSqlInItsMessage)
{
    m_options.m_options.nDateFormat = 1;
    EXPECT_EQ(m_options.ParseDateMDY("03/05/2010"), CTime(2010, 3, 5, 0, 0, 0));
    EXPECT_EQ(m_options.ParseDateMDY("03/05/1960"), CTime(0));
    EXPECT_EQ(m_messages, std::vector<std::string>{"Year value should be between 1970 and 2050!\r\nSQL m=3 d=5 y=1960"});
}

TEST_F(FitTestOptionsTest, FormatsFitFactorsWithThreeSignificantDigitsAndCaps)
{
    struct Case {
        float value;
        BOOL n95;
        const char* text;
        float after;
    } cases[] = {
        {9.87f, FALSE, "9.9", 9.87f},          {9.96f, FALSE, "10.0", 9.96f},
        {-1.0f, FALSE, "-1.0", -1.0f},         {10.0f, FALSE, "10", 10.0f},
        {199.9f, TRUE, "199", 199.9f},         {200.5f, TRUE, "200+", 200.0f},
        {200.0f, TRUE, "200", 200.0f},         {12345.6f, FALSE, "12300", 12345.6f},
        {1234.5f, FALSE, "1230", 1234.5f},     {5000000.0f, FALSE, "999000", 999999.0f},
        {999999.0f, FALSE, "999000", 999999.0f}, {9.5f, TRUE, "9.5", 9.5f},
    };
    for (const Case& c : cases) {
        float after = 0;
        EXPECT_EQ(Format(c.value, c.n95, &after), c.text) << c.value;
        EXPECT_EQ(after, c.after) << c.value;
    }
}

TEST_F(FitTestOptionsTest, RaisedN95LimitShowsThreeDigitsAndPlus)
{
    m_app.m_fMaxN95FitFactor = 99999.0f;
    float after = 0;
    EXPECT_EQ(Format(123456.0f, TRUE, &after), "99900+");
    EXPECT_EQ(after, 99999.0f);
    EXPECT_EQ(Format(5432.1f, TRUE), "5430");
}

TEST_F(FitTestOptionsTest, PlainFitFactorHasNoCap)
{
    EXPECT_EQ(FormatPlain(4321.9f), "4320");
    EXPECT_EQ(FormatPlain(9.9f), "9.9");
    EXPECT_EQ(FormatPlain(5000000.0f), "5000000");
}

TEST_F(FitTestOptionsTest, RemovesCommasWarningOnlyWhenAsked)
{
    CString name("LASTA, JR");
    m_options.RemoveCommas(name, 0);
    EXPECT_EQ(name, "LASTA JR");
    EXPECT_TRUE(m_messages.empty());
    name = "A,B,,C";
    m_options.RemoveCommas(name, 1);
    EXPECT_EQ(name, "ABC");
    EXPECT_EQ(m_messages, std::vector<std::string>{"Comma(,) is not allowed in this field."});
    name = "NONE";
    m_options.RemoveCommas(name, 1);
    EXPECT_EQ(m_messages.size(), 1u);
}

TEST_F(FitTestOptionsTest, ReadsTheOptionsFromTheMainIniWithDefaults)
{
    const std::string ini = testing::TempDir() + "/tav_options_" + std::to_string(::getpid()) + ".ini";
    m_app.m_strIniPath = ini.c_str();
    m_options.ReadIniOptions();
    const TY_FTOPTIONS& o = m_options.m_options;
    EXPECT_EQ(o.nSignatureLines, 1);
    EXPECT_EQ(o.nEndOnFailedOverall, 0);
    EXPECT_EQ(o.nFitFactorWarning, 0);
    EXPECT_EQ(o.nFitFactorWarningLevel, 100000);
    EXPECT_EQ(o.nSaveOption, 1);
    EXPECT_EQ(o.nPrintOption, 2);
    EXPECT_EQ(o.nReportCopies, 1);
    EXPECT_EQ(o.nDateFormat, 0);
    EXPECT_EQ(o.nCardPrinting, 1);
    EXPECT_EQ(m_options.GetCustom1Name(), "CUSTOM1");
    EXPECT_EQ(m_options.GetCustom4Name(), "CUSTOM4");

    WritePrivateProfileString("FitTestOptions", "TY_DATE_FORMAT", "2", ini.c_str());
    WritePrivateProfileString("FitTestOptions", "CUSTOM2LABEL", "BADGE_NO_1", ini.c_str());
    WritePrivateProfileString("FitTestOptions", "CUSTOM3LABEL", "DEPARTMENT_X", ini.c_str());
    m_options.ReadIniOptions();
    EXPECT_EQ(m_options.FormatDate(CTime(2010, 3, 5, 0, 0, 0)), "2010-03-05");
    EXPECT_EQ(m_options.GetCustom2Name(), "BADGE_NO_1");
    EXPECT_EQ(m_options.GetCustom3Name(), "DEPARTMENT");
    std::remove(ini.c_str());
}
