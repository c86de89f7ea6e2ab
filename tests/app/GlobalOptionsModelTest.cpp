// Setup > Global Fit Test Options (the options dialog of the main frame), driven by seeded random
// sequences of a user's clicks and typing and checked against a model: the radio buttons of the three
// groups, the three check boxes, the copies, the suspect level and the four custom labels typed, Save,
// and Exit with "Discard Changes?" answered Yes or No (the dialog opened again from the menu, at times
// after the options were loaded again as at a new start, from the Custom table). A suspect
// level out of its range is told as the focus leaves its edit, and the click that took the focus is
// lost: the focus stays in the edit until its text is in range. After every step the
// dialog's buttons, boxes, texts and enabled controls, and the [FitTestOptions] keys of the main INI,
// must equal the model; each opening shows what was saved. The labels include texts with quotes at
// both ends, blanks around them, the INI file's own marks and letters outside ASCII; the Custom table
// holds two rows of one key (a copy of its row); a second program holds the database open all along.
//
// Seeds, shrinking and TAVOLEN_MODEL_RUNS as in tests/support/ModelRuns.h.
#include <sqlite3.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/FitTestOptions.h"
#include "platform/testing/UserHands.h"
#include "platform/ui/UiHooks.h"
#include "tests/instrument/FrameSimFixture.h"
#include "tests/support/HeldDatabase.h"
#include "tests/support/ModelRuns.h"
#include "tests/support/WaitFor.h"

namespace fs = std::filesystem;

namespace {

enum { kDialog = 41, kCopies = 105, kSave = 1122, kExit = 1123, kSuspectLevel = 608 };
// The three radio groups (save, print, date format), three buttons each.
constexpr UINT kRadios[3][3] = {{596, 597, 598}, {599, 600, 601}, {603, 604, 605}};
const char* const kRadioKeys[3] = {"TY_SAVE_OPTIONS", "TY_PRINT_OPTIONS", "TY_DATE_FORMAT"};
// The check boxes: failed overall, signature lines, suspect warning.
constexpr UINT kChecks[3] = {607, 594, 595};
const char* const kCheckKeys[3] = {"FTO_ATERM_FAILOVRL", "FTO_SIGN_LINES", "FTO_SUSPECT_FF"};
constexpr UINT kLabels[4] = {649, 114, 120, 126};
const char* const kLabelTexts[] = {"BADGE", "DEPT", "ABCDEFGHIJ", "ABCDEFGHIJK", "Site 2", "\"Q\"", " SP ", "'SQ'",
                                   "  LEAD", "A;B=C#D", "\xC3\x84RZTE \xC3\x96"};
const char* const kCopiesTexts[] = {"2", "9", "1"};
const char* const kSuspectTexts[] = {"50000", "10000", "1000000", "100000", "5000", "2000000", "-1", "abc"};
constexpr int kSuspectInRange = 3;
constexpr unsigned long kLowestLevel = 10000, kHighestLevel = 1000000;
const char* const kRangeMessage = "Valid Range is 10000 to 1000000";

bool InRange(const std::string& level)
{
    const unsigned long value = std::strtoul(level.c_str(), nullptr, 10);
    return value >= kLowestLevel && value <= kHighestLevel;
}
// The level a save keeps: one above the range (as a 32-bit unsigned number) becomes the default.
std::string SavedLevel(const std::string& level)
{
    const auto value = static_cast<unsigned>(std::strtoul(level.c_str(), nullptr, 10));
    return std::to_string(value > kHighestLevel ? 100000u : value);
}

struct Step {
    // AltNothing: an Alt+letter that names nothing, typed where the focus is.
    enum Kind { Radio, Check, Label, Copies, Suspect, Save, Exit, AltNothing } kind;
    int group = 0;  // the radio group, the check box, the label
    int choice = 0;
    bool answer = true;  // Yes or No to "Discard Changes?"
    bool reload = false;  // Exit: the options loaded again, as at a new start
};

const char* const kNothingNamed[] = {"{Alt+Z}", "{Alt+1}", "{Alt+Q}"};

std::string Describe(const Step& s)
{
    std::ostringstream out;
    switch (s.kind) {
    case Step::Radio: out << "click radio button " << kRadios[s.group][s.choice]; break;
    case Step::Check: out << "click check box " << kChecks[s.group]; break;
    case Step::Label: out << "type \"" << kLabelTexts[s.choice] << "\" into Custom" << s.group + 1; break;
    case Step::Copies: out << "type \"" << kCopiesTexts[s.choice] << "\" into Copies"; break;
    case Step::Suspect: out << "type \"" << kSuspectTexts[s.choice] << "\" into the suspect level"; break;
    case Step::Save: out << "Save"; break;
    case Step::AltNothing: out << kNothingNamed[s.choice % std::size(kNothingNamed)]; break;
    case Step::Exit:
        out << "Exit (" << (s.answer ? "Yes" : "No") << " to \"Discard Changes?\"), " << (s.reload ? "load the options again as a new start does, " : "")
            << "and open it again";
        break;
    }
    return out.str();
}

struct Options {
    std::array<int, 3> radios{1, 2, 0};  // save passed tests only, never print, month first
    std::array<int, 3> checks{0, 1, 0};  // no early end, signature lines, no warning
    std::array<std::string, 4> labels{"CUSTOM1", "CUSTOM2", "CUSTOM3", "CUSTOM4"};
    std::string copies = "1";
    std::string suspect = "100000";
};

struct Model {
    Options saved, shown;
    bool open = false;
    bool modified = false;
    bool askDiscard = false;
    bool inSuspect = false;  // the focus is in the suspect level's edit
    bool lost = false;       // the step's click only took the focus from an out-of-range level

