// The People dialog (the People table editor and the wizard's person step), driven by seeded random
// sequences of a user's clicks and keys and checked against a model after every step. The model holds
// the people stored and what the dialog must show: the list's entries in the box's order (the texts
// compared without regard to case), the selected entry, the fields, which buttons can be pressed and
// where the focus is; and the message boxes each step brings, with the answer the step gives. After
// every step the box, the fields, the buttons and the People table (read with sqlite3) must equal the
// model; once the dialog closes, the person remembered in the INI file must too.
//
// The people are few and their names collide: the same key typed again, a last name that sorts
// otherwise as a column than as an entry ("VAN DYKE" beside "VAN", "O'NEIL" beside "O"), names typed
// in lower case, a comma, a blank name, an ID longer than its field, and the last person deleted.
//
// A failure prints its seed and the shortest list of steps that still fails. The environment
// variable TAVOLEN_MODEL_RUNS=<seeds>x<steps> runs more and longer sequences (for long local runs).
#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fittest/SelectPersonDlg.h"
#include "platform/testing/DisplayHands.h"
#include "platform/testing/Keys.h"
#include "platform/testing/UserHands.h"
#include "tests/fittest/DialogModel.h"
#include "tests/fittest/FitTestFixture.h"

namespace {
using namespace person_step;
using dialog_model::Box;
using dialog_model::Failure;
using dialog_model::Joined;

std::string Upper(const std::string& text) { return QString::fromUtf8(text.c_str()).toUpper().toUtf8().toStdString(); }

std::string Trimmed(const std::string& text) { return QString::fromUtf8(text.c_str()).trimmed().toUtf8().toStdString(); }

bool Blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// --- People ------------------------------------------------------------------------------------------

struct Person {
    std::string last, first, id, company;
};

std::string Entry(const Person& p) { return Upper(p.last) + ", " + Upper(p.first) + ", " + Upper(p.id); }

bool SameKey(const Person& a, const Person& b)
{
    return Upper(a.last) == Upper(b.last) && Upper(a.first) == Upper(b.first) && Upper(a.id) == Upper(b.id);
}

// A stored person as the dialog reads it: every text in upper case.
Person Read(const Person& p) { return {Upper(p.last), Upper(p.first), Upper(p.id), Upper(p.company)}; }

// The entry split at its commas.
Person Parsed(const std::string& entry)
{
    Person p;
    const size_t first = entry.find(", ");
    const size_t second = first == std::string::npos ? first : entry.find(", ", first + 2);
    if (second == std::string::npos) {
        p.id = entry;
        return p;
    }
    p.last = entry.substr(0, first);
    p.first = entry.substr(first + 2, second - first - 2);
    p.id = entry.substr(second + 2);
    return p;
}

std::string Show(const Person& p) { return p.last + "|" + p.first + "|" + p.id + "|" + p.company; }

// The people stored when a run begins (the first few of them, or none), some in lower case as another
// program may store them.
const Person kSeeded[] = {
    {"VAN", "B", "2", "x co"}, {"van dyke", "ann", "1", ""}, {"O", "ANN", "1", ""},   {"O'NEIL", "JO", "2", "ACME"},
    {"Smith", "Ann", "1", ""}, {"MÜLLER", "B", "12", ""},     {"ZULU", "JO", "1", ""},    {"BRAVO", "JO", "2", ""},
    {"o'neil", "b", "1", ""},  {"VAN", "ANN", "12", "beta co"},
};

// --- Steps -------------------------------------------------------------------------------------------

enum Field { Last, First, Id, Company, kFields };
const UINT kFieldIds[kFields] = {kLastName, kFirstName, kId, kCompany};
const char* const kFieldNames[kFields] = {"Last Name", "First Name", "ID Number", "Company"};
const int kFieldLimits[kFields] = {25, 25, 11, 25};
const char* const kBlankMessages[] = {"Last Name cannot be blank", "First Name cannot be blank", "ID Number cannot be blank"};
// The texts typed into each field; a step may also retype what the person last shown holds there.
const std::vector<std::string> kValues[kFields] = {
    {"Van Dyke", "van", "O'Neil", "o", "Smith", "Smi,th", "Müller", "  "},
    {"Ann", "b", "jo", ""},
    {"1", "2", "12", "123456789012", ""},
    {"Acme", "", "beta co"},
};

const char kDiscard[] = "Discard Changes?";
const char kConfirmDelete[] = "Please Confirm to delete this record";
const char kRequired[] = "LastName, First Name and ID Number are required fields";
const char kComma[] = "Comma(,) is not allowed in this field.";
const char kDuplicateKey[] = "are identical to a person that is already in the database.";
const char kNotFound[] = "person not found in database";
const char kRowNotFound[] = "CPeopleDataManagerGetSQLData failed";

struct Step {
    enum Kind {
        Choose,    // an entry of the open list clicked
        Arrow,     // a click into the closed box, then Up or Down
        Type,      // a text typed over a field
        New,
        Duplicate,
        Save,      // the Next button ("Save", or "Next >" in the wizard)
        Delete,
        Exit,
        Escape,
        Alt,           // Alt with a letter: of a button enabled or disabled, or of nothing
        DeleteByKeys,  // Alt+D answered by its letter, then a click on New in the same go, then a name typed
    } kind;
    int field = 0;       // Type
    int choice = 0;      // the entry, the key, the value
    bool answer = true;  // Yes or No to the step's question
    int mode = 1;        // the dialog's mode when this step opens it again (0: the wizard's person step)
};

// The letters an Alt step types: New, Delete, Duplicate, Search, Exit (which the editor's "Exit" does
// not name) and none.
const char kAltLetters[] = "NDUSEZ";
char AltLetter(const Step& s) { return kAltLetters[s.choice % (std::size(kAltLetters) - 1)]; }
const char kTypedAfter[] = "Zed";

// The text of the pool a Type step types; none when it retypes what the person shown holds.
std::optional<std::string> PoolValue(const Step& s)
{
    const std::vector<std::string>& values = kValues[s.field];
    if (s.choice % 3 == 0) return std::nullopt;
    return values[static_cast<size_t>(s.choice / 3) % values.size()];
}

std::string Describe(const Step& s)
{
    std::ostringstream out;
    switch (s.kind) {
    case Step::Choose: out << "choose entry " << s.choice << " of the list"; break;
    case Step::Arrow: out << (s.choice % 2 ? "Down" : "Up") << " on the box"; break;
    case Step::Type:
        if (const std::optional<std::string> value = PoolValue(s))
            out << "type \"" << *value << "\" into " << kFieldNames[s.field];
        else
            out << "retype the " << kFieldNames[s.field] << " of the person last shown, in lower case";
        break;
    case Step::New: out << "New"; break;
    case Step::Duplicate: out << "Duplicate"; break;
    case Step::Save: out << "Save/Next"; break;
    case Step::Delete: out << "Delete"; break;
    case Step::Exit: out << "Exit"; break;
    case Step::Escape: out << "Escape"; break;
    case Step::Alt: out << "Alt+" << AltLetter(s); break;
    case Step::DeleteByKeys: out << "Alt+D, " << (s.answer ? "y" : "n") << " and a click on New at once, then \"" << kTypedAfter << "\""; break;
    }
    out << " (" << (s.answer ? "Yes" : "No") << ", mode " << s.mode << ")";
    return out.str();
}

// --- The model ---------------------------------------------------------------------------------------

// The controls in the dialog's tab order, as far as the focus goes in these sequences.
enum Focus { OnList, OnLast, OnFirst, OnId, OnCompany, OnNew, OnDelete, OnDuplicate, OnSearch, OnNext, OnExit };
const UINT kFocusIds[] = {kList, kLastName, kFirstName, kId, kCompany, kNew, kDelete, kDuplicate, kSearch, kNext, kExit};

// What the People table and the dialog must hold, and what each action must do to them.
class Model {
public:
    std::vector<Person> table;
    std::array<std::string, 3> ini;  // [FitTestPerson] LastName, FirstName, IDNumber
    bool open = false;
    int mode = 1;
    EWizardStep ended = EWizardStep::End;

