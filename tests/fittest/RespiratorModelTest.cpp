// The Respirator table editor and the fit-test wizard's respirator step (one dialog in two roles),
// driven by seeded random sequences of a user's clicks and keys and checked against a model after every
// step: the Respirat table (read with sqlite3), the list, the fields, whether Save (Next in the wizard),
// New and the list can be used, and the message boxes each step brings with the answer it gives. In the
// wizard Next with nothing to save goes on to the next step (past the N95 warning, ignored, that a
// respirator of the N95 class brings while the instrument's accessory is off) and Back to the person
// step. Once the dialog closes, the step it went to and the keys of [FitTestResp] it wrote must equal
// the model's, and the next step opens it again on what was saved, in that step's role.
//
// The descriptions collide: the automatic description of typed fields equals a stored one, a stored
// description was typed by hand, a required field is left empty, the last respirator is deleted.
//
// A failure prints its seed and the shortest list of steps that still fails. The environment
// variable TAVOLEN_MODEL_RUNS=<seeds>x<steps> runs more and longer sequences (for long local runs).
#include <sqlite3.h>

#include <QComboBox>
#include <algorithm>
#include <array>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fittest/SelectRespiratorDlg.h"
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
    kDialog = 16, kList = 199, kManufacturer = 204, kModel = 207, kStyle = 210, kPassLevel = 223, kApproval = 219,
    kDescription = 215, kClass = 191, kNew = 182, kDelete = 488, kBack = 172, kNext = 177, kExit = 1123,
    kWarning = 43, kIgnore = 1123,
};

enum Field { Manufacturer, ModelNo, Style, PassLevel, Approval, kFields };
const UINT kFieldIds[kFields] = {kManufacturer, kModel, kStyle, kPassLevel, kApproval};
const char* const kFieldNames[kFields] = {"Manufacturer", "Model", "Style", "Pass Level", "Approval"};
const std::vector<std::string> kValues[kFields] = {
    {"ACME", "3M", ""}, {"X1", "6000"}, {"HALF", "FULL"}, {"100", "500", ""}, {"TC-84A", ""},
};

struct Resp {
    std::string desc;
    std::array<std::string, kFields> field;
    bool cls = false;
};

// The respirators stored when a run begins: one with a description typed by hand, one whose automatic
// description the pool's texts build again.
const Resp kSeeded[] = {
    {"3M 6000 HALF [100]", {"3M", "6000", "HALF", "100", ""}, false},
    {"ACME X1 FULL [500]", {"ACME", "X1", "FULL", "500", "TC-84A"}, false},
    {"HAND WRITTEN", {"ACME", "6000", "HALF", "100", ""}, true},
};

std::string AutoDescription(const std::array<std::string, kFields>& f)
{
    return f[Manufacturer] + " " + f[ModelNo] + " " + f[Style] + " [" + f[PassLevel] + "]";
}

std::string Show(const Resp& r)
{
    std::string out = r.desc;
    for (const std::string& f : r.field) out += "|" + f;
    return out + "|" + (r.cls ? "Y" : "N");
}

const char kDiscard[] = "Discard Changes?";
const char kConfirmDelete[] = "Please Confirm to delete this record";
const char kRequired[] = "Manufacturer, Model, Style and Fit Factor Pass Level are required fields";
const char kDuplicate[] = "is identical to a respirator that is already in the database.";
const char kNotFound[] = "Respirator not found in database.";
const char kNameNotFound[] = "Respirator name not found";

struct Step {
    enum Kind {
        Choose, Type, Class, New, Cancel, Delete, Save, Exit,
        Alt,           // Alt with a letter: of a button enabled or disabled, of a hidden one, or of nothing
        DeleteByKeys,  // Alt+D answered by its letter, then a click on New in the same go
    } kind;
    int field = 0;
    int choice = 0;
    bool answer = true;
    int mode = 1;  // the dialog's role when this step opens it again (0: the wizard's step)
};

// The letters an Alt step types: New, Delete, Exit, the hidden Duplicate and Search, and none.
const char kAltLetters[] = "NDEUSZ";
char AltLetter(const Step& s) { return kAltLetters[s.choice % (std::size(kAltLetters) - 1)]; }