    bool Trapped() const { return inSuspect && !InRange(shown.suspect); }

    // False when the step's control cannot be used.
    bool Apply(const Step& s)
    {
        askDiscard = false;
        lost = false;
        // A disabled control takes no click.
        // An Alt+letter that names nothing leaves the focus, and the dialog, as they were.
        if (s.kind == Step::AltNothing) return true;
        lost = Trapped() && s.kind != Step::Suspect && (s.kind != Step::Copies || shown.radios[1] != 2);
        if (Trapped() && s.kind != Step::Suspect) return lost;
        inSuspect = s.kind == Step::Suspect && shown.checks[2];
        switch (s.kind) {
        case Step::AltNothing: break;
        case Step::Radio: shown.radios[s.group] = s.choice; break;
        case Step::Check: shown.checks[s.group] = !shown.checks[s.group]; break;
        case Step::Label: shown.labels[s.group] = std::string(kLabelTexts[s.choice]).substr(0, 10); break;
        case Step::Copies:
            if (shown.radios[1] == 2) return false;
            shown.copies = kCopiesTexts[s.choice];
            break;
        case Step::Suspect:
            if (!shown.checks[2]) return false;
            shown.suspect = std::string(kSuspectTexts[s.choice]).substr(0, 7);
            break;
        case Step::Save:
            if (!modified) return false;
            Save();
            return true;
        case Step::Exit:
            askDiscard = modified;
            if (modified && !s.answer) Save();
            open = false;
            // A new start takes the labels from the Custom table, which keeps them in upper case.
            if (s.reload)
                for (std::string& label : saved.labels)
                    for (char& c : label) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return true;
        }
        modified = true;
        return true;
    }
    void Save()
    {
        saved = shown;
        saved.suspect = SavedLevel(shown.suspect);
        modified = false;
    }
    void Open()
    {
        shown = saved;
        modified = false;
        open = true;
        inSuspect = false;
    }
};

using tav::test::ModelFailure;

class GlobalOptionsModel : public FrameSimFixture {
protected:
    void SetUp() override
    {
        FrameSimFixture::SetUp();
        fs::copy_file(fs::path(TAVOLEN_SOURCE_DIR) / "share" / "Tavolen3Data.mdb", m_dir / "Tavolen3Data.mdb");
        CustomTable("INSERT INTO Custom SELECT * FROM Custom");
        ASSERT_EQ(CustomTable("SELECT COUNT(*) FROM Custom"), "2\n");
        m_held = std::make_unique<tav::test::DatabaseHeldByAnotherProgram>((m_dir / "Tavolen3Data.mdb").string());
        ASSERT_TRUE(m_held->Holds());
        ASSERT_EQ(m_frame->SetActiveDatabase((m_dir / "Tavolen3Data.mdb").c_str()), 1);
        m_frame->CreateDataObjects();
        m_frame->ShowWindow(SW_SHOWMAXIMIZED);
    }
    void TearDown() override
    {
        m_held.reset();
        FrameSimFixture::TearDown();
    }

public:
    std::optional<ModelFailure> RunSteps(const std::vector<Step>& steps)
    {
        WritePrivateProfileString("FitTestOptions", nullptr, nullptr, m_ini);
        m_frame->CloseDatabase();
        CustomTable("UPDATE Custom SET CUSTOM1LABEL = 'CUSTOM1', CUSTOM2LABEL = 'CUSTOM2', CUSTOM3LABEL = 'CUSTOM3', "
                    "CUSTOM4LABEL = 'CUSTOM4'");
        m_frame->CreateDataObjects();  // the options as a fresh INI and Custom table give them
        m_model = Model();
        m_steps = &steps;
        m_index = 0;
        m_failure.reset();
        const tav::test::DriverFailuresGoTo failures([this](const std::string& message) { Fail(message); });
        while (!m_failure && m_index < steps.size()) {
            tav::testing::UiDriver driver;
            m_driver = &driver;
            m_model.Open();
            driver.OnDialog(kDialog).WaitUntil(tav::test::kStateLimitMs, [this] {
                RunDialog();
                return true;
            });
            Command(ID_SETUP_GLOBAL_OPTIONS);
            tav::ui::PumpPendingEvents();
            if (!m_failure && m_model.open) Fail("the dialog did not open");
            if (!m_failure && m_index > 0 && m_index <= steps.size() && steps[m_index - 1].kind == Step::Exit && steps[m_index - 1].reload) {
                m_frame->CloseDatabase();
                m_frame->CreateDataObjects();
            }
            if (!m_failure) CheckIni();
            m_driver = nullptr;
        }
        return m_failure;
    }