    std::array<std::string, kFields> fields;
    Person person;          // the person the dialog holds (what it loaded or last read from the fields)
    std::string selected;   // the entry of the person shown
    int sel = -1;           // the box's selection
    bool changed = false;
    bool isNew = false;
    bool nextEnabled = false;
    bool nextSave = true;   // Next reads "Save"
    bool listEnabled = false;
    bool listButtons = false;  // Duplicate and Delete (and Search)
    bool newEnabled = true;
    Focus focus = OnList;

    bool leaving = false;    // a field is being told it lost the focus
    std::vector<Box> boxes;  // the message boxes of the step, in order
    bool answer = true;      // the step's answer to a question
    // How the hands go: boxes are windows of the screen that take the focus, and a text's keys are
    // queued together (a box that one of them opens gets the keys after it).
    bool boxesTakeFocus = false;
    bool keysQueued = false;
    bool clickTaken = false; // the step's click was taken by the box it opened
    bool typeAfter = false;  // DeleteByKeys: New gave an empty form, and the name is typed into it

    // The box's entries: the list texts in order without regard to case.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> entries;
        for (const Person& p : table) entries.push_back(Entry(p));
        std::sort(entries.begin(), entries.end());
        return entries;
    }

    void Open(int withMode)
    {
        open = true;
        mode = withMode;
        changed = isNew = false;
        fields = {};
        person = {ini[0], ini[1], ini[2], ""};
        selected.clear();
        listEnabled = listButtons = newEnabled = true;
        nextSave = mode == 1;
        nextEnabled = mode != 1;
        focus = table.empty() ? OnLast : OnList;
        if (table.empty()) {
            EmptyTable();
            return;
        }
        const std::optional<size_t> remembered = Find(person);
        LoadSelected(remembered ? Entry(table[*remembered]) : Entries().front());
    }