std::string Describe(const Step& s)
{
    std::ostringstream out;
    switch (s.kind) {
    case Step::Choose: out << "choose entry " << s.choice << " of the list"; break;
    case Step::Type:
        out << "type \"" << kValues[s.field][static_cast<size_t>(s.choice) % kValues[s.field].size()] << "\" into "
            << kFieldNames[s.field];
        break;
    case Step::Class: out << "click the N95 class box"; break;
    case Step::New: out << "New"; break;
    case Step::Cancel: out << "Cancel (Back)"; break;
    case Step::Delete: out << "Delete"; break;
    case Step::Save: out << "Save (Next)"; break;
    case Step::Exit: out << "Exit"; break;
    case Step::Alt: out << "Alt+" << AltLetter(s); break;
    case Step::DeleteByKeys: out << "Alt+D, " << (s.answer ? "y" : "n") << " and a click on New at once"; break;
    }
    out << " (" << (s.answer ? "Yes" : "No") << ", mode " << s.mode << ")";
    return out.str();
}

class Model {
public:
    std::vector<Resp> table;
    std::string iniDesc;
    bool open = false;
    int mode = 1;
    EWizardStep next = EWizardStep::End;  // where the closed dialog went
    bool warning = false;                 // the step brings the N95 warning

    std::array<std::string, kFields> field;
    std::string desc;
    bool cls = false;
    Resp held;            // the stored row the dialog holds
    Resp resp;            // the record Delete and the saves work on
    std::string selected;
    int sel = -1;
    bool changed = false, isNew = false;
    bool saveEnabled = false, listButtons = false, deleteEnabled = false, newEnabled = true, cancelShown = false;

    std::vector<Box> boxes;
    bool answer = true;

    std::vector<std::string> Entries() const
    {
        std::vector<std::string> entries;
        for (const Resp& r : table) entries.push_back(r.desc);
        std::sort(entries.begin(), entries.end());
        return entries;
    }

    void Open(int withMode)
    {
        open = true;
        mode = withMode;
        next = EWizardStep::End;
        changed = isNew = false;
        held = Resp();
        resp = Resp();
        ShowResp(held);
        saveEnabled = false;
        cancelShown = mode == 0;
        if (table.empty()) {
            sel = -1;
            listButtons = deleteEnabled = false;
            newEnabled = true;
            return;
        }
        const std::optional<Resp> found = Find(iniDesc);
        if (found) held = *found;
        SelectOrFirst(held.desc);
        ResetButtons();
        SelectionChanged();
    }

    bool Apply(const Step& s)
    {
        answer = s.answer;
        warning = false;
        switch (s.kind) {
        case Step::Choose:
            if (!listButtons || table.empty()) return false;
            sel = s.choice % static_cast<int>(table.size());
            if (DiscardOrSave())
                SelectionChanged();
            else
                SelectOrFirst(selected);
            break;
        case Step::Type: {
            const std::string& value = kValues[s.field][static_cast<size_t>(s.choice) % kValues[s.field].size()];
            if (value.empty() && field[s.field].empty()) break;
            field[s.field] = value;
            FieldChanged();
            break;
        }
        case Step::Class:
            cls = !cls;
            FieldChanged();
            break;
        case Step::New:
            if (!newEnabled) return false;
            New();
            break;
        case Step::Cancel:
            if (!cancelShown) return false;
            if (isNew) {
                ResetButtons();
                resp = held;
                changed = false;
            } else if (DiscardOrSave()) {
                Close(EWizardStep::Person);
            }
            break;
        case Step::Delete:
            if (!deleteEnabled) return false;
            Delete();
            break;
        case Step::Save:
            if (!saveEnabled) return false;
            if (SaveHandling() != Unchanged) break;
            if (mode == 1) {
                saveEnabled = false;
                break;
            }
            warning = resp.cls;
            Close(EWizardStep::ProtocolInfo);
            break;
        case Step::Exit: Exit(); break;
        case Step::Alt:
            // A button's letter clicks it at once; a hidden or disabled one's names nothing.
            if (AltLetter(s) == 'N' && newEnabled) New();
            if (AltLetter(s) == 'D' && deleteEnabled) Delete();
            if (AltLetter(s) == 'E') Exit();
            break;
        case Step::DeleteByKeys: {
            if (!deleteEnabled) return false;  // the hands see Delete disabled and type nothing
            const size_t before = boxes.size();
            Delete();
            boxes[before].byKeys = true;
            // The click queued behind the keys is lost to a box that follows the answered one.
            if (newEnabled && !(keysQueued && boxes.size() > before + 1)) New();
            break;
        }
        }
        return true;
    }
    bool keysQueued = false;  // the hands type ahead: a click after keys is queued behind them

private:
    enum Saved { Failed, Done, Unchanged };

