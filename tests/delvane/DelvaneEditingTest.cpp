// The record editor run on its own under UI scripts, driven with the keys an operator presses, over
// People with 2,000 rows (FIRSTNAME "PF<n>", LASTNAME "PL<n>" in row n, rowid n + 1): every move,
// command and way out writes the row the operator edited and no other row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "platform/ui/Resources.h"
#include "tests/support/Files.h"
#include "tests/support/Program.h"
#include "tools/delvane/DelvaneResources.h"
#include "tools/delvane/Resource.h"

namespace fs = std::filesystem;
using tav::test::ProgramFolder;
using tav::test::ProgramOptions;
using tav::test::ProgramRun;

namespace {
const char kOpenPeople[] = "dialog 9\n  select 1011 People\n  click 1013\n";

class DelvaneEditingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Beside its own INI in the folder, as installed.
        fs::copy_file(fs::path(TAVOLEN_BINARY_DIR) / "Delvane", m_folder.Path() / "Delvane");
        std::ofstream(m_folder.Path() / "Tavolen.ini")
            << "[StartDbSel]\nNUMofFILES=1\nFileName1=" << Database() << "\n";
        m_folder.Query("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1999) "
                       "INSERT INTO People (FIRSTNAME, LASTNAME) SELECT 'PF' || i, 'PL' || i FROM n");
    }
    // People as the set-up made it, between the cases of a test.
    void Restore() const
    {
        m_folder.Query("DELETE FROM People WHERE rowid > 2000;"
                       "UPDATE People SET FIRSTNAME = 'PF' || (rowid - 1), LASTNAME = 'PL' || (rowid - 1)");
    }
    std::string Database() const { return (m_folder.Path() / "Tavolen3Data.mdb").string(); }
    ProgramRun Run(const std::string& script) const
    {
        ProgramOptions options;
        options.program = (m_folder.Path() / "Delvane").string();
        return m_folder.Run(script, options);
    }
    // The rows that differ from how they were made: "rowid|FIRSTNAME|LASTNAME" a line.
    std::string Changed() const
    {
        return m_folder.Query("SELECT rowid, FIRSTNAME, LASTNAME FROM People "
                              "WHERE FIRSTNAME IS NOT 'PF' || (rowid - 1) OR LASTNAME IS NOT 'PL' || (rowid - 1) ORDER BY rowid");
    }

    // A case of a table: the script's steps after the People sheet opened, and the rows they change.
    struct ScriptCase {
        const char* name;
        std::string steps;
        const char* changed;
    };
    // Each case from People as made: the sheet opened, its steps, then `end`; the rows it changed.
    void ExpectEachChanges(const std::vector<ScriptCase>& cases, const std::string& end = "command 57665\n") const
    {
        for (const ScriptCase& c : cases) {
            Restore();
            const ProgramRun run = Run(kOpenPeople + c.steps + end);
            ASSERT_EQ(run.status, 0) << c.name << run.output;
            EXPECT_EQ(Changed(), c.changed) << c.name;
        }
    }

    ProgramFolder m_folder;
};

std::string Repeat(const std::string& line, int times)
{
    std::string lines;
    for (int i = 0; i < times; ++i)
        lines += line;
    return lines;
}
}  // namespace

// Each move out of a cell being edited, then Insert Record: the next text goes into the new record,
// never into the row the edit had moved on to.
TEST_F(DelvaneEditingTest, InsertAfterAnEditMovedOnAddsARecord)
{
    for (const char* move : {"{Enter}", "{Up}", "{Down}", "{Tab}"}) {
        Restore();
        const ProgramRun run = Run(std::string(kOpenPeople) + "keys \"{Down}{Down}{Down}{Down}{Down}\"\n"
                                   "keys \"e5" + move + "\"\ncommand 32779\nkeys \"newrec{Enter}\"\ncommand 57665\n");
        ASSERT_EQ(run.status, 0) << move << run.output;
        EXPECT_EQ(Changed(), "6|E5|PL5\n2001|NEWREC|\n") << move;
    }
}

