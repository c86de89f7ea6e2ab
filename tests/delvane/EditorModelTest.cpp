// The record editor, driven as an operator drives it, checked against a model of its table. Seeded
// random sequences of keys, clicks and commands go to the real program (application, frame,
// document, view, grid and data source over a real database file); beside it a model of the table
// records what each action must have done: typing goes to the row the screen shows as current, a row
// is written when the operator leaves it, Delete takes exactly that row, a refused write keeps or
// drops the row as the answer says. The keys are the whole keyboard an operator uses: moves with an
// edit open or not, Escape, Enter, Ctrl+Enter, Tab, Shift+Tab, Shift with Up and Down, Ctrl letters,
// Space (into texts and onto check boxes), the caret keys, the wheel, and the grid's right-click menu;
// the table has a column of every type the editor shows and a unique key. Another program may hold
// the file's write lock, add rows, or change or delete the rows shown meanwhile (what it wrote must
// stay), and the file may be read-only (no write bits, no edit opens) when the program starts. After every step the file must hold the model's rows, the grid's current row
// must show the row the model expects there, and the rest of the folder (the other tables and the
// schema of the file, every other file) must be as it was.
//
// A failure prints its seed and the shortest list of steps that still fails. The environment
// variable TAVOLEN_MODEL_RUNS=<seeds>x<steps> runs more and longer sequences (for long local runs);
// EditorModel.DISABLED_LongerRunsForAWhile runs seeds for a while (see RunForAWhile).
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QToolBar>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/Constants.h"
#include "grid/SheetCellArea.h"
#include "grid/SheetTabBar.h"
#include "grid/SheetTopHeading.h"
#include "grid/SheetVScroll.h"
#include "platform/base/Profile.h"
#include "platform/testing/DisplayHands.h"
#include "platform/testing/Keys.h"
#include "platform/testing/UiDriver.h"
#include "platform/testing/UserHands.h"
#include "platform/ui/SystemValues.h"
#include "platform/ui/UiHooks.h"
#include "tests/support/Program.h"
#include "tests/support/ModelRuns.h"
#include "tests/support/ShrinkSteps.h"
#include "tests/support/TempFolder.h"
#include "tools/delvane/DelvaneApp.h"
#include "tools/delvane/DelvaneGrid.h"
#include "tools/delvane/EditSqlDlg.h"
#include "tools/delvane/Resource.h"
#include "tools/delvane/WexlorView.h"

namespace fs = std::filesystem;

namespace {

// Kinds of values and actions left out of the generated sequences while a known fault of the editor
// is not mended yet. Each names its fault; turning it on must leave the test green.
constexpr bool kRealsAndBigIntegersRoundTrip = true;  // values shown rounded and written back so
constexpr bool kDatesShownWhole = true;              // a stored "T" date shows without its time
constexpr bool kMultiLineTextsShown = true;          // multi-line texts shown flattened
constexpr bool kBlobsRefuseEdits = true;             // a BLOB cell takes typed text
constexpr bool kMovesPastAnEndStay = true;           // Down on the last row, Up on the first wrap around
constexpr bool kInsertEndsTheEdit = true;            // Insert Record leaves the edit open on the old row
constexpr bool kDeleteEndsTheEdit = true;            // Delete leaves the edit open with the deleted row's text
constexpr bool kDeletingTheLastRowKeepsPlace = true;  // after Delete of the last row (the grid knows of), moves
                                                      // and edits go wrong (Tab jumps to row 0, Up stays)
constexpr bool kReopenAfterAnInsert = true;          // a sort or new SQL after rows were added keeps the
                                                     // old row count (and a current row) beyond the rows
                                                     // read anew when the added rows fall out of them
constexpr bool kShowSqlKeepsACurrentRow = true;      // after Show SQL String > Ok no row is current
constexpr bool kSecondWindowKeepsTheFocus = true;    // typing in a second window activates the first; its
                                                     // opening leaves the first window's row unwritten
constexpr bool kOpenThenExitWritesTheRow = true;     // File > Open, then Exit, drops the row being edited
constexpr bool kRefusedWriteEndsTheEdit = true;      // a refused write leaves an edit open on another row, or
                                                     // answered Yes, Ctrl+End does not move
constexpr bool kDroppedNewRowLeavesTheLast = true;   // a dropped new row makes the last record show empty
constexpr bool kInsertKeepsARefusedRow = true;       // Insert over a refused write: answered Yes, no row is
                                                     // added (before the one edited row: No dropped it)
constexpr bool kReloadKeepsTheNewRow = true;         // Reload on a new row loses what was typed into it
constexpr bool kShiftOverARefusedWrite = true;       // Shift+Down over a refused write, then Up answered Yes:
                                                     // the row stays (seed 3001 of AFewThousandRows)
constexpr bool kDeletedLastRowStaysDeleted = true;   // a row another program deleted that had the largest
                                                     // row identity shows the next row added (which takes
                                                     // its identity) in its place, and edits go to that row

// The table: column names, as created; their order is the grid's.
enum Col { TAG, NAME, NOTE, BIG, AMOUNT, RATIO, DUE, FLAG, QTY, LEVEL, PRICE, CODE, PHOTO, RAW, kCols };
const char* const kColNames[kCols] = {"TAG", "NAME", "NOTE", "BIG", "AMOUNT", "RATIO", "DUE", "FLAG", "QTY", "LEVEL", "PRICE", "CODE", "PHOTO", "RAW"};
bool IsBlob(int col) { return col == PHOTO || col == RAW; }
// The columns the operator types into, and the last one a Tab may lead to.
constexpr int kTypedCols = kBlobsRefuseEdits ? kCols : RAW;
const char kTable[] = "Mixed";

// --- Values --------------------------------------------------------------------------------------

// A stored value as the file holds it: its storage class and its bytes (an integer in decimal, a
// real as "%.17g"). A value that an edit passed over unchanged is written back as it is stored.
struct Value {
    int type = SQLITE_NULL;
    std::string bytes;
    bool orNull = false;  // the zero a new row shows: written only when an edit ended over it
    bool refused = false; // typed, but the database refuses to write it (a text too long for its field)
};

Value Null() { return {}; }
Value Int(long long v) { return {SQLITE_INTEGER, std::to_string(v)}; }
Value Real(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", v);
    return {SQLITE_FLOAT, text};
}
Value Text(const std::string& v) { return {SQLITE_TEXT, v}; }
Value Blob(const std::string& v) { return {SQLITE_BLOB, v}; }

std::string Upper(const std::string& text) { return QString::fromUtf8(text.c_str()).toUpper().toUtf8().toStdString(); }

// Whether the file's value is what the model asks for: the same storage class and the same bytes.
bool Matches(const Value& model, const Value& file)
{
    return (model.orNull && file.type == SQLITE_NULL) || (model.type == file.type && model.bytes == file.bytes);
}

std::string Show(const Value& v)
{
    switch (v.type) {
    case SQLITE_NULL: return "NULL";
    case SQLITE_TEXT: {
        std::string out = "'";
        for (char c : v.bytes) out += c == '\n' ? std::string("\\n") : std::string(1, c);
        return out + "'";
    }
    case SQLITE_BLOB: return "x" + std::to_string(v.bytes.size()) + "bytes";
    default: return v.bytes;
    }
}

using Row = std::vector<Value>;

std::string Show(const Row& row)
{
    std::string out;
    for (int c = 0; c < kCols; ++c) out += (c ? "|" : "") + Show(row[static_cast<size_t>(c)]);
    return out;
}

// --- The file, read without the editor -------------------------------------------------------------

class File {
public:
    explicit File(const std::string& path) : m_path(path) { Open(); }
    ~File() { sqlite3_close(m_db); }
    // The file now at the path, after another program replaced it.
    void Reopen()
    {
        sqlite3_close(m_db);
        Open();
    }
    void Execute(const std::string& sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string text = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(sql + ": " + text);
        }
    }
    // Rows by rowid, or the keys of a statement in its order with the values it sorts by.
    std::map<long long, Row> Rows()
    {
        std::map<long long, Row> rows;
        Query("SELECT rowid, * FROM " + std::string(kTable), [&](sqlite3_stmt* st) {
            Row row(kCols);
            for (int c = 0; c < kCols; ++c) row[static_cast<size_t>(c)] = Column(st, c + 1);
            rows[sqlite3_column_int64(st, 0)] = row;
        });
        return rows;
    }
    void Query(const std::string& sql, const std::function<void(sqlite3_stmt*)>& each)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sql + ": " + sqlite3_errmsg(m_db));
        while (sqlite3_step(st) == SQLITE_ROW) each(st);
        sqlite3_finalize(st);
    }
    static Value Column(sqlite3_stmt* st, int i)
    {
        switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER: return Int(sqlite3_column_int64(st, i));
        case SQLITE_FLOAT: return Real(sqlite3_column_double(st, i));
        case SQLITE_TEXT: return Text(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, i));
            return Blob(std::string(bytes, bytes + sqlite3_column_bytes(st, i)));
        }
        default: return Null();
        }
    }

private:
    void Open()
    {
        if (sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + m_path);
        sqlite3_busy_timeout(m_db, 5000);
    }

    std::string m_path;
    sqlite3* m_db = nullptr;
};

// --- Steps -----------------------------------------------------------------------------------------

// One operator action; its parameters are drawn when the sequence is made, so that a shorter list of
// the same steps does the same things where it can.
struct Step {
    enum Kind {
        Type,        // into a column of the current row, ended by a key
        TypeBadDate, // a date that is none, ended by a key: refused when the row is written
        TypeLong,    // a name longer than its field, ended by Tab: refused when the row is written
        TypeTaken,   // a CODE another row holds, ended by a key: refused when the row is written (unique)
        Locked,      // another program holds the file's write lock while a move key leaves the row
        OutsideWrite, // another program adds rows to the table while the editor has it open
        OutsideChange, // another program changes a field of a row shown, or deletes the row
        ReadOnly,    // the program ends, the file is made read-only and the program started again on it
        Key,         // a move key, with an edit open or not
        Inert,       // Escape, Enter, Tab, Shift+Tab or a Ctrl letter: no character, no edit opened by it
        Caret,       // Left, Right, Home or End: inside an open edit, the caret only
        Menu,        // the grid's right-click menu on the current row: Insert, Delete, Reload or Save Row
        ScrollClick, // the vertical scroll bar's track, below or above the thumb
        Wheel,       // a notch of the mouse wheel over the cells, up or down: the rows shown move, the current stays
        ClickRow,    // a click into another row shown
        DoubleClick, // a double click into a cell of the current row: an edit opens there
        Look,        // View > Toolbar or Status Bar (twice), or Help > About and its OK: nothing changes
        Insert,
        Delete,
        Sort,
        ShowSql,
        Reload,
        FileOpen,    // File > Open, then Open (a second window) or Exit (the program ends; started again)
        Exit,        // File > Exit, the toolbar's Close, or Ctrl+O then Close; the program is started again
        OtherSql,    // Show SQL String with TOP, a column list or a view, then the table's own statement again
        AddTable,    // Add New Table with another table's statement, then back to the first sheet by its tab
        Advanced,    // a session of Advanced Edit/Delete: statements into this file and into the file of
                     // the same name but for the extension, ended with Yes or No
    } kind;
    int col = 0;        // Type, Sort
    int key = 0;        // the key ending Type, or the Key
    int choice = 0;     // which value, answer, statement ...
    bool answer = true; // Yes or No: Delete, a refused write
    bool shift = false; // a Key held with Shift: the selection grows, the move is the key's
};

// The keys that end typing into a cell.
const int kEndKeys[] = {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Up, Qt::Key_Down};
// Keys that give no printable character (the letters with Ctrl; Ctrl+N, O, P, V, X, Z are commands
// or change the text), and the keys that move the caret inside an edit.
const int kInertKeys[] = {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_S, Qt::Key_C, Qt::Key_A, Qt::Key_B,
                          Qt::Key_F2, Qt::Key_Delete, Qt::Key_V, Qt::Key_X, Qt::Key_Z, Qt::Key_Enter};
// Of these, the ones that change the text of an open edit: given with no edit open only.
bool ChangesAnEdit(int key) { return key == Qt::Key_Delete || key == Qt::Key_V || key == Qt::Key_X || key == Qt::Key_Z; }
const int kCaretKeys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End};
const UINT kMenuCommands[] = {IDM_GRID_APPEND, IDM_GRID_DELETE, IDM_GRID_RELOAD, IDM_GRID_SAVE, IDM_GRID_DISCARD};
const char* const kMenuNames[] = {"Insert Record", "Delete Record", "Reload Data", "Save Row", "Discard Row Changes"};
// Of the inert steps, a tenth are keys with Alt: a menu opened by its letter and left by Escape twice,
// or a letter that names nothing; the window with the focus keeps it, an open edit its text.
const char* const kAltKeys[] = {"{Alt+R}{Escape}{Escape}", "{Alt+V}{Escape}{Escape}", "{Alt+Z}", "{Alt+H}{Escape}{Escape}", "{Alt+F}{Escape}{Escape}",
                                "{Alt+1}"};
const char* AltKeys(const Step& s) { return s.choice >= 900 ? kAltKeys[s.choice % std::size(kAltKeys)] : nullptr; }
bool IsCtrlLetter(int key) { return key >= Qt::Key_A && key <= Qt::Key_Z; }
// The modifiers a key is pressed with in these sequences: Home and End of a move key with Ctrl.
Qt::KeyboardModifiers ModifiersOf(int key, bool move)
{
    if (key == Qt::Key_Backtab) return Qt::ShiftModifier;
    if (key == Qt::Key_Enter || IsCtrlLetter(key) || (move && (key == Qt::Key_Home || key == Qt::Key_End))) return Qt::ControlModifier;
    return Qt::NoModifier;
}
int BadDateKey(const Step& s) { return kEndKeys[s.choice / 3 % 4]; }

const char* KeyName(int key)
{
    switch (key) {
    case Qt::Key_Return: return "Enter";
    case Qt::Key_Enter: return "Ctrl+Enter";  // the Enter key held with Ctrl
    case Qt::Key_Tab: return "Tab";
    case Qt::Key_Up: return "Up";
    case Qt::Key_Down: return "Down";
    case Qt::Key_PageUp: return "PageUp";
    case Qt::Key_PageDown: return "PageDown";
    case Qt::Key_Home: return "Ctrl+Home";
    case Qt::Key_End: return "Ctrl+End";
    case Qt::Key_Escape: return "Escape";
    case Qt::Key_Backtab: return "Shift+Tab";
    case Qt::Key_Left: return "Left";
    case Qt::Key_Right: return "Right";
    case Qt::Key_S: return "Ctrl+S";
    case Qt::Key_C: return "Ctrl+C";
    case Qt::Key_A: return "Ctrl+A";
    case Qt::Key_B: return "Ctrl+B";
    case Qt::Key_V: return "Ctrl+V";
    case Qt::Key_X: return "Ctrl+X";
    case Qt::Key_Z: return "Ctrl+Z";
    case Qt::Key_F2: return "F2";
    case Qt::Key_Delete: return "Delete";
    default: return "?";
    }
}

// Statements that show the table otherwise: the columns and rows they must show (-1: every row).
// Whether the editor lets its cells be edited.
const struct {
    const char* sql;
    int cols;
    int rows;
    bool updatable;
} kOtherSql[] = {{"SELECT TOP 7 * FROM Mixed ORDER BY TAG;", kCols, 7, true},
                 {"SELECT TAG, NAME FROM Mixed;", 2, -1, true},
                 {"SELECT * FROM MixedView;", kCols, -1, false}};