    std::optional<Resp> Find(const std::string& description) const
    {
        for (const Resp& r : table)
            if (!description.empty() && r.desc == description) return r;
        return std::nullopt;
    }
    void SelectOrFirst(const std::string& entry)
    {
        const std::vector<std::string> entries = Entries();
        const auto at = std::find(entries.begin(), entries.end(), entry);
        sel = entries.empty() ? -1 : at == entries.end() || entry.empty() ? 0 : static_cast<int>(at - entries.begin());
    }
    std::string SelectedText() const { return sel >= 0 ? Entries()[static_cast<size_t>(sel)] : std::string(); }
    void ShowResp(const Resp& r)
    {
        field = r.field;
        desc = r.desc;
        cls = r.cls;
    }
    Resp FromFields() const { return {desc, field, cls}; }
    void ResetButtons()
    {
        ShowResp(held);
        listButtons = deleteEnabled = !table.empty();
        newEnabled = true;
        isNew = false;
        cancelShown = mode == 0;
        saveEnabled = mode == 0 && !table.empty();
    }
    void Close(EWizardStep step)
    {
        open = false;
        next = step;
    }
    void SelectionChanged()
    {
        selected = SelectedText();
        SelectOrFirst(selected);
        if (const std::optional<Resp> found = Find(selected)) held = *found;
        else held = Resp{selected, resp.field, resp.cls};
        ShowResp(held);
        changed = false;
        ResetButtons();
        resp = FromFields();
    }
    bool DiscardOrSave()
    {
        if (!changed) return true;
        resp = FromFields();
        boxes.push_back({kDiscard, answer ? IDYES : IDNO});
        return answer || SaveHandling() != Failed;
    }
    void FieldChanged()
    {
        changed = true;
        saveEnabled = true;
        desc = AutoDescription(field);
        if (table.empty()) isNew = true;
    }
    void New()
    {
        resp = FromFields();
        isNew = true;
        field = {};
        desc.clear();
        cls = false;
        listButtons = deleteEnabled = newEnabled = false;
        cancelShown = true;
    }
    void Delete()
    {
        boxes.push_back({kConfirmDelete, answer ? IDYES : IDNO});
        if (!answer) return;
        const int index = sel;
        const auto row = std::find_if(table.begin(), table.end(), [&](const Resp& r) { return r.desc == resp.desc; });
        if (row != table.end())
            table.erase(row);
        else
            boxes.push_back({kNameNotFound, IDOK});
        changed = false;
        if (table.empty()) {
            held = Resp();
            ShowResp(held);
            sel = -1;
            deleteEnabled = false;
            return;
        }
        ResetButtons();
        sel = std::clamp(index, 0, static_cast<int>(table.size()) - 1);
        SelectionChanged();
    }
    Saved SaveHandling()
    {
        resp = FromFields();
        if (resp.field[Manufacturer].empty() || resp.field[ModelNo].empty() || resp.field[Style].empty() ||
            resp.field[PassLevel].empty()) {
            boxes.push_back({kRequired, IDOK});
            resp = held;
            return Failed;
        }
        const bool wasChanged = changed;
        if (!Write(wasChanged)) {
            resp = held;
            return Failed;
        }
        held = resp;
        changed = false;
        SelectOrFirst(resp.desc);
        SelectionChanged();
        iniDesc = resp.desc;
        ResetButtons();
        return wasChanged ? Done : Unchanged;
    }
    bool Write(bool wasChanged)
    {
        if (isNew) {
            if (Find(resp.desc)) {
                boxes.push_back({kDuplicate, IDOK});
                return false;
            }
            table.push_back(resp);
            return true;
        }
        if (!wasChanged) return true;
        if (resp.desc != selected && Find(resp.desc)) {
            boxes.push_back({kDuplicate, IDOK});
            return false;
        }
        const auto row = std::find_if(table.begin(), table.end(), [&](const Resp& r) { return r.desc == selected; });
        if (row == table.end()) {
            boxes.push_back({kNotFound, IDOK});
            return false;
        }
        *row = resp;
        return true;
    }
    void Exit()
    {
        if (changed) {
            boxes.push_back({kDiscard, answer ? IDYES : IDNO});
            if (answer)
                iniDesc = SelectedText();
            else if (SaveHandling() == Failed)
                return;
        }
        if (isNew) {
            ResetButtons();
            resp = held;
            changed = false;
            return;
        }
        Close(EWizardStep::End);
    }
};