    static std::vector<Step> MakeSteps(unsigned seed, int count)
    {
        return tav::test::SeededSteps(seed, count, [](std::mt19937& random) {
            Step s{Step::Radio};
            const int roll = static_cast<int>(random() % 100);
            s.kind = tav::test::KindOfRoll<Step::Kind>(roll, {{30, Step::Radio}, {45, Step::Check}, {60, Step::Label}, {67, Step::Copies},
                                                             {74, Step::Suspect}, {88, Step::Save}, {97, Step::Exit}, {100, Step::AltNothing}});
            s.group = static_cast<int>(random() % (s.kind == Step::Label ? 4 : 3));
            s.choice = static_cast<int>(random() % (s.kind == Step::Label     ? std::size(kLabelTexts)
                                                    : s.kind == Step::Suspect ? std::size(kSuspectTexts)
                                                                              : 3));
            s.answer = random() % 2 == 0;
            s.reload = random() % 3 == 0;
            return s;
        });
    }

private:
    void Fail(const std::string& message)
    {
        if (!m_failure) m_failure = tav::test::FailureAt(*m_steps, m_index, message, Describe);
    }

    void RunDialog()
    {
        CDialog* dialog = m_frame->GetFitTestOptions();
        Check(*dialog);
        while (!m_failure && m_model.open) {
            // After the last step, the level is put in range for the Exit that follows.
            const Step last = m_model.Trapped() ? Step{Step::Suspect, 0, kSuspectInRange} : Step{Step::Exit};
            const Step step = m_index < m_steps->size() ? (*m_steps)[m_index] : last;
            tav::test::StepBegins(m_index);
            const bool possible = m_model.Apply(step);
            if (m_model.askDiscard) m_driver->OnMessage("Discard Changes?", step.answer ? IDYES : IDNO);
            if (m_model.lost) m_driver->OnMessage(kRangeMessage, IDOK);
            if (possible) {
                const std::string refused = m_model.lost ? tav::testing::ClickControl(Control(*dialog, step)) : Give(*dialog, step);
                if (!refused.empty()) return Fail("could not be given: " + refused);
                tav::ui::PumpPendingEvents();
            }
            if (m_failure) return;
            if (m_model.open) Check(*dialog);
            if (m_index < m_steps->size()) ++m_index;
        }
    }

