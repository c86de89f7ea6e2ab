// The protocol dialog (the Protocol table editor and the wizard's protocol chooser) with its sample
// timing, driven by seeded random sequences of a user's clicks and keys and checked against a model
// after every step. The model holds the Protocol table (every column as stored), the protocol the
// dialog holds in memory, what the dialog shows (the list, the name box, the exercises, the months,
// the flags, whether Save can be pressed) and the message boxes each step brings with the answer the
// step gives. After every step the dialog and the whole Protocol table (read with sqlite3) must equal
// the model; once the dialog closes, the protocol names kept in the INI file must too, and the next
// step opens the dialog again on what was saved.
//
// The names collide: a stored protocol's name typed over another, a name typed for a new protocol
// that is stored already, a rename chosen away from, a name longer than its column, months of 0.
//
// A failure prints its seed and the shortest list of steps that still fails. The environment
// variable TAVOLEN_MODEL_RUNS=<seeds>x<steps> runs more and longer sequences (for long local runs).
#include <sqlite3.h>

#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fittest/ProtocolDlg.h"
#include "platform/testing/DisplayHands.h"
#include "platform/testing/Keys.h"
#include "platform/testing/UserHands.h"
#include "tests/fittest/DialogModel.h"
#include "tests/fittest/FitTestFixture.h"