    // What a Type step types: a text of the pool, or what the person last shown holds in the field, in
    // lower case (a name typed again: the same person, or the key of the person a copy was made of);
    // the pool's first text when that is empty.
    std::string Typed(const Step& s) const
    {
        if (const std::optional<std::string> value = PoolValue(s)) return *value;
        const Person shown = Parsed(selected);
        const std::string texts[kFields] = {shown.last, shown.first, shown.id, person.company};
        const std::string& text = texts[s.field].empty() ? kValues[s.field].front() : texts[s.field];
        return QString::fromUtf8(text.c_str()).toLower().toUtf8().toStdString();
    }

    // Returns whether the user can give the action (a disabled control cannot be clicked).
    bool Apply(const Step& s)
    {
        answer = s.answer;
        clickTaken = typeAfter = answerByKeys = pickerShown = false;
        switch (s.kind) {
        case Step::Choose:
            if (!listEnabled) return false;
            if (!ClickTo(OnList)) break;
            SelectionChanged(s.choice % static_cast<int>(table.size()));
            break;
        case Step::Arrow: {
            if (!listEnabled) return false;
            ClickTo(OnList);  // the key goes to the box even when its click was taken
            const int next = sel + (s.choice % 2 ? 1 : -1);
            if (sel >= 0 && next >= 0 && next < static_cast<int>(table.size())) SelectionChanged(next);
            break;
        }
        case Step::Type: Type(static_cast<Field>(s.field), Typed(s)); break;
        case Step::New:
            if (!newEnabled) return false;
            if (ClickTo(OnNew)) New();
            break;
        case Step::Duplicate:
            if (!listButtons) return false;
            if (ClickTo(OnDuplicate)) Duplicate();
            break;
        case Step::Save:
            if (!nextEnabled) return false;
            if (!ClickTo(OnNext)) break;
            // Leaving a name field may disable the button before the click ends.
            if (nextEnabled && NextHandling().confirmed && mode == 0) Close(EWizardStep::Respirator);
            break;
        case Step::Delete:
            if (!listButtons) return false;
            if (ClickTo(OnDelete)) Delete();
            break;
        case Step::Exit:
            if (ClickTo(OnExit)) Exit();
            break;
        case Step::Escape: Exit(); break;
        case Step::Alt: Alt(AltLetter(s)); break;
        case Step::DeleteByKeys:
            // The hands see Delete disabled, or a blank name whose box would take the keys, and type none.
            if (!listButtons || (focus >= OnLast && focus <= OnId && changed && Blank(fields[focus - OnLast]))) return false;
            MoveFocus(OnDelete);
            answerByKeys = true;
            if (const size_t before = boxes.size(); Delete(), keysQueued && boxes.size() > before + 1) {
                // The click queued behind the keys meets the next box, whose window takes it: lost.
            } else if (ClickTo(OnNew)) {
                New();
            }
            typeAfter = isNew && focus == OnLast;
            if (typeAfter) Type(Last, kTypedAfter);
            break;
        }
        FocusOffDisabled();
        return true;
    }

private:
    std::optional<size_t> Find(const Person& key) const
    {
        for (size_t i = 0; i < table.size(); ++i)
            if (SameKey(table[i], key)) return i;
        return std::nullopt;
    }
    int IndexOf(const std::string& entry) const
    {
        const std::vector<std::string> entries = Entries();
        const auto at = std::find(entries.begin(), entries.end(), Upper(entry));
        return at == entries.end() ? -1 : static_cast<int>(at - entries.begin());
    }
    // The entry is selected, or the first when the list does not hold it.
    void SelectOrFirst(const std::string& entry)
    {
        const int index = entry.empty() ? -1 : IndexOf(entry);
        sel = index >= 0 ? index : (table.empty() ? -1 : 0);
    }
    // A button's letter moves the focus to it and clicks it at once; a box that leaving a name field
    // shows is answered first, and the click follows.
    void Alt(char letter)
    {
        switch (letter) {
        case 'N':
            if (newEnabled) MoveFocus(OnNew), New();
            break;
        case 'D':
            if (listButtons) MoveFocus(OnDelete), Delete();
            break;
        case 'U':
            if (listButtons) MoveFocus(OnDuplicate), Duplicate();
            break;
        case 'S':
            if (listButtons) MoveFocus(OnSearch), pickerShown = true;  // and left with Cancel
            break;
        case 'E':
            if (mode == 0) MoveFocus(OnExit), Exit();
            break;
        default: break;
        }
    }
    bool answerByKeys = false;  // the step's next question is answered by its keys
public:
    bool pickerShown = false;   // the step opened the record picker
private:
    void Say(const std::string& text, int reply = IDOK)
    {
        boxes.push_back({text, reply, std::exchange(answerByKeys, false)});
        // A box shown on the screen takes the focus from the name field that holds it, which is told
        // it lost the focus; once the box closes the field has the focus again.
        if (boxesTakeFocus && focus >= OnLast && focus <= OnId) KillFocus(static_cast<Field>(focus - OnLast));
    }
    bool DiscardAnswered()
    {
        Say(kDiscard, answer ? IDYES : IDNO);
        return answer;
    }
    bool KeyComplete() const { return !Blank(fields[Last]) && !Blank(fields[First]) && !Blank(fields[Id]); }

