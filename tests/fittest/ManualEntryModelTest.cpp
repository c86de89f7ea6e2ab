// Manual entry driven by seeded random sequences of a user's keys and clicks and checked against a
// model after every step: the Fittest table (read with sqlite3), whether Accept and View Record can be
// used, and the message boxes each step brings with the answer it gives. Every test of a run is of the
// same person, respirator and minute (its key; the texts hold quotes and outer blanks), with one of
// two mask sizes: New Test and Exit end a test and the next step opens the dialog on a new one, as the
// wizard does. Each Accept after a change rewrites the test's own row, never another test of its key;
// View Record opens the stored test again, which must be the dialog's own. A second program holds the
// database file open while some of the steps are given.
//
// A failure prints its seed and the shortest list of steps that still fails. The environment
// variable TAVOLEN_MODEL_RUNS=<seeds>x<steps> runs more and longer sequences (for long local runs).
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fittest/ManualEntryDlg.h"
#include "platform/testing/UserHands.h"
#include "tests/fittest/DialogModel.h"
#include "tests/fittest/FitTestFixture.h"
#include "tests/support/WaitFor.h"

namespace {
using dialog_model::Box;
using dialog_model::Failure;

enum : UINT {
    kDialog = 44, kAccept = 1122, kNewTest = 486, kViewRecord = 512, kExit = 1123,
    kDataDialog = 45, kDataMaskSize = 145, kDataExit = 1123,
};
// The protocol's three measured exercises (its fourth is excluded).
constexpr int kMeasured = 3;
constexpr UINT kFitFactors[kMeasured] = {106, 112, 118};
const char* const kValues[] = {"100", "250", " 75 ", "'5'", "12.9", "0", ""};
const char* const kMaskSizes[] = {"S", "M"};
const char kDescription[] = "  \"M1\" R2 'HALF'  ";

const char kDiscard[] = "Discard Changes?";
const char* const kNothingNamed[] = {"{Alt+Z}", "{Alt+1}"};
const char kInvalid[] = "Invalid value for Exercise ";

struct Step {
    // By keys: an Alt+letter that names nothing, Accept's and View Record's letters (nothing while the
    // button is disabled), Exit's letter; the boxes they bring answered by keys in the same burst.
    enum Kind { Type, Accept, NewTest, ViewRecord, Exit, Hold, AltNothing, AltAccept, AltView, ExitByKeys } kind;
    int exercise = 0;
    int value = 0;
    bool answer = true;
    int maskSize = 0;  // of the test this step opens the dialog on
};

std::string Describe(const Step& s)
{
    std::ostringstream out;
    switch (s.kind) {
    case Step::Type: out << "type \"" << kValues[s.value] << "\" into exercise " << s.exercise + 1; break;
    case Step::Accept: out << "Accept"; break;
    case Step::NewTest: out << "New Test"; break;
    case Step::ViewRecord: out << "View Record, then Exit"; break;
    case Step::Exit: out << "Exit"; break;
    case Step::Hold: out << "another program opens or lets go of the file"; break;
    case Step::AltNothing: out << kNothingNamed[s.value % 2]; break;
    case Step::AltAccept: out << "{Alt+A}"; break;
    case Step::AltView: out << "{Alt+V}, then Exit"; break;
    case Step::ExitByKeys: out << "{Alt+E}"; break;
    }
    out << " (" << (s.answer ? "Yes" : "No") << ", mask size " << kMaskSizes[s.maskSize] << ")";
    return out.str();
}

// A fit factor as the dialog reads it: blanks, then a plain number; anything else is 0.
double Read(const std::string& text)
{
    size_t at = text.find_first_not_of(" \t");
    if (at == std::string::npos) return 0;
    size_t end = at;
    while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.')) ++end;
    return end == at ? 0 : std::atof(text.substr(at, end - at).c_str());
}

// A stored test as compared: mask size, description and the three fit factors as stored.
using Row = std::string;

class Model {
public:
    std::vector<Row> table;
    bool open = false;
    bool held = false;

    std::string maskSize;
    std::array<std::string, kMeasured> text;
    std::array<double, kMeasured> record{};
    int own = -1;  // the dialog's row in `table`, once Accept stored the test
    bool changed = false, acceptEnabled = false, viewEnabled = false;

    std::vector<Box> boxes;
    bool viewed = false;  // the step opened the stored test

    void Open(int size)
    {
        open = true;
        maskSize = kMaskSizes[size];
        text = {};
        record = {};
        own = -1;
        changed = acceptEnabled = viewEnabled = false;
    }