namespace {
using dialog_model::Box;
using dialog_model::Failure;
using dialog_model::Joined;

enum : UINT {
    kDialog = 19, kName = 323, kMonths = 324, kEndOnFail = 627, kAlone = 484, kN95 = 286, kViewEdit = 511,
    kNew = 490, kDelete = 514, kSave = 1122, kExit = 1123, kTiming = 20,
};
constexpr UINT kNameIds[12] = {288, 290, 292, 294, 296, 298, 574, 576, 304, 308, 312, 315};
constexpr UINT kExcludeIds[12] = {276, 278, 280, 281, 282, 283, 321, 322, 317, 318, 319, 320};
constexpr UINT kMaskSampleIds[12] = {116, 578, 580, 582, 584, 586, 587, 588, 161, 168, 174, 179};

// --- Protocols ---------------------------------------------------------------------------------------

// A protocol as the dialog holds it in memory.
struct Proto {
    std::string name;
    std::array<std::string, 12> exercise;
    std::array<bool, 12> exclude{};
    int period = 0;
    bool endOnFail = false;
    std::array<int, 12> maskSample{}, maskSampleN95{};
    int ambPurge = 0, ambSample = 0, maskPurge = 0, ambPurgeN95 = 0, ambSampleN95 = 0, maskPurgeN95 = 0;
};

// A row: every column's text as stored (no value reads as "").
using Row = std::map<std::string, std::string>;

// Whether typing the text over a field's whole text tells of a change: every key typed does (the first
// replaces the selected text, also by itself); an empty text is a Delete, of nothing in an empty field.
bool TypingChanges(const std::string& before, const std::string& typed) { return !typed.empty() || !before.empty(); }

int Number(const std::string& text) { return std::atoi(text.c_str()); }
std::string Text(int n) { return std::to_string(static_cast<unsigned>(n)); }
std::string Index(const char* column, int i) { return column + std::to_string(i + 1); }
std::string N95Column(int i) { return "MASKSMP" + std::to_string(i + 1) + "N"; }

Proto Read(const Row& r)
{
    auto at = [&r](const std::string& column) {
        const auto found = r.find(column);
        return found == r.end() ? std::string() : found->second;
    };
    Proto p;
    p.name = at("PROTOCOL");
    for (int i = 0; i < 12; ++i) {
        p.exercise[i] = at(Index("EXERCISE", i));
        p.exclude[i] = at(Index("EXCLUDE", i)) == "X";
        p.maskSample[i] = Number(at(Index("MASKSAMP", i)));
        p.maskSampleN95[i] = Number(at(N95Column(i)));
    }
    p.period = Number(at("PERIOD")) & 0xFF;
    p.endOnFail = at("ENDONEXFFFAIL") == "Y";
    p.ambPurge = Number(at("AMBPURGE"));
    p.ambSample = Number(at("AMBSAMPLE"));
    p.maskPurge = Number(at("MASKPURGE"));
    p.ambPurgeN95 = Number(at("AMBPURGEN"));
    p.ambSampleN95 = Number(at("AMBSAMPLEN"));
    p.maskPurgeN95 = Number(at("MASKPURGEN"));
    return p;
}

// The row the program writes for a protocol.
Row Written(const Proto& p)
{
    Row r;
    r["PROTOCOL"] = p.name;
    for (int i = 0; i < 12; ++i) {
        r[Index("EXERCISE", i)] = p.exercise[i];
        r[Index("EXCLUDE", i)] = p.exclude[i] ? "X" : "";
        r[Index("MASKSAMP", i)] = Text(p.maskSample[i]);
        r[N95Column(i)] = Text(p.maskSampleN95[i]);
    }
    r["PERIOD"] = Text(p.period & 0xFF);
    r["ENDONEXFFFAIL"] = p.endOnFail ? "Y" : "N";
    r["AMBPURGE"] = Text(p.ambPurge);
    r["AMBSAMPLE"] = Text(p.ambSample);
    r["MASKPURGE"] = Text(p.maskPurge);
    r["AMBPURGEN"] = Text(p.ambPurgeN95);
    r["AMBSAMPLEN"] = Text(p.ambSampleN95);
    r["MASKPURGEN"] = Text(p.maskPurgeN95);
    return r;
}

std::string Show(const Row& r)
{
    std::string out;
    for (const auto& [column, text] : r)
        if (!text.empty()) out += column + "=" + text + " ";
    return out;
}

// --- Steps -------------------------------------------------------------------------------------------

const char kLongName[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// The names typed (besides a stored protocol's): a rename, a new name, one too long, and names with
// characters that matter where names are kept: a comma (list entries), quotes (SQL and the INI file,
// which reads a value in quotes without them), the INI file's own marks.
const char* const kNames[] = {"OSHA NEW", "SITE WALK", kLongName, "SITE, WALK", "'QUOTED'", "\"Q\" A=B; [C]"};
const char* const kExerciseNames[] = {"", "GRIMACE", "JOG"};
const char* const kMonthTexts[] = {"6", "24", "0"};
const int kTimes[] = {55, 60, 70};

const char kDiscard[] = "Discard Changes?";
const char kConfirmDelete[] = "Please Confirm to delete this record";
const char kMakeDefault[] = "Make Current Protocol the Default Protocol?";
const char kDuplicateName[] = "The name of this protocol is identical to a protocol that is already in the database.";
const char kUpdateFailed[] = "error saving protocol info";
const char kAddFailed[] = "Could not add new entry to protocol database";
const char kUnique[] = "Select a unique name for the new entry.";
const char kNoMonths[] = "Enter a number for 'Next Test Due In X Months' field.";
const char kMonthsRange[] = "Please enter an integer between 1 and 99.";
const char kTooLong[] = "Protocol name cannot exceed 25 characters";
const char kNoComma[] = "Comma(,) is not allowed in this field.";

std::string WithoutCommas(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    return text;
}

struct Step {
    enum Kind {
        Choose,    // an entry of the open list clicked
        Arrow,     // a click into the name box, then Alt+Down, Down or Up, Enter
        Name,      // a text typed over the name box
        Exercise,  // a text typed over an exercise's name
        Exclude,   // an exclude box clicked
        Months,
        EndOnFail,
        New,
        Delete,
        Save,
        Timing,    // a timing button; in the timing dialog a mask sample time typed, Save, Exit
        Exit,
        Alt,           // Alt with a letter: of a button enabled, disabled or hidden, or of nothing
        DeleteByKeys,  // Alt+D answered by its letter, then a click on New in the same go
    } kind;
    int choice = 0;       // the entry, the text, the exercise, the button
    int value = 0;        // the text typed into an exercise, the time typed into the timing
    bool answer = true;   // the answer to the step's first question
    bool answer2 = true;  // to "Make Current Protocol the Default Protocol?"
    int mode = 1;         // the dialog's mode when this step opens it again (0: the wizard's chooser)
};

// The letters an Alt step types: New, Delete, Save and Exit (which their texts set at the opening do
// not name), and none.
const char kAltLetters[] = "NDSEZ";
char AltLetter(const Step& s) { return kAltLetters[s.choice % (std::size(kAltLetters) - 1)]; }

std::string Describe(const Step& s)
{
    std::ostringstream out;
    switch (s.kind) {
    case Step::Choose: out << "choose entry " << s.choice << " of the list"; break;
    case Step::Arrow: out << "Alt+Down, " << (s.choice % 2 ? "Down" : "Up") << ", Enter in the name box"; break;
    case Step::Name: out << "type name " << s.choice; break;
    case Step::Exercise: out << "type \"" << kExerciseNames[s.value % 3] << "\" as exercise " << s.choice % 12 + 1; break;
    case Step::Exclude: out << "click Exclude of exercise " << s.choice % 11 + 2; break;
    case Step::Months: out << "type months \"" << kMonthTexts[s.choice % 3] << "\""; break;
    case Step::EndOnFail: out << "click the end-on-fail box"; break;
    case Step::New: out << "New"; break;
    case Step::Delete: out << "Delete"; break;
    case Step::Save: out << "Save"; break;
    case Step::Timing: out << (s.choice % 2 ? "N95" : "alone") << " timing, type " << kTimes[s.value % 3] << ", Save, Exit"; break;
    case Step::Exit: out << "Exit"; break;
    case Step::Alt: out << "Alt+" << AltLetter(s); break;
    case Step::DeleteByKeys: out << "Alt+D, " << (s.answer ? "y" : "n") << " and a click on New at once"; break;
    }
    out << " (" << (s.answer ? "Yes" : "No") << "/" << (s.answer2 ? "Yes" : "No") << ", mode " << s.mode << ")";
    return out.str();
}

// --- The model ---------------------------------------------------------------------------------------

class Model {
public:
    std::vector<Row> table;
    std::string iniName, iniDefault;  // [FitTestProtocol] PROTO_NAME, DEFAULT_PROTO_NAME
    std::string fitTestName;          // the current fit test's PROTOCOL
    bool open = false;
    int mode = 1;

    Proto current;  // the frame's current protocol
    // The controls.
    std::string nameText;
    std::array<std::string, 12> exercise;
    std::array<bool, 12> exclude{};
    std::array<bool, 12> rowEnabled{};
    std::string months;
    bool endOnFail = false;
    int sel = -1;
    bool saveEnabled = false;
    bool newDeleteEnabled = true;

    std::string selectedName, defaultName;
    bool modified = false, isNew = false;
    bool nameFocus = true;

    std::vector<Box> boxes;
    bool answer = true, answer2 = true;
    bool boxesTakeFocus = false;  // boxes are windows that take the focus from the name box
    // The timing dialog the step opens: the variant, and the exercise whose time it types (-1 none).
    std::optional<bool> timingN95;
    int timingExercise = -1;
    int timingShown = 0;

    std::vector<std::string> Entries() const
    {
        std::vector<std::string> entries;
        for (const Row& r : table) entries.push_back(r.at("PROTOCOL"));
        std::sort(entries.begin(), entries.end());
        return entries;
    }

    void Open(int withMode)
    {
        open = true;
        mode = withMode;
        boxes.clear();
        const std::string preselect = mode == 0 ? iniName : std::string();
        // The manager's Initialize: the first row is the current protocol.
        const std::vector<std::string> entries = Entries();
        current = Read(*Find(entries.front()));
        if (iniName.empty()) iniName = entries.front();
        sel = 0;
        nameText = entries.front();
        defaultName = iniDefault;
        current.name.clear();
        std::string loaded;
        if (IndexOf(preselect) >= 0)
            loaded = preselect;
        else if (IndexOf(defaultName) >= 0)
            loaded = defaultName;
        else
            defaultName = loaded = entries.front();
        SelectExact(loaded);
        current = Read(*Find(loaded));
        RefreshView();
        SelectionChanged();
        RefreshView();
        nameFocus = true;
    }

    // Returns whether the user can give the action; `skip` when the step is left out.
    bool Apply(const Step& s, bool& skip)
    {
        answer = s.answer;
        answer2 = s.answer2;
        timingN95.reset();
        skip = false;
        switch (s.kind) {
        case Step::Choose:
            nameFocus = true;
            sel = s.choice % static_cast<int>(table.size());
            SelectionChanged();
            break;
        case Step::Arrow:
            nameFocus = true;
            sel = std::clamp(sel + (s.choice % 2 ? 1 : -1), 0, static_cast<int>(table.size()) - 1);
            SelectionChanged();
            break;
        case Step::Name:
            nameFocus = true;
            nameText = TypedName(s);
            Modify();
            break;
        case Step::Exercise: {
            const int i = s.choice % 12;
            if (!rowEnabled[i]) return false;
            LeaveName();
            if (!TypingChanges(exercise[i], kExerciseNames[s.value % 3])) break;
            exercise[i] = kExerciseNames[s.value % 3];
            modified = saveEnabled = true;
            for (int j = 0; j < 12; ++j)
                if (exercise[j].empty()) exclude[j] = false;
            break;
        }
        case Step::Exclude: {
            const int i = s.choice % 11 + 1;
            if (!rowEnabled[i]) return false;
            if (LeaveName()) break;
            exclude[i] = !exclude[i];
            Modify();
            break;
        }
        case Step::Months:
            LeaveName();
            if (TypingChanges(months, kMonthTexts[s.choice % 3])) {
                months = kMonthTexts[s.choice % 3];
                Modify();
            }
            break;
        case Step::EndOnFail:
            if (LeaveName()) break;
            endOnFail = !endOnFail;
            Modify();
            break;
        case Step::New:
            if (mode != 1 || !newDeleteEnabled) return false;
            if (LeaveName()) break;
            New();
            break;
        case Step::Delete:
            if (mode != 1 || !newDeleteEnabled) return false;
            if (table.size() < 2) {
                skip = true;
                return true;
            }
            if (LeaveName()) break;
            Delete();
            break;
        case Step::Save:
            if (!saveEnabled) return false;
            if (LeaveName()) break;
            OnSave();
            break;
        case Step::Timing:
            if (LeaveName() || !OnSave()) break;
            timingN95 = mode == 1 && s.choice % 2;
            Timing(kTimes[s.value % 3]);
            saveEnabled = modified;
            break;
        case Step::Exit:
            if (!LeaveName()) Exit();
            break;
        case Step::Alt: {
            // A button's letter moves the focus to it (a box that leaving the name box shows comes
            // first) and clicks it; a disabled or hidden one's names nothing, and the name box keeps
            // the focus and its text.
            const bool named = mode == 1 && newDeleteEnabled && (AltLetter(s) == 'N' || AltLetter(s) == 'D');
            if (!named) break;
            if (AltLetter(s) == 'D' && table.size() < 2) {
                skip = true;
                return true;
            }
            LeaveName();
            AltLetter(s) == 'N' ? New() : Delete();
            break;
        }
        case Step::DeleteByKeys: {
            // The hands see Delete disabled, or a name whose comma's box would take the keys, and type none.
            if (mode != 1 || !newDeleteEnabled || (nameFocus && nameText.find(',') != std::string::npos)) return false;
            if (table.size() < 2) {
                skip = true;
                return true;
            }
            LeaveName();
            const size_t before = boxes.size();
            Delete();
            boxes[before].byKeys = true;
            // The click queued behind the keys is lost to a box that follows the answered one.
            if (newDeleteEnabled && !(keysQueued && boxes.size() > before + 1)) New();
            break;
        }
        }
        return true;
    }
    bool keysQueued = false;  // the hands type ahead: a click after keys is queued behind them

    std::string TypedName(const Step& s) const
    {
        const std::vector<std::string> entries = Entries();
        if (s.choice % 2) return entries[static_cast<size_t>(s.choice / 2) % entries.size()];
        return kNames[(s.choice / 2) % std::size(kNames)];
    }

private:
    std::vector<Row>::iterator Find(const std::string& name)
    {
        return std::find_if(table.begin(), table.end(), [&](const Row& r) { return r.at("PROTOCOL") == name; });
    }
    int IndexOf(const std::string& name) const
    {
        const std::vector<std::string> entries = Entries();
        const auto at = std::find(entries.begin(), entries.end(), name);
        return name.empty() || at == entries.end() ? -1 : static_cast<int>(at - entries.begin());
    }
    std::string SelectedText() const { return sel >= 0 ? Entries()[static_cast<size_t>(sel)] : std::string(); }
    bool SelectExact(const std::string& name)
    {
        const int index = IndexOf(name);
        if (index < 0) return false;
        sel = index;
        nameText = name;
        return true;
    }
    void FillNameList()
    {
        sel = 0;
        nameText = Entries().front();
    }
    void Say(const std::string& text, int reply = IDOK)
    {
        boxes.push_back({text, reply});
        // A box on the screen takes the focus from the name box, which is told it lost it; once the
        // box closes the name box has the focus again.
        if (boxesTakeFocus && nameFocus) {
            nameFocus = false;
            KillName();
            nameFocus = true;
        }
    }
    void Modify() { modified = saveEnabled = true; }
    // The name box told it lost the focus: its text taken, a comma removed after a message.
    void KillName()
    {
        Modify();
        if (nameText.find(',') == std::string::npos) return;
        Say(kNoComma);
        nameText = WithoutCommas(nameText);
    }
    // The name box loses the focus to another control; true when that brought a message box, which
    // took the press of a click, so that the click does nothing more.
    bool LeaveName()
    {
        if (!nameFocus) return false;
        nameFocus = false;
        const size_t shown = boxes.size();
        KillName();
        return boxes.size() > shown;
    }

    void ShowProtocol()
    {
        exercise = current.exercise;
        exclude = current.exclude;
        months = Text(current.period);
        endOnFail = current.endOnFail;
        for (int i = 0; i < 12; ++i) rowEnabled[i] = !exercise[i].empty();
        modified = false;
    }
    void RefreshView()
    {
        ShowProtocol();
        isNew = false;
        newDeleteEnabled = true;
        saveEnabled = false;
    }
    // The protocol of that name, else the first in name order.
    void GetProtocolData(const std::string& name)
    {
        const auto row = Find(name);
        current = Read(row != table.end() ? *row : *Find(Entries().front()));
    }

    // The selection-change handling, for the entry the box now selects.
    void SelectionChanged()
    {
        std::string chosen = SelectedText();
        if (modified) {
            Say(kDiscard, answer ? IDYES : IDNO);
            if (!answer) {
                if (!OnSave()) {
                    SelectExact(selectedName);
                    return;
                }
                // The protocol being edited, chosen and renamed by the save, is shown under its new name.
                if (IndexOf(chosen) < 0) chosen = selectedName;
            }
            modified = saveEnabled = false;
        }
        selectedName = chosen;
        SelectExact(chosen);
        fitTestName = chosen;
        GetProtocolData(chosen);
        if (isNew)
            RefreshView();
        else
            ShowProtocol();
    }

    // The controls into the current protocol; false after the message when the name is too long.
    bool CollectControls()
    {
        const int period = Number(months);
        if (period < 1 || period > 99) Say(kMonthsRange);
        const std::string name = WithoutCommas(nameText);
        if (name.size() > 25) {
            Say(kTooLong);
            return false;
        }
        if (name != current.name || (period & 0xFF) != current.period || endOnFail != current.endOnFail ||
            exercise != current.exercise || exclude != current.exclude)
            modified = true;
        current.name = name;
        current.period = period & 0xFF;
        current.endOnFail = endOnFail;
        current.exercise = exercise;
        current.exclude = exclude;
        return true;
    }

    // A refused save leaves the current protocol as it was.
    bool OnSave()
    {
        const Proto before = current;
        if (Store()) return true;
        current = before;
        modified = true;
        return false;
    }
    bool Store()
    {
        modified = false;
        if (!CollectControls()) return false;
        if (isNew) {
            if (current.name == fitTestName) {
                Say(kUnique);
                return false;
            }
            if (current.period == 0) {
                Say(kNoMonths);
                return false;
            }
            if (Find(current.name) != table.end()) {
                Say(kDuplicateName);
                Say(kAddFailed);
                return false;
            }
            table.push_back(Written(current));
            Saved(current.name);
            return true;
        }
        if (modified) {
            modified = false;
            const bool taken = current.name != selectedName && Find(current.name) != table.end();
            const auto row = Find(selectedName);
            if (taken || row == table.end()) {
                if (taken) Say(kDuplicateName);
                Say(kUpdateFailed);
                return false;
            }
            *row = Written(current);
            Saved(current.name);
            return true;
        }
        StoreSelection();
        RefreshView();
        return true;
    }
    // After a row was written: the list filled again, the saved protocol selected and loaded.
    void Saved(const std::string& name)
    {
        FillNameList();
        SelectExact(name);
        current = Read(*Find(name));
        modified = isNew = false;
        SelectionChanged();
        StoreSelection();
        RefreshView();
    }
    void StoreSelection()
    {
        fitTestName = SelectedText();
        iniName = fitTestName;
    }

    void New()
    {
        isNew = true;
        exercise = {};
        exclude = {};
        months = "12";
        endOnFail = false;
        newDeleteEnabled = false;
        rowEnabled.fill(true);
        current.maskSample.fill(40);
        current.ambPurge = 4;
        current.ambSample = 5;
        current.maskPurge = 11;
        current.maskSampleN95.fill(50);
        current.ambPurgeN95 = 6;
        current.ambSampleN95 = 15;
        current.maskPurgeN95 = 15;
        nameFocus = true;
        modified = false;
    }

    void Delete()
    {
        Say(kConfirmDelete, answer ? IDYES : IDNO);
        if (!answer) return;
        const int index = IndexOf(fitTestName);
        if (index < 0) return;
        table.erase(Find(fitTestName));
        FillNameList();
        sel = std::min(index, static_cast<int>(table.size()) - 1);
        current = Read(*Find(SelectedText()));
        modified = false;
        SelectionChanged();
    }

    // The timing dialog on the current protocol: the first named exercise's mask sample time typed,
    // Save, Exit. Its Save takes every time of the variant from the dialog, where an unnamed exercise
    // has none (0), and stores the protocol when any of them differs.
    void Timing(int time)
    {
        timingExercise = -1;
        for (int i = 0; i < 12 && timingExercise < 0; ++i)
            if (!current.exercise[i].empty()) timingExercise = i;
        if (timingExercise < 0) return;
        std::array<int, 12>& times = *timingN95 ? current.maskSampleN95 : current.maskSample;
        timingShown = times[timingExercise];
        std::array<int, 12> saved{};
        for (int i = 0; i < 12; ++i) saved[i] = current.exercise[i].empty() ? 0 : i == timingExercise ? time : times[i];
        if (saved == times) return;
        times = saved;
        *Find(current.name) = Written(current);
    }

    void Exit()
    {
        std::string name = SelectedText();
        iniName = name;
        if (modified) {
            Say(kDiscard, answer ? IDYES : IDNO);
            if (!answer) {
                if (!OnSave()) return;
                name = SelectedText();
            } else {
                RefreshView();
                modified = isNew = false;
            }
        }
        if (name != defaultName && !name.empty() && !defaultName.empty()) {
            Say(kMakeDefault, answer2 ? IDYES : IDNO);
            if (answer2) defaultName = iniDefault = iniName = name;
        }
        if (isNew) {
            RefreshView();
            modified = isNew = false;
            return;
        }
        open = false;
    }
};

// --- The Protocol table, read without the program -----------------------------------------------------

std::vector<Row> StoredRows(const std::string& path)
{
    std::vector<Row> rows;
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        if (sqlite3_prepare_v2(db, "SELECT * FROM Protocol", -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) {
                Row row;
                for (int i = 0; i < sqlite3_column_count(st); ++i) {
                    const unsigned char* value = sqlite3_column_text(st, i);
                    row[sqlite3_column_name(st, i)] = value ? reinterpret_cast<const char*>(value) : "";
                }
                rows.push_back(row);
            }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

std::vector<std::string> Compared(const std::vector<Row>& rows)
{
    std::vector<std::string> shown;
    for (const Row& r : rows) shown.push_back(Show(r));
    std::sort(shown.begin(), shown.end());
    return shown;
}

class ProtocolModelTest : public FitTestFixture, protected dialog_model::StepRun<Step> {
protected:
    std::optional<Failure> RunSteps(const std::vector<Step>& steps)
    {
        return RunAll(steps, [this] { Reset(); }, [this, &steps] { RunDialog(steps[m_index].mode); });
    }

private:
    void Reset()
    {
        m_host.CloseDatabase();
        const std::string path = m_folder.File("Tavolen3Data.mdb");
        std::filesystem::remove(path);
        std::filesystem::copy_file(std::filesystem::path(TAVOLEN_SOURCE_DIR) / "share" / "Tavolen3Data.mdb", path);
        WritePrivateProfileString("FitTestProtocol", nullptr, nullptr, m_host.m_iniPath);
        m_host.m_fitTest = TY_FITTEST();
        m_host.m_protocol = TY_PROTOCOL();
        m_model = Model();
        m_model.boxesTakeFocus = tav::testing::DisplayHandsOn();
        m_model.keysQueued = tav::testing::DisplayHandsTypeAhead();
        m_model.table = StoredRows(path);
    }

    // One opening of the dialog: the steps until it closes.
    void RunDialog(int mode)
    {
        m_host.m_nMode = mode;
        m_model.Open(mode);
        tav::testing::UiDriver driver;
        m_driver = &driver;
        CProtocolDlg dialog;
        if (mode == 0) dialog.SetProtocolName(Ini("FitTestProtocol", "PROTO_NAME").c_str());
        const bool goesOn = RunModal(dialog, driver, kDialog, m_model.open, [&] { Drive(dialog); });
        m_driver = nullptr;
        if (!goesOn) return;
        CheckTable();
        const std::string name = Ini("FitTestProtocol", "PROTO_NAME"), byDefault = Ini("FitTestProtocol", "DEFAULT_PROTO_NAME");
        if (name != m_model.iniName || byDefault != m_model.iniDefault)
            Fail("the INI holds PROTO_NAME " + name + ", DEFAULT_PROTO_NAME " + byDefault + ", expected " + m_model.iniName +
                 ", " + m_model.iniDefault);
    }

    void Drive(CDialog& dialog)
    {
        // After the last step, Exit answers No to whether the selection becomes the default.
        Step exit{Step::Exit};
        exit.answer2 = false;
        GiveSteps(dialog, m_model.open, [&] { Check(dialog); }, [&](const Step& step) { Act(dialog, step); }, exit);
    }

    void Act(CDialog& dialog, const Step& step)
    {
        tav::testing::UiDriver& driver = *m_driver;
        m_model.boxes.clear();
        bool skip = false;
        const std::string typed = step.kind == Step::Name ? m_model.TypedName(step) : std::string();
        const bool possible = m_model.Apply(step, skip);
        if (skip) return;
        Answer(driver, m_model.boxes);
        bool timingOpened = false;
        if (m_model.timingN95) ExpectTiming(driver, step, timingOpened);
        const size_t before = driver.Messages().size();
        if (!Gave(possible, [&] { return possible || step.kind != Step::DeleteByKeys ? Give(dialog, step, typed) : "Delete is disabled"; }))
            return;
        if (m_model.timingN95.has_value() != timingOpened)
            return Fail(timingOpened ? "the timing opened" : "the timing did not open");
        if (!ShowedBoxes(driver, before, m_model.boxes)) return;
        if (m_model.open) Check(dialog);
    }

    // The timing dialog the step opens: it shows the current protocol's time, which the hands replace;
    // Save, Exit.
    void ExpectTiming(tav::testing::UiDriver& driver, const Step& step, bool& opened)
    {
        driver.OnDialog(kTiming).WaitUntil(tav::test::kStateLimitMs, [this, &opened, &step] {
            opened = true;
            CWnd* timing = CWnd::FromHandle(QApplication::activeModalWidget());
            const int exercise = m_model.timingExercise;
            if (exercise >= 0) {
                const UINT id = kMaskSampleIds[exercise];
                CString shown;
                timing->GetDlgItemText(static_cast<int>(id), shown);
                if (shown.str() != std::to_string(m_model.timingShown))
                    Fail("the timing shows " + shown.str() + ", expected " + std::to_string(m_model.timingShown));
                else if (std::string why = tav::testing::TypeInto(timing->GetDlgItem(static_cast<int>(id))->m_hWnd,
                                                                   std::to_string(kTimes[step.value % 3]).c_str());
                         !why.empty())
                    Fail("the timing's time: " + why);
                else if (timing->GetDlgItem(kSave)->IsWindowEnabled())
                    tav::testing::ClickControl(timing->GetDlgItem(kSave)->m_hWnd);
            }
            if (std::string why = tav::testing::ClickControl(timing->GetDlgItem(kExit)->m_hWnd); !why.empty()) Fail("timing Exit: " + why);
            return true;
        });
    }

    std::string Give(CDialog& dialog, const Step& step, const std::string& typed)
    {
        auto control = [&dialog](UINT id) { return dialog.GetDlgItem(static_cast<int>(id))->m_hWnd; };
        auto* combo = qobject_cast<QComboBox*>(control(kName));
        std::string error;
        switch (step.kind) {
        case Step::Choose: {
            const int count = static_cast<CComboBox*>(dialog.GetDlgItem(kName))->GetCount();
            return tav::testing::ClickEntry(combo, count ? step.choice % count : 0);
        }
        case Step::Arrow:
            if (std::string why = tav::testing::ClickControl(combo->lineEdit()); !why.empty()) return why;
            return tav::testing::TypeKeys(step.choice % 2 ? "{Alt+Down}{Down}{Enter}" : "{Alt+Down}{Up}{Enter}", error) ? std::string() : error;
        case Step::Name: return tav::testing::TypeInto(combo, typed.c_str());
        case Step::Exercise: return tav::testing::TypeInto(control(kNameIds[step.choice % 12]), kExerciseNames[step.value % 3]);
        case Step::Exclude: return tav::testing::ClickControl(control(kExcludeIds[step.choice % 11 + 1]));
        case Step::Months: return tav::testing::TypeInto(control(kMonths), kMonthTexts[step.choice % 3]);
        case Step::EndOnFail: return tav::testing::ClickControl(control(kEndOnFail));
        case Step::New: return tav::testing::ClickControl(control(kNew));
        case Step::Delete: return tav::testing::ClickControl(control(kDelete));
        case Step::Save: return tav::testing::ClickControl(control(kSave));
        case Step::Timing:
            return tav::testing::ClickControl(control(m_model.mode == 0 ? kViewEdit : step.choice % 2 ? kN95 : kAlone));
        case Step::Exit: return tav::testing::ClickControl(control(kExit));
        case Step::Alt: return tav::testing::TypeKeys(CString("{Alt+") + AltLetter(step) + "}", error) ? std::string() : error;
        case Step::DeleteByKeys: {
            CRect rect;
            dialog.GetDlgItem(kNew)->GetClientRect(&rect);
            return tav::testing::TypeKeysThenClick(step.answer ? "{Alt+D}y" : "{Alt+D}n", control(kNew), rect.CenterPoint());
        }
        }
        return "?";
    }

    void Check(CDialog& dialog)
    {
        if (!dialog.IsModalRunning()) return Fail("the dialog closed");
        const Model& m = m_model;
        std::vector<std::string> entries;
        auto* list = static_cast<CComboBox*>(dialog.GetDlgItem(kName));
        for (int i = 0; i < list->GetCount(); ++i) {
            CString entry;
            list->GetLBText(i, entry);
            entries.push_back(entry.str());
        }
        if (entries != m.Entries()) return Fail("the list holds " + Joined(entries) + ", expected " + Joined(m.Entries()));
        if (list->GetCurSel() != m.sel)
            return Fail("entry " + std::to_string(list->GetCurSel()) + " is selected, expected " + std::to_string(m.sel));
        CString text;
        list->GetWindowText(text);
        if (text.str() != m.nameText) return Fail("the name box shows \"" + text.str() + "\", expected \"" + m.nameText + "\"");
        for (int i = 0; i < 12; ++i) {
            dialog.GetDlgItemText(static_cast<int>(kNameIds[i]), text);
            const bool enabled = dialog.GetDlgItem(static_cast<int>(kNameIds[i]))->IsWindowEnabled();
            const bool checked = static_cast<CButton*>(dialog.GetDlgItem(static_cast<int>(kExcludeIds[i])))->GetCheck() == BST_CHECKED;
            const std::string row = "exercise " + std::to_string(i + 1);
            if (text.str() != m.exercise[i]) return Fail(row + " shows \"" + text.str() + "\", expected \"" + m.exercise[i] + "\"");
            if (enabled != m.rowEnabled[i]) return Fail(row + (enabled ? " is enabled" : " is disabled"));
            if (checked != m.exclude[i]) return Fail(row + (checked ? " is excluded" : " is not excluded"));
        }
        dialog.GetDlgItemText(kMonths, text);
        if (text.str() != m.months) return Fail("the months show \"" + text.str() + "\", expected \"" + m.months + "\"");
        if ((static_cast<CButton*>(dialog.GetDlgItem(kEndOnFail))->GetCheck() == BST_CHECKED) != m.endOnFail)
            return Fail("the end-on-fail box differs");
        if (static_cast<bool>(dialog.GetDlgItem(kSave)->IsWindowEnabled()) != m.saveEnabled)
            return Fail(m.saveEnabled ? "Save is disabled" : "Save is enabled");
        if (m.mode == 1 && static_cast<bool>(dialog.GetDlgItem(kNew)->IsWindowEnabled()) != m.newDeleteEnabled)
            return Fail(m.newDeleteEnabled ? "New is disabled" : "New is enabled");
        CheckTable();
    }

    // The rows that differ are named.
    void CheckTable()
    {
        const std::vector<std::string> stored = Compared(StoredRows(m_folder.File("Tavolen3Data.mdb")));
        const std::vector<std::string> expected = Compared(m_model.table);
        if (stored == expected) return;
        std::vector<std::string> extra, missing;
        std::set_difference(stored.begin(), stored.end(), expected.begin(), expected.end(), std::back_inserter(extra));
        std::set_difference(expected.begin(), expected.end(), stored.begin(), stored.end(), std::back_inserter(missing));
        Fail("the table holds\n    " + Joined(extra) + "\n  where the model holds\n    " + Joined(missing));
    }

    Model m_model;
    tav::testing::UiDriver* m_driver = nullptr;

public:
    static std::vector<Step> MakeSteps(unsigned seed, int count)
    {
        return tav::test::SeededSteps(seed, count, [](std::mt19937& random) {
            Step s{Step::Save};
            s.choice = static_cast<int>(random() % 1000);
            s.value = static_cast<int>(random() % 1000);
            s.answer = random() % 2 == 0;
            s.answer2 = random() % 2 == 0;
            s.mode = random() % 10 < 3 ? 0 : 1;
            const int roll = static_cast<int>(random() % 100);
            s.kind = tav::test::KindOfRoll<Step::Kind>(
                roll, {{12, Step::Choose}, {18, Step::Arrow}, {32, Step::Name}, {44, Step::Exercise}, {50, Step::Exclude},
                       {55, Step::Months}, {58, Step::EndOnFail}, {65, Step::New}, {71, Step::Delete}, {84, Step::Save},
                       {92, Step::Timing}, {100, Step::Exit}});
            if (random() % 10 == 0) s.kind = random() % 3 == 0 ? Step::DeleteByKeys : Step::Alt;
            return s;
        });
    }

    void RunSeeds(unsigned firstSeed, int seeds, int count)
    {
        dialog_model::RunSeeds(
            firstSeed, seeds, count, MakeSteps, [this](const std::vector<Step>& steps, unsigned) { return RunSteps(steps); },
            [](unsigned seed) { return "seed " + std::to_string(seed); });
    }

    void Soak()
    {
        tav::test::SoakForAWhile(
            7000, 300, MakeSteps, [this](const std::vector<Step>& steps, unsigned) { return RunSteps(steps); },
            [](unsigned seed) { return "seed " + std::to_string(seed); });
    }
};

}  // namespace

// A few hundred steps from the four standard protocols, in the table editor and in the chooser.
TEST_F(ProtocolModelTest, TheEditorAndTheChooser) { RunSeeds(100, 6, 150); }

// Longer sequences, through today's hands only: names renamed and taken again many times over.
TEST_F(ProtocolModelTest, LongSequences) { RunSeeds(300, 4, 500); }

// Longer runs for ten minutes; run by hand or by the CTest test test_fittest_protocol_model.soak.*
// (through the display hands, with a window manager at a hand's pace).
TEST_F(ProtocolModelTest, DISABLED_LongerRunsForAWhile) { Soak(); }

// Sequences that the model found failing, kept as they were shrunk. The table editor shows the first
// of the four standard protocols: ANSI (entry 0), CSA (1), HSE (2), OSHA (3).
TEST_F(ProtocolModelTest, SequencesOnceFound)
{
    const auto step = [](Step::Kind kind, int choice = 0, int value = 0, bool answer = true) {
        Step s{kind};
        s.choice = choice;
        s.value = value;
        s.answer = answer;
        s.answer2 = false;
        return s;
    };
    const std::vector<Step> cases[] = {
        // OSHA renamed to CSA's name, Save refused; the alone timing then opened on CSA's name over
        // OSHA's exercises, and its Save wrote them into CSA's row.
        {step(Step::Choose, 3), step(Step::Name, 3), step(Step::Save), step(Step::Timing, 0, 2)},
        // New, CSA's name and two exercises, Save refused; renamed SITE WALK and saved: it took CSA's
        // times instead of those of a new protocol.
        {step(Step::New), step(Step::Name, 3), step(Step::Exercise, 0, 1), step(Step::Exercise, 1, 2), step(Step::Save),
         step(Step::Name, 2), step(Step::Save)},
        // HSE renamed, then chosen again in the list and the rename kept (No): the first protocol's
        // exercises were shown under the new name, and the next Save was refused.
        {step(Step::Choose, 2), step(Step::Name, 0), step(Step::Choose, 2, 0, false)},
        // Through the display server, where "Discard Changes?" takes the focus from the name box: an
        // exercise changed, or a rename typed, then another protocol chosen with the mouse or the
        // keyboard and the edits kept (No): the name box was read as the chosen entry already, so the
        // save renamed OSHA to CSA's name and was refused, and the rename was lost.
        {step(Step::Choose, 3), step(Step::Exercise, 4, 2), step(Step::Choose, 1, 0, false)},
        {step(Step::Choose, 3), step(Step::Name, 0), step(Step::Arrow, 0, 0, false)},
        // In bursts: Alt+Down, Down, Enter typed ahead after New. The list's keyboard grab ended after
        // the choice, which took the focus from the window for a moment: the name box was told it
        // lost it, counted a change and enabled Save.
        {step(Step::New), step(Step::Arrow, 1)},
        // ANSI renamed 'QUOTED' and saved: the INI file kept the name without its quotes, which chose
        // no protocol when read back.
        {step(Step::Name, 8), step(Step::Save)},
    };
    for (const std::vector<Step>& steps : cases)
        if (const std::optional<Failure> failure = RunSteps(steps)) ADD_FAILURE() << failure->what << failure->steps;
}