const char* const kLooks[] = {"View > Toolbar, twice", "View > Status Bar, twice", "Help > About, OK"};
const char* const kExits[] = {"File > Exit", "toolbar Close", "Ctrl+O, then toolbar Close"};
const char* const kWheres[] = {"TAG > 40", "NAME IS NOT NULL", "AMOUNT < 100 OR AMOUNT IS NULL", "TAG % 3 <> 1"};
const char* const kOrders[] = {"", "NAME", "DUE DESC", "BIG, TAG", "AMOUNT DESC"};

std::string Describe(const Step& s)
{
    std::ostringstream out;
    switch (s.kind) {
    case Step::Type:
        out << "type into " << kColNames[s.col] << " (value " << s.choice << "), " << KeyName(s.key);
        if (s.col == QTY && s.choice / 64 % 3 == 1)
            out << " (after abc, Enter, then " << (s.choice / 192 % 2 ? "Escape" : "Enter") << " and the value at once)";
        break;
    case Step::TypeBadDate:
        out << "type a bad date, " << KeyName(BadDateKey(s)) << " (a refused write answered " << (s.answer ? "Yes" : "No") << ")";
        break;
    case Step::TypeLong: out << "type a name too long, Tab (a refused write answered " << (s.answer ? "Yes" : "No") << ")"; break;
    case Step::Locked:
        out << "another program locks the file, " << KeyName(s.key) << " (a refused write answered " << (s.answer ? "Yes" : "No")
            << "), the lock ends";
        break;
    case Step::ReadOnly: out << "File > Exit, the file made read-only, start again"; break;
    case Step::OutsideWrite: out << "another program adds " << 1 + s.choice % 3 << " rows"; break;
    case Step::OutsideChange: {
        static const char* const rows[] = {"the current row", "the current row", "the row below", "the row above"};
        out << "another program " << (s.choice / 4 % 4 == 0 ? "deletes " : "changes a field of ") << rows[s.choice % 4];
        break;
    }
    case Step::TypeTaken:
        out << "type another row's CODE, " << KeyName(BadDateKey(s)) << " (a refused write answered " << (s.answer ? "Yes" : "No") << ")";
        break;
    case Step::Key: out << (s.shift ? "Shift+" : "") << KeyName(s.key); break;
    case Step::Inert: out << (AltKeys(s) ? AltKeys(s) : KeyName(kInertKeys[s.choice % std::size(kInertKeys)])); break;
    case Step::Caret: out << (kCaretKeys[s.choice % 4] == Qt::Key_Home ? "Home" : kCaretKeys[s.choice % 4] == Qt::Key_End ? "End" : KeyName(kCaretKeys[s.choice % 4])); break;
    case Step::Menu:
        out << "right click, " << kMenuNames[s.choice % std::size(kMenuNames)] << (s.choice % std::size(kMenuNames) == 1 ? (s.answer ? ", Yes" : ", No") : "")
            << (s.choice / 4 % 2 ? " (Save Row over a refused write)" : "")
            << (s.choice / 8 % 3 == 1 ? " (by its letter through the display)" : s.choice / 8 % 3 == 2 ? " (by the arrows through the display)" : "");
        break;
    case Step::ScrollClick: out << "scroll bar " << (s.choice ? "below" : "above") << " the thumb"; break;
    case Step::Wheel: out << "a wheel notch " << (s.choice ? "down" : "up"); break;
    case Step::Insert: out << (s.choice % 3 == 1 ? "Ctrl+I" : s.choice % 3 == 2 ? "toolbar Insert record" : "Insert Record"); break;
    case Step::Delete:
        if (s.choice % 3 == 1 && s.choice / 3 % 2)
            out << "Ctrl+D, " << (s.answer ? "Alt+Y" : "Alt+N") << " and " << (s.choice / 6 % 2 ? "Up" : "Down") << " at once";
        else
            out << (s.choice % 3 == 1 ? "Ctrl+D" : s.choice % 3 == 2 ? "toolbar Delete" : "Delete") << ", " << (s.answer ? "Yes" : "No");
        break;
    case Step::ClickRow: out << "a click into the row " << s.choice % 7 << " rows below the top one shown"; break;
    case Step::DoubleClick: out << "a double click into " << kColNames[s.col] << " of the current row"; break;
    case Step::Look: out << kLooks[s.choice % 3]; break;
    case Step::Sort: out << "sort by " << kColNames[s.col]; break;
    case Step::ShowSql:
        out << "Show SQL String: WHERE " << kWheres[s.choice % 4] << " ORDER BY " << kOrders[s.choice / 4 % 5];
        break;
    case Step::Reload: out << (s.choice % 3 == 1 ? "F5" : s.choice % 3 == 2 ? "toolbar Reload Data" : "Reload"); break;
    case Step::FileOpen:
        out << "File > Open, " << (s.choice && kSecondWindowKeepsTheFocus ? "Open" : "Exit, start again");
        break;
    case Step::Exit: out << kExits[s.choice % 3] << ", start again"; break;
    case Step::OtherSql:
        out << "Show SQL String: " << kOtherSql[s.choice % 3].sql << " a name typed, then SELECT * FROM Mixed";
        break;
    case Step::AddTable: out << "Add New Table (People), a first name typed, then the tab Sheet 1"; break;
    case Step::Advanced: out << "Advanced Edit/Delete, statements into both files, " << (s.answer ? "Yes" : "No"); break;
    }
    return out.str();
}

// How often each kind of action was given in this process, to show what the seeds reach.
std::map<std::string, int>& Reached()
{
    static std::map<std::string, int> reached;
    return reached;
}

std::string ActionName(const Step& s, bool editing)
{
    std::string name;
    switch (s.kind) {
    case Step::Type: name = std::string("type into ") + kColNames[s.col]; break;
    case Step::Key: case Step::Inert: case Step::Caret: case Step::OtherSql: name = Describe(s); break;
    case Step::Menu: name = Describe(s).substr(0, Describe(s).find(" (")); break;
    default: name = Describe(s).substr(0, Describe(s).find_first_of(",:(")); break;
    }
    return name + (editing ? " (edit open)" : "");
}

void PrintReached()
{
    std::ostringstream out;
    for (const auto& [name, count] : Reached()) out << "  " << count << "  " << name << "\n";
    std::printf("actions given:\n%s", out.str().c_str());
}

// --- The editor and the model ----------------------------------------------------------------------

using tav::test::EnvironmentNumber;
using tav::test::StallWatch;
using tav::test::TheBeat;

struct Failure {
    size_t step;
    std::string message;
};

// The database made for a run: the table of every kind of column, with `rows` rows.
class Fixture {
public:
    Fixture(int rows, unsigned seed)
    {
        fs::copy_file(fs::path(TAVOLEN_SOURCE_DIR) / "share" / "Tavolen3Data.mdb", m_path);
        File file(m_path);
        file.Execute("CREATE TABLE Mixed (TAG INTEGER, NAME VARCHAR(24) COLLATE NOCASE CHECK(length(NAME)<=24), "
                     "NOTE LONGCHAR COLLATE NOCASE, BIG INTEGER, AMOUNT DOUBLE, RATIO REAL, DUE DATETIME, "
                     "FLAG BIT, QTY SMALLINT, LEVEL BYTE, PRICE CURRENCY, CODE INTEGER UNIQUE, PHOTO LONGBINARY, RAW BLOB)");
        std::mt19937 random(seed);
        auto pick = [&](auto& list) { return list[random() % std::size(list)]; };
        const char* const names[] = {"'alpha'", "'Baker'", "'ZULU'", "NULL", "'o''neil'", "'mid dle'", "'x'"};
        const char* const notes[] = {"NULL", "'plain note'", "'two\nlines'", "'tab\there'", "'  padded  '"};
        const char* const bigs[] = {"9007199254740993", "-9223372036854775807", "4611686018427387905", "NULL", "0", "-17"};
        const char* const amounts[] = {"3.141592653589793", "1e100", "1e-100", "-0.1", "NULL", "2.5", "123456789.125"};
        const char* const ratios[] = {"0.1", "0.3333333333333333", "1e30", "NULL", "-2.75"};
        const char* const dues[] = {"'2026-03-05 10:00:00'", "'2026-03-05T10:00:00'", "'06/05/2026'", "46178",
                                    "'2026-03-05 00:00:00'", "NULL", "'1999-12-31 23:59:59'"};
        const char* const flags[] = {"-1", "0", "0", "-1"};  // a Yes/No field is never empty
        const char* const qtys[] = {"-32768", "32767", "0", "NULL", "12"};
        const char* const levels[] = {"0", "255", "NULL", "7"};
        const char* const prices[] = {"12.5", "0", "NULL", "-3.25", "1234.5678"};
        const char* const photos[] = {"x'00ff10'", "NULL", "x'89504e470d0a'"};
        const char* const raws[] = {"x'0001'", "NULL", "x'ffd8ffe0'"};
        std::string previous;
        file.Execute("BEGIN");
        for (int i = 0; i < rows; ++i) {
            // Every 23rd row repeats the one before it: identical rows (their unique CODE is empty).
            if (i % 23 == 22 && !previous.empty()) {
                file.Execute(previous);
                continue;
            }
            const auto choose = [&](auto& list, bool safe) {
                for (;;) {
                    const std::string v = pick(list);
                    if (safe || v == "NULL" || Plain(v)) return v;
                }
            };
            std::ostringstream sql;
            sql << "INSERT INTO Mixed VALUES (" << i + 1 << ", " << pick(names) << ", "
                << choose(notes, kMultiLineTextsShown) << ", " << choose(bigs, kRealsAndBigIntegersRoundTrip) << ", "
                << choose(amounts, kRealsAndBigIntegersRoundTrip) << ", " << choose(ratios, kRealsAndBigIntegersRoundTrip)
                << ", " << choose(dues, kDatesShownWhole) << ", " << pick(flags) << ", " << pick(qtys) << ", " << pick(levels)
                << ", " << pick(prices) << ", " << (i % 23 >= 21 ? std::string("NULL") : std::to_string(i + 1)) << ", "
                << pick(photos) << ", " << pick(raws) << ")";
            previous = sql.str();
            file.Execute(previous);
        }
        file.Execute("COMMIT");
        file.Execute("CREATE VIEW MixedView AS SELECT * FROM Mixed");
        file.Execute("INSERT INTO People (FIRSTNAME, LASTNAME, IDNUMBER) VALUES ('ann', 'Baker', '1'), ('Cy', 'CLARK', '2'), (NULL, 'ward', '3')");
        // Beside it a file of the same name but for the extension, which nothing here may change.
        fs::copy_file(m_path, m_folder.File("Edit.db"));
        File(m_folder.File("Edit.db")).Execute("UPDATE Mixed SET NAME = 'in the other file'");
        std::ofstream(m_folder.File("Tavolen.ini")) << "[StartDbSel]\nNUMofFILES=1\nFileName1=" << m_path << "\n";
    }
    // Values that every build of the editor shows as they are stored.
    static bool Plain(const std::string& v)
    {
        static const std::set<std::string> plain = {"'plain note'", "'  padded  '", "0", "-17", "-0.1", "2.5", "-2.75",
                                                    "'06/05/2026'", "'2026-03-05 10:00:00'", "'2026-03-05 00:00:00'",
                                                    "'1999-12-31 23:59:59'", "123456789.125"};
        return plain.count(v) > 0;
    }
    const std::string& Path() const { return m_path; }
    const TempFolder& Folder() const { return m_folder; }

private:
    TempFolder m_folder;
    std::string m_path = m_folder.File("Edit.mdb");
};

// Runs one sequence of steps against the editor and the model; the first failure ends it.
class Run {
public:
    Run(const Fixture& fixture, const std::vector<Step>& steps) : m_fixture(fixture), m_steps(steps), m_file(fixture.Path())
    {
        m_others = OtherFiles();
        m_otherTables = OtherTables();
        m_model = m_file.Rows();
        for (const auto& [rowid, row] : m_model) {
            m_nextTag = std::max(m_nextTag, std::atoll(row[TAG].bytes.c_str()) + 1);
            m_nextCode = std::max(m_nextCode, std::atoll(row[CODE].bytes.c_str()) + 1);
        }
    }
    ~Run() { Stop(); }

    std::optional<Failure> Go()
    {
        tav::testing::UiDriver::SetFailureHandler([this](const std::string& message) { Fail("UI: " + message); });
        Start();
        for (m_index = 0; m_index < m_steps.size() && !m_failure; ++m_index) {
            tav::test::StepBegins(m_index);
            Perform(m_steps[m_index]);
            if (!m_failure) Check();
        }
        if (!m_failure) {
            m_index = m_steps.size();
            EndOpenEditByCommand();
            Quit(ID_APP_EXIT);
            CheckFile();
        }
        tav::testing::UiDriver::SetFailureHandler([](const std::string& message) { ADD_FAILURE() << "UI driver: " << message; });
        return m_failure;
    }

private:
    // --- The program ---
    // The program started on the file, made writable or read-only first (no write bits: read-only
    // for every user, root too, as a read-only file is on the other platform).
    void Start(bool readOnly = false)
    {
        m_readOnly = readOnly;
        using fs::perms;
        fs::permissions(m_fixture.Path(), readOnly ? perms::owner_read | perms::group_read | perms::others_read
                                                   : perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
        const fs::path previous = fs::current_path();
        fs::current_path(m_fixture.Folder().Path());
        m_app = std::make_unique<CWexlorApp>();
        g_bFirstDocument = 1;
        {
            tav::testing::UiDriver driver;
            driver.OnDialog(COpenDatabaseDlg::IDD).Select(1011, kTable).Click(1013);
            if (!m_app->InitInstance()) Fail("the editor did not start");
            for (const auto& box : driver.Messages()) Fail("starting: " + std::string(box.text.c_str()));
        }
        fs::current_path(previous);
        Pump();
        OpenedView();
        // The operator clicks into the window the program opened, which makes it the active one.
        ClickCurrentRow();
    }
    void Stop()
    {
        if (!m_app) return;
        tav::testing::UiDriver driver;
        for (int i = 0; i < 4; ++i) driver.OnMessage("", IDOK, true);
        if (m_app->m_pMainWnd) m_app->m_pMainWnd->DestroyWindow();
        Pump();
        m_app.reset();
        ClearQuit();
    }
    // A quit posted while no main loop ran stays with the toolkit and would end the next dialog's
    // loop at once; a main loop that ends at once takes it.
    static void ClearQuit()
    {
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [] { QCoreApplication::exit(0); });
        timer.start(0);
        QCoreApplication::exec();
        timer.stop();
    }
    // What the process does once the program posted its quit: the main loop returns, ExitInstance.
    void Ended()
    {
        Pump();
        if (m_app) m_app->ExitInstance();
        CheckFile();
        // The process ends here; its windows go without another write.
        if (m_app && m_app->m_pMainWnd) {
            tav::testing::UiDriver driver;
            driver.OnMessage("", IDOK, true);
            Stop();
        }
        m_app.reset();
        ClearQuit();
    }
    void Quit(UINT command) { QuitBy([this, command] { Command(command); }); }
    void QuitBy(const std::function<void()>& give)
    {
        tav::testing::UiDriver driver;
        ExpectCommit(driver, "The changes of the row were not saved.", true);
        give();
        Pump();
        Refused() ? Discard() : Commit();
        Ended();
    }
    static void Pump()
    {
        QCoreApplication::sendPostedEvents();
        tav::ui::PumpPendingEvents();
    }
    CWexlorView* View() const
    {
        auto* frame = m_app ? dynamic_cast<CMDIFrameWnd*>(m_app->m_pMainWnd) : nullptr;
        return frame ? dynamic_cast<CWexlorView*>(frame->GetActiveView()) : nullptr;
    }
    CDelvaneGrid& Grid() const { return View()->m_grid; }
    void Command(UINT id)
    {
        m_app->m_pMainWnd->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
        Pump();
    }
    // A mouse click on the main window's toolbar button of the command.
    void ClickToolbarButton(UINT id)
    {
        // The buttons as the program's idle time leaves them before a user reaches one.
        if (auto* frame = dynamic_cast<CFrameWnd*>(m_app->m_pMainWnd)) frame->OnIdleUpdateCmdUI();
        for (QToolBar* bar : m_app->m_pMainWnd->m_hWnd->findChildren<QToolBar*>())
            for (QAction* action : bar->actions())
                if (action->objectName() == QString::number(id)) {
                    if (const std::string why = tav::testing::ClickControl(bar->widgetForAction(action)); !why.empty())
                        Fail("the toolbar button " + std::to_string(id) + ": " + why);
                    Pump();
                    return;
                }
        Fail("the toolbar has no button " + std::to_string(id));
    }
    // A key as the keyboard gives it, through the hands (the key state and the shortcuts see it).
    void SendKey(int key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        std::string name = KeyName(key);
        if (key == Qt::Key_Backspace) name = "Backspace";
        if (key == Qt::Key_Home || key == Qt::Key_End) name = key == Qt::Key_Home ? "Home" : "End";
        if (IsCtrlLetter(key)) name = std::string(1, static_cast<char>('A' + (key - Qt::Key_A)));
        if (key == Qt::Key_Backtab) name = "Tab";
        if (key == Qt::Key_Enter) name = "Enter";
        if (modifiers & Qt::ShiftModifier) name = "Shift+" + name;
        if (modifiers & Qt::ControlModifier) name = "Ctrl+" + name;
        std::string error;
        if (!tav::testing::TypeKeys(("{" + name + "}").c_str(), error)) Fail("the key " + name + ": " + error);
        Pump();
    }
    void TypeText(const std::string& text)
    {
        std::string error;
        if (!tav::testing::TypeText(text.c_str(), error)) Fail("typing " + text + ": " + error);
        Pump();
    }
    // Keys in one go (Keys.h), as a fast typist or a scanner gives them: a box they open takes those
    // typed after the key that opened it, and the window with the focus those after its answer.
    void TypeAhead(const std::string& keys)
    {
        std::string error;
        if (!tav::testing::TypeKeys(keys.c_str(), error)) Fail("the keys " + keys + ": " + error);
        Pump();
    }
    void Click(QWidget* widget, QPoint point, tav::testing::MouseButton button = tav::testing::MouseButton::Left, int clicks = 1)
    {
        if (const std::string why = tav::testing::ClickAt(widget, {point.x(), point.y()}, button, clicks); !why.empty())
            Fail("a click at " + std::to_string(point.x()) + ", " + std::to_string(point.y()) + ": " + why);
        Pump();
    }