    void Close(EWizardStep step)
    {
        open = false;
        ended = step;
    }
    bool Enabled(Focus f) const
    {
        switch (f) {
        case OnList: return listEnabled;
        case OnNew: return newEnabled;
        case OnDelete: case OnDuplicate: case OnSearch: return listButtons;
        case OnNext: return nextEnabled;
        default: return true;
        }
    }
    // A control that loses its enabled state while it has the focus hands it on along the tab order.
    void FocusOffDisabled()
    {
        while (!Enabled(focus)) focus = static_cast<Focus>(focus + 1);
    }
    // A click that moves the focus: the box that leaving a name field opens takes the click.
    // Returns whether the click reaches the control.
    bool ClickTo(Focus to)
    {
        const size_t before = boxes.size();
        MoveFocus(to);
        clickTaken = boxes.size() != before;
        return !clickTaken;
    }
    void MoveFocus(Focus to)
    {
        const Focus from = focus;
        focus = to;
        if (from != to && from >= OnLast && from <= OnId) KillFocus(static_cast<Field>(from - OnLast));
    }
    void KillFocus(Field f)
    {
        if (leaving) return;  // the field lost the focus already: a box it shows takes it from no control
        leaving = true;
        if (changed && Blank(fields[f])) Say(kBlankMessages[f]);
        leaving = false;
        if (f == Last && table.empty() && changed) isNew = true;
        nextEnabled = KeyComplete();
    }

    // A text typed key by key over the field's whole text: each key the field takes notifies, also a
    // key typed over the same text selected.
    void Type(Field f, const std::string& value)
    {
        MoveFocus(static_cast<Focus>(OnLast + static_cast<int>(f)));
        std::string& text = fields[f];
        if (value.empty()) {
            if (!text.empty()) {
                text.clear();
                Changed(f);
            }
            return;
        }
        const QString typed = QString::fromUtf8(Upper(value).c_str());
        for (int i = 0; i < typed.size(); ++i) {
            const QString before = QString::fromUtf8(text.c_str());
            const QString after = (i == 0 ? QString() : before) + typed[i];
            if (after.size() > kFieldLimits[f]) continue;
            text = after.toUtf8().toStdString();
            const size_t shown = boxes.size();
            Changed(f);
            if (keysQueued && boxes.size() != shown) return;
        }
    }
    void Changed(Field f)
    {
        changed = true;
        nextSave = true;
        if (f == Company) {
            nextEnabled = true;
            return;
        }
        std::string& text = fields[f];
        if (text.find(',') != std::string::npos) {
            Say(kComma);
            text.erase(std::remove(text.begin(), text.end(), ','), text.end());
        }
        nextEnabled = isNew ? KeyComplete() : true;
    }

    void ReadFields()
    {
        for (Field f : {Last, First, Id}) fields[f] = Trimmed(fields[f]);
        person = {fields[Last], fields[First], fields[Id], fields[Company]};
    }
    void ShowPerson()
    {
        fields = {person.last, person.first, person.id, person.company};
        SelectOrFirst(Entry(person));
    }
    void LoadSelected(const std::string& entry)
    {
        selected = entry;
        SelectOrFirst(selected);
        const Person key = Parsed(entry);
        person.last = key.last;
        person.first = key.first;
        person.id = key.id;
        const std::optional<size_t> stored = key.last.empty() || key.first.empty() || key.id.empty() ? std::nullopt : Find(key);
        if (stored)
            person = Read(table[*stored]);
        else
            Say(kNotFound);
        changed = false;
        ShowPerson();
        if (mode == 1) nextEnabled = false;
    }
    void SelectionChanged(int index)
    {
        std::string chosen = Entries()[static_cast<size_t>(index)];
        sel = index;
        if (changed) {
            ReadFields();
            const bool editedChosen = chosen == selected;
            if (!DiscardAnswered()) {
                if (!NextHandling().saved) {
                    SelectOrFirst(selected);
                    return;
                }
                // The edited person chosen again is shown as saved, under its new entry.
                if (editedChosen) chosen = selected;
            }
        }
        LoadSelected(chosen);
    }
    void EmptyTable()
    {
        listEnabled = listButtons = false;
        newEnabled = true;
        nextSave = true;
        nextEnabled = false;
    }
    void ResetButtons()
    {
        ShowPerson();
        listEnabled = listButtons = newEnabled = true;
        nextSave = mode == 1;
        nextEnabled = mode != 1;
        isNew = changed = false;
    }

