// Fit Test Data, the editor of the Fittest table, driven by seeded random sequences of a user's keys
// and clicks and checked against a model after every step: the Fittest table (read with sqlite3), the
// test shown, its typed fields, whether Save can be used, and the message boxes each step brings with
// the answer it gives. Two of the three stored tests share their key (person, date, respirator and
// minute; they differ in the mask size) and are listed with the same text: a correction saved on
// either goes into its own row. The texts typed hold quotes and outer blanks. Exit closes the dialog
// and the next step opens it again on the test it showed, and a second program holds the database file
// open while some of the steps are given. Search and Save share their letter, and Protocol and Print
// Report theirs: typed in the Company field, the letter moves the focus to the next of the two,
// clicking neither, and Space or Enter presses the one focused; with Save disabled Alt+S clicks Search.
//
// A failure prints its seed and the shortest list of steps that still fails. The environment
// variable TAVOLEN_MODEL_RUNS=<seeds>x<steps> runs more and longer sequences (for long local runs).
#include <algorithm>
#include <array>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fittest/FitTestDataDlg.h"
#include "platform/testing/UserHands.h"
#include "tests/fittest/DialogModel.h"
#include "tests/fittest/FitTestFixture.h"

namespace {
using dialog_model::Box;
using dialog_model::Failure;

enum : UINT { kDialog = 45, kList = 648, kMaskSize = 145, kSave = 1122, kExit = 1123 };

enum Field { Company, Note, Operator, kFields };
const UINT kFieldIds[kFields] = {119, 309, 316};
const char* const kFieldNames[kFields] = {"Company", "Note", "Operator"};
const char* const kValues[] = {"\"Q\"", "  LEAD", "O'K ", "", "ACME"};

// The stored tests, in the list's order by their text: the two of one key first.
struct StoredTest {
    std::string lastName, time, maskSize;
    std::array<std::string, kFields> field;
};
const StoredTest kSeeded[] = {
    {"O'NEIL", "10:00", "S", {"", "FIRST", ""}},
    {"O'NEIL", "10:00", "M", {"", "", "\"OP\""}},
    {"ADAMS", "09:00", "L", {" ACME", "", ""}},
};
// The list's places of each seeded test's text.
int PlaceGroup(const StoredTest& t) { return t.lastName == "ADAMS" ? 2 : 0; }

const char kDiscard[] = "Discard Changes?";
const char* const kNothingNamed[] = {"{Alt+Z}", "{Alt+1}", "{Alt+Q}"};
// Letters two buttons share, typed in the Company field, and the button they press while Save is
// enabled: Save (V), Search (S) or none. While it is disabled, Alt+S clicks Search.
const struct {
    const char* keys;
    char pressed;
} kShared[] = {{"{Alt+S}{Alt+S} ", 'V'}, {"{Alt+S}{Alt+S}{Enter}", 'V'}, {"{Alt+S}{Alt+S}{Alt+S}{Alt+S} ", 'V'},
               {"{Alt+S} ", 'S'},          {"{Alt+S}{Enter}", 'S'},        {"{Alt+P}{Alt+P}", 0},
               // From Print Report, between Search and Save:
               {"{Alt+P}{Alt+P}{Alt+S} ", 'V'}, {"{Alt+P}{Alt+P}{Alt+S}{Alt+S}{Enter}", 'S'}};
const char kSearchAtOnce[] = "{Alt+S}";

struct Step {
    // By keys: an Alt+letter that names nothing; Exit's letter, its box answered by keys in the same
    // burst; a letter two buttons share (Shared).
    enum Kind { Choose, Type, Save, Exit, Hold, AltNothing, ExitByKeys, Shared } kind;
    int place = 0;
    int field = 0;
    int value = 0;
    bool answer = true;
};

std::string Describe(const Step& s)
{
    std::ostringstream out;
    switch (s.kind) {
    case Step::Choose: out << "choose entry " << s.place << " of the list"; break;
    case Step::Type: out << "type \"" << kValues[s.value] << "\" into " << kFieldNames[s.field]; break;
    case Step::Save: out << "Save"; break;
    case Step::Exit: out << "Exit"; break;
    case Step::Hold: out << "another program opens or lets go of the file"; break;
    case Step::AltNothing: out << kNothingNamed[s.value % std::size(kNothingNamed)]; break;
    case Step::ExitByKeys: out << "{Alt+E}"; break;
    case Step::Shared: out << "click Company, " << kShared[s.value % std::size(kShared)].keys << " (Alt+S alone while Save is disabled)"; break;
    }
    out << " (" << (s.answer ? "Yes" : "No") << ")";
    return out.str();
}

std::string Upper(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Show(const StoredTest& t)
{
    std::string out = t.lastName + "|" + t.maskSize;
    for (const std::string& f : t.field) out += "|" + f;
    return out;
}

class Model {
public:
    std::vector<StoredTest> table;
    bool open = false;
    bool held = false;
    int shown = 0;    // the row shown, in `table`
    int place = 0;    // the place chosen in the list
    std::array<std::string, kFields> field;
    bool changed = false;
    std::vector<Box> boxes;
    std::string sharedKeys;  // Shared: the keys typed
    bool picker = false;     // the step opened Search's record picker (left by Cancel)

    void Open()
    {
        open = true;
        ShowRow(shown);
    }
    void ShowRow(int row)
    {
        shown = row;
        field = table[static_cast<size_t>(row)].field;
        changed = false;
    }

    // FALSE when the step cannot be given; `choosing` is set when the step chooses a place, whose
    // test the dialog then shows (the model learns which of the two alike it is).
    bool Apply(const Step& s, bool& choosing)
    {
        choosing = false;
        switch (s.kind) {
        case Step::Choose:
            place = s.place;
            if (DiscardOrSave(s.answer)) choosing = true;
            break;
        case Step::Type: {
            std::string& text = field[static_cast<size_t>(s.field)];
            if (!*kValues[s.value] && text.empty()) break;
            text = kValues[s.value];
            changed = true;
            break;
        }
        case Step::Save:
            if (!changed) return false;
            SaveFields();
            break;
        case Step::Exit:
        case Step::ExitByKeys:
            if (DiscardOrSave(s.answer)) open = false;
            break;
        case Step::AltNothing: break;
        case Step::Hold: held = !held; break;
        case Step::Shared: {
            const auto& shared = kShared[s.value % std::size(kShared)];
            const bool alike = changed || !shared.pressed;
            sharedKeys = alike ? shared.keys : kSearchAtOnce;
            const char pressed = alike ? shared.pressed : 'S';
            if (pressed == 'V') SaveFields();
            picker = pressed == 'S';
            break;
        }
        }
        return true;
    }

private:
    bool DiscardOrSave(bool discard)
    {
        if (!changed) return true;
        boxes.push_back({kDiscard, discard ? IDYES : IDNO});
        if (discard) {
            field = table[static_cast<size_t>(shown)].field;
            changed = false;
        } else {
            SaveFields();
        }
        return true;
    }
    void SaveFields()
    {
        for (int f = 0; f < kFields; ++f) table[static_cast<size_t>(shown)].field[static_cast<size_t>(f)] = Upper(field[static_cast<size_t>(f)]);
        changed = false;
    }
};

class FitTestDataModelTest : public dialog_model::FittestModelTest<FitTestFixture, Step> {
public:
    std::optional<Failure> RunSteps(const std::vector<Step>& steps)
    {
        return RunLettingGo(steps, [this] { Reset(); }, [this] { RunDialog(); });
    }

    static std::vector<Step> MakeSteps(unsigned seed, int count)
    {
        return tav::test::SeededSteps(seed, count, [](std::mt19937& random) {
            Step s{Step::Type};
            s.place = static_cast<int>(random() % std::size(kSeeded));
            s.field = static_cast<int>(random() % kFields);
            s.value = static_cast<int>(random() % std::size(kValues));
            s.answer = random() % 2 == 0;
            const int roll = static_cast<int>(random() % 100);
            s.kind = tav::test::KindOfRoll<Step::Kind>(
                roll, {{20, Step::Choose}, {54, Step::Type}, {70, Step::Save}, {82, Step::Exit}, {87, Step::Hold}, {92, Step::AltNothing},
                       {96, Step::ExitByKeys}, {100, Step::Shared}});
            return s;
        });
    }

private:
    void Reset()
    {
        EmptyFittest();
        m_model = Model();
        for (const StoredTest& t : kSeeded) {
            TY_FITTEST& test = m_host.m_fitTest;
            m_host.m_pFitTestMgr->ClearCurrentEntry();
            test.Person.LASTNAME = t.lastName.c_str();
            test.Person.FIRSTNAME = "ANN";
            test.Person.IDNUMBER = "7";
            test.TESTDATE = CTime(2026, 5, 6, 0, 0, 0);
            test.DUEDATE = CTime(2027, 5, 6, 0, 0, 0);
            test.TESTTIME = t.time.c_str();
            test.DESCRIPT = "M1 R2 HALF [100]";
            test.PROTOCOL = "OSHA 29CFR1910.134";
            test.MASKSIZE = t.maskSize.c_str();
            test.Person.COMPANY = t.field[Company].c_str();
            test.Person.PEOPNOTE = t.field[Note].c_str();
            test.OPERATOR = t.field[Operator].c_str();
            m_host.m_nMode = 1;
            if (!m_host.m_pFitTestMgr->AddNewEntry()) Fail("a test could not be stored");
            m_model.table.push_back(t);
        }
        // The dialog opens on the test last stored.
        m_model.shown = static_cast<int>(std::size(kSeeded)) - 1;
    }

    void RunDialog()
    {
        m_host.m_nMode = 1;
        m_model.Open();
        tav::testing::UiDriver driver;
        CFitTestDataDlg dialog;
        if (!RunModalSteps(
                dialog, driver, kDialog, m_model.open, [&] { Check(dialog); }, [&](const Step& step) { Act(dialog, driver, step); },
                Step{Step::Exit}))
            return;
        CheckTable();
    }

    void Act(CDialog& dialog, tav::testing::UiDriver& driver, const Step& step)
    {
        m_model.boxes.clear();
        m_model.picker = false;
        bool choosing = false;
        const bool possible = m_model.Apply(step, choosing);
        m_boxKeys.clear();
        if (step.kind == Step::ExitByKeys)
            m_boxKeys = AnswerByKeys(driver, m_model.boxes);
        else
            Answer(driver, m_model.boxes);
        if (m_model.picker) driver.OnDialog(person_step::kSearchDialog).Click(person_step::kSearchCancel);
        const size_t before = driver.Messages().size();
        if (!Gave(possible, [&] { return Give(dialog, step); }) || !ShowedBoxes(driver, before, m_model.boxes)) return;
        if (choosing) LearnShown(dialog);
        if (m_model.open) Check(dialog);
    }

    // The test the chosen place shows, found by its mask size, must be one listed with that place's text.
    void LearnShown(CDialog& dialog)
    {
        CString size;
        dialog.GetDlgItemText(kMaskSize, size);
        const auto row = std::find_if(m_model.table.begin(), m_model.table.end(), [&](const StoredTest& t) { return t.maskSize == size.str(); });
        if (row == m_model.table.end()) return Fail("the list shows a test of mask size \"" + size.str() + "\"");
        if (PlaceGroup(*row) != std::min(m_model.place, 2) / 2 * 2)
            return Fail("entry " + std::to_string(m_model.place) + " shows the test of " + row->lastName);
        m_model.ShowRow(static_cast<int>(row - m_model.table.begin()));
    }

    std::string Give(CDialog& dialog, const Step& step)
    {
        auto control = [&dialog](UINT id) { return dialog.GetDlgItem(static_cast<int>(id))->m_hWnd; };
        switch (step.kind) {
        case Step::Choose: return tav::testing::ClickEntry(control(kList), step.place);
        case Step::Type: return tav::testing::TypeInto(control(kFieldIds[step.field]), kValues[step.value]);
        case Step::Save: return tav::testing::ClickControl(control(kSave));
        case Step::Exit: return tav::testing::ClickControl(control(kExit));
        case Step::Hold: return ToggleHeld();
        case Step::AltNothing: return tav::test::TypedKeys(kNothingNamed[step.value % std::size(kNothingNamed)]);
        case Step::ExitByKeys: return tav::test::TypedKeys("{Alt+E}" + m_boxKeys);
        case Step::Shared: {
            const std::string why = tav::testing::ClickControl(control(kFieldIds[Company]));
            return why.empty() ? tav::test::TypedKeys(m_model.sharedKeys) : why;
        }
        }
        return "?";
    }

    void Check(CDialog& dialog)
    {
        if (!dialog.IsModalRunning()) return Fail("the dialog closed");
        const Model& m = m_model;
        CString text;
        dialog.GetDlgItemText(kMaskSize, text);
        const std::string& size = m.table[static_cast<size_t>(m.shown)].maskSize;
        if (text.str() != size) return Fail("the test of mask size \"" + text.str() + "\" is shown, expected \"" + size + "\"");
        for (int f = 0; f < kFields; ++f) {
            dialog.GetDlgItemText(static_cast<int>(kFieldIds[f]), text);
            if (text.str() != m.field[static_cast<size_t>(f)])
                return Fail(std::string(kFieldNames[f]) + " shows \"" + text.str() + "\", expected \"" + m.field[static_cast<size_t>(f)] + "\"");
        }
        if (static_cast<bool>(dialog.GetDlgItem(kSave)->IsWindowEnabled()) != m.changed)
            return Fail(std::string("Save is ") + (m.changed ? "disabled" : "enabled"));
        CheckTable();
    }

    void CheckTable()
    {
        std::vector<std::string> expected;
        for (const StoredTest& t : m_model.table) expected.push_back(Show(t));
        const std::vector<std::string> stored =
            dialog_model::SelectedLines(Database(), "SELECT LASTNAME, MASKSIZE, COMPANY, PEOPNOTE, OPERATOR FROM Fittest");
        if (const std::string differs = dialog_model::TableDiffers(stored, expected); !differs.empty()) Fail(differs);
    }

    Model m_model;
    std::string m_boxKeys;  // the keys that answer the box of a step given by keys
};

}  // namespace

// Corrections of the three tests, two of one key, saved, dropped and kept at the question.
TEST_F(FitTestDataModelTest, TestsOfOneKey)
{
    tav::test::RunModelSeeds(*this, 100, 8, 120);
}

// Each of the shared letters' keys, with changes typed before it and then again without.
TEST_F(FitTestDataModelTest, LettersTwoButtonsShare)
{
    std::vector<Step> steps;
    for (int keys = 0; keys < static_cast<int>(std::size(kShared)); ++keys)
        for (const Step::Kind kind : {Step::Type, Step::Shared, Step::Shared})
            steps.push_back(Step{kind, 0, keys % kFields, kind == Step::Type ? 4 - keys % 2 : keys});
    if (const std::optional<Failure> failure = RunSteps(steps)) ADD_FAILURE() << failure->what << failure->steps;
}