    // --- The model ---
    // The rows of the open sheet in its order, read as the sheet's statement reads them; rows in a
    // run of equal sort keys form one group: the grid may show them in any order among themselves.
    void OpenedView()
    {
        if (m_failure) return;
        if (!View()) {
            Fail("no view after opening");
            return;
        }
        m_sql = CurrentSql();
        std::string sql = m_sql;
        if (!sql.empty() && sql.back() == ';') sql.pop_back();
        std::replace(sql.begin(), sql.end(), '[', '"');
        std::replace(sql.begin(), sql.end(), ']', '"');
        const size_t order = Upper(sql).find(" ORDER BY ");
        const std::string keys = order == std::string::npos ? "rowid" : sql.substr(order + 10);
        const std::string select = "SELECT rowid, " + (order == std::string::npos ? std::string("rowid") : KeyList(keys)) +
                                   sql.substr(Upper(sql).find(" FROM ")) + (order == std::string::npos ? " ORDER BY rowid" : "");
        m_order.clear();
        m_group.clear();
        std::string last;
        int group = -1;
        m_file.Query(select, [&](sqlite3_stmt* st) {
            std::string key;
            for (int i = 1; i < sqlite3_column_count(st); ++i) key += Upper(Show(File::Column(st, i))) + "|";
            if (m_order.empty() || key != last) ++group;
            last = key;
            m_order.push_back(sqlite3_column_int64(st, 0));
            m_group.push_back(group);
        });
        m_largestShown = m_order.empty() ? 0 : *std::max_element(m_order.begin(), m_order.end());
        m_newRow = false;
        m_pending.reset();
        m_gone.clear();
        m_editShows.reset();
        m_added = 0;
        m_cur = Grid().GetCurrentRow();
        if (m_order.empty() ? m_cur > 0 : (m_cur < 0 || m_cur >= Count()))
            Fail("after the sheet was opened, the current row is " + std::to_string(m_cur) + " of " + std::to_string(Count()));
    }
    static std::string KeyList(const std::string& orderBy)
    {
        std::string list = orderBy;
        for (const char* word : {" DESC", " ASC"})
            for (size_t at; (at = Upper(list).find(word)) != std::string::npos;) list.erase(at, std::strlen(word));
        return list;
    }
    std::string CurrentSql() const
    {
        const int n = Grid().GetCurrentSheet();
        return n >= 0 && n < static_cast<int>(View()->m_sources.size()) ? View()->m_sources[static_cast<size_t>(n)]->BuildSql().str()
                                                                         : std::string();
    }
    int Count() const { return static_cast<int>(m_order.size()) + (m_newRow ? 1 : 0); }
    bool OnNewRow() const { return m_newRow && m_cur == static_cast<int>(m_order.size()); }

    // The pending row: the values typed (or written back) into the row the operator is on.
    struct Pending {
        long long rowid = 0;  // 0: the new row
        std::map<int, Value> values;
        // What a record's field held when the operator began to change it.
        std::map<int, Value> read;
    };
    // An edit open while another program changed its field shows the field as it was.
    struct EditShows {
        long long rowid;
        int col;
        Value value;
    };
    static bool Same(const Value& a, const Value& b) { return a.type == b.type && a.bytes == b.bytes; }
    bool Gone(long long rowid) const { return m_gone.count(rowid) > 0; }
    // The value a cell shows and writes back when an edit passes over it unchanged.
    Value Current(int col) const
    {
        if (m_editShows && m_editShows->rowid == Target() && m_editShows->col == col) return m_editShows->value;
        if (m_pending && m_pending->values.count(col)) return m_pending->values.at(col);
        if (OnNewRow()) {
            Value shown = col == TAG || col == BIG || col == QTY || col == LEVEL || col == FLAG || col == PRICE || col == CODE ? Int(0)
                          : col == AMOUNT || col == RATIO                                                ? Real(0)
                                                                                                         : Null();
            shown.orNull = true;
            return shown;
        }
        // A row another program deleted shows empty once the sheet read it again, as an edit does.
        if (Gone(Target())) return Null();
        return m_model.at(m_order[static_cast<size_t>(m_cur)]).at(static_cast<size_t>(col));
    }
    // What the operator changes a field from: what the edit showed as it opened.
    Value ReadNow(int col) const
    {
        if (m_editShows && m_editShows->rowid == Target() && m_editShows->col == col) return m_editShows->value;
        return Gone(Target()) ? Null() : m_model.at(Target()).at(static_cast<size_t>(col));
    }
    // Whether the editor holds a value for the field: one other than the field held as it was read.
    bool Held(int col) const
    {
        if (!m_pending || !m_pending->values.count(col)) return false;
        return m_pending->rowid == 0 || !m_pending->read.count(col) || !Same(m_pending->values.at(col), m_pending->read.at(col));
    }
    // The row the operator types into: the one the current row shows (checked in Check).
    long long Target() const { return OnNewRow() ? 0 : m_order[static_cast<size_t>(m_cur)]; }
    void SetPending(int col, Value value)
    {
        if (!m_pending) m_pending = Pending{Target(), {}, {}};
        if (m_pending->rowid != Target()) {
            Fail("a value went into a row other than the pending one");
            return;
        }
        if (col == CODE && value.type != SQLITE_NULL && HeldByAnotherRow(value)) value.refused = true;
        // A field's value as read is kept while the editor holds a value for it; else read again.
        if (m_pending->rowid != 0 && !Held(col)) m_pending->read[col] = ReadNow(col);
        m_editShows.reset();
        m_pending->values[col] = std::move(value);
    }
    // A unique CODE that a row other than the pending one holds.
    bool HeldByAnotherRow(const Value& code) const
    {
        return std::any_of(m_model.begin(), m_model.end(), [&](const auto& entry) {
            return entry.first != m_pending->rowid && entry.second[CODE].type == code.type && entry.second[CODE].bytes == code.bytes;
        });
    }
    // The operator left the row: its values are written (or the write refused, see Leave).
    void Commit()
    {
        if (!m_pending) {
            DropEmptyNewRow();
            return;
        }
        if (m_pending->rowid == 0) {
            Row row(kCols);
            for (auto& [col, value] : m_pending->values) row[static_cast<size_t>(col)] = value;
            // Above every row the sheet showed since it was opened, those deleted meanwhile too.
            const long long rowid = std::max(m_model.empty() ? 0 : m_model.rbegin()->first, m_largestShown) + 1;
            m_largestShown = rowid;
            m_model[rowid] = row;
            m_order.push_back(rowid);
            m_group.push_back(m_group.empty() ? 0 : m_group.back() + 1);
            ++m_added;
            m_newRow = false;
        } else if (!Gone(m_pending->rowid)) {
            Row& row = m_model.at(m_pending->rowid);
            for (auto& [col, value] : m_pending->values)
                if (Held(col)) row[static_cast<size_t>(col)] = value;
        }
        m_pending.reset();
    }
    void Discard()
    {
        m_pending.reset();
        DropEmptyNewRow();
    }
    void DropEmptyNewRow()
    {
        if (m_newRow && !m_pending) {
            m_newRow = false;
            if (m_cur > static_cast<int>(m_order.size())) m_cur = static_cast<int>(m_order.size());
        }
    }

    // The answer to a refused write, and whether the write is refused at all.
    void ExpectCommit(tav::testing::UiDriver& driver, const char* box, bool answer)
    {
        driver.OnMessage(box, answer ? (std::string(box).find("not saved") != std::string::npos ? IDOK : IDYES) : IDNO, true);
    }
    bool Refused() const
    {
        return m_pending && (((m_locked || m_readOnly) && Changes()) || ChangedMeanwhile() ||
                             std::any_of(m_pending->values.begin(), m_pending->values.end(), [](const auto& v) { return v.second.refused; }));
    }
    // Another program deleted the record, or changed a field the editor holds a value for, since the
    // field was read: the write would lose what that program wrote.
    bool ChangedMeanwhile() const
    {
        if (!m_pending || m_pending->rowid == 0) return false;
        for (const auto& [col, value] : m_pending->values) {
            if (!Held(col)) continue;
            if (Gone(m_pending->rowid) || !Same(m_model.at(m_pending->rowid)[static_cast<size_t>(col)], m_pending->read.at(col)))
                return true;
        }
        return false;
    }
    // Whether the pending row needs a write: a new row, or a value other than the stored one.
    bool Changes() const
    {
        if (!m_pending || m_pending->rowid == 0) return m_pending.has_value();
        if (Gone(m_pending->rowid)) return std::any_of(m_pending->values.begin(), m_pending->values.end(), [&](const auto& v) { return Held(v.first); });
        const Row& stored = m_model.at(m_pending->rowid);
        return std::any_of(m_pending->values.begin(), m_pending->values.end(), [&](const auto& v) {
            return v.second.type != stored[static_cast<size_t>(v.first)].type || v.second.bytes != stored[static_cast<size_t>(v.first)].bytes;
        });
    }
    bool Shown(tav::testing::UiDriver& driver, const char* text)
    {
        for (const auto& box : driver.Messages())
            if (box.text.Find(text) >= 0) return true;
        return false;
    }

    // The current row moved from `from` to where the grid now is, or was to: the row left is written,
    // or a refused write answered Yes drops it and No keeps the operator on it.
    void Leave(tav::testing::UiDriver& driver, int from, bool moved, const Step& step)
    {
        const bool box = Shown(driver, "An error occured while updating the database.");
        const bool refused = moved && Refused();
        if (box != refused) {
            Fail(box ? "a write was refused that the model expects to succeed" : "a write the database must refuse was not refused");
            return;
        }
        if (!moved) return;
        if (!refused) {
            Commit();
            return;
        }
        if (step.answer) {
            const bool wasNew = m_pending && m_pending->rowid == 0;
            Discard();
            if (wasNew && m_cur > from) --m_cur;
        } else {
            m_cur = from;
        }
    }

    // --- Steps ---
    // A command ends an edit still open: the cell keeps the text it shows (a BLOB's edit is closed
    // first, its bytes are never written).
    void EndOpenEditByCommand()
    {
        if (Grid().IsEditing() && IsBlob(Grid().GetEditCol())) SendKey(Qt::Key_Escape);
        if (Grid().IsEditing() && !(OnNewRow() && !m_pending)) SetPending(Grid().GetEditCol(), Current(Grid().GetEditCol()));
    }
    void Perform(const Step& step)
    {
        tav::testing::UiDriver driver;
        driver.OnMessage("Do you want to loose changes and continue to another record?", step.answer ? IDYES : IDNO, true);
        // A click or a command while an edit is open may end it: the cell keeps the text it shows.
        const bool leavesEdit = (!kInsertEndsTheEdit && step.kind == Step::Insert) || (!kDeleteEndsTheEdit && step.kind == Step::Delete);
        if (leavesEdit && Grid().IsEditing() && !(OnNewRow() && !m_pending))
            SendKey(Qt::Key_Escape);
        const bool reopens = step.kind == Step::Sort || step.kind == Step::ShowSql || step.kind == Step::Reload;
        if (!kReopenAfterAnInsert && reopens && step.kind != Step::Reload && (m_newRow || m_added > 0)) return;
        if (!kShowSqlKeepsACurrentRow && step.kind == Step::ShowSql) return;
        if (!kInsertKeepsARefusedRow && step.kind == Step::Insert && Refused()) return;
        if (!kReloadKeepsTheNewRow && step.kind == Step::Reload && OnNewRow()) return;
        if (!kOpenThenExitWritesTheRow && step.kind == Step::FileOpen && (m_pending || Grid().IsEditing())) return;
        // Their writes of their own (other sheets, the main program) are not modelled for a read-only file.
        if (m_readOnly && (step.kind == Step::OtherSql || step.kind == Step::AddTable || step.kind == Step::Advanced)) return;
        const bool keys = step.kind == Step::Type || step.kind == Step::TypeBadDate || step.kind == Step::TypeLong || step.kind == Step::TypeTaken || step.kind == Step::Locked ||
                          step.kind == Step::Key || step.kind == Step::Inert || step.kind == Step::Caret || step.kind == Step::Menu || step.kind == Step::Wheel ||
                          step.kind == Step::OutsideChange;  // another program's write leaves an open edit open
        Reached()[ActionName(step, Grid().IsEditing())]++;
        if (!Grid().IsEditing()) {
            m_editShows.reset();
            m_caretMoved = false;
        }
        if (!keys) EndOpenEditByCommand();
        switch (step.kind) {
        case Step::Type: TypeInto(driver, step); break;
        case Step::TypeBadDate: BadDate(driver, step); break;
        case Step::TypeLong: TooLong(driver, step); break;
        case Step::TypeTaken: TakenCode(driver, step); break;
        case Step::Locked: Locked(driver, step); break;
        case Step::OutsideWrite: OutsideWrite(step); break;
        case Step::OutsideChange: OutsideChange(step); break;
        case Step::ReadOnly: ReadOnly(); break;
        case Step::Key: Move(driver, step); break;
        case Step::ScrollClick: ScrollClick(step); break;
        case Step::Wheel: Wheel(step); break;
        case Step::Insert: Insert(driver, step, ByKeyOr(step, "{Ctrl+I}", ID_INSERT_RECORD)); break;
        case Step::Delete: Delete(driver, step, ByKeyOr(step, "{Ctrl+D}", ID_DELETE_RECORD)); break;
        case Step::ClickRow: ClickRow(driver, step); break;
        case Step::DoubleClick: DoubleClick(step); break;
        case Step::Look: Look(step); break;
        case Step::Inert: Inert(driver, step); break;
        case Step::Caret: Caret(step); break;
        case Step::Menu: Menu(driver, step); break;
        case Step::Sort: Sort(driver, step); break;
        case Step::ShowSql: ShowSql(driver, step); break;
        case Step::Reload: ByKeyOr(step, "{F5}", ID_RELOAD_DATA)(); break;
        case Step::FileOpen: FileOpen(driver, step); break;
        case Step::Exit: Exit(driver, step); break;
        case Step::Advanced: Advanced(step); break;
        case Step::AddTable: AddTable(step); break;
        case Step::OtherSql: OtherSql(step); break;
        }
        Pump();
    }