    struct Handled {
        bool confirmed = false;  // the person was confirmed unchanged
        bool saved = false;
    };
    Handled NextHandling()
    {
        ReadFields();
        if (person.last.empty() || person.first.empty() || person.id.empty()) {
            Say(kRequired);
            return {};
        }
        const bool wasNew = isNew, wasChanged = changed;
        if (!Write(wasNew, wasChanged)) {
            nextEnabled = false;
            listEnabled = false;
            changed = false;
            // The person being edited, as stored: not a person whose key was typed.
            if (const std::optional<size_t> stored = Find(Parsed(selected))) person = Read(table[*stored]);
            return {};
        }
        selected = Entry(person);
        ini = {person.last, person.first, person.id};
        ResetButtons();
        return {!wasNew && !wasChanged, true};
    }
    bool Write(bool add, bool update)
    {
        if (add) {
            if (Find(person)) {
                Say(kDuplicateKey);
                return false;
            }
            table.push_back(person);
            return true;
        }
        if (!update) return true;
        if (selected.empty()) return false;
        const Person old = Parsed(selected);
        if (!SameKey(person, old) && Find(person)) {
            Say(kDuplicateKey);
            return false;
        }
        const std::optional<size_t> row = Find(old);
        if (!row) {
            Say(kRowNotFound);
            return false;
        }
        table[*row] = person;
        return true;
    }

    void New()
    {
        if (changed) {
            ReadFields();
            if (!DiscardAnswered() && !NextHandling().saved) return;
        }
        isNew = true;
        fields = {};
        StartNewEntry();
    }
    void Duplicate()
    {
        ReadFields();
        fields[Last].clear();
        fields[First].clear();
        fields[Id].clear();
        isNew = true;
        StartNewEntry();
    }
    void StartNewEntry()
    {
        listEnabled = listButtons = newEnabled = false;
        nextSave = true;
        nextEnabled = false;
        sel = -1;
        FocusOffDisabled();
        focus = OnLast;
    }
    void Delete()
    {
        Say(kConfirmDelete, answer ? IDYES : IDNO);
        if (!answer) return;
        const int index = sel;
        if (const std::optional<size_t> row = Find(person))
            table.erase(table.begin() + static_cast<long>(*row));
        else
            Say(kRowNotFound);
        changed = isNew = false;
        if (table.empty()) {
            person = {};
            ShowPerson();
            EmptyTable();
            return;
        }
        sel = std::clamp(index, 0, static_cast<int>(table.size()) - 1);
        LoadSelected(Entries()[static_cast<size_t>(sel)]);
        ResetButtons();
    }
    void Exit()
    {
        ini = {fields[Last], fields[First], fields[Id]};
        if (changed) {
            if (DiscardAnswered())
                ini = {person.last, person.first, person.id};
            else if (!NextHandling().saved)
                return;
        }
        if (!isNew) {
            Close(EWizardStep::End);
            return;
        }
        isNew = changed = false;
        if (table.empty()) {
            person = {};
            ShowPerson();
            EmptyTable();
            return;
        }
        LoadSelected(!selected.empty() ? selected : sel >= 0 ? Entries()[static_cast<size_t>(sel)] : std::string());
        ResetButtons();
    }
};

// --- The People table, read without the program --------------------------------------------------------

std::vector<Person> StoredPeople(const std::string& path)
{
    std::vector<Person> people;
    for (const std::vector<std::string>& r : dialog_model::SelectedRows(path, "SELECT LASTNAME, FIRSTNAME, IDNUMBER, COMPANY FROM People"))
        people.push_back({r[0], r[1], r[2], r[3]});
    return people;
}

// The people as the driver compares texts: in upper case, in one order.
std::vector<std::string> Compared(const std::vector<Person>& people)
{
    std::vector<std::string> shown;
    for (const Person& p : people) shown.push_back(Show(Read(p)));
    std::sort(shown.begin(), shown.end());
    return shown;
}