// A sort drops the empty new row and reads the rows anew; the next Insert Record adds a record again
// and takes what is typed (the rows selected before the sort, past the rows read anew, stay behind).
TEST_F(DelvaneEditingTest, InsertAfterASortOfANewRowAddsARecord)
{
    const ProgramRun run = Run(std::string(kOpenPeople) + "command 32779\nclick-main 23422/2 30 8\nkeys \"{Down}\"\n"
                               "command 32779\nkeys \"newrec{Enter}\"\ncommand 57665\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Changed(), "2001|NEWREC|\n");
}

// The rows past the first page are read as the edit moves down; the edit stops at the last row
// instead of going round to the first.
TEST_F(DelvaneEditingTest, MovingDownWithAnEditReachesEveryRow)
{
    ExpectEachChanges({
        {"60 rows down after three edits",
         "keys \"b0x{Down}\"\nkeys \"b1x{Down}\"\nkeys \"b2x{Down}\"\n" + Repeat("keys \"{Down}\"\n", 60) + "keys \"bzz{Down}\"\n",
         "1|B0X|PL0\n2|B1X|PL1\n3|B2X|PL2\n64|BZZ|PL63\n"},
        {"Enter on the appended last row", "command 32779\nkeys \"last{Enter}\"\nkeys \"more{Enter}\"\n", "2001|MORE|\n"},
    });
}

// Only a printable character opens an edit: Escape, Enter, Tab and the Ctrl letters with no edit
// open leave the next keys to the sheet (Tab moves to the next cell, Shift+Tab to the cell before). The keys that move by rows move the current row whether or
// not an edit is open; the edit's text goes into its own row, written or refused as on any move.
TEST_F(DelvaneEditingTest, KeysThatOpenNoEditLeaveTheMovesToTheSheet)
{
    // Right moves to the next column, or the caret of an edit opened by mistake.
    const std::string right = "{Right}x{Enter}", home = "{Ctrl+Home}x{Enter}";
    ExpectEachChanges({
        {"Escape", "keys \"{Down}{Down}{Escape}" + right + "\"\n", "3|PF2|X\n"},
        {"Ctrl+S", "keys \"{Down}{Ctrl+S}" + right + "\"\n", "2|PF1|X\n"},
        {"Ctrl+C", "keys \"{Down}{Ctrl+C}" + right + "\"\n", "2|PF1|X\n"},
        {"Tab, to the next cell", "keys \"{Down}{Tab}x{Enter}\"\n", "2|PF1|X\n"},
        {"Shift+Tab, to the cell before", "keys \"{Down}{Tab}{Tab}{Shift+Tab}x{Enter}\"\n", "2|PF1|X\n"},
        {"Shift+Tab out of an edit", "keys \"{Down}{Tab}abc{Shift+Tab}x{Enter}\"\n", "2|X|ABC\n"},
        {"Enter", "keys \"{Down}{Enter}" + right + "\"\n", "2|PF1|X\n"},
        {"Escape, then Ctrl+Home", "keys \"{Down}{Down}{Escape}" + home + "\"\n", "1|X|PL0\n"},
        {"Escape after Enter on the last row", "command 32779\nkeys \"last{Enter}{Escape}" + home + "\"\n",
         "1|X|PL0\n2001|LAST|\n"},
        {"Ctrl+Home with an edit open", "keys \"{Down}{Down}abc" + home + "\"\n", "1|X|PL0\n3|ABC|PL2\n"},
        {"Page Up with an edit open", "keys \"{Down}abc{PageUp}x{Enter}\"\n", "1|X|PL0\n2|ABC|PL1\n"},
        {"Ctrl+Home with an edit the database refuses, kept with No",
         "keys \"{Down}" + std::string(30, 'a') + "{Ctrl+Home}\"\nmessage \"An error occured\" answer IDNO\nkeys \"short{Down}\"\n",
         "2|SHORT|PL1\n"},
    });
    // A page down from the second row: X goes into a row further down, and only there (with an edit
    // open, its text into the second row).
    for (const auto& [keys, before] : {std::pair{"{Down}{Escape}{PageDown}x{Enter}", ""},
                                       std::pair{"{Down}abc{PageDown}x{Enter}", "2|ABC|PL1\n"}}) {
        Restore();
        const ProgramRun run = Run(std::string(kOpenPeople) + "keys \"" + keys + "\"\ncommand 57665\n");
        ASSERT_EQ(run.status, 0) << keys << run.output;
        const std::string changed = Changed();
        ASSERT_EQ(changed.rfind(before, 0), 0u) << keys << ": " << changed;
        const std::string paged = changed.substr(std::string(before).size());
        EXPECT_EQ(std::count(paged.begin(), paged.end(), '\n'), 1) << keys << ": " << changed;
        EXPECT_EQ(paged.find("|X|"), paged.find('|')) << keys << ": " << changed;
        EXPECT_GT(std::atoi(paged.c_str()), 2) << keys << ": " << changed;
    }
}

// Rows the edit only passes through keep what they hold, here lower-case names that a written
// row would get upper-cased.
TEST_F(DelvaneEditingTest, RowsAnEditPassesThroughAreNotWritten)
{
    m_folder.Query("UPDATE People SET FIRSTNAME = lower(FIRSTNAME) WHERE rowid BETWEEN 2 AND 4");
    const ProgramRun run = Run(std::string(kOpenPeople) + "keys \"a{Down}{Down}{Down}{Down}\"\ncommand 57665\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(m_folder.Query("SELECT rowid, FIRSTNAME FROM People WHERE rowid <= 5"), "1|A\n2|pf1\n3|pf2\n4|pf3\n5|PF4\n");
}

// Every way out with an edit still open on the screen writes it, and the end signal follows.
TEST_F(DelvaneEditingTest, EveryWayOutWritesTheOpenEdit)
{
    const struct {
        const char* name;
        std::string steps;
    } cases[] = {
        {"File Exit", "command 57665\n"},
        {"File Open, then Exit in the select dialog", "command 57600\ndialog 9\n  click 1014\n"},
        {"the toolbar's Close", "command 57602\n"},
        {"Ctrl+O's open-file command, then Close", "command 57601\nfile " + Database() + "\ncommand 57602\n"},
    };
    for (const auto& c : cases) {
        Restore();
        const ProgramRun run = Run(kOpenPeople + std::string("keys \"kept\"\n") + c.steps);
        ASSERT_EQ(run.status, 0) << c.name << run.output;
        EXPECT_EQ(Changed(), "1|KEPT|PL0\n") << c.name;
        EXPECT_EQ(m_folder.Ini("SETUP_CONFIG", "DB_ADV_EDIT_DELETE_EXIT"), "1") << c.name;
    }
}

// File > Open with a second window: the row being edited in the first is written before the second
// opens (a refused write asks, and No stays on the row), and what is typed next goes to the second
// window, which the operator sees. Both windows edit the sixth row here: a row left waiting in the
// first window would overwrite the second window's edit when the program ends.
TEST_F(DelvaneEditingTest, FileOpenWritesTheRowAndTypingGoesToTheNewWindow)
{
    const std::string down5 = "{Down}{Down}{Down}{Down}{Down}";
    ExpectEachChanges({
        {"a second window", "keys \"" + down5 + "first\"\ncommand 57600\n" + kOpenPeople + "keys \"" + down5 + "second{Down}\"\n",
         "6|SECOND|PL5\n"},
        {"a refused write kept with No", "keys \"" + std::string(30, 'a') + "\"\ncommand 57600\nmessage \"An error occured\" answer IDNO\n"
                                         "keys \"short{Down}\"\n",
         "1|SHORT|PL0\n"},
    });
}

// After new SQL the first row is current and takes what is typed (after a click on it: the grid's
// first cell is at 30 8 of its cells); after a refused write kept with
// No, the next text goes into the refused row, not into the row the move aimed at; dropped with Yes,
// no edit is left open in the row moved to, so the next move key moves the current row.
TEST_F(DelvaneEditingTest, TypingAfterNewSqlOrARefusedWriteGoesToTheCurrentRow)
{
    ExpectEachChanges({
        {"Show SQL String",
         "command 32782\ndialog 131\n  set 1000 \"SELECT * FROM People ORDER BY FIRSTNAME DESC\"\n  click 1\n"
         "click-main 23422/1 30 8\nkeys \"top{Down}\"\n",
         "1000|TOP|PL999\n"},
        {"a refused write kept with No",
         "keys \"" + std::string(30, 'a') + "{Down}\"\nmessage \"An error occured\" answer IDNO\nkeys \"short{Down}\"\n",
         "1|SHORT|PL0\n"},
        {"a refused write dropped with Yes (the edit does not go on in the row moved to)",
         "keys \"" + std::string(30, 'a') + "{Down}\"\nmessage \"An error occured\" answer IDYES\nkeys \"{Ctrl+Home}top{Down}\"\n",
         "1|TOP|PL0\n"},
    });
}

// After Delete of the last row, the keys move from the row that took its place: Right stays in that
// row, and what is typed goes there, not into a row that is gone.
TEST_F(DelvaneEditingTest, KeysAfterDeletingTheLastRowMoveFromTheRowBeforeIt)
{
    const char kDelete[] = "message \"Delete the current record?\" answer IDYES\ncommand 32780\n";
    ExpectEachChanges({
        {"a new row", "command 32779\n" + std::string(kDelete), "2000|PF1999|UP\n"},
        {"the last record of the sheet",
         "command 32782\ndialog 131\n  set 1000 \"SELECT * FROM People WHERE rowid <= 5\"\n  click 1\n"
         "click-main 23422/1 30 8\nkeys \"{Ctrl+End}\"\n" + std::string(kDelete),
         "4|PF3|UP\n"},
    }, "keys \"{Right}up{Down}\"\ncommand 57665\n");
}

// New SQL that orders the rows its own way shows as the same SQL opened without a sort before it:
// no sort arrow in the heading of the old sort, and the row marker on the first row.
TEST_F(DelvaneEditingTest, NewSqlShowsNoArrowOfTheSortBeforeIt)
{
    const auto shown = [this](const std::string& before, const char* picture) {
        const fs::path path = m_folder.Path() / picture;
        const ProgramRun run = Run(kOpenPeople + before + "command 32782\ndialog 131\n"
                                   "  set 1000 \"SELECT * FROM People ORDER BY LASTNAME DESC\"\n  click 1\n"
                                   "snapshot-main " + path.string() + "\ncommand 57665\n");
        EXPECT_EQ(run.status, 0) << run.output;
        return tav::test::ReadFile(path);
    };
    const std::string sorted = shown("click-main 23422/2 30 8\n", "sorted.png");
    EXPECT_FALSE(sorted.empty());
    EXPECT_TRUE(sorted == shown("", "unsorted.png")) << "see sorted.png and unsorted.png in " << m_folder.Path();
}

// A text wider than its column, with an empty cell beside it, spreads over that cell: the cells are
// painted anew once the text was measured, not while it is.
TEST_F(DelvaneEditingTest, AWideTextIsPaintedWithoutAPaintInsideAPaint)
{
    const ProgramRun run = Run(std::string(kOpenPeople) + "command 32779\nkeys \"abcdefghijklmnopqrstuvw{Enter}\"\ncommand 57665\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Changed(), "2001|ABCDEFGHIJKLMNOPQRSTUVW|\n");
    EXPECT_EQ(run.output.find("QPainter"), std::string::npos) << run.output;
}

TEST(DelvaneKeys, CtrlOIsTheOpenFileCommand)
{
    RegisterDelvaneResources();
    const std::vector<ACCEL>* keys = AfxFindAccelerators(IDR_DELVANE_MAINFRAME);
    ASSERT_NE(keys, nullptr);
    const auto command = [keys](WORD key) {
        const auto found = std::find_if(keys->begin(), keys->end(), [key](const ACCEL& a) {
            return a.key == key && a.fVirt == (FVIRTKEY | FCONTROL);
        });
        return found == keys->end() ? 0u : found->cmd;
    };
    EXPECT_EQ(command('O'), ID_FILE_OPEN);
    EXPECT_EQ(command('N'), ID_FILE_NEW);
}