std::vector<Resp> StoredRows(const std::string& path)
{
    std::vector<Resp> rows;
    for (const std::vector<std::string>& r :
         dialog_model::SelectedRows(path, "SELECT DESCRIPT, MANUFACTUR, MODEL, MASKSTYLE, FFPASSLEV, APPROVAL, CLASS FROM Respirat"))
        rows.push_back({r[0], {r[1], r[2], r[3], r[4], r[5]}, r[6] == "Y"});
    return rows;
}

std::vector<std::string> Compared(const std::vector<Resp>& rows)
{
    std::vector<std::string> shown;
    for (const Resp& r : rows) shown.push_back(Show(r));
    std::sort(shown.begin(), shown.end());
    return shown;
}

class RespiratorModelTest : public FitTestFixture, protected dialog_model::StepRun<Step> {
protected:
    std::optional<Failure> RunSteps(const std::vector<Step>& steps, size_t rows)
    {
        return RunAll(steps, [this, rows] { Reset(rows); }, [this, &steps] { RunDialog(steps[m_index].mode); });
    }

private:
    void Reset(size_t rows)
    {
        m_host.CloseDatabase();
        const std::string path = m_folder.File("Tavolen3Data.mdb");
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_busy_timeout(db, 5000);
        sqlite3_exec(db, "DELETE FROM Respirat", nullptr, nullptr, nullptr);
        m_model = Model();
        m_model.keysQueued = tav::testing::DisplayHandsTypeAhead();
        m_model.table.assign(std::begin(kSeeded), std::begin(kSeeded) + static_cast<long>(rows));
        for (const Resp& r : m_model.table) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db,
                               "INSERT INTO Respirat (DESCRIPT, MANUFACTUR, MODEL, MASKSTYLE, FFPASSLEV, APPROVAL, CLASS) "
                               "VALUES (?, ?, ?, ?, ?, NULLIF(?, ''), ?)",
                               -1, &st, nullptr);
            int i = 0;
            for (const std::string* text : {&r.desc, &r.field[Manufacturer], &r.field[ModelNo], &r.field[Style], &r.field[PassLevel],
                                            &r.field[Approval]})
                sqlite3_bind_text(st, ++i, text->c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, ++i, r.cls ? "Y" : "N", -1, SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        WritePrivateProfileString("FitTestResp", nullptr, nullptr, m_host.m_iniPath);
        m_host.m_respirator = TY_RESPIRATOR();
        // The wizard's step needs an instrument: the simulator's 6415, its N95 accessory off.
        if (!m_sim) StartInstrument().SetAccessory(false);
    }

    void RunDialog(int mode)
    {
        m_host.m_nMode = mode;
        m_model.Open(mode);
        tav::testing::UiDriver driver;
        CSelectRespiratorDlg dialog;
        if (!RunModalSteps(
                dialog, driver, kDialog, m_model.open, [&] { Check(dialog); }, [&](const Step& step) { Act(dialog, driver, step); },
                Step{Step::Exit}))
            return;
        if (dialog.GetNextStep() != m_model.next) Fail("the dialog went to another step");
        CheckTable();
        if (Ini("FitTestResp", "DESCRIPT") != m_model.iniDesc)
            Fail("the INI remembers \"" + Ini("FitTestResp", "DESCRIPT") + "\", expected \"" + m_model.iniDesc + "\"");
    }