class PeopleModelTest : public FitTestFixture, protected dialog_model::StepRun<Step> {
protected:
    // Runs the steps from a table of the first `people` seeded people on; the first failure ends the run.
    std::optional<Failure> RunSteps(const std::vector<Step>& steps, size_t people)
    {
        return RunAll(steps, [this, people] { Reset(people); }, [this, &steps] { RunDialog(steps[m_index].mode); });
    }

private:
    void Reset(size_t people)
    {
        m_host.CloseDatabase();
        const std::string path = m_folder.File("Tavolen3Data.mdb");
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_busy_timeout(db, 5000);
        sqlite3_exec(db, "DELETE FROM People", nullptr, nullptr, nullptr);
        m_model = Model();
        m_model.boxesTakeFocus = tav::testing::DisplayHandsOn();
        m_model.keysQueued = tav::testing::DisplayHandsTypeAhead();
        m_model.table.assign(std::begin(kSeeded), std::begin(kSeeded) + static_cast<long>(people));
        for (const Person& p : m_model.table) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, "INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER, COMPANY) VALUES (?, ?, ?, NULLIF(?, ''))",
                               -1, &st, nullptr);
            int i = 0;
            for (const std::string* text : {&p.last, &p.first, &p.id, &p.company})
                sqlite3_bind_text(st, ++i, text->c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        WritePrivateProfileString("FitTestPerson", nullptr, nullptr, m_host.m_iniPath);
    }

    // One opening of the dialog: the steps until it closes.
    void RunDialog(int mode)
    {
        m_host.m_nMode = mode;
        m_model.Open(mode);
        tav::testing::UiDriver driver;
        CSelectPersonDlg dialog;
        if (!RunModalSteps(
                dialog, driver, kDialog, m_model.open, [&] { Check(dialog); }, [&](const Step& step) { Act(dialog, driver, step); },
                Step{Step::Exit}))
            return;
        if (dialog.GetNextStep() != m_model.ended)
            Fail(std::string("the dialog ended for ") + (dialog.GetNextStep() == EWizardStep::End ? "the end" : "another step"));
        CheckTable();
        std::array<std::string, 3> ini = {Ini("FitTestPerson", "LastName"), Ini("FitTestPerson", "FirstName"),
                                          Ini("FitTestPerson", "IDNumber")};
        for (size_t i = 0; i < ini.size(); ++i)
            if (Trimmed(ini[i]) != Trimmed(m_model.ini[i]))
                Fail("the INI remembers " + ini[0] + ", " + ini[1] + ", " + ini[2] + ", expected " + m_model.ini[0] + ", " +
                     m_model.ini[1] + ", " + m_model.ini[2]);
    }

    // One step, given to the dialog and to the model, then compared.
    void Act(CDialog& dialog, tav::testing::UiDriver& driver, const Step& step)
    {
        m_model.boxes.clear();
        const std::string typed = step.kind == Step::Type ? m_model.Typed(step) : std::string();
        const bool possible = m_model.Apply(step);
        Answer(driver, m_model.boxes);
        if (m_model.pickerShown) driver.OnDialog(kSearchDialog).Click(kSearchCancel);
        const size_t before = driver.Messages().size();
        if (!Gave(possible, [&] { return possible ? Give(dialog, step, typed) : Refused(dialog, step, typed); })) return;
        if (!ShowedBoxes(driver, before, m_model.boxes)) return;
        if (m_model.open) Check(dialog);
    }

    // The step as a user's hands give it; what stopped them, or "".
    std::string Give(CDialog& dialog, const Step& step, const std::string& typed)
    {
        auto control = [&dialog](UINT id) { return dialog.GetDlgItem(static_cast<int>(id))->m_hWnd; };
        auto* combo = qobject_cast<QComboBox*>(control(kList));
        std::string error;
        switch (step.kind) {
        case Step::Choose: {
            // A box opened by the press keeps the list from opening.
            if (m_model.clickTaken) return tav::testing::ClickControl(combo);
            const int count = static_cast<CComboBox*>(dialog.GetDlgItem(kList))->GetCount();
            return tav::testing::ClickEntry(combo, count ? step.choice % count : 0);
        }
        case Step::Arrow:
            if (std::string why = tav::testing::ClickControl(combo->lineEdit()); !why.empty()) return why;
            return tav::testing::TypeKeys(step.choice % 2 ? "{Down}" : "{Up}", error) ? std::string() : error;
        case Step::Type: return tav::testing::TypeInto(control(kFieldIds[step.field]), typed.c_str());
        case Step::New: return tav::testing::ClickControl(control(kNew));
        case Step::Duplicate: return tav::testing::ClickControl(control(kDuplicate));
        case Step::Save: return tav::testing::ClickControl(control(kNext));
        case Step::Delete: return tav::testing::ClickControl(control(kDelete));
        case Step::Exit: return tav::testing::ClickControl(control(kExit));
        case Step::Escape: return tav::testing::TypeKeys("{Escape}", error) ? std::string() : error;
        case Step::Alt: return tav::testing::TypeKeys(CString("{Alt+") + AltLetter(step) + "}", error) ? std::string() : error;
        case Step::DeleteByKeys: {
            CRect rect;
            dialog.GetDlgItem(kNew)->GetClientRect(&rect);
            if (std::string why = tav::testing::TypeKeysThenClick(step.answer ? "{Alt+D}y" : "{Alt+D}n", control(kNew), rect.CenterPoint());
                !why.empty())
                return why;
            if (!m_model.typeAfter) return "";
            return tav::testing::TypeKeys(kTypedAfter, error) ? std::string() : error;
        }
        }
        return "?";
    }
    // A step the model refuses: a click is tried (a disabled control refuses it); keys the hands
    // would not type.
    std::string Refused(CDialog& dialog, const Step& step, const std::string& typed)
    {
        if (step.kind == Step::DeleteByKeys) return "Delete is disabled, or a blank name's box would take the keys";
        return Give(dialog, step, typed);
    }

