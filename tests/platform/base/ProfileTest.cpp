#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <functional>
#include <map>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/Profile.h"
#include "tests/support/FaultPoints.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Files.h"

namespace fs = std::filesystem;

namespace {
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = (m_dir / "Test.ini").string();
    }

    void WriteFile(const std::string& content)
    {
        std::ofstream(m_path, std::ios::binary) << content;
    }
    std::string ReadFile() const { return tav::test::ReadFile(m_path); }
    std::string Get(const char* app, const char* key, const char* def = "dflt", DWORD size = 256)
    {
        std::string buf(size, 'Z');
        const DWORD n = GetPrivateProfileString(app, key, def, buf.data(), size, m_path.c_str());
        EXPECT_EQ(buf[n], '\0');
        return buf.substr(0, n);
    }

    TempFolder m_folder;
    fs::path m_dir = m_folder.Path();
    std::string m_path;
};

constexpr const char* kSample =
    "; comment\r\n"
    "[Setup_Config]\r\n"
    "  Default_Protocol  =  1  \r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Single='x'\r\n"
    "Half=\"open\r\n"
    "Empty=\r\n"
    "Expr=a=b\r\n"
    "\r\n"
    "[  DbUtils ]\r\n"
    "Number=-42xyz\r\n"
    "Plus=+17\r\n"
    "Text=abc\r\n"
    "Big=4294967295\r\n";
}  // namespace

TEST_F(ProfileTest, ReadsValuesMatchingNamesIgnoringCaseAndBlanks)
{
    WriteFile(kSample);
    struct Case {
        const char* app;
        const char* key;
        const char* expected;
    } cases[] = {
        {"SETUP_CONFIG", "default_protocol", "1"},
        {" setup_config ", " DEFAULT_PROTOCOL ", "1"},
        {"Setup_Config", "Quoted", "  spaced  "},
        {"Setup_Config", "Single", "x"},
        {"Setup_Config", "Half", "\"open"},
        {"Setup_Config", "Empty", ""},
        {"Setup_Config", "Expr", "a=b"},
        {"dbutils", "TEXT", "abc"},
        {"Setup_Config", "Missing", "dflt"},
        {"NoSection", "Text", "dflt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Get(c.app, c.key), c.expected) << c.app << "/" << c.key;
    EXPECT_EQ(Get("x", "y", "def  "), "def");
    EXPECT_EQ(Get("x", "y", nullptr), "");
    // Two quotes alone are an empty value; two different quotes are no pair.
    WriteFile("[S]\r\nTwoDouble=\"\"\r\nTwoSingle=''\r\nMixed=\"'\r\nOne=\"\r\n");
    for (const auto& [key, expected] : {std::pair{"TwoDouble", ""}, std::pair{"TwoSingle", ""},
                                        std::pair{"Mixed", "\"'"}, std::pair{"One", "\""}})
        EXPECT_EQ(Get("S", key), expected) << key;
}

TEST_F(ProfileTest, MissingFileGivesDefaults)
{
    EXPECT_EQ(Get("A", "B"), "dflt");
    EXPECT_EQ(GetPrivateProfileInt("A", "B", 7, m_path.c_str()), 7u);
    EXPECT_FALSE(fs::exists(m_path));
}

TEST_F(ProfileTest, ReadsAreCutAtTheBufferSize)
{
    WriteFile("[S]\r\nK=abcdef\r\n[T]\r\n[U]\r\n");
    EXPECT_EQ(Get("S", "K", "", 4), "abc");
    EXPECT_EQ(Get("S", "K", "", 7), "abcdef");
    EXPECT_EQ(Get("S", "K", "", 1), "");

    char list[8];
    std::fill(std::begin(list), std::end(list), 'Z');
    EXPECT_EQ(GetPrivateProfileSectionNames(list, 8, m_path.c_str()), 6u);
    EXPECT_EQ(std::string(list, 7), std::string("S\0T\0U\0\0", 7));
    std::fill(std::begin(list), std::end(list), 'Z');
    EXPECT_EQ(GetPrivateProfileSectionNames(list, 5, m_path.c_str()), 3u);
    EXPECT_EQ(std::string(list, 5), std::string("S\0T\0\0", 5));
    std::fill(std::begin(list), std::end(list), 'Z');
    EXPECT_EQ(GetPrivateProfileSectionNames(list, 4, m_path.c_str()), 2u);
    EXPECT_EQ(std::string(list, 4), std::string("S\0\0\0", 4));
}

// A read cut at the buffer size never cuts a character in two; read into a text, the size counts
// characters as Windows does (two for a character beyond the 16-bit range).
TEST_F(ProfileTest, ReadsAreCutAtWholeCharacters)
{
    WriteFile("[\xC3\x84rzte]\r\nK=\xC3\x84\xC3\x96\xC3\x9C\r\nE=a\xF0\x9F\x98\x80" "b\r\n[\xC3\x96l]\r\n");
    EXPECT_EQ(Get("\xC3\x84rzte", "K", "", 4), "\xC3\x84");
    EXPECT_EQ(Get("\xC3\x84rzte", "E", "", 5), "a");
    char list[6];
    EXPECT_EQ(GetPrivateProfileSectionNames(list, sizeof list, m_path.c_str()), 4u);
    EXPECT_EQ(std::string(list, 6), std::string("\xC3\x84rz\0\0", 6));
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"K", {"", "\xC3\x84", "\xC3\x84\xC3\x96", "\xC3\x84\xC3\x96\xC3\x9C", "\xC3\x84\xC3\x96\xC3\x9C"}},
        {"E", {"", "a", "a", "a\xF0\x9F\x98\x80", "a\xF0\x9F\x98\x80" "b"}},
    };
    for (const auto& [key, byCharacters] : cases) {
        for (size_t size = 1; size <= byCharacters.size(); ++size) {
            CString value("unchanged");
            const DWORD n = GetPrivateProfileString("\xC3\x84RZTE", key, "", value, static_cast<DWORD>(size), m_path.c_str());
            EXPECT_EQ(value.str(), byCharacters[size - 1]) << key << " " << size;
            EXPECT_EQ(n, byCharacters[size - 1].size()) << key << " " << size;
        }
    }
}

