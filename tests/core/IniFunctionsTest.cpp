/*
 * Checks the ini and error text helpers against real files: profile writers for integers, reals
 * and texts, the reader for reals, the section reader, and CIniFile, which holds sections in
 * memory. IniTest.SetUp only builds a path in the test's temporary folder; the ini file appears
 * once a test writes it. Results are then read through Value, which looks up one key of section S,
 * or through ReadFile, which gives the whole content for comparison.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

#include "core/IniFile.h"
#include "core/IniFunctions.h"
#include "platform/base/File.h"
#include "platform/base/Profile.h"
#include "platform/base/SysError.h"
#include "tests/support/Files.h"
#include "tests/support/IniTexts.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {
class IniTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = (m_dir / "Tavolen.ini").string();
    }
    std::string Value(const char* key)
    {
        char buf[256];
        GetPrivateProfileString("S", key, "<none>", buf, sizeof buf, m_path.c_str());
        return buf;
    }
    // Binary mode keeps each \r\n as typed. The temporary stream closes at the end of the
    // statement, so the content is on disk before a reader opens the file.
    void WriteFile(const std::string& content) { std::ofstream(m_path, std::ios::binary) << content; }
    std::string ReadFile() const { return tav::test::ReadFile(m_path); }

    // Must stay above m_dir: members are initialised in declaration order, and m_dir takes its
    // path from this folder.
    TempFolder m_folder;
    fs::path m_dir = m_folder.Path();
    std::string m_path;
};
}  // namespace

TEST_F(IniTest, WritesIntegersAndRealsAsDecimalText)
{
    EXPECT_TRUE(WriteProfileInt("S", "Neg", -5, m_path.c_str()));
    EXPECT_TRUE(WriteProfileInt("S", "Zero", 0, m_path.c_str()));
    EXPECT_TRUE(WriteProfileDouble("S", "Real", 0.8, m_path.c_str()));
    EXPECT_TRUE(WriteProfileDouble("S", "Whole", 1.2, m_path.c_str()));
    EXPECT_EQ(Value("Neg"), "-5");
    EXPECT_EQ(Value("Zero"), "0");
    EXPECT_EQ(Value("Real"), "0.800000");
    EXPECT_EQ(Value("Whole"), "1.200000");
    // The folder "missing" does not exist, so the file cannot be created and the writer has to
    // report failure.
    EXPECT_FALSE(WriteProfileInt("S", "K", 1, (m_dir / "missing" / "x.ini").c_str()));
}

TEST_F(IniTest, ReadsRealsWithDefaultsForMissingEmptyAndOutOfRange)
{
    // 1e999 is beyond the range of a double and falls back to the default 7.5, as missing and
    // empty values do. Text without a number gives 0 instead, and " 1.5 volts" gives its leading
    // number.
    WriteFile("[S]\r\nEmpty=\r\nHuge=1e999\r\nText=abc\r\nVolts= 1.5 volts\r\nTenth=0.1\r\n");
    struct Case {
        const char* key;
        float expected;
    } cases[] = {
        {"Missing", 7.5f}, {"Empty", 7.5f}, {"Huge", 7.5f}, {"Text", 0.0f}, {"Volts", 1.5f}, {"Tenth", 0.1f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetProfileDouble("S", c.key, 7.5, m_path.c_str()), c.expected) << c.key;
    // The result has only float precision: 0.1 comes back as about 0.1000000015, which is not
    // equal to the double 0.1.
    EXPECT_NE(static_cast<double>(GetProfileDouble("S", "Tenth", 0, m_path.c_str())), 0.1);
}

// A text written by the text writer reads back exactly as it was written, by the value reader and by
// the section reader; a text that a read leaves alone is written as it always was, and a value that an
// older version wrote without quotes reads as it did.
TEST_F(IniTest, TextsReadBackExactlyAsWritten)
{
    // These texts get an extra pair of quotes in the file, because a read strips outer blanks and
    // one enclosing pair of quotes. "  LEAD" is stored as K="  LEAD"; without the quotes it would
    // come back as "LEAD".
    const std::set<std::string> kWrapped = {"\"QUOTED\"", "'SQ'", "  LEAD", "TRAIL  ", " SP ", "\"Q\"", "\"A\" \"B\"", "\"\"", " \xC3\x84 ",
                                            "\tTAB", "EOF\x1a"};
    // Besides the typed texts, the other blanks a read takes off: a tab, and the end-of-file mark.
    std::vector<std::string> texts = tav::test::TextsThroughIni();
    texts.insert(texts.end(), {"\tTAB", "EOF\x1a"});
    for (const std::string& text : texts) {
        ASSERT_TRUE(WriteProfileText("S", "K", text.c_str(), m_path.c_str())) << text;
        EXPECT_EQ(Value("K"), text);
        char section[256] = {};
        GetPrivateProfileSection("S", section, sizeof section, m_path.c_str());
        // The section reader returns entries separated by null characters, so this string ends
        // after the first one. K is the only entry, since each pass replaces its value.
        EXPECT_EQ(std::string(section), "K=" + text);
        EXPECT_EQ(ReadFile(), "[S]\r\nK=" + (kWrapped.count(text) ? "\"" + text + "\"" : text) + "\r\n") << text;
    }
    WriteFile("[S]\r\nOld=\"QUOTED\"\r\nBlanks=  LEAD  \r\n");
    EXPECT_EQ(Value("Old"), "QUOTED");
    EXPECT_EQ(Value("Blanks"), "LEAD");
}

TEST(SystemTexts, FileErrorTextsAndLastError)
{
    struct Case {
        int cause;
        const char* text;
    } cases[] = {
        {CFileException::fileNotFound, "The file could not be located."},
        {CFileException::sharingViolation, "SHARE.EXE was not loaded, or a shared region was locked."},
        {CFileException::endOfFile, "The end of file was reached."},
        {0, "An unspecified error occurred."},
        {1, "An unspecified error occurred."},
        {-3, "An unspecified error occurred."},
        {15, "An unspecified error occurred."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetFileErrorText(c.cause), c.text) << c.cause;

    CString text("old");
    SetLastError(ENOENT);
    FormatLastError(text);
    EXPECT_EQ(text, "No such file or directory.\r\n");
    // This number has no message, and the text must then be emptied. It still holds the ENOENT
    // message here, so a call that left it alone would fail the check.
    SetLastError(123456);
    FormatLastError(text);
    EXPECT_EQ(text, "");
}

TEST_F(IniTest, InMemoryIniFileLoadsAndDeletesSections)
{
    // Only the first '=' splits a line, so Title gets the value "A=B". A line without '=' is kept
    // as a value with an empty key.
    WriteFile("[Report1]\r\nTitle=A=B\r\nNoEquals\r\n[REPORT2]\r\nTitle=Two\r\n[Report3]\r\nTitle=Three\r\n");
    CIniFile ini(m_path.c_str());
    ASSERT_EQ(ini.GetSections().size(), 3u);
    EXPECT_EQ(ini.GetSections()[0].m_keys[0], "Title");
    EXPECT_EQ(ini.GetSections()[0].m_values[0], "A=B");
    EXPECT_EQ(ini.GetSections()[0].m_keys[1], "");
    EXPECT_EQ(ini.GetSections()[0].m_values[1], "NoEquals");

    EXPECT_EQ(ini.DeleteSection("nothing"), -1);
    EXPECT_EQ(ini.GetSections().size(), 3u);
    // Names match without regard to case. Report3 then moves from index 2 to 1, so an index taken
    // before a deletion no longer holds after it.
    EXPECT_EQ(ini.DeleteSection("report2"), 1);
    EXPECT_EQ(ini.GetSections().size(), 2u);
    EXPECT_EQ(ini.GetSections()[1].m_strName, "Report3");
    EXPECT_EQ(ini.FindSection("REPORT3"), 1);
    // The deletion has reached the file while the object is still alive, and the line without '='
    // is kept.
    EXPECT_EQ(ReadFile(), "[Report1]\r\nTitle=A=B\r\nNoEquals\r\n[Report3]\r\nTitle=Three\r\n");
}

TEST_F(IniTest, InMemoryIniFileWritesNothingWhenDestroyed)
{
    WriteFile("[A]\r\nK=1\r\n[B]\r\nK=2\r\n");
    {
        CIniFile ini(m_path.c_str());
        ini.DeleteSection("A");
        // Section C goes into the file without the object knowing of it. If the destructor wrote
        // its sections back, C would be lost, so the block ends before the file is compared.
        WritePrivateProfileString("C", "K", "3", m_path.c_str());
    }
    EXPECT_EQ(ReadFile(), "[B]\r\nK=2\r\n[C]\r\nK=3\r\n");
}

TEST_F(IniTest, InMemoryIniFileReadsOnlyWhatTheBufferHolds)
{
    // The file comes to 13897 bytes. Loading stops partway through the section without an error,
    // and the test only bounds the number of keys read, not the exact cut.
    std::string big = "[Big]\r\n";
    for (int i = 0; i < 1000; ++i)
        big += "Key" + std::to_string(i) + "=value\r\n";
    WriteFile(big);
    CIniFile ini(m_path.c_str());
    ASSERT_EQ(ini.GetSections().size(), 1u);
    const int loaded = ini.GetSections()[0].m_keys.GetSize();
    EXPECT_GT(loaded, 500);
    EXPECT_LT(loaded, 1000);
}