    // The control the step clicks or types into.
    static HWND Control(CDialog& dialog, const Step& step)
    {
        const UINT ids[] = {kRadios[step.group][step.choice % 3], kChecks[step.group % 3], kLabels[step.group], kCopies, kSuspectLevel, kSave, kExit};
        return dialog.GetDlgItem(static_cast<int>(ids[step.kind]))->m_hWnd;
    }

    std::string Give(CDialog& dialog, const Step& step)
    {
        if (step.kind == Step::AltNothing) return tav::test::TypedKeys(kNothingNamed[step.choice % std::size(kNothingNamed)]);
        const HWND control = Control(dialog, step);
        switch (step.kind) {
        case Step::Label: return tav::testing::TypeInto(control, kLabelTexts[step.choice]);
        case Step::Copies: return tav::testing::TypeInto(control, kCopiesTexts[step.choice]);
        case Step::Suspect: return tav::testing::TypeInto(control, kSuspectTexts[step.choice]);
        default: return tav::testing::ClickControl(control);
        }
    }

    void Check(CDialog& dialog)
    {
        if (!dialog.IsModalRunning()) return Fail("the dialog closed");
        const Options& shown = m_model.shown;
        for (int g = 0; g < 3; ++g)
            for (int k = 0; k < 3; ++k)
                if ((dialog.IsDlgButtonChecked(static_cast<int>(kRadios[g][k])) != 0) != (shown.radios[g] == k))
                    return Fail("radio button " + std::to_string(kRadios[g][k]) + (shown.radios[g] == k ? " is not ticked" : " is ticked"));
        for (int c = 0; c < 3; ++c)
            if ((dialog.IsDlgButtonChecked(static_cast<int>(kChecks[c])) != 0) != (shown.checks[c] != 0))
                return Fail("check box " + std::to_string(kChecks[c]) + (shown.checks[c] ? " is clear" : " is ticked"));
        auto text = [&dialog](UINT id) {
            CString t;
            dialog.GetDlgItemText(static_cast<int>(id), t);
            return t.str();
        };
        for (int i = 0; i < 4; ++i)
            if (text(kLabels[i]) != shown.labels[i]) return Fail("Custom" + std::to_string(i + 1) + " shows \"" + text(kLabels[i]) + "\", expected \"" + shown.labels[i] + "\"");
        if (text(kCopies) != shown.copies) return Fail("Copies shows \"" + text(kCopies) + "\", expected \"" + shown.copies + "\"");
        if (text(kSuspectLevel) != shown.suspect)
            return Fail("the suspect level shows \"" + text(kSuspectLevel) + "\", expected \"" + shown.suspect + "\"");
        if (m_model.Trapped() && CWnd::GetFocus() != dialog.GetDlgItem(kSuspectLevel))
            return Fail("the focus left the suspect level out of its range");
        const struct {
            UINT id;
            bool enabled;
        } states[] = {{kCopies, shown.radios[1] != 2}, {kSuspectLevel, shown.checks[2] != 0}, {kSave, m_model.modified}};
        for (const auto& s : states)
            if ((dialog.GetDlgItem(static_cast<int>(s.id))->IsWindowEnabled() != 0) != s.enabled)
                return Fail("control " + std::to_string(s.id) + (s.enabled ? " is disabled" : " is enabled"));
        CheckIni();
    }