TEST_F(ProfileTest, ListsSectionsKeysAndSectionLines)
{
    WriteFile(kSample);
    char buf[512];
    const DWORD n = GetPrivateProfileSection("setup_config", buf, sizeof buf, m_path.c_str());
    EXPECT_EQ(std::string(buf, n + 1),
              std::string("Default_Protocol=1\0Quoted=  spaced  \0Single=x\0Half=\"open\0Empty=\0Expr=a=b\0\0", 74));
    const DWORD k = GetPrivateProfileString("DbUtils", nullptr, "", buf, sizeof buf, m_path.c_str());
    EXPECT_EQ(std::string(buf, k + 1), std::string("Number\0Plus\0Text\0Big\0\0", 22));
    const DWORD s = GetPrivateProfileString(nullptr, nullptr, "", buf, sizeof buf, m_path.c_str());
    EXPECT_EQ(std::string(buf, s + 1), std::string("Setup_Config\0DbUtils\0\0", 22));
}

TEST_F(ProfileTest, ReadsIntegersLikeWindows)
{
    WriteFile(kSample);
    struct Case {
        const char* key;
        UINT expected;
    } cases[] = {
        {"Number", static_cast<UINT>(-42)}, {"Plus", 17u}, {"Text", 0u}, {"Big", 4294967295u}, {"Missing", 99u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPrivateProfileInt("DbUtils", c.key, 99, m_path.c_str()), c.expected) << c.key;
    EXPECT_EQ(GetPrivateProfileInt("Setup_Config", "Empty", 99, m_path.c_str()), 99u);
}

TEST_F(ProfileTest, FirstWriteCreatesTheFileWithCrLfLines)
{
    EXPECT_TRUE(WritePrivateProfileString("SETUP_CONFIG", "DEFAULT_PROTOCOL", "0", m_path.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("SETUP_CONFIG", "Other", "x y", m_path.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("DbUtils", "K", "v", m_path.c_str()));
    EXPECT_EQ(ReadFile(), "[SETUP_CONFIG]\r\nDEFAULT_PROTOCOL=0\r\nOther=x y\r\n[DbUtils]\r\nK=v\r\n");
}

TEST_F(ProfileTest, WritesChangeDeleteKeysAndSections)
{
    WriteFile(kSample);
    EXPECT_TRUE(WritePrivateProfileString(" setup_config", "DEFAULT_PROTOCOL ", "5", m_path.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("Setup_Config", "New", "n", m_path.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("Setup_Config", "single", nullptr, m_path.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("DBUTILS", nullptr, nullptr, m_path.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("Gone", "Key", nullptr, m_path.c_str()));
    EXPECT_EQ(ReadFile(),
              "; comment\r\n[Setup_Config]\r\nDefault_Protocol=5\r\nQuoted=\"  spaced  \"\r\nHalf=\"open\r\n"
              "Empty=\r\nExpr=a=b\r\nNew=n\r\n\r\n");
    EXPECT_EQ(Get("setup_config", "new"), "n");
    EXPECT_EQ(Get("DbUtils", "Text"), "dflt");
}

// A file that cannot be settings is read as empty and never written: its bytes stay as they are, and
// the handler hears once which file it is and why.
TEST_F(ProfileTest, AFileThatCannotBeSettingsIsToldOnceAndKept)
{
    struct Case {
        const char* what;
        std::string content;  // empty: a folder of the file's name
        const char* why;
    };
    std::string utf16, utf16BigEndian;
    for (char c : std::string("[Setup]\r\nKey=1\r\n")) {
        utf16 += std::string{c, '\0'};
        utf16BigEndian += std::string{'\0', c};
    }
    const std::vector<Case> cases = {
        {"UTF-16 without its mark", utf16, "not a text file"},
        {"UTF-16 big-endian without its mark", utf16BigEndian, "not a text file"},
        {"a folder", "", "a folder"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const std::string path = (folder.Path() / "Tavolen.ini").string();
        if (c.content.empty()) fs::create_directory(path);
        else std::ofstream(path, std::ios::binary) << c.content;
        std::vector<std::string> told;
        SetProfileTroubleHandler([&](const std::string& file, const std::string& why, ProfileTrouble) {
            told.push_back(file + ": " + why);
        });
        char buf[64];
        EXPECT_EQ(GetPrivateProfileString("Setup", "Key", "dflt", buf, sizeof buf, path.c_str()), 4u) << c.what;
        EXPECT_STREQ(buf, "dflt") << c.what;
        EXPECT_FALSE(WritePrivateProfileString("Setup", "Key", "2", path.c_str())) << c.what;
        EXPECT_FALSE(WritePrivateProfileString("Other", nullptr, nullptr, path.c_str())) << c.what;
        EXPECT_EQ(GetPrivateProfileInt("Setup", "Key", 7, path.c_str()), 7u) << c.what;
        SetProfileTroubleHandler(nullptr);
        ASSERT_EQ(told.size(), 1u) << c.what;
        EXPECT_EQ(told[0].rfind(path + ": ", 0), 0u) << told[0];
        EXPECT_NE(told[0].find(c.why), std::string::npos) << told[0];
        if (c.content.empty()) EXPECT_TRUE(fs::is_directory(path) && fs::is_empty(path)) << c.what;
        else EXPECT_EQ(tav::test::ReadFile(path), c.content) << c.what;
        EXPECT_FALSE(fs::exists(path + ".write-work")) << c.what;
    }
}

// A file holding NULs is settings all the same, as the Windows functions read it: a NUL ends a value,
// a zero-filled tail (left by a crash) or NULs before the first section stay as they are when a key
// is written, and nothing is told.
TEST_F(ProfileTest, NulBytesAreKeptAndEndAValue)
{
    using namespace std::string_literals;
    const std::string tail(4096, '\0');
    struct Case {
        const char* what;
        std::string content;
        std::string written;  // after Key=2 into [Setup] and New=3 into [Other]
    };
    const std::vector<Case> cases = {
        {"a zero-filled tail", "[Setup]\r\nKey=1\r\nName=Ann\r\n"s + tail,
         "[Setup]\r\nKey=2\r\nName=Ann\r\n"s + tail + "\r\n[Other]\r\nNew=3\r\n"},
        {"NULs at the end of a value", "[Setup]\r\nKey=1\0\0\0\r\nName=Ann\0\0\r\n"s,
         "[Setup]\r\nKey=2\r\nName=Ann\0\0\r\n[Other]\r\nNew=3\r\n"s},
        {"text after a NUL in a value", "[Setup]\r\nKey=1\r\nName=Ann\0Bob\r\n"s,
         "[Setup]\r\nKey=2\r\nName=Ann\0Bob\r\n[Other]\r\nNew=3\r\n"s},
        {"NULs before the first section", "\0\0head\0er\0\r\n[Setup]\r\nKey=1\r\nName=Ann\r\n"s,
         "\0\0head\0er\0\r\n[Setup]\r\nKey=2\r\nName=Ann\r\n[Other]\r\nNew=3\r\n"s},
        {"a file of NULs only", tail, tail + "\r\n[Other]\r\nNew=3\r\n"},
    };
    for (const Case& c : cases) {
        WriteFile(c.content);
        std::vector<std::string> told;
        SetProfileTroubleHandler([&](const std::string& file, const std::string& why, ProfileTrouble) {
            told.push_back(file + ": " + why);
        });
        const bool settings = c.content != tail;
        EXPECT_EQ(Get("Setup", "Name"), settings ? "Ann" : "dflt") << c.what;
        EXPECT_EQ(GetPrivateProfileInt("Setup", "Key", 7, m_path.c_str()), settings ? 1u : 7u) << c.what;
        if (settings) {
            EXPECT_TRUE(WritePrivateProfileString("Setup", "Key", "2", m_path.c_str())) << c.what;
        }
        EXPECT_TRUE(WritePrivateProfileString("Other", "New", "3", m_path.c_str())) << c.what;
        SetProfileTroubleHandler(nullptr);
        EXPECT_TRUE(told.empty()) << c.what << ": " << (told.empty() ? "" : told[0]);
        EXPECT_EQ(ReadFile(), c.written) << c.what;
        EXPECT_EQ(Get("Other", "New"), "3") << c.what;
        char buf[256];
        const DWORD n = GetPrivateProfileSection("Setup", buf, sizeof buf, m_path.c_str());
        EXPECT_EQ(std::string(buf, n + 1), settings ? std::string("Key=2\0Name=Ann\0\0", 16) : std::string(1, '\0'))
            << c.what;
    }
}

// A change that cannot be written (a read-only file, a missing folder) is told once, with the reason;
// the file keeps what it held and is still read. A write that would change nothing is not told.
TEST_F(ProfileTest, AChangeThatCannotBeWrittenIsToldOnceAndTheFileKept)
{
    const std::string readOnly = (m_dir / "ReadOnly.ini").string();
    const std::string content = "[Setup]\r\nKey=1\r\n";
    std::ofstream(readOnly, std::ios::binary) << content;
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string unreachable = (m_dir / "no" / "Test.ini").string();
    std::vector<std::string> told;
    SetProfileTroubleHandler([&](const std::string& file, const std::string& why, ProfileTrouble trouble) {
        told.push_back(file + ": " + why + (trouble == ProfileTrouble::NotWritten ? " (not written)" : " (unusable)"));
    });
    EXPECT_FALSE(WritePrivateProfileString("Setup", "Key", "1", readOnly.c_str()));
    EXPECT_TRUE(told.empty());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(WritePrivateProfileString("Setup", "Key", "2", readOnly.c_str()));
        EXPECT_FALSE(WritePrivateProfileString("Other", "Key", "3", readOnly.c_str()));
        EXPECT_FALSE(WritePrivateProfileString("A", "B", "C", unreachable.c_str()));
    }
    SetProfileTroubleHandler(nullptr);
    EXPECT_EQ(told, (std::vector<std::string>{readOnly + ": Permission denied (not written)",
                                              unreachable + ": No such file or directory (not written)"}));
    EXPECT_EQ(GetPrivateProfileInt("Setup", "Key", 0, readOnly.c_str()), 1u);
    EXPECT_EQ(tav::test::ReadFile(readOnly), content);
    EXPECT_FALSE(fs::exists(readOnly + ".write-work"));
}

TEST_F(ProfileTest, WriteIntoMissingFolderFails)
{
    const std::string path = (m_dir / "no" / "Test.ini").string();
    EXPECT_FALSE(WritePrivateProfileString("A", "B", "C", path.c_str()));
}

// Several processes write one file at once (the three programs share the main INI): no key is lost.
TEST_F(ProfileTest, ConcurrentWritersLoseNoKey)
{
    constexpr int kWriters = 4;
    constexpr int kKeys = 40;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool ok = true;
            for (int k = 0; k < kKeys; ++k) {
                const std::string key = "W" + std::to_string(w) + "K" + std::to_string(k);
                ok = WritePrivateProfileString(k % 2 ? "Odd" : "Even", key.c_str(), key.c_str(), m_path.c_str()) && ok;
            }
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int w = 0; w < kWriters; ++w)
        for (int k = 0; k < kKeys; ++k) {
            const std::string key = "W" + std::to_string(w) + "K" + std::to_string(k);
            EXPECT_EQ(Get(k % 2 ? "Odd" : "Even", key.c_str()), key);
        }
    for (const auto& entry : fs::directory_iterator(m_dir))
        EXPECT_EQ(entry.path().filename(), "Test.ini");  // no temporary file left behind
}

// Files as other editors write them: CR-only or LF line ends, a UTF-8 byte-order mark.
TEST_F(ProfileTest, ReadsLineEndsAndByteOrderMarkAsTheEditorWroteThem)
{
    const std::pair<const char*, std::string> cases[] = {
        {"CR only", "[First]\rA=1\r[Second]\rB=2\r"},
        {"LF only", "[First]\nA=1\n[Second]\nB=2"},
        {"mixed", "[First]\r\nA=1\r[Second]\nB=2\r\n"},
        {"byte-order mark", "\xEF\xBB\xBF[First]\r\nA=1\r\n[Second]\r\nB=2\r\n"},
        {"mark and CR only", "\xEF\xBB\xBF[First]\rA=1\r[Second]\rB=2"},
    };
    for (const auto& [name, content] : cases) {
        WriteFile(content);
        EXPECT_EQ(Get("first", "a"), "1") << name;
        EXPECT_EQ(Get("Second", "B"), "2") << name;
        ASSERT_TRUE(WritePrivateProfileString("First", "C", "3", m_path.c_str())) << name;
        const bool marked = content.rfind("\xEF\xBB\xBF", 0) == 0;
        EXPECT_EQ(ReadFile(), std::string(marked ? "\xEF\xBB\xBF" : "") + "[First]\r\nA=1\r\nC=3\r\n[Second]\r\nB=2\r\n")
            << name;
    }
}

// Lists of section and key names of CR-only files, and a Ctrl-Z (the end-of-file mark of old
// editors) at the end of a value or the file, which is no part of it.
TEST_F(ProfileTest, ListsNamesOfCrOnlyFilesAndDropsCtrlZ)
{
    WriteFile("[First]\rA=1\rB=two\x1a\r[Second]\rC=3\r\x1a");
    char buf[256];
    const DWORD s = GetPrivateProfileSectionNames(buf, sizeof buf, m_path.c_str());
    EXPECT_EQ(std::string(buf, s + 1), std::string("First\0Second\0\0", 14));
    const DWORD k = GetPrivateProfileString("First", nullptr, "", buf, sizeof buf, m_path.c_str());
    EXPECT_EQ(std::string(buf, k + 1), std::string("A\0B\0\0", 5));
    const DWORD l = GetPrivateProfileSection("Second", buf, sizeof buf, m_path.c_str());
    EXPECT_EQ(std::string(buf, l + 1), std::string("C=3\0\0", 5));
    EXPECT_EQ(Get("First", "B"), "two");
}

namespace {
std::string Utf16(const std::u16string& text, bool bigEndian)
{
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t c : text) {
        const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
    return out;
}
}  // namespace

// A file an editor saved as "Unicode" (UTF-16 with its byte-order mark) is read, and written back in
// UTF-16, as Windows does; a new section follows the last line without a blank line.
TEST_F(ProfileTest, ReadsAndWritesUtf16Files)
{
    for (const bool bigEndian : {false, true}) {
        WriteFile(Utf16(u"[Setup_Config]\r\nName=Stra\u00dfe \u20ac \U0001F600\r\nLone=a\xD800z\r\nEnd=9\x1a\r\n", bigEndian));
        EXPECT_EQ(Get("setup_config", "Name"), "Stra\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80") << bigEndian;
        EXPECT_EQ(GetPrivateProfileInt("Setup_Config", "End", 0, m_path.c_str()), 9u) << bigEndian;
        ASSERT_TRUE(WritePrivateProfileString("Setup_Config", "End", "10", m_path.c_str()));
        ASSERT_TRUE(WritePrivateProfileString("DbUtils", "Path", "/d\xC3\xA9j\xC3\xA0", m_path.c_str()));
        EXPECT_EQ(ReadFile(), Utf16(u"[Setup_Config]\r\nName=Stra\u00dfe \u20ac \U0001F600\r\nLone=a\xD800z\r\nEnd=10\r\n"
                                    u"[DbUtils]\r\nPath=/d\u00e9j\u00e0\r\n",
                                    bigEndian))
            << bigEndian;
        EXPECT_EQ(Get("DBUTILS", "path"), "/d\xC3\xA9j\xC3\xA0") << bigEndian;
    }
}

// Lines that look like the marks of an unfinished in-place write, left by hand or by another program,
// with any line ends: they are comments, and no write or read cuts the file at them.
TEST_F(ProfileTest, HandMadeInPlaceMarksAreComments)
{
    const std::string marks[] = {
        ";unfinished in-place write",
        ";in-place write of 0 5 0000000000000000 0000000000000000",
        ";in-place write of 0 0 cbf29ce484222325 0000000000000000",
    };
    for (const char* end : {"\r\n", "\n", "\r"}) {
        for (const std::string& mark : marks) {
            WriteFile(std::string("[A]") + end + "K=1" + end + mark + end + "L=2" + end + mark + end);
            ASSERT_TRUE(WritePrivateProfileString("A", "M", "3", m_path.c_str())) << mark;
            EXPECT_EQ(Get("A", "K"), "1") << mark;
            EXPECT_EQ(Get("A", "L"), "2") << mark;
            EXPECT_EQ(Get("A", "M"), "3") << mark;
            EXPECT_EQ(ReadFile(), "[A]\r\nK=1\r\n" + mark + "\r\nL=2\r\n" + mark + "\r\nM=3\r\n") << mark;
        }
    }
    // Many of them cost one pass, not one pass each.
    std::string many = "[A]\r\n";
    for (int i = 0; i < 10000; ++i)
        many += marks[i % 3] + "\r\n";
    WriteFile(many + "K=1\r\n");
    ASSERT_TRUE(WritePrivateProfileString("A", "M", "3", m_path.c_str()));
    EXPECT_EQ(Get("A", "K"), "1");
    EXPECT_EQ(ReadFile(), many + "K=1\r\nM=3\r\n");
}

// Names that are not UTF-8 (Windows-1252 bytes) are told apart by their bytes; ASCII letters still
// match ignoring case.
TEST_F(ProfileTest, NamesThatAreNotUtf8CompareAsBytes)
{
    ASSERT_TRUE(WritePrivateProfileString("Caf\xE9", "K\xE9y", "e-acute", m_path.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("Caf\xE8", "K\xE8y", "e-grave", m_path.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("Caf\xE9", "K\xFF", "invalid", m_path.c_str()));
    EXPECT_EQ(Get("CAF\xE9", "k\xE9Y"), "e-acute");
    EXPECT_EQ(Get("caf\xE8", "K\xE8y"), "e-grave");
    EXPECT_EQ(Get("Caf\xE9", "K\xE8y"), "dflt");
    EXPECT_EQ(Get("Caf\xE9", "K\xFE"), "dflt");
    EXPECT_EQ(Get("Caf\xE9", "K\xFF"), "invalid");
    EXPECT_EQ(ReadFile(), "[Caf\xE9]\r\nK\xE9y=e-acute\r\nK\xFF=invalid\r\n[Caf\xE8]\r\nK\xE8y=e-grave\r\n");
}

TEST_F(ProfileTest, WritesFollowALinkAndRefuseAReadOnlyFile)
{
    fs::create_directories(m_dir / "real");
    const std::string target = (m_dir / "real" / "Target.ini").string();
    std::ofstream(target, std::ios::binary) << "[A]\r\nB=1\r\n";
    fs::create_symlink("real/Target.ini", m_path);
    ASSERT_TRUE(WritePrivateProfileString("A", "C", "2", m_path.c_str()));
    EXPECT_TRUE(fs::is_symlink(m_path));
    EXPECT_EQ(Get("A", "C"), "2");
    std::ifstream in(target, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[A]\r\nB=1\r\nC=2\r\n");

    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    errno = 0;
    EXPECT_FALSE(WritePrivateProfileString("A", "C", "3", m_path.c_str()));
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(Get("A", "C"), "2");
    EXPECT_FALSE(WritePrivateProfileString("A", nullptr, nullptr, m_path.c_str()));
    EXPECT_EQ(Get("A", "B"), "1");
    EXPECT_EQ(fs::directory_iterator(m_dir / "real")->path().filename(), "Target.ini");
}

// A folder that takes no new file: the writable file is written in place. Run as another user when
// the tests run with every right, since rights on the folder do not bind such a process.
TEST_F(ProfileTest, AWritableFileInAReadOnlyFolderIsWrittenInPlace)
{
    WriteFile("[SETUP_CONFIG]\r\nDB_ADV_EDIT_DELETE_EXIT=0\r\n");
    fs::permissions(m_path, fs::perms::all);
    fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        const bool ok = WritePrivateProfileString("SETUP_CONFIG", "DB_ADV_EDIT_DELETE_EXIT", "1", m_path.c_str()) &&
                        WritePrivateProfileString("SETUP_CONFIG", "Longer", std::string(300, 'x').c_str(), m_path.c_str()) &&
                        WritePrivateProfileString("SETUP_CONFIG", "Longer", nullptr, m_path.c_str());
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    fs::permissions(m_dir, fs::perms::owner_all);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadFile(), "[SETUP_CONFIG]\r\nDB_ADV_EDIT_DELETE_EXIT=1\r\n");
}

// A write cut at each of its writes, flushes and renames (failed as by a full or failing disk, or
// with the program ended there) leaves the old or the new file whole, and reports a failure.
TEST_F(ProfileTest, AWriteCutAtAnyPointLeavesTheOldOrTheNewFile)
{
    const std::string old = "[A]\r\nB=1\r\n";
    const std::string changed = "[A]\r\nB=1\r\nC=2\r\n";
    const long points = AtEveryFaultPoint(
        [&] {
            fs::remove(m_path + ".write-work");
            WriteFile(old);
        },
        [&] { return WritePrivateProfileString("A", "C", "2", m_path.c_str()) != FALSE; },
        [&](long, FaultOutcome outcome) {
            const std::string content = ReadFile();
            if (outcome == FaultOutcome::Ended) {
                EXPECT_TRUE(content == old || content == changed) << content;
            } else {
                EXPECT_EQ(content, outcome == FaultOutcome::Succeeded ? changed : old);
            }
        });
    EXPECT_GE(points, 3);
}

// The same for a write in place (a folder that takes no new file), run as another user as above:
// after the next program's first use the file holds the old or the new content, the new one when
// the write reported success.
TEST_F(ProfileTest, AnInPlaceWriteCutAtAnyPointLeavesTheOldOrTheNewFile)
{
    const std::string old = "[A]\r\nB=" + std::string(300, 'b') + "\r\n";
    const std::string changed = "[A]\r\nB=1\r\n";
    auto asAnotherUser = [](const std::function<bool()>& work) {
        return ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0) ? false : work();
    };
    const long points = AtEveryFaultPoint(
        [&] {
            fs::permissions(m_dir, fs::perms::owner_all);
            WriteFile(old);
            fs::permissions(m_path, fs::perms::all);
            fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        },
        [&] { return asAnotherUser([&] { return WritePrivateProfileString("A", "B", "1", m_path.c_str()) != FALSE; }); },
        [&](long, FaultOutcome outcome) {
            bool hit = false;
            RunAtFaultPoint(0, FaultAction::Fail, 0, hit, [&] {
                return asAnotherUser([&] {
                    char text[8];
                    GetPrivateProfileString("A", "C", "", text, sizeof text, m_path.c_str());
                    return true;
                });
            });
            const std::string content = ReadFile();
            if (outcome == FaultOutcome::Succeeded) {
                EXPECT_EQ(content, changed);
            } else {
                EXPECT_TRUE(content == old || content == changed) << content;
            }
        });
    fs::permissions(m_dir, fs::perms::owner_all);
    EXPECT_GE(points, 4);
}

// Writers killed at random moments: the file is always whole, and what a write left behind is one
// work file at most, which the first use of the file in a new process removes. (This process does not
// use the file through the profile functions, so that its children start as new programs do.)
TEST_F(ProfileTest, KilledWritesLeaveAWholeFileAndNoGrowingLeftovers)
{
    std::string fixed = "[Fixed]\r\n";
    for (int k = 0; k < 20; ++k)
        fixed += "K" + std::to_string(k) + "=" + std::string(200, static_cast<char>('a' + k)) + "\r\n";
    WriteFile(fixed);
    std::srand(8);
    auto inChild = [](const std::function<void()>& work) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            work();
            ::_exit(0);
        }
        return pid;
    };
    for (int round = 0; round < 40; ++round) {
        const pid_t pid = inChild([&] {
            for (int i = 0;; ++i)
                WritePrivateProfileString("Moving", "Value", std::to_string(i).c_str(), m_path.c_str());
        });
        ASSERT_GE(pid, 0);
        ::usleep(static_cast<useconds_t>(std::rand() % 4000));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        const std::string content = ReadFile();
        ASSERT_EQ(content.substr(0, fixed.size()), fixed) << round;
        ASSERT_TRUE(content.size() == fixed.size() ||
                    content.substr(fixed.size()).rfind("[Moving]\r\nValue=", 0) == 0) << round;
        ASSERT_EQ(content.substr(content.size() - 2), "\r\n") << round;
        int files = 0;
        for (const auto& entry : fs::directory_iterator(m_dir))
            files += entry.path().filename() == "Test.ini" || entry.path().filename() == "Test.ini.write-work" ? 1 : 100;
        ASSERT_LE(files, 2) << round;
    }
    const pid_t reader = inChild([&] {
        char text[16];
        GetPrivateProfileString("Fixed", "K0", "", text, sizeof text, m_path.c_str());
    });
    ASSERT_GE(reader, 0);
    ::waitpid(reader, nullptr, 0);
    EXPECT_FALSE(fs::exists(m_path + ".write-work"));
}

// In-place writes (a folder that takes no new file) killed at random moments, with the file growing
// and shrinking: a reader always finds the fixed keys whole and the moving key absent or whole, and
// the next program's first use leaves the plain file. Run as another user, as above.
TEST_F(ProfileTest, KilledInPlaceWritesLeaveTheOldOrTheNewContent)
{
    std::string fixed = "[Fixed]\r\n";
    for (int k = 0; k < 20; ++k)
        fixed += "K" + std::to_string(k) + "=" + std::string(100, static_cast<char>('a' + k)) + "\r\n";
    WriteFile(fixed);
    fs::permissions(m_path, fs::perms::all);
    fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    auto asAnotherUser = [](const std::function<int()>& work) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(2);
            ::_exit(work());
        }
        return pid;
    };
    const std::string longValue(4000000, 'L');
    // A reader gets the fixed section whole, and the moving section empty or with one whole value.
    auto check = [&](int round) {
        const pid_t reader = asAnotherUser([&] {
            std::vector<char> buffer(longValue.size() + fixed.size());
            auto section = [&](const char* name) {
                const DWORD n = GetPrivateProfileSection(name, buffer.data(), static_cast<DWORD>(buffer.size()), m_path.c_str());
                std::string lines(buffer.data(), n);
                std::replace(lines.begin(), lines.end(), '\0', '\n');
                return lines;
            };
            std::string expected = fixed.substr(fixed.find('\n') + 1);
            expected.erase(std::remove(expected.begin(), expected.end(), '\r'), expected.end());
            const std::string moving = section("Moving");
            const bool whole = moving.empty() || moving == "Value=" + longValue + "\n" ||
                               (moving.rfind("Value=", 0) == 0 &&
                                moving.find_first_not_of("0123456789", 6) == moving.size() - 1);
            return section("Fixed") == expected && whole ? 0 : 1;
        });
        int status = 0;
        ::waitpid(reader, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << round;
    };
    std::srand(8);
    for (int round = 0; round < 40; ++round) {
        const pid_t writer = asAnotherUser([&] {
            for (int i = 0;; ++i)
                WritePrivateProfileString("Moving", "Value", i % 2 ? longValue.c_str() : std::to_string(i).c_str(),
                                          m_path.c_str());
            return 0;
        });
        ASSERT_GE(writer, 0);
        ::usleep(static_cast<useconds_t>(std::rand() % 20000));
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);
        check(round);
        EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1) << round;
    }
    const pid_t writer = asAnotherUser([&] {
        return WritePrivateProfileString("Moving", "Value", "end", m_path.c_str()) ? 0 : 1;
    });
    int status = 0;
    ::waitpid(writer, &status, 0);
    fs::permissions(m_dir, fs::perms::owner_all);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadFile(), fixed + "[Moving]\r\nValue=end\r\n");
}

// A long run of writes, reads between them: every value reads back as last written, in this process
// and in a fresh read of the file, and the lines no write touched keep their bytes and places.
TEST_F(ProfileTest, ALongRunOfWritesKeepsEveryValueAndTheUntouchedBytes)
{
    const std::string head = "; settings\r\n  ; indented note\r\n\r\n";
    const std::string kept = "[Kept]\r\n  Odd  =  spaced  \r\nQuoted=\" q \"\r\nno equals sign\r\n\r\n";
    WriteFile(head + "[S0]\r\nK0=start\r\n" + kept + "[S1]\r\n\r\n[S2]\r\n");
    std::map<std::pair<int, int>, std::string> model{{{0, 0}, "start"}};
    const char* const values[] = {"a", "bb", "  padded  ", "x=y", "", "; not a comment", "\"quoted\"", "[not a section]"};
    auto reads = [](const std::string& written) {
        return written == "  padded  " ? "padded" : written == "\"quoted\"" ? "quoted" : written;
    };
    std::srand(46);
    for (int i = 0; i < 400; ++i) {
        const int s = std::rand() % 4, k = std::rand() % 6;
        const std::string app = (std::rand() % 2 ? "s" : " S") + std::to_string(s);
        const std::string key = (std::rand() % 2 ? "k" : " K") + std::to_string(k) + (std::rand() % 2 ? " " : "");
        if (std::rand() % 8 == 0) {
            ASSERT_TRUE(WritePrivateProfileString(app.c_str(), key.c_str(), nullptr, m_path.c_str()));
            model.erase({s, k});
        } else {
            const char* value = values[std::rand() % std::size(values)];
            ASSERT_TRUE(WritePrivateProfileString(app.c_str(), key.c_str(), value, m_path.c_str()));
            model[{s, k}] = value;
        }
        const auto it = model.find({s, k});
        ASSERT_EQ(Get(("S" + std::to_string(s)).c_str(), key.c_str()), it == model.end() ? "dflt" : reads(it->second)) << i;
        if (i % 50 == 49) {
            const std::string fresh = (m_dir / "Fresh.ini").string();
            fs::copy_file(m_path, fresh, fs::copy_options::overwrite_existing);
            for (const auto& [where, value] : model) {
                char text[64];
                GetPrivateProfileString(("S" + std::to_string(where.first)).c_str(), ("K" + std::to_string(where.second)).c_str(),
                                        "dflt", text, sizeof text, fresh.c_str());
                ASSERT_EQ(text, reads(value)) << i;
            }
        }
    }
    const std::string content = ReadFile();
    EXPECT_EQ(content.rfind(head, 0), 0u) << content;
    const size_t at = content.find(kept);
    ASSERT_NE(at, std::string::npos) << content;
    EXPECT_LT(content.find("[S0]"), at);
    EXPECT_GT(content.find("[S1]"), at);
    EXPECT_EQ(Get("Kept", "odd"), "spaced");
}

// A run of writes cut at each of its writes, flushes and renames in turn: the file is always the
// version of the last write that returned, or of the one cut when the process ended in it. After a
// write that failed, reads give the old value, and the writes after it build on the file as it is.
TEST_F(ProfileTest, ARunOfWritesCutAtAnyPointKeepsTheWritesThatReturned)
{
    struct Step {
        const char* app;
        const char* key;
        const char* value;
        const char* before;  // the key's value before the step
    };
    const Step steps[] = {
        {"A", "B", "2", "1"},      {"a", "b", "2", "2"},    {"A", "C", "3", "dflt"}, {"Z", "K", "v", "dflt"},
        {"A", "B", nullptr, "2"},  {"A", "C", "33", "3"},   {"Z", nullptr, nullptr, "v"},
    };
    const std::string versions[] = {
        "; kept\r\n[A]\r\n  B = 1 \r\nD=4\r\n\r\n[Q]\r\nx=y\r\n",
        "; kept\r\n[A]\r\nB=2\r\nD=4\r\n\r\n[Q]\r\nx=y\r\n",
        "; kept\r\n[A]\r\nB=2\r\nD=4\r\n\r\n[Q]\r\nx=y\r\n",
        "; kept\r\n[A]\r\nB=2\r\nD=4\r\nC=3\r\n\r\n[Q]\r\nx=y\r\n",
        "; kept\r\n[A]\r\nB=2\r\nD=4\r\nC=3\r\n\r\n[Q]\r\nx=y\r\n[Z]\r\nK=v\r\n",
        "; kept\r\n[A]\r\nD=4\r\nC=3\r\n\r\n[Q]\r\nx=y\r\n[Z]\r\nK=v\r\n",
        "; kept\r\n[A]\r\nD=4\r\nC=33\r\n\r\n[Q]\r\nx=y\r\n[Z]\r\nK=v\r\n",
        "; kept\r\n[A]\r\nD=4\r\nC=33\r\n\r\n[Q]\r\nx=y\r\n",
    };
    const std::string progress = (m_dir / "progress").string();
    auto note = [&](const std::string& text) { std::ofstream(progress, std::ios::app) << text << '\n'; };
    const long points = AtEveryFaultPoint(
        [&] {
            fs::remove(m_path + ".write-work");
            fs::remove(progress);
            WriteFile(versions[0]);
        },
        [&] {
            bool ok = true;
            for (const Step& step : steps) {
                if (WritePrivateProfileString(step.app, step.key, step.value, m_path.c_str())) {
                    note("done");
                    continue;
                }
                ok = false;
                DisarmFaultPoint();
                const char* key = step.key ? step.key : "K";
                note(Get(step.app, key) == step.before ? "old value read" : "new value read");
                if (!WritePrivateProfileString(step.app, step.key, step.value, m_path.c_str()))
                    note("write again failed");
            }
            return ok;
        },
        [&](long, FaultOutcome outcome) {
            const std::string content = ReadFile();
            const std::string notes = tav::test::ReadFile(progress);
            if (outcome == FaultOutcome::Ended) {
                const size_t done = static_cast<size_t>(std::count(notes.begin(), notes.end(), '\n'));
                ASSERT_LT(done, std::size(steps)) << notes;
                EXPECT_TRUE(content == versions[done] || content == versions[done + 1]) << done << "\n" << content;
            } else {
                EXPECT_EQ(content, versions[std::size(steps)]);
                EXPECT_EQ(notes.find("new value read"), std::string::npos) << notes;
                EXPECT_EQ(notes.find("failed"), std::string::npos) << notes;
            }
        });
    EXPECT_GE(points, 12);
}

// Another program reads our write and writes the file between two of ours, by replacing it or, in a
// folder that takes no new file, in place (run as another user where the tests run as root): our next
// write keeps its key and our reads see it, also at once after our own write, in the same size of file.
TEST_F(ProfileTest, AnotherProcessWritingBetweenOurWritesIsKept)
{
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "replacing");
        fs::permissions(m_dir, fs::perms::owner_all);
        WriteFile("[Ours]\r\nN=000\r\n[Theirs]\r\nN=000\r\n");
        fs::permissions(m_path, fs::perms::all);
        if (inPlace)
            fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        for (int round = 1; round <= 30; ++round) {
            char value[8];
            std::snprintf(value, sizeof value, "%03d", round);
            ASSERT_TRUE(WritePrivateProfileString("Ours", "N", value, m_path.c_str()));
            const pid_t pid = ::fork();
            if (pid == 0) {
                if (inPlace && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                    ::_exit(2);
                if (Get("Ours", "N") != value)
                    ::_exit(3);  // our write is not what the other program reads
                ::_exit(WritePrivateProfileString("Theirs", "N", value, m_path.c_str()) ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << round;
            EXPECT_EQ(Get("Theirs", "N"), value) << round;
            ASSERT_TRUE(WritePrivateProfileString("Ours", "N", "xyz", m_path.c_str()));
            EXPECT_EQ(ReadFile(), "[Ours]\r\nN=xyz\r\n[Theirs]\r\nN=" + std::string(value) + "\r\n") << round;
        }
    }
    fs::permissions(m_dir, fs::perms::owner_all);
}

// Writes whose text the file reads back otherwise than it was given (a key with "=", a section name
// with "]", a line break in a value, a UTF-16 file, a comment that looks like an in-place mark): what
// this process reads afterwards is what a fresh read of the file gives.
TEST_F(ProfileTest, AfterAnyWriteReadsGiveWhatTheFileHolds)
{
    struct Case {
        const char* what;
        std::string file;
        const char* app;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"key with =", "[A]\r\nK=1\r\n", "A", "K=2", "v"},
        {"key like a section", "[A]\r\nK=1\r\n", "A", "[B", "v"},
        {"key like a comment", "[A]\r\nK=1\r\n", "A", ";K", "v"},
        {"section name with ]", "[A]\r\nK=1\r\n", "B]x", "K", "v"},
        {"line break in a value", "[A]\r\nK=1\r\n", "A", "K", "2\r\n[C]\r\nL=3"},
        {"line break in a key", "[A]\r\nK=1\r\n", "A", "N\nM", "4"},
        {"UTF-16 file", std::string("\xFF\xFE[\0A\0]\0\r\0\n\0K\0=\0\x31\0\r\0\n\0", 20), "A", "K", "\xE9\xFF"},
        {"mark-like comment", "[A]\r\nK=1\r\n;in-place write of 0 5 0000000000000000 0000000000000000\r\n", "A", "K", "2"},
    };
    for (const Case& c : cases) {
        WriteFile(c.file);
        Get("A", "K");
        ASSERT_TRUE(WritePrivateProfileString(c.app, c.key, c.value, m_path.c_str())) << c.what;
        const std::string fresh = (m_dir / "Fresh.ini").string();
        fs::copy_file(m_path, fresh, fs::copy_options::overwrite_existing);
        auto everything = [](const std::string& path) {
            std::vector<char> names(4096), lines(4096);
            std::string all;
            const DWORD n = GetPrivateProfileSectionNames(names.data(), static_cast<DWORD>(names.size()), path.c_str());
            for (const char* name = names.data(); name < names.data() + n; name += std::strlen(name) + 1) {
                const DWORD m = GetPrivateProfileSection(name, lines.data(), static_cast<DWORD>(lines.size()), path.c_str());
                all += "[" + std::string(name) + "]" + std::string(lines.data(), m) + "\n";
            }
            return all;
        };
        EXPECT_EQ(everything(m_path), everything(fresh)) << c.what;
    }
}