    // An edit open on the current cell is typed into; otherwise the operator goes to the column
    // (Home, then Right) and types, which opens the edit.
    bool GoToColumn(int col)
    {
        CDelvaneGrid& grid = Grid();
        if (grid.IsEditing()) {
            // Text typed into an edit whose caret a key moved goes in at the caret: the edit is left first.
            if (grid.GetEditCol() == col && !m_caretMoved) return true;
            if (OnNewRow() && !m_pending) return false;  // Escape would take the new row away
            SendKey(Qt::Key_Escape);
            m_editShows.reset();
            m_caretMoved = false;
        }
        SendKey(Qt::Key_Home);
        for (int c = 0; c < col; ++c) SendKey(Qt::Key_Right);
        if (grid.GetCurrentCol() != col) {
            QWidget* focus = QApplication::focusWidget();
            Fail("Home and Right did not reach the column " + std::string(kColNames[col]) + " (current cell " +
                 std::to_string(grid.GetCurrentCol()) + ", " + std::to_string(grid.GetCurrentRow()) + "; focus in " +
                 (focus ? focus->metaObject()->className() + std::string(" ") + focus->objectName().toStdString() : "nothing") + ")");
            return false;
        }
        return true;
    }
    Value Typed(int col, int choice, std::string& text)
    {
        switch (col) {
        case TAG: text = std::to_string(m_nextTag); return Int(m_nextTag++);
        case CODE: text = std::to_string(m_nextCode); return Int(m_nextCode++);
        case NAME:
        case NOTE: {
            // An emptied cell (typed, then taken back) is written as NULL.
            static const char* const words[] = {"miller", "o neil", "Ann", "z", "under_score", "ward 2", "\xc3\xa5sa \xc3\xbc" "ber", ""};
            text = words[choice % 8];
            // Now and then the text starts with Space, which opens the edit as any character does.
            if (choice / 8 % 7 == 6) text = " " + text;
            return text.empty() ? Null() : Text(Upper(text));
        }
        case BIG: {
            // The field holds 32 bits (stored values beyond that stay as they are).
            static const char* const small[] = {"42", "-7", "2147483647", "-2147483648"};
            text = small[choice % 4];
            return Int(std::atoll(text.c_str()));
        }
        case AMOUNT:
        case RATIO: {
            static const char* const plain[] = {"2.5", "-0.25", "12", "0"};
            static const char* const exact[] = {"3.141592653589793", "1e100", "1e-100", "0.1"};
            text = kRealsAndBigIntegersRoundTrip && choice % 2 ? exact[choice / 2 % 4] : plain[choice % 4];
            return Real(std::strtod(text.c_str(), nullptr));
        }
        case DUE: {
            static const char* const dates[] = {"12/31/2011 08:30:00", "02/29/2024", "01/01/2000 00:00:01", "07/04/1976",
                                                "2011-12-31", "1999-01-02 23:05", "12/31/2011 08:30 PM", "01/01/2000 12:00 AM", ""};
            static const char* const stored[] = {"2011-12-31 08:30:00", "2024-02-29 00:00:00", "2000-01-01 00:00:01",
                                                 "1976-07-04 00:00:00", "2011-12-31 00:00:00", "1999-01-02 23:05:00",
                                                 "2011-12-31 20:30:00", "2000-01-01 00:00:00", ""};
            text = dates[choice % 9];
            return text.empty() ? Null() : Text(stored[choice % 9]);
        }
        case QTY: {
            static const char* const small[] = {"12", "-32768", "32767", "0"};
            text = small[choice % 4];
            return Int(std::atoll(text.c_str()));
        }
        case LEVEL: {
            static const char* const bytes[] = {"0", "255", "7", "128"};
            text = bytes[choice % 4];
            return Int(std::atoll(text.c_str()));
        }
        case PRICE: {
            // Kept to four decimals; a whole amount is stored as an integer.
            static const char* const amounts[] = {"12.5", "-0.25", "3", "1234.5678"};
            text = amounts[choice % 4];
            return choice % 4 == 2 ? Int(3) : Real(std::strtod(text.c_str(), nullptr));
        }
        default: text = "abc"; return Null();
        }
    }
    // Ends the open edit with a key: the cell gets the typed text, or the text it showed.
    void EndEdit(tav::testing::UiDriver& driver, const Step& step, int col, std::optional<Value> typed)
    {
        const int from = m_cur;
        int key = step.key;
        key = AvoidingWrap(key);
        if (IsBlob(col)) {
            // Bytes the grid cannot show are never written: the edit is refused (and closed with
            // Escape) or ends writing nothing.
            driver.OnMessage(kColNames[col], IDOK, true);
            SendKey(key, key == Qt::Key_Return ? QString("\r") : QString(), ModifiersOf(key, true));
            if (Shown(driver, kColNames[col])) {
                if (Grid().GetCurrentRow() != from) Fail("the refused edit of " + std::string(kColNames[col]) + " left its row");
                SendKey(Qt::Key_Escape);
                return;
            }
        } else {
            SetPending(col, typed ? *typed : Current(col));
            if (m_failure) return;
            // In an edit Up and Down end it and move whether Shift is held or not.
            const bool shift = step.shift && (key == Qt::Key_Up || key == Qt::Key_Down);
            SendKey(key, key == Qt::Key_Return ? QString("\r") : QString(), ModifiersOf(key, true) | (shift ? Qt::ShiftModifier : Qt::NoModifier));
        }
        AfterMove(driver, step, from, key);
    }
    int AvoidingWrap(int key) const
    {
        if (kMovesPastAnEndStay) return key;
        // The last row the grid knows counts as an end: the next rows are read when Down passes it.
        const int last = std::min(Count(), Grid().GetRowCount()) - 1;
        if (m_cur == last && (key == Qt::Key_Return || key == Qt::Key_Down)) return m_cur > 0 ? Qt::Key_Up : Qt::Key_Tab;
        if (m_cur == 0 && key == Qt::Key_Up) return Count() > 1 ? Qt::Key_Down : Qt::Key_Tab;
        return key;
    }
    void TypeInto(tav::testing::UiDriver& driver, const Step& step)
    {
        if (!kRefusedWriteEndsTheEdit && Refused()) {
            // The row is left by a move key with no edit open instead.
            Step move = step;
            move.key = step.key == Qt::Key_Return ? Qt::Key_Down : step.key == Qt::Key_Tab ? Qt::Key_Up : step.key;
            Move(driver, move);
            return;
        }
        int col = step.col;
        // A row told apart from another only by what is typed gets its own TAG first.
        if ((OnNewRow() && !(m_pending && m_pending->values.count(TAG))) || (!m_pending && SharesTag())) col = TAG;
        if (!GoToColumn(col)) return;
        if (col == FLAG && !OnNewRow() && Gone(Target())) return;
        if (col == FLAG) return ToggleFlag(driver, step);
        std::string text;
        const Value value = Typed(col, step.choice, text);
        // A read-only file opens no edit: what is typed goes nowhere.
        if (m_readOnly) {
            TypeText(text.empty() ? "x" : text);
            if (Grid().IsEditing()) Fail("typing opened an edit in " + std::string(kColNames[col]) + " of a read-only file");
            return;
        }
        if (text.empty()) {
            TypeText("x");
            SendKey(Qt::Key_Backspace, QString("\b"));
        }
        // Now and then a quantity follows a text the field refuses at once, its box answered by Enter
        // or Escape, all in one go.
        if (col == QTY && step.choice / 64 % 3 == 1) {
            driver.OnMessageAnsweredByKeys("is not a whole number for the field QTY");
            TypeAhead(std::string("abc{Enter}") + (step.choice / 192 % 2 ? "{Escape}" : "{Enter}") + text);
        } else {
            TypeText(text);
        }
        if (!Grid().IsEditing()) {
            Fail("typing did not open an edit in " + std::string(kColNames[col]));
            return;
        }
        EndEdit(driver, step, col, value);
    }
    // Space turns a check box over (a set bit is stored as -1) and opens no edit; Up and Down then
    // leave the row, Enter and Tab keep it.
    void ToggleFlag(tav::testing::UiDriver& driver, const Step& step)
    {
        const Value now = Current(FLAG);
        const bool set = now.type != SQLITE_NULL && now.bytes != "0";
        TypeText(" ");
        if (Grid().IsEditing()) return Fail("Space opened an edit in FLAG");
        // A read-only file keeps the check box as it is.
        if (m_readOnly) {
            if (step.key == Qt::Key_Up || step.key == Qt::Key_Down) Move(driver, step);
            return;
        }
        // Turned back to what the row holds, the field keeps its stored value.
        Value held = Int(0);
        held.orNull = true;
        if (!OnNewRow()) held = m_model.at(Target())[FLAG];
        const bool heldSet = held.type != SQLITE_NULL && held.bytes != "0";
        SetPending(FLAG, set == heldSet ? Int(set ? 0 : -1) : held);
        if (step.key == Qt::Key_Up || step.key == Qt::Key_Down) Move(driver, step);
    }
    bool SharesTag() const
    {
        if (OnNewRow() || Gone(Target())) return false;
        const Value& tag = m_model.at(m_order[static_cast<size_t>(m_cur)])[TAG];
        int count = 0;
        for (const auto& [rowid, row] : m_model) count += row[TAG].bytes == tag.bytes && row[TAG].type == tag.type;
        return count > 1;
    }
    // A value the database refuses to write, typed into a row the model can tell apart from the others.
    bool MayTypeRefused() const
    {
        if (m_readOnly || (!OnNewRow() && Gone(Target()))) return false;
        if (OnNewRow() && (!kDroppedNewRowLeavesTheLast || !(m_pending && m_pending->values.count(TAG)))) return false;
        return m_pending || !SharesTag();
    }
    static Value RefusedValue(const std::string& text)
    {
        Value value = Text(Upper(text));
        value.refused = true;
        return value;
    }
    void BadDate(tav::testing::UiDriver& driver, const Step& step)
    {
        if (!MayTypeRefused() || !GoToColumn(DUE)) return;
        static const char* const bad[] = {"02/30/2009", "13/01/2009", "tomorrow"};
        TypeText(bad[step.choice % 3]);
        Step ended = step;
        ended.key = BadDateKey(step);
        EndEdit(driver, ended, DUE, RefusedValue(bad[step.choice % 3]));
    }
    void TooLong(tav::testing::UiDriver& driver, const Step& step)
    {
        if (!MayTypeRefused() || !GoToColumn(NAME)) return;
        TypeText("much too long for the field NAME");
        SetPending(NAME, RefusedValue("much too long for the field NAME"));
        SendKey(Qt::Key_Tab);
        AfterMove(driver, step, m_cur, Qt::Key_Tab);
    }
    // The CODE of a row chosen among the others that hold one: the unique key refuses it.
    void TakenCode(tav::testing::UiDriver& driver, const Step& step)
    {
        std::vector<std::string> taken;
        for (const auto& [rowid, row] : m_model)
            if (rowid != Target() && row[CODE].type == SQLITE_INTEGER) taken.push_back(row[CODE].bytes);
        if (taken.empty() || !MayTypeRefused() || !GoToColumn(CODE)) return;
        const std::string code = taken[static_cast<size_t>(step.choice) % taken.size()];
        TypeText(code);
        Step ended = step;
        ended.key = BadDateKey(step);
        EndEdit(driver, ended, CODE, Int(std::atoll(code.c_str())));
    }
    // While another program holds the write lock, the row's write waits for it, then is refused as
    // any refused write is; the row is kept (No) or its values dropped (Yes). Nothing is lost unasked.
    void Locked(tav::testing::UiDriver& driver, const Step& step)
    {
        if (m_readOnly || !m_pending || !MayTypeRefused()) return;
        m_file.Execute("BEGIN IMMEDIATE");
        m_locked = true;
        Move(driver, step);
        m_locked = false;
        m_file.Execute("COMMIT");
    }
    // Rows another program adds are kept by every write of the editor; the sheet shows them once it
    // is opened again (sorted, its statement given again, or the program started again).
    void OutsideWrite(const Step& step)
    {
        if (m_readOnly) return;
        for (int i = 0; i <= step.choice % 3; ++i) {
            const long long tag = m_nextTag++;
            m_file.Execute("INSERT INTO Mixed (TAG, NAME, QTY) VALUES (" + std::to_string(tag) + ", 'from outside', " + std::to_string(i) + ")");
            Row row(kCols);
            row[TAG] = Int(tag);
            row[NAME] = Text("from outside");
            row[QTY] = Int(i);
            long long rowid = 0;
            m_file.Query("SELECT last_insert_rowid()", [&](sqlite3_stmt* st) { rowid = sqlite3_column_int64(st, 0); });
            m_model[rowid] = row;
        }
    }
    // Another program changes a field of a row shown (the current one or a neighbour), or deletes
    // the row, while the editor shows it, perhaps with values typed into it or an edit open on it.
    // What that program wrote stays: the editor writes only the fields the operator changed, and a
    // row whose changed field (or whole record) another program changed since the editor read it is
    // refused as any refused write is. The sheet keeps a deleted row until it reads its rows anew.
    void OutsideChange(const Step& step)
    {
        static const int fields[] = {NAME, NOTE, BIG, AMOUNT, QTY, DUE};
        const auto outside = [](int col) { return std::find(std::begin(fields), std::end(fields), col) != std::end(fields); };
        if (m_readOnly) return;
        const int at = m_cur + (step.choice % 4 == 2 ? 1 : step.choice % 4 == 3 ? -1 : 0);
        if (at < 0 || at >= static_cast<int>(m_order.size()) || Gone(m_order[static_cast<size_t>(at)])) return;
        const long long rowid = m_order[static_cast<size_t>(at)];
        const std::string where = " WHERE rowid = " + std::to_string(rowid);
        const int editCol = Grid().IsEditing() && at == m_cur ? Grid().GetEditCol() : -1;
        if (step.choice / 4 % 4 == 0) {
            if (!kDeletedLastRowStaysDeleted && rowid == m_file.Rows().rbegin()->first) return;
            if (editCol >= 0) m_editShows = EditShows{rowid, editCol, Current(editCol)};
            m_file.Execute("DELETE FROM Mixed" + where);
            m_gone[rowid] = m_model.at(rowid)[TAG].bytes;
            m_model.erase(rowid);
            return;
        }
        // Now and then the field the operator edits or changed.
        int col = fields[step.col % std::size(fields)];
        if (step.choice / 16 % 2 && outside(editCol)) {
            col = editCol;
        } else if (step.choice / 16 % 2 && m_pending && m_pending->rowid == rowid) {
            for (const auto& [held, value] : m_pending->values)
                if (outside(held) && Held(held)) col = held;
        }
        const long long n = m_nextOutside++;
        std::string literal;
        Value value;
        switch (col) {
        case NAME: case NOTE: value = Text("outside " + std::to_string(n)); literal = "'" + value.bytes + "'"; break;
        case AMOUNT: value = Real(static_cast<double>(n) + 0.5); literal = value.bytes; break;
        case DUE: value = Text("2001-02-03 04:05:" + std::string(n % 60 < 10 ? "0" : "") + std::to_string(n % 60)); literal = "'" + value.bytes + "'"; break;
        default: value = Int(100 + n % 100); literal = value.bytes; break;
        }
        if (col == editCol) m_editShows = EditShows{rowid, col, Current(col)};
        m_file.Execute("UPDATE Mixed SET " + std::string(kColNames[col]) + " = " + literal + where);
        m_model.at(rowid)[static_cast<size_t>(col)] = value;
    }
    void ReadOnly()
    {
        Quit(ID_APP_EXIT);
        if (!m_failure) Start(true);
    }
    void Move(tav::testing::UiDriver& driver, const Step& step)
    {
        const int from = m_cur;
        // An open edit ends with the text it shows, and the key moves the row as without it.
        if (Grid().IsEditing()) {
            EndEdit(driver, step, Grid().GetEditCol(), std::nullopt);
            return;
        }
        if (step.shift && (kShiftOverARefusedWrite || !Refused())) {
            // Without an edit, Shift grows the selection of rows and the current row stays where it
            // began; with no selection yet to grow, the move is the key's.
            SendKey(step.key, {}, Qt::ShiftModifier);
            if (Grid().GetCurrentRow() != m_cur || Shown(driver, "An error occured while updating the database."))
                AfterMove(driver, step, from, step.key);
            return;
        }
        int key = step.key;
        if (!kRefusedWriteEndsTheEdit && Refused() && key != Qt::Key_Up && key != Qt::Key_Down) key = Qt::Key_Down;
        key = AvoidingWrap(key);
        SendKey(key, {}, ModifiersOf(key, true));
        AfterMove(driver, step, from, key);
    }
    // A key that gives no printable character opens no edit and moves no row; in an open edit,
    // Escape cancels it, Enter, Tab and Shift+Tab end it as a move, a Ctrl letter leaves it open.
    void Inert(tav::testing::UiDriver& driver, const Step& step)
    {
        if (const char* keys = AltKeys(step)) return AltInert(keys);
        const int key = kInertKeys[step.choice % std::size(kInertKeys)];
        const QString text = key == Qt::Key_Escape ? QString("\x1b") : key == Qt::Key_Return ? QString("\r") : key == Qt::Key_Tab ? QString("\t") : QString();
        const bool editing = Grid().IsEditing();
        if (editing && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab)) {
            Step ended = step;
            ended.key = key;
            EndEdit(driver, ended, Grid().GetEditCol(), std::nullopt);
            return;
        }
        if (editing && key == Qt::Key_Escape && OnNewRow() && !m_pending) return;  // it takes the new row away
        if (editing && ChangesAnEdit(key)) return;
        SendKey(key, text, ModifiersOf(key, false));
        if (Grid().GetCurrentRow() != m_cur) {
            Fail(std::string(KeyName(key)) + " moved the current row to " + std::to_string(Grid().GetCurrentRow()));
            return;
        }
        const bool stillEditing = editing && key != Qt::Key_Escape;
        if (Grid().IsEditing() != stillEditing)
            Fail(std::string(KeyName(key)) + (stillEditing ? " closed the edit" : editing ? " left the edit open" : " opened an edit"));
    }
    void AltInert(const char* keys)
    {
        const bool editing = Grid().IsEditing();
        CString before;
        if (editing) Grid().GetEditWindow()->GetWindowText(before);
        TypeAhead(keys);
        if (Grid().GetCurrentRow() != m_cur) return Fail(std::string(keys) + " moved the current row to " + std::to_string(Grid().GetCurrentRow()));
        if (Grid().IsEditing() != editing) return Fail(std::string(keys) + (editing ? " closed the edit" : " opened an edit"));
        CString after;
        if (editing) Grid().GetEditWindow()->GetWindowText(after);
        if (after != before) Fail(std::string(keys) + " changed the edit's text from '" + before.str() + "' to '" + after.str() + "'");
    }
    // Inside an edit the caret moves; without one the current column. The row stays either way.
    void Caret(const Step& step)
    {
        const int key = kCaretKeys[step.choice % 4];
        const bool editing = Grid().IsEditing();
        m_caretMoved = m_caretMoved || editing;
        SendKey(key);
        if (Grid().GetCurrentRow() != m_cur) Fail(std::string(KeyName(key)) + " moved the current row");
        else if (Grid().IsEditing() != editing) Fail(std::string(KeyName(key)) + (editing ? " ended the edit" : " opened an edit"));
    }
    // A right click on the current row and a command of the grid's menu. An open edit is closed first
    // (Escape), as the operator leaves the cell to reach the menu.
    void Menu(tav::testing::UiDriver& driver, const Step& step)
    {
        // Over a refused write, Save Row is what an operator tries first.
        const UINT id = Refused() && step.choice / 4 % 2 ? IDM_GRID_SAVE : kMenuCommands[step.choice % std::size(kMenuCommands)];
        if (OnNewRow() && !m_pending && (Grid().IsEditing() || id == IDM_GRID_SAVE)) return;
        if (Grid().IsEditing()) SendKey(Qt::Key_Escape, QString("\x1b"));
        CRect rect;
        Grid().GetCellRect(TAG, m_cur, &rect);
        QWidget* cells = Grid().GetCellArea()->m_hWnd;
        const QPoint at((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        if (rect.IsRectEmpty() || !cells->rect().contains(at)) return;  // scrolled out of sight
        const auto rightClick = [&] {
            // Through the display server the menu shows: its item clicked, or chosen by its letter or
            // by the arrows and Enter, typed ahead with the click in bursts.
            if (!tav::testing::DisplayHandsOn() || step.choice / 8 % 3 == 0) {
                driver.OnPopupMenu(id);
                Click(cells, at, tav::testing::MouseButton::Right);
                return;
            }
            driver.OnPopupMenuAnsweredByKeys();
            const std::string keys = MenuKeys(id, step.choice / 8 % 3 == 1);
            if (const std::string why = tav::testing::ClickThenTypeKeys(cells, {at.x(), at.y()}, tav::testing::MouseButton::Right, keys.c_str());
                !why.empty())
                Fail("a right click and " + keys + ": " + why);
            Pump();
        };
        switch (id) {
        case IDM_GRID_APPEND: Insert(driver, step, rightClick); break;
        case IDM_GRID_DELETE: Delete(driver, step, rightClick); break;
        case IDM_GRID_SAVE: SaveRow(driver, rightClick); break;
        case IDM_GRID_DISCARD: DiscardRow(rightClick); break;
        default: rightClick(); break;
        }
    }
    // The keys that choose the command in the grid's menu: its letter ("i" goes to Insert Record
    // first, again to Discard Row Changes, and Enter takes it), or Down to its place and Enter.
    static std::string MenuKeys(UINT id, bool byLetter)
    {
        const UINT items[] = {IDM_GRID_APPEND, IDM_GRID_DELETE, IDM_GRID_SAVE, IDM_GRID_DISCARD, IDM_GRID_RELOAD};
        const char* letters[] = {"i{Enter}", "d", "s", "ii{Enter}", "r"};
        const auto place = static_cast<size_t>(std::find(std::begin(items), std::end(items), id) - std::begin(items));
        if (byLetter) return letters[place];
        std::string keys;
        for (size_t n = 0; n <= place; ++n) keys += "{Down}";
        return keys + "{Enter}";
    }
    // Save Row writes the row's values and stays on it; a refused write is told and keeps them.
    void SaveRow(tav::testing::UiDriver& driver, const std::function<void()>& give)
    {
        driver.OnMessage("An error occured while updating the database.", IDOK, true);
        const bool refused = Refused();
        give();
        if (Shown(driver, "An error occured while updating the database.") != refused) {
            Fail(refused ? "Save Row: a refused write was not told" : "Save Row: a write was refused that the model expects to succeed");
            return;
        }
        if (!refused) m_pending ? Commit() : Discard();
        if (Grid().GetCurrentRow() != m_cur) Fail("Save Row moved the current row to " + std::to_string(Grid().GetCurrentRow()));
        if (!refused) return;
        Reached()["right click, Save Row over a refused write"]++;
        // The row keeps every value typed into it.
        for (const auto& [col, value] : m_pending->values) {
            const char* text = Grid().GetCellText(col, m_cur);
            const std::string shown = text ? text : "";
            if (value.refused && Upper(shown) != value.bytes)
                return Fail("Save Row over a refused write: " + std::string(kColNames[col]) + " shows '" + shown + "', not the typed '" +
                            value.bytes + "'");
        }
    }
    // Discard Row Changes drops what was typed into the row and stays on it; a new row goes with it.
    void DiscardRow(const std::function<void()>& give)
    {
        const bool dropsNewRow = OnNewRow();
        give();
        m_pending.reset();
        if (dropsNewRow) {
            m_newRow = false;
            m_cur = std::max(std::min(m_cur, static_cast<int>(m_order.size()) - 1), 0);
        }
        if (Grid().IsEditing()) Fail("Discard Row Changes left an edit open");
    }
    // A command given by its key (with no edit open), by the toolbar's button, or as the menu gives it.
    std::function<void()> ByKeyOr(const Step& step, const char* keys, UINT command)
    {
        const int way = step.choice % 3;
        if (way == 1 && !Grid().IsEditing())
            return [this, keys] {
                std::string error;
                if (!tav::testing::TypeKeys(keys, error)) Fail(std::string(keys) + ": " + error);
                Pump();
            };
        if (way == 2) return [this, command] { ClickToolbarButton(command); };
        return [this, command] { Command(command); };
    }
    // A click into another row shown moves there as a move key does: the row left is written.
    void ClickRow(tav::testing::UiDriver& driver, const Step& step)
    {
        if (Grid().IsEditing() && (IsBlob(Grid().GetEditCol()) || (OnNewRow() && !m_pending))) return;
        const int from = m_cur, target = Grid().GetTopRow() + step.choice % 7;
        CRect rect;
        Grid().GetCellRect(TAG, target, &rect);
        QWidget* cells = Grid().GetCellArea()->m_hWnd;
        if (target == from || target >= std::min(Count(), Grid().GetRowCount()) || rect.IsRectEmpty() ||
            !cells->rect().contains(QPoint(rect.left + 4, rect.bottom - 2)))
            return;
        EndOpenEditByCommand();
        Click(cells, QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
        const bool refusedNo = Refused() && !step.answer;
        const int now = Grid().GetCurrentRow();
        if (now != (refusedNo ? from : target))
            return Fail("a click into row " + std::to_string(target) + " from row " + std::to_string(from) + " went to row " + std::to_string(now));
        m_cur = now;
        Leave(driver, from, true, step);
        if (!refusedNo && !m_failure) m_cur = Grid().GetCurrentRow();
    }
    // A double click into a cell of the current row opens an edit there; nothing is written by it.
    void DoubleClick(const Step& step)
    {
        // (The zero a new row's CODE shows would be a second row's CODE 0.)
        if (Grid().IsEditing() || (OnNewRow() && !m_pending) || IsBlob(step.col) || step.col == FLAG || step.col == CODE) return;
        CRect rect;
        Grid().GetCellRect(step.col, m_cur, &rect);
        QWidget* cells = Grid().GetCellArea()->m_hWnd;
        const QPoint at((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        if (rect.IsRectEmpty() || !cells->rect().contains(at)) return;
        Click(cells, at, tav::testing::MouseButton::Left, 2);
        if (Grid().GetCurrentRow() != m_cur) return Fail("a double click moved the current row");
        if (m_readOnly) {
            if (Grid().IsEditing()) Fail("a double click opened an edit in a read-only file");
            return;
        }
        if (!Grid().IsEditing() || Grid().GetEditCol() != step.col)
            Fail("a double click into " + std::string(kColNames[step.col]) + " opened no edit there (" +
                 (Grid().IsEditing() ? "an edit is open in " + std::string(kColNames[Grid().GetEditCol()]) : std::string("no edit is open")) +
                 ", the current column is " + std::to_string(Grid().GetCurrentCol()) + ")");
    }
    // The View and Help menus change nothing in the table or the current row.
    void Look(const Step& step)
    {
        auto* frame = dynamic_cast<CMDIFrameWnd*>(m_app->m_pMainWnd);
        if (!frame) return;
        if (step.choice % 3 == 2) {
            tav::testing::UiDriver about;
            about.OnDialog(IDD_DELVANE_ABOUT).Click(IDOK);
            Command(ID_APP_ABOUT);
        } else {
            const UINT id = step.choice % 3 ? ID_VIEW_STATUS_BAR : ID_VIEW_TOOLBAR;
            Command(id);
            Command(id);
        }
        if (Grid().GetCurrentRow() != m_cur) Fail(std::string(kLooks[step.choice % 3]) + " moved the current row");
    }
    // Where a key must take the current row: exactly, or somewhere in a range.
    void AfterMove(tav::testing::UiDriver& driver, const Step& step, int from, int key)
    {
        if (m_failure) return;
        const int last = Count() - 1;
        int low = from, high = from;
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
            low = high = std::min(from + 1, last);
            // An edit moves on only over rows read: at the last of them it stays.
            if (key != Qt::Key_Down || Grid().IsEditing())
                low = from == Grid().GetRowCount() - 1 ? from : low;
            break;
        case Qt::Key_Up: low = high = std::max(from - 1, 0); break;
        case Qt::Key_PageDown: low = std::min(from + 1, last), high = last; break;
        case Qt::Key_PageUp: low = 0, high = std::max(from - 1, 0); break;
        case Qt::Key_Home: low = high = 0; break;
        case Qt::Key_End:  // the last row the grid knows of: it learns of rows page by page
            low = from < std::min(last, Grid().GetRowCount() - 1) ? from + 1 : from, high = last;
            break;
        default: break;
        }
        const bool refusedNo = Refused() && !step.answer && low != from;
        const int now = Grid().GetCurrentRow();
        if (refusedNo ? now != from : (now < low || now > high)) {
            Fail(std::string(KeyName(key)) + " from row " + std::to_string(from) + " of " + std::to_string(Count()) +
                 " went to row " + std::to_string(now) + ", not " +
                 (refusedNo ? std::to_string(from) : std::to_string(low) + (high > low ? ".." + std::to_string(high) : "")));
            return;
        }
        m_cur = now;
        Leave(driver, from, low != from || now != from, step);
        if (!refusedNo && m_cur != now && !m_failure) m_cur = Grid().GetCurrentRow();
        // The row the operator is kept on is in sight.
        if (refusedNo && !m_failure && (now < Grid().GetTopRow() || now >= Grid().GetBottomRow()))
            Fail(std::string(KeyName(key)) + " over a refused write answered No kept row " + std::to_string(now) + " out of sight (rows " +
                 std::to_string(Grid().GetTopRow()) + " to " + std::to_string(Grid().GetBottomRow() - 1) + " shown)");
    }
    // Three rows a notch, as far as there are rows.
    void Wheel(const Step& step)
    {
        if (Grid().IsEditing()) return;
        QWidget* cells = Grid().GetCellArea()->m_hWnd;
        const int top = Grid().GetTopRow();
        if (const std::string why = tav::testing::TurnWheel(cells, {cells->width() / 2, cells->height() / 2}, !step.choice); !why.empty())
            return Fail("the wheel: " + why);
        Pump();
        if (Grid().GetCurrentRow() != m_cur) return Fail("the wheel moved the current row to " + std::to_string(Grid().GetCurrentRow()));
        if (Grid().IsEditing()) return Fail("the wheel opened an edit");
        const int moved = Grid().GetTopRow() - top;
        if (step.choice ? moved < 0 || moved > 3 : moved > 0 || moved < -3 || (top >= 3 && moved != -3))
            Fail("a wheel notch moved the top row from " + std::to_string(top) + " by " + std::to_string(moved));
    }
    void ScrollClick(const Step& step)
    {
        CSheetVScroll* bar = Grid().GetVScroll();
        QWidget* widget = bar ? bar->m_hWnd : nullptr;
        if (!widget || !widget->isVisible()) return;
        const int width = widget->width();
        const int y = step.choice ? widget->height() - width - 3 : width + 3;
        Click(widget, QPoint(width / 2, y));
        if (Grid().GetCurrentRow() != m_cur) Fail("a scroll-bar click moved the current row");
    }
    void Insert(tav::testing::UiDriver& driver, const Step& step, const std::function<void()>& give)
    {
        const int from = m_cur;
        if (OnNewRow() && !m_pending) {
            give();
            if (Grid().GetCurrentRow() != from) Fail("Insert on the empty new row moved the current row");
            return;
        }
        if (m_readOnly) {
            // A read-only file takes no record, and says why.
            driver.OnMessage("Database or object is read-only.", IDOK);
            give();
            if (!Shown(driver, "Database or object is read-only.")) Fail("Insert in a read-only file did not say why it added no row");
            if (Grid().GetCurrentRow() != from) Fail("Insert in a read-only file moved the current row");
            return;
        }
        const bool refused = Refused();
        give();
        const bool box = Shown(driver, "An error occured while updating the database.");
        if (box != refused) {
            Fail(box ? "Insert: a write was refused that the model expects to succeed" : "Insert: a refused write was not told");
            return;
        }
        if (refused && !step.answer) {
            if (Grid().GetCurrentRow() != from) Fail("Insert after a refused write answered No left the row");
            return;
        }
        refused ? Discard() : Commit();
        m_newRow = true;
        m_cur = static_cast<int>(m_order.size());
        if (Grid().GetCurrentRow() != m_cur)
            Fail("Insert Record: the current row is " + std::to_string(Grid().GetCurrentRow()) + ", not the new row " +
                 std::to_string(m_cur));
    }
    void Delete(tav::testing::UiDriver& driver, const Step& step, const std::function<void()>& give)
    {
        if (Count() == 0 || (!kDeletingTheLastRowKeepsPlace && m_cur >= std::min(Count(), Grid().GetRowCount()) - 1)) return;
        // A read-only file keeps the record, and says why; what was typed into it goes, as the row was
        // to go (a new row, no record yet, goes).
        // So does a row another program deleted: what was typed into it goes with the row, and the
        // row stays until the sheet is read anew.
        const bool gone = step.answer && !OnNewRow() && Gone(Target());
        const bool kept = step.answer && (m_readOnly || gone) && !OnNewRow();
        const char* why = gone ? "deleted row" : "Database or object is read-only.";
        // Now and then Ctrl+D, the answer and a move key in one go: the move reaches the grid.
        const bool ahead = step.choice % 3 == 1 && step.choice / 3 % 2 && !Grid().IsEditing() && !kept &&
                           m_cur + 2 < std::min(Count(), Grid().GetRowCount());
        const int follow = step.choice / 6 % 2 ? Qt::Key_Up : Qt::Key_Down;
        const auto moveAhead = [&] {
            if (ahead) AfterMove(driver, step, m_cur, follow);
        };
        if (ahead) {
            driver.OnMessageAnsweredByKeys("Delete the current record?");
            TypeAhead(std::string("{Ctrl+D}") + (step.answer ? "{Alt+Y}" : "{Alt+N}") + (follow == Qt::Key_Up ? "{Up}" : "{Down}"));
        } else {
            driver.OnMessage("Delete the current record?", step.answer ? IDYES : IDNO);
            if (kept) driver.OnMessage(why, IDOK);
            give();
        }
        if (kept) m_pending.reset();
        if (kept && !Shown(driver, why)) return Fail(std::string("Delete of a row it cannot delete did not say why (") + why + ")");
        if (kept && Grid().GetCurrentRow() != m_cur) return Fail("Delete of a row it cannot delete moved the current row");
        if (!step.answer) return moveAhead();
        if (kept) return;
        if (OnNewRow()) {
            m_pending.reset();
            m_newRow = false;
        } else {
            if (m_pending) m_pending.reset();
            m_model.erase(m_order[static_cast<size_t>(m_cur)]);
            m_order.erase(m_order.begin() + m_cur);
            m_group.erase(m_group.begin() + m_cur);
        }
        // The next row takes the deleted one's place; at the end of the rows the grid knows of, the
        // row before it.
        m_cur = std::min(m_cur, Count() - 1);
        if (ahead) return moveAhead();
        if (Grid().GetCurrentRow() == m_cur - 1 && m_cur == Grid().GetRowCount()) m_cur = Grid().GetCurrentRow();
        if (Grid().GetCurrentRow() != m_cur)
            Fail("after Delete the current row is " + std::to_string(Grid().GetCurrentRow()) + ", not " + std::to_string(m_cur));
    }
    // A sheet read anew (a sort, new SQL): the pending row is written first; a refused write is told
    // and the sheet stays as it was.
    bool Reopened(tav::testing::UiDriver& driver)
    {
        if (Refused()) {
            if (!Shown(driver, "An error occured while updating the database.")) Fail("a refused write was not told");
            return false;
        }
        Commit();
        OpenedView();
        return true;
    }
    void Sort(tav::testing::UiDriver& driver, const Step& step)
    {
        if (Grid().IsEditing() && OnNewRow() && !m_pending) return;
        driver.OnMessage("An error occured while updating the database.", IDOK, true);
        QWidget* heading = Grid().GetTopHeading()->m_hWnd;
        const auto place = [&] {
            CRect rect;
            Grid().GetCellRect(step.col, -1, &rect);
            return QPoint((rect.left + rect.right) / 2 - 10, (rect.top + rect.bottom) / 2);
        };
        if (!heading->rect().contains(place())) {
            // A heading scrolled out of sight is brought back by moving to its column.
            if (Grid().IsEditing()) return;
            SendKey(Qt::Key_Home);
            for (int c = 0; c < step.col; ++c) SendKey(Qt::Key_Right);
            if (!heading->rect().contains(place())) return;
        }
        Click(heading, place());
        Reopened(driver);
    }
    void ShowSql(tav::testing::UiDriver& driver, const Step& step)
    {
        std::string sql = std::string("SELECT * FROM Mixed WHERE ") + kWheres[step.choice % 4];
        if (*kOrders[step.choice / 4 % 5]) sql += std::string(" ORDER BY ") + kOrders[step.choice / 4 % 5];
        driver.OnDialog(CEditSqlDlg::IDD).Set(1000, (sql + ";").c_str()).Click(IDOK);
        driver.OnMessage("An error occured while updating the database.", IDOK, true);
        Command(ID_SHOW_SQL);
        if (Reopened(driver) && m_sql != sql + ";") Fail("the sheet shows " + m_sql + ", not " + sql);
        ClickCurrentRow();
    }
    // After a dialog the operator clicks into the current row to go on there.
    void ClickCurrentRow()
    {
        if (m_failure || m_cur < 0 || !View()) return;
        CRect rect;
        Grid().GetCellRect(TAG, m_cur, &rect);
        const QPoint at((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        // A row out of sight (a move refused and kept with No leaves the view where the move took it).
        if (rect.IsRectEmpty() || !Grid().GetCellArea()->m_hWnd->rect().contains(at)) return;
        Click(Grid().GetCellArea()->m_hWnd, at);
        if (Grid().GetCurrentRow() != m_cur) Fail("a click into the current row moved it to " + std::to_string(Grid().GetCurrentRow()));
    }
    // Each way out writes the row being edited; Ctrl+O leaves the row first, as a move leaves it (a
    // refused write answered No stays on it, and nothing opens), then opens one more window.
    void Exit(tav::testing::UiDriver& driver, const Step& step)
    {
        if (step.choice % 3 == 2) {
            const bool refused = Refused();
            driver.OnFileDialog(m_fixture.Path().c_str(), refused && !step.answer);
            SendKey(Qt::Key_O, {}, Qt::ControlModifier);
            if (refused != Shown(driver, "An error occured while updating the database."))
                return Fail(refused ? "Ctrl+O: a refused write was not told" : "Ctrl+O: a write was refused that the model expects to succeed");
            if (refused && !step.answer) {
                if (Grid().GetCurrentRow() != m_cur) Fail("Ctrl+O after a refused write answered No left the row");
                return;
            }
            refused ? Discard() : Commit();
        }
        if (step.choice % 3)
            QuitBy([this] {
                const CWexlorView* table = View();
                ClickToolbarButton(ID_FILE_CLOSE);
                if (View() == table) Fail("the toolbar's Close left the table open");
            });
        else
            Quit(ID_APP_EXIT);
        Start();
    }
    // The sheet read anew (its row written first) with a statement that shows the table otherwise,
    // then with the table's own statement again.
    void OtherSql(const Step& step)
    {
        if (Refused()) return;
        const auto& other = kOtherSql[step.choice % 3];
        Commit();
        {
            tav::testing::UiDriver dialog;
            dialog.OnDialog(CEditSqlDlg::IDD).Set(1000, other.sql).Click(IDOK);
            Command(ID_SHOW_SQL);
        }
        const int rows = other.rows < 0 ? static_cast<int>(m_model.size()) : std::min(other.rows, static_cast<int>(m_model.size()));
        if (Grid().GetColCount() != other.cols || (Grid().GetRowCount() != rows && rows < 50))
            return Fail(std::string(other.sql) + " shows " + std::to_string(Grid().GetColCount()) + " columns and " +
                        std::to_string(Grid().GetRowCount()) + " rows");
        TypeIntoOtherSheet(other.updatable, step.choice);
        if (m_failure) return;
        tav::testing::UiDriver dialog;
        dialog.OnDialog(CEditSqlDlg::IDD).Set(1000, "SELECT * FROM Mixed;").Click(IDOK);
        Command(ID_SHOW_SQL);
        OpenedView();
        ClickCurrentRow();
    }
    // A click into a cell, a text typed there (an empty one as a character taken back) and Down:
    // the row is written as it is left. Whether typing opened an edit.
    bool TypeAndGoDown(int col, int row, const std::string& text)
    {
        CRect rect;
        Grid().GetCellRect(col, row, &rect);
        if (rect.IsRectEmpty()) {
            Fail("the cell " + std::to_string(col) + ", " + std::to_string(row) + " is out of sight");
            return false;
        }
        Click(Grid().GetCellArea()->m_hWnd, QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
        TypeText(text.empty() ? "x" : text);
        const bool editing = Grid().IsEditing();
        if (text.empty()) SendKey(Qt::Key_Backspace, QString("\b"));
        SendKey(Qt::Key_Down);
        return editing;
    }
    // Into the first row of a sheet showing the table otherwise: its NAME, written on Down, is the
    // model row's of the TAG shown there; a sheet the editor cannot write opens no edit.
    void TypeIntoOtherSheet(bool updatable, int choice)
    {
        if (Grid().GetRowCount() < 2) return;
        std::string tag = Grid().GetCellText(TAG, 0);
        tag.erase(std::remove(tag.begin(), tag.end(), ','), tag.end());
        std::vector<long long> rows;
        for (const auto& [rowid, row] : m_model)
            if (row[TAG].type == SQLITE_INTEGER && row[TAG].bytes == tag) rows.push_back(rowid);
        if (rows.size() != 1) return;  // identical rows are written together
        std::string text;
        const Value value = Typed(NAME, choice / 3, text);
        const bool edited = TypeAndGoDown(NAME, 0, text);
        if (edited != updatable) return Fail(std::string("typing into NAME of a sheet ") + (updatable ? "opened no edit" : "opened an edit"));
        if (updatable) m_model.at(rows.front())[NAME] = value;
        CheckFile();
    }
    // A sheet of another table, typed into, then the first sheet again by a click on its tab: the
    // first sheet keeps its current row and the values typed into it, and the other table holds
    // exactly the value typed into it.
    void AddTable(const Step& step)
    {
        if (Grid().GetSheetCount() >= 3) return;  // the first tab stays in sight
        tav::testing::UiDriver dialog;
        dialog.OnDialog(CEditSqlDlg::IDD).Set(1000, "SELECT * FROM People;").Click(IDOK);
        Command(ID_ADD_TABLE);
        if (Grid().GetCurrentSheet() != Grid().GetSheetCount() - 1) return Fail("Add New Table did not show its sheet");
        std::string text;
        const Value value = Typed(NAME, step.choice, text);
        const std::string expected = PeopleRows(value.type == SQLITE_NULL ? "NULL" : "'" + value.bytes + "'");
        if (!TypeAndGoDown(0, 0, text)) return Fail("typing into the sheet of People opened no edit");
        if (PeopleRows("FIRSTNAME") != expected) return Fail("People does not hold the first name typed into its first row");
        m_otherTables = OtherTables();
        CSheetTabBar* tabs = Grid().GetTabBar();
        const QPoint at(tabs->m_nButtonWidth - tabs->m_nScrollOffset + tabs->m_tabs[0].width / 2, tabs->m_hWnd->height() / 2);
        Click(tabs->m_hWnd, at);
        if (Grid().GetCurrentSheet() != 0) return Fail("a click on the tab Sheet 1 did not show the first sheet");
    }
    // Advanced Edit/Delete: the program is ended, the main program backs up the active database to its
    // ".bak" and starts the editor anew with the signal 0; typed statements then delete rows in it and,
    // through IN, in the file of the same name but for the extension, which the editor backs up first.
    // The editor ends; No puts back every file from its own backup, Yes keeps the changes. Every other
    // session runs the real main program (and the editor it starts, under a script); in the others
    // the test plays the main program's part and the editor stays the one the model drives.
    void Advanced(const Step& step)
    {
        Quit(ID_APP_EXIT);
        if (m_failure) return;
        const fs::path folder = m_fixture.Folder().Path(), other = folder / "Edit.db";
        const std::map<std::string, std::string> before = OtherFiles();
        const std::map<long long, Row> modelBefore = m_model;
        const std::multiset<std::string> activeBefore = RowTexts(m_file.Rows());
        const std::string intoOther = "DELETE FROM Mixed IN '" + other.string() + "' WHERE TAG % 3 = 0";
        const std::string intoActive = "DELETE FROM Mixed WHERE TAG % 5 = 0";
        const bool byTheMainProgram = m_advancedSessions++ % 2 == 0;
        if (byTheMainProgram) {
            AdvancedByTheMainProgram(step, {intoOther, intoActive});
            if (step.answer) DeleteFromModel();
        } else {
            AdvancedPlayingTheMainProgram(step, {intoOther, intoActive});
        }
        if (m_failure) return;
        // Each file keeps a backup of its own as it was: the active database in the main program's
        // Edit.bak (which the main program's exit makes anew from the changes kept), the other file
        // somewhere beside it.
        const std::multiset<std::string> backedUp = byTheMainProgram && step.answer ? RowTexts(m_file.Rows()) : activeBefore;
        if (!fs::exists(folder / "Edit.bak") || RowTexts(File((folder / "Edit.bak").string()).Rows()) != backedUp)
            return Fail("Edit.bak, the backup of the active database, does not hold its rows as they were");
        const std::map<std::string, std::string> after = OtherFiles();
        if (std::none_of(after.begin(), after.end(), [&](const auto& file) { return file.first != "Edit.db" && file.second == before.at("Edit.db"); }))
            return Fail("no file of the folder holds Edit.db as it was: it has no backup of its own");
        if (!step.answer) {
            m_model = modelBefore;
            if (Bytes(other) != before.at("Edit.db")) Fail("No did not put Edit.db back as it was");
        }
        // The main program may have compacted the file, which gives its rows new identities.
        CheckFile();
        m_others = OtherFiles();
        m_otherTables = OtherTables();
        Start();
    }
    // What the statement into the active database deletes.
    void DeleteFromModel()
    {
        for (auto it = m_model.begin(); it != m_model.end();)
            it = it->second[TAG].type == SQLITE_INTEGER && std::atoll(it->second[TAG].bytes.c_str()) % 5 == 0 ? m_model.erase(it) : std::next(it);
    }
    void AdvancedByTheMainProgram(const Step& step, const std::vector<std::string>& statements)
    {
        const fs::path folder = m_fixture.Folder().Path();
        fs::copy_file(fs::path(TAVOLEN_BINARY_DIR) / "Delvane", folder / "Delvane", fs::copy_options::skip_existing);
        fs::create_directories(folder / "ports");
        std::string editor = "dialog 9\n  select 1011 Mixed\n  click 1013\n";
        for (const std::string& sql : statements)
            for (const std::string& text : {sql, std::string("SELECT * FROM Mixed;")})
                editor += "command 32782\ndialog 131\n  set 1000 \"" + text + "\"\n  click 1\n";
        std::ofstream(folder / "delvane.script") << editor << "command 57665\n";
        // The main program tells of the tables it does not know at its start, and goes on.
        std::string script = tav::test::kMainStartScript;
        const std::string chosen = "dialog 192\n  click 1129\n";
        script.insert(script.find(chosen) + chosen.size(), "optional message \"Database should not have table: Mixed\" answer IDOK\n"
                                                           "optional message \"Database should not have table: MixedView\" answer IDOK\n");
        script += "command 903\nmessage \"This feature is for Advanced Users Only!\" answer IDYES\n"
                  "message \"Do You want to Save All the Changes\" answer " + std::string(step.answer ? "IDYES" : "IDNO") +
                  "\ncommand 57665\nmessage \"Exit Tavolen Application?\" answer IDYES\n";
        tav::test::ProgramOptions options;
        options.environment = {tav::test::kFastLinks, "TAVOLEN_UI_SCRIPT_Delvane=delvane.script"};
        const tav::test::ProgramRun run = tav::test::RunProgramIn(folder, script, options);
        m_file.Reopen();
        if (run.status != 0) Fail("the main program's Advanced Edit/Delete ended with " + std::to_string(run.status) + ":\n" + run.output);
    }
    void AdvancedPlayingTheMainProgram(const Step& step, const std::vector<std::string>& statements)
    {
        const fs::path folder = m_fixture.Folder().Path(), active = m_fixture.Path();
        const std::string ini = (folder / "Tavolen.ini").string();
        fs::copy_file(active, folder / "Edit.bak", fs::copy_options::overwrite_existing);
        WritePrivateProfileString(DELETE_RECS_SECTION, EDITOR_BACKUP_COUNT_KEY, "0", ini.c_str());
        WritePrivateProfileString("SETUP_CONFIG", "DB_ADV_EDIT_DELETE_EXIT", "0", ini.c_str());
        const std::string activeBefore = Bytes(active);
        Start();
        if (m_failure) return;
        for (const std::string& sql : statements) Statement(sql);
        DeleteFromModel();
        Quit(ID_APP_EXIT);
        if (m_failure) return;
        if (Bytes(folder / "Edit.bak") != activeBefore) return Fail("the active database's backup does not hold it as it was");
        if (step.answer) return;
        fs::copy_file(folder / "Edit.bak", active, fs::copy_options::overwrite_existing);
        // As the main program puts back each file the editor listed, from its backup.
        const int count = static_cast<int>(GetPrivateProfileInt(DELETE_RECS_SECTION, EDITOR_BACKUP_COUNT_KEY, 0, ini.c_str()));
        for (int n = 1; n <= count; ++n) {
            char key[32] = {}, file[512] = {};
            std::snprintf(key, sizeof key, EDITOR_BACKUP_KEY, n);
            GetPrivateProfileString(DELETE_RECS_SECTION, key, "", file, sizeof file, ini.c_str());
            std::error_code error;
            fs::copy_file(std::string(file) + EDITOR_BACKUP_SUFFIX, file, fs::copy_options::overwrite_existing, error);
            if (error) return Fail("No cannot put back " + std::string(file) + " from its backup: " + error.message());
        }
    }
    // The rows of People in their order, the first one's first name given as an SQL expression.
    std::string PeopleRows(const std::string& firstName)
    {
        std::string rows;
        m_file.Query("SELECT CASE WHEN rowid = (SELECT min(rowid) FROM People) THEN " + firstName +
                         " ELSE FIRSTNAME END, LASTNAME, IDNUMBER FROM People ORDER BY rowid",
                     [&](sqlite3_stmt* st) {
                         for (int i = 0; i < 3; ++i) rows += Show(File::Column(st, i)) + "|";
                         rows += "\n";
                     });
        return rows;
    }
    // A table's rows as texts, whatever their identities.
    static std::multiset<std::string> RowTexts(const std::map<long long, Row>& rows)
    {
        std::multiset<std::string> texts;
        for (const auto& [rowid, row] : rows) texts.insert(Show(row));
        return texts;
    }
    static std::string Bytes(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A statement typed in Show SQL String, then the sheet's own statement again.
    void Statement(const std::string& sql)
    {
        for (const std::string& text : {sql, std::string("SELECT * FROM Mixed;")}) {
            tav::testing::UiDriver dialog;
            dialog.OnDialog(CEditSqlDlg::IDD).Set(1000, text.c_str()).Click(IDOK);
            Command(ID_SHOW_SQL);
        }
        OpenedView();
        ClickCurrentRow();
    }
    // The row being edited is left first, as a move leaves it: a refused write answered No stays on
    // the row, and no dialog comes.
    void FileOpen(tav::testing::UiDriver& driver, const Step& step)
    {
        if (Refused() && !step.answer) {
            Command(ID_FILE_NEW);
            if (!Shown(driver, "An error occured while updating the database.")) Fail("File > Open: a refused write was not told");
            if (Grid().GetCurrentRow() != m_cur) Fail("File > Open after a refused write answered No left the row");
            return;
        }
        if (step.choice && kSecondWindowKeepsTheFocus) {
            driver.OnDialog(COpenDatabaseDlg::IDD).Select(1011, kTable).Click(1013);
            Command(ID_FILE_NEW);
            Refused() ? Discard() : Commit();
            OpenedView();
            ClickCurrentRow();
            return;
        }
        driver.OnDialog(COpenDatabaseDlg::IDD).Click(1014);
        Command(ID_FILE_NEW);
        Refused() ? Discard() : Commit();
        Ended();
        Start();
    }

    // --- Checks ---
    void Check()
    {
        if (m_failure || !m_app) return;
        CDelvaneGrid& grid = Grid();
        if (grid.GetCurrentRow() != m_cur) {
            Fail("the current row is " + std::to_string(grid.GetCurrentRow()) + ", the model's " + std::to_string(m_cur));
            return;
        }
        if (grid.IsEditing() && (grid.GetEditRow() != grid.GetCurrentRow() || grid.GetEditCol() != grid.GetCurrentCol())) {
            Fail("an edit is open in row " + std::to_string(grid.GetEditRow()) + " while the current row is " +
                 std::to_string(grid.GetCurrentRow()));
            return;
        }
        if (m_cur >= 0 && m_cur < static_cast<int>(m_order.size())) {
            // The current row shows one of the rows that belong at its place.
            // Numbers show with thousands separators.
            std::string shown = grid.GetCellText(TAG, m_cur);
            shown.erase(std::remove(shown.begin(), shown.end(), ','), shown.end());
            bool found = false;
            std::string expected;
            if (Gone(Target())) {
                const Value tag = m_pending && m_pending->values.count(TAG) ? m_pending->values.at(TAG) : Value{};
                found = shown.empty() || shown == m_gone.at(Target()) || (tag.type != SQLITE_NULL && shown == tag.bytes);
                expected = " (deleted by another program) '' or " + m_gone.at(Target());
            }
            for (size_t i = 0; i < m_order.size() && !Gone(Target()); ++i) {
                if (m_group[i] != m_group[static_cast<size_t>(m_cur)] || Gone(m_order[i])) continue;
                Value tag = m_model.at(m_order[i])[TAG];
                if (m_pending && m_pending->rowid == m_order[i] && m_pending->values.count(TAG)) tag = m_pending->values.at(TAG);
                found = found || tag.bytes == shown;
                if (expected.size() < 60) expected += " " + tag.bytes;
            }
            if (!found) {
                Fail("row " + std::to_string(m_cur) + " shows TAG " + shown + "; the model has there:" + expected);
                return;
            }
        }
        CheckFile();
        CheckFolder();
    }
    // Every file of the folder but the edited database, the INI and the editor's program beside the
    // main program, with its bytes.
    std::map<std::string, std::string> OtherFiles() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(m_fixture.Folder().Path())) {
            const std::string name = entry.path().filename().string();
            if (name == "Tavolen.ini" || name == "Delvane" || entry.path() == fs::path(m_fixture.Path()) || !entry.is_regular_file())
                continue;
            files[name] = Bytes(entry.path());
        }
        return files;
    }
    // The edited database's schema and every table but the edited one, value by value.
    std::string OtherTables()
    {
        std::string dump;
        std::vector<std::string> tables;
        m_file.Query("SELECT type, name, sql FROM sqlite_master ORDER BY type, name", [&](sqlite3_stmt* st) {
            for (int i = 0; i < 3; ++i) dump += Show(File::Column(st, i)) + "|";
            dump += "\n";
            if (std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "table")
                tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        });
        for (const std::string& table : tables) {
            if (table == kTable) continue;
            m_file.Query("SELECT rowid, * FROM \"" + table + "\" ORDER BY rowid", [&](sqlite3_stmt* st) {
                dump += table;
                for (int i = 0; i < sqlite3_column_count(st); ++i) dump += "|" + std::to_string(sqlite3_column_type(st, i)) + ":" + Show(File::Column(st, i));
                dump += "\n";
            });
        }
        return dump;
    }
    // The rest of the folder is as it was: no file came or went or changed, and the edited database
    // holds its other tables and its schema unchanged.
    void CheckFolder()
    {
        if (m_failure) return;
        const std::map<std::string, std::string> now = OtherFiles();
        for (const auto& [name, bytes] : now)
            if (!m_others.count(name)) return Fail("the folder holds a file it did not hold: " + name);
        for (const auto& [name, bytes] : m_others) {
            if (!now.count(name)) return Fail("the file " + name + " is gone");
            if (now.at(name) != bytes) return Fail("the file " + name + " changed");
        }
        if (OtherTables() != m_otherTables) Fail("the schema or a table other than " + std::string(kTable) + " changed");
    }
    // The file's rows against the model's, matched by TAG (identical rows share one); the model's
    // rows take the file's row identities.
    void CheckFile()
    {
        if (m_failure) return;
        std::map<long long, Row> file = m_file.Rows();
        std::map<std::string, std::vector<long long>> byTagFile, byTagModel;
        for (const auto& [rowid, row] : file) byTagFile[row[TAG].bytes + "#" + std::to_string(row[TAG].type)].push_back(rowid);
        for (const auto& [rowid, row] : m_model) byTagModel[row[TAG].bytes + "#" + std::to_string(row[TAG].type)].push_back(rowid);
        std::map<long long, long long> rekey;
        const auto same = [](const Row& model, const Row& row) {
            for (int c = 0; c < kCols; ++c)
                if (!Matches(model[static_cast<size_t>(c)], row[static_cast<size_t>(c)])) return false;
            return true;
        };
        for (const auto& [tag, modelRows] : byTagModel) {
            std::vector<long long> fileRows = byTagFile[tag];
            std::vector<long long> left = modelRows;
            for (long long m : modelRows) {
                auto it = std::find_if(fileRows.begin(), fileRows.end(), [&](long long f) { return same(m_model.at(m), file.at(f)); });
                if (it == fileRows.end()) {
                    std::string have;
                    for (long long f : byTagFile[tag]) have += "\n  file:  " + Show(file.at(f));
                    Fail("the file does not hold the row\n  model: " + Show(m_model.at(m)) + (have.empty() ? "\n  (no row with its TAG)" : have));
                    return;
                }
                rekey[m] = *it;
                fileRows.erase(it);
            }
            if (!fileRows.empty()) {
                Fail("the file holds a row the model has not: " + Show(file.at(fileRows.front())));
                return;
            }
        }
        for (const auto& [tag, fileRows] : byTagFile)
            if (!byTagModel.count(tag)) {
                Fail("the file holds a row the model has not: " + Show(file.at(fileRows.front())));
                return;
            }
        std::map<long long, Row> model;
        for (auto& [rowid, row] : m_model) model[rekey.at(rowid)] = row;
        m_model = std::move(model);
        for (long long& rowid : m_order)
            if (rekey.count(rowid)) rowid = rekey.at(rowid);
        if (m_pending && m_pending->rowid && rekey.count(m_pending->rowid)) m_pending->rowid = rekey.at(m_pending->rowid);
    }

    void Fail(const std::string& message)
    {
        if (!m_failure) m_failure = Failure{m_index, message};
    }

    const Fixture& m_fixture;
    const std::vector<Step>& m_steps;
    File m_file;
    std::unique_ptr<CWexlorApp> m_app;
    std::map<long long, Row> m_model;
    std::vector<long long> m_order;
    std::vector<int> m_group;
    bool m_newRow = false;
    int m_added = 0;  // rows added since the sheet was opened
    int m_cur = 0;
    std::optional<Pending> m_pending;
    std::string m_sql;
    std::map<std::string, std::string> m_others;
    std::string m_otherTables;
    long long m_nextTag = 1;
    long long m_nextCode = 1;
    bool m_locked = false;  // another program holds the file's write lock
    std::map<long long, std::string> m_gone;  // rows shown that another program deleted, with their TAG
    long long m_largestShown = 0;  // the largest row identity the sheet showed since it was opened
    std::optional<EditShows> m_editShows;
    bool m_caretMoved = false;  // a caret key went to the edit open now
    long long m_nextOutside = 1;
    bool m_readOnly = false;  // the program was started on the file made read-only
    int m_advancedSessions = 0;
    size_t m_index = 0;
    std::optional<Failure> m_failure;
};

// --- Sequences ---------------------------------------------------------------------------------------

std::vector<Step> MakeSteps(unsigned seed, int count)
{
    std::mt19937 random(seed);
    const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
    static const int moveKeys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Home, Qt::Key_End};
    std::vector<Step> steps;
    for (int i = 0; i < count; ++i) {
        Step s{Step::Key};
        s.choice = static_cast<int>(random() % 1000);
        s.answer = chance(50);
        const int roll = static_cast<int>(random() % 100);
        if (roll < 30) {
            s.kind = Step::Type;
            s.col = static_cast<int>(random() % static_cast<unsigned>(kTypedCols));
            s.key = kEndKeys[random() % 4];
            if (s.key == Qt::Key_Tab && s.col + 1 >= kTypedCols) s.key = Qt::Key_Return;
            // Drawn as a typing step, so that the other steps of a seed stay as they were.
            if (roll == 29) s.kind = Step::OutsideChange;
        } else if (roll < 50) {
            s.key = moveKeys[random() % std::size(moveKeys)];
            s.shift = s.key != Qt::Key_Home && s.key != Qt::Key_End && chance(15);
        } else if (roll < 58) {
            s.kind = Step::Inert;
        } else if (roll < 62) {
            s.kind = Step::Caret;
        } else if (roll < 67) {
            s.kind = Step::Menu;
        } else if (roll < 68) {
            s.kind = chance(50) ? Step::ScrollClick : Step::Wheel;
            s.choice = chance(70);
        } else if (roll < 69) {
            s.kind = chance(50) ? Step::ClickRow : Step::Look;
        } else if (roll < 70) {
            s.kind = Step::DoubleClick;
            s.col = static_cast<int>(random() % PHOTO);
        } else if (roll < 75) {
            s.kind = Step::Insert;
        } else if (roll < 79) {
            s.kind = Step::Delete;
        } else if (roll < 83) {
            s.kind = Step::Sort;
            s.col = static_cast<int>(random() % PHOTO);
        } else if (roll < 86) {
            s.kind = Step::ShowSql;
        } else if (roll < 87) {
            s.kind = Step::OtherSql;
        } else if (roll < 88) {
            s.kind = Step::Reload;
        } else if (roll < 93) {
            s.kind = Step::TypeBadDate;
        } else if (roll < 96) {
            s.kind = chance(50) ? Step::TypeLong : Step::TypeTaken;
        } else if (roll < 97) {
            s.kind = chance(50) ? Step::Locked : Step::OutsideWrite;
            s.key = moveKeys[random() % 3];
        } else if (roll < 98) {
            s.kind = Step::FileOpen;
            s.choice = chance(50);
        } else if (roll < 99) {
            const int kind = static_cast<int>(random() % 3);
            s.kind = kind == 0 ? Step::Advanced : kind == 1 ? Step::AddTable : Step::ReadOnly;
        } else {
            s.kind = Step::Exit;
        }
        steps.push_back(s);
    }
    return steps;
}

std::optional<Failure> RunSteps(int rows, unsigned seed, const std::vector<Step>& steps)
{
    TheBeat().seed = seed;
    Fixture fixture(rows, seed);
    Run run(fixture, steps);
    return run.Go();
}

// The failure with its seed and the shortest list of its steps that still fails; the list is
// shortened while `shorten` allows.
void ReportFailure(int rows, unsigned seed, const std::vector<Step>& steps, Failure failure, const std::function<bool()>& shorten)
{
    const std::vector<Step> shortest = tav::test::ShrinkSteps(steps, failure, [&](const std::vector<Step>& fewer) {
        return shorten() ? RunSteps(rows, seed, fewer) : std::nullopt;
    });
    std::ostringstream list;
    for (size_t i = 0; i < shortest.size(); ++i) list << "\n  " << i + 1 << ". " << Describe(shortest[i]);
    ADD_FAILURE() << "seed " << seed << " (" << rows << " rows): after step " << failure.step + 1 << ": " << failure.message
                  << "\nshortest failing steps:" << list.str();
}

struct Runs {
    int seeds;
    int steps;
};

Runs RunsFromEnvironment(Runs fallback)
{
    const char* text = std::getenv("TAVOLEN_MODEL_RUNS");
    Runs runs = fallback;
    if (text && std::sscanf(text, "%dx%d", &runs.seeds, &runs.steps) == 2) return runs;
    return fallback;
}

void RunSeeds(int rows, unsigned firstSeed, Runs runs)
{
    struct Print {
        ~Print() { PrintReached(); }
    } print;
    StallWatch watch;
    runs = RunsFromEnvironment(runs);
    for (int n = 0; n < runs.seeds; ++n) {
        const unsigned seed = firstSeed + static_cast<unsigned>(n);
        const std::vector<Step> steps = MakeSteps(seed, runs.steps);
        if (std::optional<Failure> failure = RunSteps(rows, seed, steps)) {
            ReportFailure(rows, seed, steps, *failure, [] { return true; });
            return;
        }
    }
}

// Longer runs, seed after seed from TAVOLEN_SOAK_FIRST_SEED (7000), until TAVOLEN_SOAK_SECONDS (600)
// have gone by; the time only sets how much runs. Odd seeds run over a few thousand rows, even ones over
// a few hundred. Each seed says how it went as it ends; a failing one says at once how to run it again,
// then its steps are shortened for as long again as the runs took.
void RunForAWhile()
{
    struct Print {
        ~Print() { PrintReached(); }
    } print;
    StallWatch watch;
    const auto budget = std::chrono::seconds(EnvironmentNumber("TAVOLEN_SOAK_SECONDS", 600));
    const unsigned firstSeed = static_cast<unsigned>(EnvironmentNumber("TAVOLEN_SOAK_FIRST_SEED", 7000));
    constexpr int kSteps = 600;
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [start] { return std::chrono::steady_clock::now() - start; };
    long long stepsRun = 0;
    for (unsigned seed = firstSeed; seed == firstSeed || elapsed() < budget; ++seed) {
        const int rows = seed % 2 ? 3000 : 300;
        const std::vector<Step> steps = MakeSteps(seed, kSteps);
        const std::optional<Failure> failure = RunSteps(rows, seed, steps);
        if (failure) {
            std::printf("seed %u (%d rows, %d steps): failed after step %zu: %s\n  again: TAVOLEN_SOAK_FIRST_SEED=%u "
                        "TAVOLEN_SOAK_SECONDS=0; the shortest failing steps follow\n",
                        seed, rows, kSteps, failure->step + 1, failure->message.c_str(), seed);
            std::fflush(stdout);
            const auto shortenUntil = elapsed() * 2;
            ReportFailure(rows, seed, steps, *failure, [&] { return elapsed() < shortenUntil; });
            return;
        }
        stepsRun += kSteps;
        std::printf("seed %u (%d rows, %d steps): passed; %u seeds, %lld steps, %lld s so far\n", seed, rows, kSteps,
                    seed - firstSeed + 1, stepsRun, static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(elapsed()).count()));
        std::fflush(stdout);
    }
}

}  // namespace

// A few hundred rows: every page of the sheet is visited often, with inserts and deletes at its end.
TEST(EditorModel, AFewHundredRows) { RunSeeds(300, 1000, {4, 250}); }
TEST(EditorModel, AFewHundredRowsMoreSeeds) { RunSeeds(300, 2000, {4, 250}); }

// A few thousand rows, beyond every page the sheet reads at once.
TEST(EditorModel, AFewThousandRows) { RunSeeds(3000, 3000, {3, 300}); }

// Longer runs for ten minutes; run by hand or by the CTest tests test_delvane_model.soak.* (through
// the display hands, with and without a window manager).
TEST(EditorModel, DISABLED_LongerRunsForAWhile) { RunForAWhile(); }

// Sequences that longer runs found failing, kept as they were shrunk.
TEST(EditorModel, SequencesOnceFound)
{
    const auto step = [](Step::Kind kind, int key = 0, int col = 0, int choice = 0) {
        Step s{kind};
        s.key = key;
        s.col = col;
        s.choice = choice;
        return s;
    };
    const auto answered = [](Step s, bool answer) {
        s.answer = answer;
        return s;
    };
    const auto advanced = [&](bool answer) { return answered(step(Step::Advanced), answer); };
    const auto shifted = [&](int key) {
        Step s = step(Step::Key, key);
        s.shift = true;
        return s;
    };
    const struct {
        int rows;
        unsigned seed;
        std::vector<Step> steps;
    } cases[] = {
        // Down from the last row the grid knew, after the page read for the row shown there reached
        // the end of the rows, stayed on that row.
        {300, 1027,
         {step(Step::ShowSql, 0, 0, 2), step(Step::Key, Qt::Key_End), step(Step::Type, Qt::Key_Return, RATIO, 448),
          step(Step::Key, Qt::Key_End), step(Step::Type, Qt::Key_Down, BIG, 503)}},
        // The way out wrote the zero an edit showed on a new row, which the model did not expect.
        {300, 2039, {step(Step::Insert), step(Step::Type, Qt::Key_Return, NAME, 775), step(Step::Type, Qt::Key_Tab, NOTE, 519)}},
        // A Yes/No field left empty by a new row showed as a text cell: Space opened an edit in it
        // instead of setting it.
        {300, 1001,
         {step(Step::Insert, 0, 0, 2), step(Step::Type, Qt::Key_Up, QTY, 384), step(Step::Type, Qt::Key_Return, DUE, 329),
          step(Step::Type, Qt::Key_Down, FLAG, 976)}},
        // After Shift+Up (the current row stays, the selection grows), Down stayed on the current row.
        {300, 7000, {step(Step::ClickRow, 0, 0, 5), shifted(Qt::Key_Up), step(Step::Key, Qt::Key_Down)}},
        // A first name typed with a leading space into People: at its start in the next Advanced
        // Edit/Delete, the main program's person step did not find that person, the first of its list
        // ("person not found in database").
        {300, 7006, {step(Step::AddTable, 0, 0, 48), advanced(true)}},
        // Show SQL String over a refused write: its box, then the dialog, opened before the window
        // heard it was active again; after them no window of the program had the keyboard (without a
        // window manager, keys sent at once).
        {3000, 7005, {answered(step(Step::TypeLong), true), step(Step::ScrollClick, 0, 0, 1), step(Step::ShowSql, 0, 0, 13),
                      step(Step::Caret, 0, 0, 1)}},
        // A move over a refused write answered No kept the row it left, scrolled out of sight.
        {3000, 3000, {answered(step(Step::TypeBadDate, 0, 0, 9), false), answered(step(Step::Key, Qt::Key_End), false)}},
        {300, 1000, {answered(step(Step::TypeTaken, 0, 0, 3), false), answered(step(Step::Key, Qt::Key_PageDown), false)}},
        // Save Row from the right-click menu over a refused write, its box taking the button's release:
        // a double click into TAG then opened the edit in the cell current before the right click.
        {300, 7006,
         {step(Step::Type, Qt::Key_Tab, PRICE, 240), answered(step(Step::TypeBadDate), false), step(Step::Type, Qt::Key_Tab, PRICE, 720),
          step(Step::Type, Qt::Key_Tab, RATIO, 144), step(Step::Reload, 0, 0, 2), step(Step::Menu, 0, 0, 13), step(Step::DoubleClick, 0, TAG)}},
        // A name typed into a row, then another program changed that name: leaving the program wrote
        // the typed name over it.
        {300, 1005, {step(Step::Type, Qt::Key_Tab, NAME, 94), step(Step::OutsideChange, 0, QTY, 761)}},
        // The same with the edit still open as the other program wrote, and Down.
        {300, 1005, {step(Step::DoubleClick, 0, NAME), step(Step::OutsideChange, 0, QTY, 20), step(Step::Type, Qt::Key_Down, NAME, 3)}},
        // Another program deleted the row typed into: its write, and then its Delete, are refused.
        {300, 1005, {step(Step::Type, Qt::Key_Tab, NAME, 94), step(Step::OutsideChange, 0, QTY, 0), step(Step::Key, Qt::Key_Down),
                     step(Step::Key, Qt::Key_Up), step(Step::Delete)}},
        // In a read-only file Space set a check box, whose write was then refused.
        {300, 1000, {step(Step::ReadOnly), step(Step::Type, Qt::Key_Return, FLAG, 436), step(Step::Key, Qt::Key_End)}},
        // Keys typed in one go: those after the key that answered a box were swallowed by it (a
        // quantity written as its last digit, the move after Delete lost), and those that reached a
        // box as it opened too.
        {300, 1000, {step(Step::Type, Qt::Key_Return, QTY, 64), step(Step::Type, Qt::Key_Down, QTY, 256),
                     answered(step(Step::Delete, 0, 0, 4), true), answered(step(Step::Delete, 0, 0, 10), false)}},
        // Sorted by TAG descending, another program deleted the first row, the one with the largest row
        // identity: a new row took that identity, and a write meant for the deleted row went into it.
        {300, 1000, {step(Step::Sort, 0, TAG), step(Step::Sort, 0, TAG), step(Step::Key, Qt::Key_Home), step(Step::OutsideChange, 0, NAME, 0),
                     step(Step::Insert, 0, 0, 1), step(Step::Type, Qt::Key_Tab, NAME, 0), step(Step::Type, Qt::Key_Up, NAME, 0),
                     step(Step::Key, Qt::Key_Home), step(Step::Type, Qt::Key_Down, NAME, 0)}},
        // Shift+PageDown to the last rows, then Delete: the sheet's shorter end scrolled it, and the scroll
        // repeated the Shift move, so the row after the next became the current one.
        {3000, 7107, {step(Step::Insert, 0, 0, 2), step(Step::Type, Qt::Key_Up, CODE, 14), answered(step(Step::TypeBadDate, 0, 0, 6), true),
                      shifted(Qt::Key_PageDown), answered(step(Step::Delete, 0, 0, 2), true)}},
        // Help > About over an open edit: after its OK the keys went to the window's frame, not the sheet.
        {300, 7064, {step(Step::DoubleClick, 0, LEVEL), step(Step::Look, 0, 0, 2), step(Step::Type, Qt::Key_Down, BIG, 543)}},
        // The click into the last row after Show SQL String, then Ctrl+Home: Ctrl+End back to the row clicked
        // did not move.
        {300, 7110, {step(Step::Insert), answered(step(Step::Delete), true), answered(step(Step::TypeBadDate, 0, 0, 212), false),
                     step(Step::ShowSql, 0, 0, 156), step(Step::Key, Qt::Key_Home), step(Step::Key, Qt::Key_End)}},
        // Shift+PageDown to the row inserted last, then Delete of the current row: the selection went with the
        // row deleted, but Home on the way to RAW moved from the row the selection had reached.
        {3000, 7107, {step(Step::Insert), step(Step::Type, Qt::Key_Up, CODE), step(Step::Type, Qt::Key_Up, RATIO, 2), shifted(Qt::Key_PageDown),
                      answered(step(Step::Delete), true), step(Step::Type, Qt::Key_Return, RAW)}},
        // Down, Shift+Up: Ctrl+Home to the row the selection reached did not move.
        {300, 7128, {step(Step::Key, Qt::Key_Down), shifted(Qt::Key_Up), step(Step::Key, Qt::Key_Home)}},
        // A name typed into an edit whose caret Left had moved to its start: the model took the name typed
        // for the whole text, where the edit had put it before the text it showed.
        {3000, 7169, {step(Step::DoubleClick, 0, NAME), step(Step::Caret), step(Step::Type, Qt::Key_Tab, NAME, 22)}},
    };
    for (const auto& c : cases)
        if (const std::optional<Failure> failure = RunSteps(c.rows, c.seed, c.steps))
            ADD_FAILURE() << "seed " << c.seed << ": after step " << failure->step + 1 << ": " << failure->message;
}