    void Act(CDialog& dialog, tav::testing::UiDriver& driver, const Step& step)
    {
        m_model.boxes.clear();
        const bool possible = m_model.Apply(step);
        Answer(driver, m_model.boxes);
        bool warned = false;
        if (m_model.warning)
            driver.OnDialog(kWarning).WaitUntil(tav::test::kStateLimitMs, [&warned] { return warned = true; }).Click(kIgnore);
        const size_t before = driver.Messages().size();
        if (!Gave(possible, [&] { return possible || step.kind != Step::DeleteByKeys ? Give(dialog, step) : "Delete is disabled"; })) return;
        if (warned != m_model.warning) return Fail(warned ? "the N95 warning came" : "the N95 warning did not come");
        if (!ShowedBoxes(driver, before, m_model.boxes)) return;
        if (m_model.open) Check(dialog);
    }

    std::string Give(CDialog& dialog, const Step& step)
    {
        auto control = [&dialog](UINT id) { return dialog.GetDlgItem(static_cast<int>(id))->m_hWnd; };
        switch (step.kind) {
        case Step::Choose: {
            const int count = static_cast<CComboBox*>(dialog.GetDlgItem(kList))->GetCount();
            return tav::testing::ClickEntry(control(kList), count ? step.choice % count : 0);
        }
        case Step::Type: {
            const std::string& value = kValues[step.field][static_cast<size_t>(step.choice) % kValues[step.field].size()];
            return tav::testing::TypeInto(control(kFieldIds[step.field]), value.c_str());
        }
        case Step::Class: return tav::testing::ClickControl(control(kClass));
        case Step::New: return tav::testing::ClickControl(control(kNew));
        case Step::Cancel: return tav::testing::ClickControl(control(kBack));
        case Step::Delete: return tav::testing::ClickControl(control(kDelete));
        case Step::Save: return tav::testing::ClickControl(control(kNext));
        case Step::Exit: return tav::testing::ClickControl(control(kExit));
        case Step::Alt: {
            std::string error;
            return tav::testing::TypeKeys(CString("{Alt+") + AltLetter(step) + "}", error) ? std::string() : error;
        }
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
        auto* list = static_cast<CComboBox*>(dialog.GetDlgItem(kList));
        std::vector<std::string> entries;
        for (int i = 0; i < list->GetCount(); ++i) {
            CString entry;
            list->GetLBText(i, entry);
            entries.push_back(entry.str());
        }
        if (entries != m.Entries()) return Fail("the list holds " + Joined(entries) + ", expected " + Joined(m.Entries()));
        if (list->GetCurSel() != m.sel)
            return Fail("entry " + std::to_string(list->GetCurSel()) + " is selected, expected " + std::to_string(m.sel));
        CString text;
        for (int f = 0; f < kFields; ++f) {
            dialog.GetDlgItemText(static_cast<int>(kFieldIds[f]), text);
            if (text.str() != m.field[static_cast<size_t>(f)])
                return Fail(std::string(kFieldNames[f]) + " shows \"" + text.str() + "\", expected \"" + m.field[static_cast<size_t>(f)] + "\"");
        }
        dialog.GetDlgItemText(kDescription, text);
        if (text.str() != m.desc) return Fail("Description shows \"" + text.str() + "\", expected \"" + m.desc + "\"");
        if ((static_cast<CButton*>(dialog.GetDlgItem(kClass))->GetCheck() == BST_CHECKED) != m.cls) return Fail("the class box differs");
        struct Control {
            UINT id;
            bool enabled;
        };
        for (const Control& c : {Control{kNew, m.newEnabled}, Control{kDelete, m.deleteEnabled}, Control{kNext, m.saveEnabled}})
            if (static_cast<bool>(dialog.GetDlgItem(static_cast<int>(c.id))->IsWindowEnabled()) != c.enabled)
                return Fail("control " + std::to_string(c.id) + (c.enabled ? " is disabled" : " is enabled"));
        CheckTable();
    }

    void CheckTable()
    {
        const std::vector<std::string> stored = Compared(StoredRows(m_folder.File("Tavolen3Data.mdb")));
        if (stored != Compared(m_model.table))
            Fail("the table holds " + Joined(stored) + ", expected " + Joined(Compared(m_model.table)));
    }

    Model m_model;

public:
    static std::vector<Step> MakeSteps(unsigned seed, int count)
    {
        return tav::test::SeededSteps(seed, count, [](std::mt19937& random) {
            Step s{Step::Type};
            s.choice = static_cast<int>(random() % 1000);
            s.field = static_cast<int>(random() % kFields);
            s.answer = random() % 2 == 0;
            s.mode = random() % 10 < 3 ? 0 : 1;
            const int roll = static_cast<int>(random() % 100);
            s.kind = tav::test::KindOfRoll<Step::Kind>(roll, {{15, Step::Choose}, {50, Step::Type}, {55, Step::Class}, {63, Step::New},
                                                             {66, Step::Cancel}, {74, Step::Delete}, {90, Step::Save}, {100, Step::Exit}});
            if (random() % 10 == 0) s.kind = random() % 3 == 0 ? Step::DeleteByKeys : Step::Alt;
            return s;
        });
    }
    static size_t RowsOf(unsigned seed) { return seed % 3 == 0 ? 0 : std::size(kSeeded); }

    void RunSeeds(unsigned firstSeed, int seeds, int count)
    {
        dialog_model::RunSeeds(
            firstSeed, seeds, count, MakeSteps, [this](const std::vector<Step>& steps, unsigned seed) { return RunSteps(steps, RowsOf(seed)); },
            SeedText);
    }

    void Soak()
    {
        tav::test::SoakForAWhile(
            7000, 300, MakeSteps, [this](const std::vector<Step>& steps, unsigned seed) { return RunSteps(steps, RowsOf(seed)); },
            SeedText);
    }

private:
    static std::string SeedText(unsigned seed)
    {
        return "seed " + std::to_string(seed) + " (" + std::to_string(RowsOf(seed)) + " respirators)";
    }
};

}  // namespace