    // FALSE when the step cannot be given (its button is disabled).
    bool Apply(const Step& s)
    {
        viewed = false;
        switch (s.kind) {
        case Step::Type:
            // Typing replaces the text key by key, a change each; emptying an empty field is none.
            if (!*kValues[s.value] && text[static_cast<size_t>(s.exercise)].empty()) break;
            text[static_cast<size_t>(s.exercise)] = kValues[s.value];
            changed = acceptEnabled = true;
            viewEnabled = false;
            break;
        case Step::Accept:
            if (!acceptEnabled) return false;
            Accept();
            break;
        case Step::NewTest:
        case Step::Exit:
        case Step::ExitByKeys: End(s.answer); break;
        case Step::AltNothing: break;
        case Step::AltAccept:
            if (acceptEnabled) Accept();
            break;
        case Step::AltView:
            if (!viewEnabled) break;
            Accept();
            viewed = own >= 0;
            break;
        case Step::ViewRecord:
            if (!viewEnabled) return false;
            Accept();
            viewed = own >= 0;
            break;
        case Step::Hold: held = !held; break;
        }
        return true;
    }

private:
    bool Accept()
    {
        for (int i = 0; i < kMeasured; ++i) {
            const double value = Read(text[static_cast<size_t>(i)]);
            record[static_cast<size_t>(i)] = value;
            if (value < 1 || value > 999999) {
                boxes.push_back({kInvalid + std::to_string(i + 1), IDOK});
                return false;
            }
        }
        if (own < 0) {
            table.push_back(Stored());
            own = static_cast<int>(table.size()) - 1;
        } else if (changed) {
            table[static_cast<size_t>(own)] = Stored();
        }
        viewEnabled = true;
        changed = acceptEnabled = false;
        return true;
    }
    void End(bool discard)
    {
        if (changed) {
            boxes.push_back({kDiscard, discard ? IDYES : IDNO});
            if (!discard && !Accept()) return;
        }
        open = false;
    }

public:
    Row Stored() const
    {
        std::string row = maskSize + "|" + kDescription;
        for (double value : record) row += "|" + std::to_string(static_cast<unsigned>(value));
        return row;
    }
};

class ManualEntryModelTest : public dialog_model::FittestModelTest<FitTestFixture, Step> {
protected:
    void SetUp() override
    {
        FitTestFixture::SetUp();
        AddProtocol("THREE", 4, 3);
    }

public:
    std::optional<Failure> RunSteps(const std::vector<Step>& steps)
    {
        return RunLettingGo(steps, [this] { Reset(); }, [this, &steps] { RunDialog(steps[m_index].maskSize); });
    }

    static std::vector<Step> MakeSteps(unsigned seed, int count)
    {
        return tav::test::SeededSteps(seed, count, [](std::mt19937& random) {
            Step s{Step::Type};
            s.exercise = static_cast<int>(random() % kMeasured);
            s.value = static_cast<int>(random() % std::size(kValues));
            s.answer = random() % 2 == 0;
            s.maskSize = static_cast<int>(random() % std::size(kMaskSizes));
            const int roll = static_cast<int>(random() % 100);
            s.kind = tav::test::KindOfRoll<Step::Kind>(
                roll, {{44, Step::Type}, {60, Step::Accept}, {67, Step::NewTest}, {74, Step::ViewRecord}, {82, Step::Exit},
                       {87, Step::Hold}, {91, Step::AltNothing}, {95, Step::AltAccept}, {97, Step::AltView}, {100, Step::ExitByKeys}});
            return s;
        });
    }

private:
    void Reset()
    {
        EmptyFittest();
        m_model = Model();
    }

    void RunDialog(int maskSize)
    {
        // The wizard's test: the person, respirator and minute of every test of the run.
        m_host.m_pFitTestMgr->ClearCurrentEntry();
        TY_FITTEST& test = m_host.m_fitTest;
        test.PROTOCOL = "THREE";
        test.FFPASSLEV = 100;
        test.TESTDATE = CTime(2026, 3, 4, 0, 0, 0);
        test.TESTTIME = "09:00";
        test.DESCRIPT = kDescription;
        test.MASKSIZE = kMaskSizes[maskSize];
        test.Person.LASTNAME = "O'NEIL";
        test.Person.FIRSTNAME = " \"SEAN\" ";
        test.Person.IDNUMBER = "A1";
        m_host.m_nMode = 0;
        m_model.Open(maskSize);
        tav::testing::UiDriver driver;
        CManualEntryDlg dialog;
        if (!RunModalSteps(
                dialog, driver, kDialog, m_model.open, [&] { Check(dialog); }, [&](const Step& step) { Act(dialog, driver, step); },
                Step{Step::Exit}))
            return;
        CheckTable();
    }