    void Check(CDialog& dialog)
    {
        if (!dialog.IsModalRunning()) {
            Fail("the dialog closed");
            return;
        }
        const Model& m = m_model;
        std::vector<std::string> entries;
        for (const CString& entry : ListEntries(dialog)) entries.push_back(entry.str());
        if (entries != m.Entries()) return Fail("the list holds " + Joined(entries) + ", expected " + Joined(m.Entries()));
        const int sel = static_cast<CComboBox*>(dialog.GetDlgItem(kList))->GetCurSel();
        if (sel != m.sel) return Fail("entry " + std::to_string(sel) + " is selected, expected " + std::to_string(m.sel));
        for (int f = 0; f < kFields; ++f) {
            CString text;
            dialog.GetDlgItemText(static_cast<int>(kFieldIds[f]), text);
            if (text.str() != m.fields[static_cast<size_t>(f)])
                return Fail(std::string(kFieldNames[f]) + " shows \"" + text.str() + "\", expected \"" + m.fields[static_cast<size_t>(f)] + "\"");
        }
        struct Control {
            UINT id;
            bool enabled;
        };
        for (const Control& c : {Control{kList, m.listEnabled}, Control{kNew, m.newEnabled}, Control{kDuplicate, m.listButtons},
                                 Control{kDelete, m.listButtons}, Control{kNext, m.nextEnabled}})
            if (static_cast<bool>(dialog.GetDlgItem(static_cast<int>(c.id))->IsWindowEnabled()) != c.enabled)
                return Fail("control " + std::to_string(c.id) + (c.enabled ? " is disabled" : " is enabled"));
        CString next;
        dialog.GetDlgItemText(kNext, next);
        if ((next == SAVE_CAPTION) != m.nextSave) return Fail("Next reads \"" + next.str() + "\"");
        QWidget* focus = QApplication::focusWidget();
        while (focus && focus->objectName().isEmpty()) focus = focus->parentWidget();
        const UINT focused = focus ? focus->objectName().toUInt() : 0;
        if (focused != kFocusIds[m.focus])
            return Fail("control " + std::to_string(focused) + " has the focus, expected " + std::to_string(kFocusIds[m.focus]));
        CheckTable();
    }

    void CheckTable()
    {
        const std::vector<std::string> stored = Compared(StoredPeople(m_folder.File("Tavolen3Data.mdb")));
        if (stored != Compared(m_model.table))
            Fail("the table holds " + Joined(stored) + ", expected " + Joined(Compared(m_model.table)));
    }

    Model m_model;

public:
    // --- Sequences ---
    static std::vector<Step> MakeSteps(unsigned seed, int count)
    {
        return tav::test::SeededSteps(seed, count, [](std::mt19937& random) {
            Step s{Step::Type};
            s.choice = static_cast<int>(random() % 1000);
            s.answer = random() % 2 == 0;
            s.mode = random() % 10 < 3 ? 0 : 1;
            const int roll = static_cast<int>(random() % 100);
            if (random() % 10 == 0) {
                s.kind = random() % 3 == 0 ? Step::DeleteByKeys : Step::Alt;
            } else if (roll < 16) {
                s.kind = Step::Choose;
            } else if (roll < 24) {
                s.kind = Step::Arrow;
            } else if (roll < 62) {
                const int field = static_cast<int>(random() % 100);
                s.field = field < 35 ? Last : field < 60 ? First : field < 85 ? Id : Company;
            } else if (roll < 68) {
                s.kind = Step::New;
            } else if (roll < 72) {
                s.kind = Step::Duplicate;
            } else if (roll < 84) {
                s.kind = Step::Save;
            } else if (roll < 92) {
                s.kind = Step::Delete;
            } else if (roll < 98) {
                s.kind = Step::Exit;
            } else {
                s.kind = Step::Escape;
            }
            return s;
        });
    }