    void CheckIni()
    {
        const Options& saved = m_model.saved;
        auto number = [this](const char* key, int def) { return static_cast<int>(GetPrivateProfileInt("FitTestOptions", key, def, m_ini)); };
        const Options defaults;
        for (int g = 0; g < 3; ++g)
            if (number(kRadioKeys[g], defaults.radios[g]) != saved.radios[g])
                return Fail(std::string(kRadioKeys[g]) + " holds " + std::to_string(number(kRadioKeys[g], defaults.radios[g])) + ", expected " + std::to_string(saved.radios[g]));
        for (int c = 0; c < 3; ++c)
            if (number(kCheckKeys[c], defaults.checks[c]) != saved.checks[c])
                return Fail(std::string(kCheckKeys[c]) + " holds " + std::to_string(number(kCheckKeys[c], defaults.checks[c])) + ", expected " + std::to_string(saved.checks[c]));
        if (std::to_string(number("FTO_SUSPECT_FFLVL", 100000)) != saved.suspect)
            return Fail("FTO_SUSPECT_FFLVL holds " + std::to_string(number("FTO_SUSPECT_FFLVL", 100000)) + ", expected " + saved.suspect);
        if (number("FTO_APRINT_COPIES", 1) != std::atoi(saved.copies.c_str()))
            return Fail("FTO_APRINT_COPIES holds " + std::to_string(number("FTO_APRINT_COPIES", 1)) + ", expected " + saved.copies);
        for (int i = 0; i < 4; ++i) {
            const std::string key = "CUSTOM" + std::to_string(i + 1) + "LABEL";
            char label[64] = {};
            GetPrivateProfileString("FitTestOptions", key.c_str(), "", label, sizeof label, m_ini);
            if (label != saved.labels[i]) return Fail(key + " holds \"" + label + "\", expected \"" + saved.labels[i] + "\"");
        }
        // The table keeps the labels in upper case, in the row the options read (its first); its two
        // rows stay two.
        const std::string table = CustomTable("SELECT CUSTOM1LABEL, CUSTOM2LABEL, CUSTOM3LABEL, CUSTOM4LABEL FROM Custom LIMIT 1");
        std::string expected = saved.labels[0] + "|" + saved.labels[1] + "|" + saved.labels[2] + "|" + saved.labels[3] + "\n";
        for (char& c : expected) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (const std::string rows = CustomTable("SELECT COUNT(*) FROM Custom"); rows != "2\n") return Fail("the Custom table holds " + rows + " rows");
        if (table != expected) return Fail("the Custom table holds " + table + ", expected " + expected);
    }

    // Runs the statement on the database; the Custom table's labels, "|" between them.
    std::string CustomTable(const char* sql = "SELECT CUSTOM1LABEL, CUSTOM2LABEL, CUSTOM3LABEL, CUSTOM4LABEL FROM Custom")
    {
        sqlite3* db = nullptr;
        sqlite3_open((m_dir / "Tavolen3Data.mdb").c_str(), &db);
        sqlite3_busy_timeout(db, 5000);
        std::string rows;
        sqlite3_exec(db, sql, [](void* out, int columns, char** values, char**) {
            auto& text = *static_cast<std::string*>(out);
            for (int i = 0; i < columns; ++i) text += std::string(i ? "|" : "") + (values[i] ? values[i] : "");
            text += "\n";
            return 0;
        }, &rows, nullptr);
        sqlite3_close(db);
        return rows;
    }

    std::unique_ptr<tav::test::DatabaseHeldByAnotherProgram> m_held;
    Model m_model;
    tav::testing::UiDriver* m_driver = nullptr;
    const std::vector<Step>* m_steps = nullptr;
    size_t m_index = 0;
    std::optional<ModelFailure> m_failure;
};

}  // namespace

TEST_F(GlobalOptionsModel, RandomSequences) { tav::test::RunModelSeeds(*this, 100, 6, 60); }

// A third of the soak's time (see ReportWindowModel.DISABLED_LongerRunsForAWhile).
TEST_F(GlobalOptionsModel, DISABLED_LongerRunsForAWhile) { tav::test::RunForAWhile(*this, 7000, 120, 1.0 / 3); }