    void Act(CDialog& dialog, tav::testing::UiDriver& driver, const Step& step)
    {
        m_model.boxes.clear();
        const bool possible = m_model.Apply(step);
        m_boxKeys.clear();
        if (ByKeys(step))
            m_boxKeys = AnswerByKeys(driver, m_model.boxes);
        else
            Answer(driver, m_model.boxes);
        // The stored test shown must be the dialog's own.
        bool viewed = false;
        if (m_model.viewed)
            driver.OnDialog(kDataDialog)
                .WaitUntil(tav::test::kStateLimitMs, [&viewed] { return viewed = true; })
                .Expect(kDataMaskSize, m_model.maskSize.c_str())
                .Click(kDataExit);
        const size_t before = driver.Messages().size();
        if (!Gave(possible, [&] { return Give(dialog, step); })) return;
        if (viewed != m_model.viewed) return Fail(viewed ? "the stored test was shown" : "the stored test was not shown");
        if (!ShowedBoxes(driver, before, m_model.boxes)) return;
        if (m_model.open) Check(dialog);
    }

    std::string Give(CDialog& dialog, const Step& step)
    {
        auto control = [&dialog](UINT id) { return dialog.GetDlgItem(static_cast<int>(id))->m_hWnd; };
        switch (step.kind) {
        case Step::Type: return tav::testing::TypeInto(control(kFitFactors[step.exercise]), kValues[step.value]);
        case Step::Accept: return tav::testing::ClickControl(control(kAccept));
        case Step::NewTest: return tav::testing::ClickControl(control(kNewTest));
        case Step::ViewRecord: return tav::testing::ClickControl(control(kViewRecord));
        case Step::Exit: return tav::testing::ClickControl(control(kExit));
        case Step::Hold: return ToggleHeld();
        case Step::AltNothing: return tav::test::TypedKeys(std::string(kNothingNamed[step.value % 2]));
        case Step::AltAccept: return tav::test::TypedKeys("{Alt+A}" + m_boxKeys);
        case Step::AltView: return tav::test::TypedKeys("{Alt+V}");
        case Step::ExitByKeys: return tav::test::TypedKeys("{Alt+E}" + m_boxKeys);
        }
        return "?";
    }

    void Check(CDialog& dialog)
    {
        if (!dialog.IsModalRunning()) return Fail("the dialog closed");
        struct Control {
            UINT id;
            bool enabled;
        };
        for (const Control& c : {Control{kAccept, m_model.acceptEnabled}, Control{kViewRecord, m_model.viewEnabled}})
            if (static_cast<bool>(dialog.GetDlgItem(static_cast<int>(c.id))->IsWindowEnabled()) != c.enabled)
                return Fail("control " + std::to_string(c.id) + (c.enabled ? " is disabled" : " is enabled"));
        CheckTable();
    }

    void CheckTable()
    {
        const std::vector<Row> stored =
            dialog_model::SelectedLines(Database(), "SELECT MASKSIZE, DESCRIPT, FITFACT1, FITFACT2, FITFACT3 FROM Fittest");
        if (const std::string differs = dialog_model::TableDiffers(stored, m_model.table); !differs.empty()) Fail(differs);
    }

    static bool ByKeys(const Step& step) { return step.kind >= Step::AltNothing; }
    Model m_model;
    std::string m_boxKeys;  // the keys that answer the boxes of a step given by keys
};

}  // namespace

// Sequences of tests of one key, each corrected, viewed and ended in every way.
TEST_F(ManualEntryModelTest, TestsOfOneKey)
{
    tav::test::RunModelSeeds(*this, 100, 8, 150);
}

// Sequences that the model found failing, kept as they were shrunk.
TEST_F(ManualEntryModelTest, SequencesOnceFound)
{
    const auto step = [](Step::Kind kind, int exercise = 0, int value = 0, bool answer = true, int maskSize = 0) {
        Step s{kind};
        s.exercise = exercise;
        s.value = value;
        s.answer = answer;
        s.maskSize = maskSize;
        return s;
    };
    // A second test of the key corrected by Accept again, by New Test answered No and after View
    // Record: the correction went into the first test's row.
    std::vector<Step> steps;
    for (int size = 0; size < 2; ++size) {
        for (int i = 0; i < kMeasured; ++i) steps.push_back(step(Step::Type, i, size, true, size));
        steps.push_back(step(Step::Accept, 0, 0, true, size));
        if (size == 1) {
            steps.push_back(step(Step::ViewRecord, 0, 0, true, size));
            steps.push_back(step(Step::Type, 2, 2, true, size));
            steps.push_back(step(Step::Accept, 0, 0, true, size));
            steps.push_back(step(Step::Type, 2, 4, true, size));
            steps.push_back(step(Step::NewTest, 0, 0, false, size));
        } else {
            steps.push_back(step(Step::Hold, 0, 0, true, size));
            steps.push_back(step(Step::Exit, 0, 0, true, size));
        }
    }
    if (const std::optional<Failure> failure = RunSteps(steps)) ADD_FAILURE() << failure->what << failure->steps;
}