    // The people a seed starts with: none, two (soon all deleted) or ten.
    static size_t PeopleOf(unsigned seed)
    {
        const size_t counts[] = {0, 2, std::size(kSeeded), std::size(kSeeded)};
        return counts[seed % std::size(counts)];
    }

    void RunSeeds(unsigned firstSeed, int seeds, int count)
    {
        dialog_model::RunSeeds(
            firstSeed, seeds, count, MakeSteps, [this](const std::vector<Step>& steps, unsigned seed) { return RunSteps(steps, PeopleOf(seed)); },
            [](unsigned seed) { return "seed " + std::to_string(seed) + " (" + std::to_string(PeopleOf(seed)) + " people)"; });
    }
};

}  // namespace

// A few hundred steps from an empty table, from two people and from ten.
TEST_F(PeopleModelTest, TheEditor) { RunSeeds(100, 8, 200); }
TEST_F(PeopleModelTest, TheEditorMoreSeeds) { RunSeeds(200, 8, 200); }

// Long sequences: the table grows and shrinks many times, the dialog is opened again and again.
TEST_F(PeopleModelTest, LongSequences) { RunSeeds(300, 4, 800); }

// Sequences that longer runs found failing, kept as they were shrunk.
TEST_F(PeopleModelTest, SequencesOnceFound)
{
    const auto step = [](Step::Kind kind, int field = 0, int choice = 0, bool answer = true) {
        Step s{kind};
        s.field = field;
        s.choice = choice;
        s.answer = answer;
        return s;
    };
    const struct {
        size_t people;
        std::vector<Step> steps;
    } cases[] = {
        // A person saved (which writes the custom labels too), then a name typed again as it is stored and
        // Save: the row held the record already, and the save was taken for a refused one (the list and
        // Save disabled, without a message).
        {std::size(kSeeded), {step(Step::Type, Last), step(Step::Save), step(Step::Type, Last), step(Step::Save)}},
        {2, {step(Step::Type, Company, 1), step(Step::Save), step(Step::Type, First), step(Step::Type, Id), step(Step::Save)}},
        // The person being edited chosen again in the list and the edit kept (No): the save renamed the
        // person, then the old entry was looked for ("person not found in database") and the fields
        // showed a person no longer stored beside another's entry.
        {std::size(kSeeded), {step(Step::Type, Last, 1), step(Step::Choose, 0, 0, false)}},
        // Through the display server, where boxes are windows:
        // - a name typed into an empty table, then New kept with No: two boxes one after the other
        //   ("Discard Changes?", the required fields); after the second the dialog had lost the focus;
        {0, {step(Step::Type, Last), step(Step::New, 0, 0, false)}},
        // - a click into Last Name while First Name is left blank: the box of First Name took the focus
        //   from Last Name before it had it, and Last Name was told it lost it ("Last Name cannot be blank");
        {0, {step(Step::Type, Id, 7, false), step(Step::Type, First, 10), step(Step::Type, Last, 22, false)}},
        // - a comma typed into a new name: its box takes the focus from the field (a new entry starts);
        {0, {step(Step::Type, Last, 16)}},
        // - a name typed, then Escape: "Discard Changes?" takes the focus from the field;
        {0, {step(Step::Type, Last, 13), step(Step::Escape)}},
        // - a click on Exit taken by the box of a blank name: the button stayed pressed (the click that
        //   answered the box let it through) and took the next Escape;
        {std::size(kSeeded), {step(Step::New, 0, 0, false), step(Step::Type, Last, 22, false), step(Step::Exit), step(Step::Escape)}},
        // - a blank name kept with No at Escape: after "Discard Changes?" the field has the focus again
        //   before the next box, which takes it once more.
        {std::size(kSeeded), {step(Step::Type, Last, 22, false), step(Step::Escape, 0, 0, false)}},
        // - Delete by its letter, answered Yes by a key and a click on New in the same go, of a person
        //   whose key was changed: the row is not found, and that box takes the click queued behind the keys.
        {2, {step(Step::Type, First, 10, false), step(Step::Save, 0, 0, false), step(Step::Choose, 0, 53, false), step(Step::DeleteByKeys)}},
        {2, {step(Step::Choose, 0, 1), step(Step::DeleteByKeys)}},
    };
    for (const auto& c : cases)
        if (const std::optional<Failure> failure = RunSteps(c.steps, c.people)) ADD_FAILURE() << failure->what << failure->steps;
}