// A few hundred steps from an empty table and from three respirators.
TEST_F(RespiratorModelTest, TheEditor) { RunSeeds(100, 6, 150); }

// Longer sequences, through today's hands only: the table emptied and filled again many times.
TEST_F(RespiratorModelTest, LongSequences) { RunSeeds(300, 4, 500); }

// Longer runs for ten minutes; run by hand or by the CTest test test_fittest_respirator_model.soak.*
// (through the display hands, without a window manager in bursts).
TEST_F(RespiratorModelTest, DISABLED_LongerRunsForAWhile) { Soak(); }

// Sequences that the model found failing, kept as they were shrunk (from three respirators or none).
TEST_F(RespiratorModelTest, SequencesOnceFound)
{
    const auto step = [](Step::Kind kind, int field = 0, int choice = 0, bool answer = true) {
        Step s{kind};
        s.field = field;
        s.choice = choice;
        s.answer = answer;
        return s;
    };
    const struct {
        size_t rows;
        std::vector<Step> steps;
    } cases[] = {
        // A required field emptied and Save refused: the record kept the typed fields, so Delete looked
        // for their description ("Respirator name not found") instead of deleting the respirator shown.
        {std::size(kSeeded), {step(Step::Type, PassLevel, 2), step(Step::Save), step(Step::Delete)}},
        // From an empty table, New cancelled: Delete and the list were enabled, and Delete said
        // "Respirator name not found".
        {0, {step(Step::New), step(Step::Cancel), step(Step::Delete)}},
        // A field typed, New, then Exit (which keeps the dialog open while a new entry is on): the record
        // kept the typed fields, so Delete looked for their description instead of deleting the one shown.
        {std::size(kSeeded), {step(Step::Type, PassLevel, 2, false), step(Step::New), step(Step::Exit), step(Step::Delete)}},
    };
    for (const auto& [rows, steps] : cases)
        if (const std::optional<Failure> failure = RunSteps(steps, rows)) ADD_FAILURE() << failure->what << failure->steps;
}
