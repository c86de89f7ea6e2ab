// The Report window (Report > Select Report) of the main frame, driven by seeded random sequences of
// a user's clicks and checked against a model: a report chosen in the list, View (and the report's
// window closed again), Print Report, Select Printer (a printer chosen, or Cancel), Select Database (the
// active file, or the other one: the window comes back on it, and its Exit goes back to the first),
// Modify Report (its criteria and sort steps passed as they stand, or cancelled), Exit (the window
// opened again from the menu), and Exit with the program started again (the printers read back from
// the main INI). The report printer is kept or not: until one is chosen, Print Report asks with the
// print dialog. After every step the list's selection, the file the window reports on, the kept printer
// ([PrinterConfig] of the main INI), the selection the window saved ([ReportGenerator]), the printouts
// of both printers and the report definitions must equal the model; each opening shows what the window
// saved. Select Printer and Exit share their letter: the report list clicked, Alt+E moves the focus
// to Select Printer and again to Exit, clicking neither, and Space or Enter presses the one focused.
//
// Seeds, shrinking and TAVOLEN_MODEL_RUNS as in tests/support/ModelRuns.h.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/FitTestApp.h"
#include "platform/testing/UserHands.h"
#include "reports/ReportDlg.h"
#include "tests/app/ReportFrameFixture.h"
#include "tests/support/ModelRuns.h"
#include "platform/ui/UiHooks.h"
#include "tests/support/WaitFor.h"

namespace fs = std::filesystem;

namespace {

struct Report {
    const char* name;
    const char* file;  // the printout's name before its number
};
const Report kReports[] = {
    {"People Report [1 Record/Line]", "People_Report__1_Record_Line_"},
    {"Respirator Report[1 Record/Line]", "Respirator_Report_1_Record_Line_"},
    {"Next Due Report[1 Record/Line]", "Next_Due_Report_1_Record_Line_"},
    {"Daily Checks Report[1 Record/Line]", "Daily_Checks_Report_1_Record_Line_"},
};
constexpr int kReportIndex[] = {PEOPLE_REPORT, RESPIRATOR_REPORT, NEXT_DUE_REPORT, DAILY_REPORT};

// The PDF printers: the default one first.
struct Printer {
    const char* name;
    const char* folder;
};
const Printer kPrinters[] = {{"PDF", "printouts"}, {"Wide PDF", "wide"}};

// The database files: the first one (of [StartDbSel]) and another with one more person.
const char* const kFiles[] = {"Tavolen3Data.mdb", "Other.mdb"};
// The rows each report lists on each file.
constexpr int kRecords[2][4] = {{1, 1, 2, 1}, {2, 1, 2, 1}};

enum { kPrintDialog = 1538, kPrintSetupDialog = 1539, kPrinterBox = 1139, kCriteriaDialog = 51, kSortDialog = 52, kNext = 1122, kExitStep = 1123 };

struct Step {
    // By keys: an Alt+letter that names nothing here (the main frame's menus wait behind the window);
    // Select Database's letter, its file chooser left by Escape and a letter typed on, in one burst;
    // the letter Select Printer and Exit share, then Space or Enter (SharedLetter).
    enum Kind { Choose, View, Print, SelectPrinter, SelectDatabase, Modify, Exit, Restart, AltNothing, ChooserLeft, SharedLetter } kind;
    int choice = 0;      // the report, the printer, the file
    bool answer = true;  // OK or Cancel of the printer's dialog; Next through Modify's steps or Cancel
};

const char* const kNothingNamed[] = {"{Alt+Z}", "{Alt+F}", "{Alt+H}", "{Alt+1}"};
const char kChooserLeft[] = "{Alt+S}{Escape}x";
// Typed from the report list: the keys, and whether they press Exit (else Select Printer, left by Cancel).
const struct {
    const char* keys;
    bool exit;
} kSharedLetter[] = {{"{Alt+E} ", false}, {"{Alt+E}{Enter}", false}, {"{Alt+E}{Alt+E} ", true}, {"{Alt+E}{Alt+E}{Enter}", true},
                     {"{Alt+E}{Alt+E}{Alt+E} ", false}};
const char* SharedKeys(const Step& s) { return kSharedLetter[s.choice % std::size(kSharedLetter)].keys; }
// The click the shared letter's keys give.
Step Pressed(const Step& s) { return kSharedLetter[s.choice % std::size(kSharedLetter)].exit ? Step{Step::Exit} : Step{Step::SelectPrinter, 0, false}; }

std::string Describe(const Step& s)
{
    switch (s.kind) {
    case Step::Choose: return std::string("choose \"") + kReports[s.choice].name + "\"";
    case Step::View: return "View Report, then close the report's window";
    case Step::Print: return "Print Report";
    case Step::SelectPrinter:
        return std::string("Select Printer: ") + (s.answer ? std::string(kPrinters[s.choice].name) + ", OK" : "Cancel");
    case Step::SelectDatabase: return std::string("Select Database: ") + kFiles[s.choice];
    case Step::Modify: return s.answer ? "Modify Report: Next, Next" : "Modify Report: Cancel";
    case Step::Exit: return "Exit (and Report > Select Report again)";
    case Step::Restart: return "Exit, the program ended and started again, Report > Select Report";
    case Step::AltNothing: return kNothingNamed[s.choice % std::size(kNothingNamed)];
    case Step::ChooserLeft: return kChooserLeft;
    case Step::SharedLetter: return std::string("click the report list, ") + SharedKeys(s);
    }
    return "?";
}

// What the window and the files must hold.
struct Model {
    bool open = false;
    int selected = 0;          // the report chosen in the list
    int saved = -1;            // [ReportGenerator] SELECT_INDEX, -1 before the window wrote it
    int kept = -1;             // the report printer kept, -1 for none
    bool viewOpen = false;     // a report's window to close
    bool reopens = false;      // a closed report window or a print brings the Report window back
    bool askPrinter = false;   // the print dialog comes
    bool restart = false;      // the program starts again before the window opens
    int file = 0;              // the file the window reports on
    std::vector<std::string> printouts[2];
    struct Saved {
        int file = -1;  // the file a Modify saved the report on, -1 while it is as shipped
        int records = 0;
    } definitions[4];

    void Apply(const Step& given)
    {
        const Step s = given.kind == Step::SharedLetter ? Pressed(given) : given;
        askPrinter = false;
        switch (s.kind) {
        case Step::Choose: selected = s.choice; break;
        case Step::View:
            Close();
            viewOpen = true;
            break;
        case Step::Print: {
            Close();
            reopens = true;
            askPrinter = kept < 0;
            if (kept < 0) kept = 0;  // the printer that printed is kept
            std::vector<std::string>& files = printouts[kept];
            for (int n = 1;; ++n) {
                const std::string name = std::string(kReports[selected].file) + "-" + std::to_string(n) + ".pdf";
                if (std::find(files.begin(), files.end(), name) == files.end()) {
                    files.push_back(name);
                    break;
                }
            }
            break;
        }
        case Step::SelectPrinter:
            if (s.answer) kept = s.choice;
            break;
        case Step::SelectDatabase:
            // Another file: the window ends without saving its selection and comes back on that file.
            if (s.choice == file) break;
            file = s.choice;
            open = false;
            reopens = true;
            if (saved < 0) selected = 0;
            break;
        case Step::Modify:
            if (s.answer) definitions[selected] = {file, kRecords[file][selected]};
            break;
        case Step::AltNothing:
        case Step::ChooserLeft:
        case Step::SharedLetter: break;
        case Step::Exit:
        case Step::Restart:
            Close();
            file = 0;
            restart = s.kind == Step::Restart;
            break;
        }
    }
    void Close()
    {
        open = false;
        saved = kReportIndex[selected];
    }
};

using tav::test::ModelFailure;

class ReportWindowModel : public ReportFrameFixture {
protected:
    void SetUp() override
    {
        ReportFrameFixture::SetUp();
        m_definitions = Definitions();
        fs::copy_file(m_dir / kFiles[0], m_dir / kFiles[1]);
        CDaoDatabase db;
        db.Open((m_dir / kFiles[1]).c_str());
        db.Execute("INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER, COMPANY) VALUES ('BAKER', 'BO', '2', 'ACME')");
        db.Close();
    }

public:
    std::optional<ModelFailure> RunSteps(const std::vector<Step>& steps)
    {
        Reset();
        m_steps = &steps;
        m_index = 0;
        m_failure.reset();
        const tav::test::DriverFailuresGoTo failures([this](const std::string& message) { Fail(message); });
        {
            tav::testing::UiDriver driver;
            m_driver = &driver;
            while (!m_failure && (m_index < steps.size() || m_model.open || m_model.viewOpen || m_model.reopens)) {
                if (m_model.viewOpen) {
                    CloseReportWindow();
                } else if (m_model.reopens) {
                    tav::ui::PumpEventsFor(tav::test::kStateLimitMs, [&] { return !m_model.reopens || m_failure.has_value(); });
                    if (m_model.reopens) Fail("the Report window did not come back");
                } else {
                    if (m_model.restart) Restart();
                    ExpectReportWindow();
                    Command(ID_REPORT_SELECT);
                    tav::ui::PumpPendingEvents();
                }
                if (!m_model.open && !m_model.reopens && !m_model.viewOpen) CheckFiles();
            }
            if (!m_failure && !driver.Unused().empty()) Fail("did not come: " + driver.Unused().front());
            m_driver = nullptr;
        }
        return m_failure;
    }

    static std::vector<Step> MakeSteps(unsigned seed, int count)
    {
        return tav::test::SeededSteps(seed, count, [](std::mt19937& random) {
            Step s{Step::Choose};
            const int roll = static_cast<int>(random() % 100);
            s.kind = tav::test::KindOfRoll<Step::Kind>(roll, {{22, Step::Choose}, {34, Step::View}, {52, Step::Print},
                                                             {64, Step::SelectPrinter}, {75, Step::SelectDatabase},
                                                             {83, Step::Modify}, {90, Step::Exit}, {94, Step::Restart},
                                                             {96, Step::AltNothing}, {98, Step::ChooserLeft}, {100, Step::SharedLetter}});
            s.choice = static_cast<int>(random() % (s.kind == Step::Choose         ? std::size(kReports)
                                                    : s.kind == Step::SharedLetter ? std::size(kSharedLetter)
                                                                                   : std::size(kPrinters)));
            s.answer = random() % 4 != 0;
            return s;
        });
    }

private:
    // A fresh start: no printouts, no printer kept, the shipped definitions without the window's saved
    // selection.
    void Reset()
    {
        for (const Printer& printer : kPrinters) fs::remove_all(m_dir / printer.folder);
        WritePrivateProfileString("PrinterConfig", nullptr, nullptr, m_ini);
        fs::copy_file(fs::path(TAVOLEN_SOURCE_DIR) / "share" / "TavolenReport.ini", m_dir / "TavolenReport.ini",
                      fs::copy_options::overwrite_existing);
        WritePrivateProfileString("ReportGenerator", "SELECT_INDEX", nullptr, m_app.m_strReportIniPath);
        // As a run that failed midway may have left them: another file active, the frame in the report mode.
        if (CDatabaseHost::Get().GetActiveDbPath().str() != (m_dir / kFiles[0]).string()) {
            m_frame->SetActiveDatabase((m_dir / kFiles[0]).c_str());
            m_frame->CreateDataObjects();
        }
        m_frame->SetMode(1);
        m_model = Model();
        Restart();
    }

    // The program as it starts again: the printers as the main INI keeps them.
    void Restart()
    {
        m_model.restart = false;
        *m_app.m_pReportPrinter = TY_PRINTER_CONFIG();
        *m_app.m_pCardPrinter = TY_PRINTER_CONFIG();
        m_app.m_hDevMode.reset();
        m_app.m_hDevNames.reset();
        m_app.m_printers = CPrinterSelection(CPrinterSelection::ListWhenNeeded{});
        m_app.m_printers.PrepareRestore();
        m_app.RestorePreferredPrinters();
    }

    void Fail(const std::string& message)
    {
        if (!m_failure) m_failure = tav::test::FailureAt(*m_steps, m_index, message, Describe);
    }

    // The Report window that opens next runs the steps from the current one on.
    void ExpectReportWindow()
    {
        m_driver->OnDialog(CReportDlg::IDD).WaitUntil(tav::test::kStateLimitMs, [this] {
            RunWindow();
            return true;
        });
    }

    void RunWindow()
    {
        CReportDlg* dialog = m_frame->GetReportDlg();
        m_model.open = true;
        m_model.reopens = false;
        if (m_model.saved >= 0) m_model.selected = static_cast<int>(std::find(std::begin(kReportIndex), std::end(kReportIndex), m_model.saved) - std::begin(kReportIndex));
        Check(*dialog);
        while (!m_failure && m_model.open) {
            const Step step = m_index < m_steps->size() ? (*m_steps)[m_index] : Step{Step::Exit};
            tav::test::StepBegins(m_index);
            Act(*dialog, step);
            if (m_index < m_steps->size() && !m_failure) ++m_index;
        }
    }

    void Act(CReportDlg& dialog, const Step& given)
    {
        m_model.Apply(given);
        const Step step = given.kind == Step::SharedLetter ? Pressed(given) : given;
        if (m_model.reopens) ExpectReportWindow();
        if (m_model.askPrinter) m_driver->OnDialog(kPrintDialog).Expect(kPrinterBox, kPrinters[0].name).Click(IDOK);
        if (step.kind == Step::SelectPrinter) {
            auto& setup = m_driver->OnDialog(kPrintSetupDialog);
            if (step.answer)
                setup.Select(kPrinterBox, kPrinters[step.choice].name).Click(IDOK);
            else
                setup.Click(IDCANCEL);
        }
        if (step.kind == Step::SelectDatabase) m_driver->OnFileDialog((m_dir / kFiles[step.choice]).c_str());
        if (step.kind == Step::ChooserLeft) m_driver->OnFileDialogAnsweredByKeys();
        if (step.kind == Step::Modify && step.answer) {
            m_driver->OnDialog(kCriteriaDialog).Click(kNext);
            m_driver->OnDialog(kSortDialog).Click(kNext);
        }
        if (step.kind == Step::Modify && !step.answer) m_driver->OnDialog(kCriteriaDialog).Click(kExitStep);
        const std::string refused = Give(dialog, given);
        if (m_failure) return;
        if (!refused.empty()) return Fail("could not be given: " + refused);
        if (m_model.open) {
            tav::ui::PumpPendingEvents();
            Check(dialog);
        }
    }

    std::string Give(CReportDlg& dialog, const Step& step)
    {
        auto control = [&dialog](UINT id) { return dialog.GetDlgItem(static_cast<int>(id))->m_hWnd; };
        auto* list = static_cast<CListBox*>(dialog.GetDlgItem(CReportDlg::IDC_REPORT_LIST));
        switch (step.kind) {
        case Step::Choose: return tav::testing::ClickEntry(control(CReportDlg::IDC_REPORT_LIST), list->FindStringExact(-1, kReports[step.choice].name));
        case Step::SharedLetter: {
            const std::string why = tav::testing::ClickEntry(control(CReportDlg::IDC_REPORT_LIST), list->GetCurSel());
            return why.empty() ? tav::test::TypedKeys(SharedKeys(step)) : why;
        }
        case Step::View: return tav::testing::ClickControl(control(CReportDlg::IDC_VIEW));
        case Step::Print: return tav::testing::ClickControl(control(CReportDlg::IDC_PRINT));
        case Step::SelectPrinter: return tav::testing::ClickControl(control(CReportDlg::IDC_SELECT_PRINTER));
        case Step::SelectDatabase: return tav::testing::ClickControl(control(CReportDlg::IDC_SELECT_DATABASE));
        case Step::Modify: return tav::testing::ClickControl(control(CReportDlg::IDC_MODIFY));
        case Step::Exit:
        case Step::Restart: return tav::testing::ClickControl(control(CReportDlg::IDC_EXIT));
        case Step::AltNothing: return tav::test::TypedKeys(kNothingNamed[step.choice % std::size(kNothingNamed)]);
        case Step::ChooserLeft: return tav::test::TypedKeys(kChooserLeft);
        }
        return "?";
    }

    // The report's window, closed as its close box closes it: the Report window comes back.
    void CloseReportWindow()
    {
        m_model.viewOpen = false;
        CMDIChildWnd* child = m_frame->MDIGetActive();
        if (!child) return Fail("no report window is open after View");
        CString title;
        child->GetWindowText(title);
        if (title != kReports[m_model.selected].name) return Fail("the report's window is named \"" + title.str() + "\"");
        m_model.reopens = true;
        ExpectReportWindow();
        child->SendMessage(WM_CLOSE);
    }

    void Check(CReportDlg& dialog)
    {
        if (!dialog.IsModalRunning()) return Fail("the Report window closed");
        auto* list = static_cast<CListBox*>(dialog.GetDlgItem(CReportDlg::IDC_REPORT_LIST));
        CString shown;
        if (list->GetCurSel() >= 0) list->GetText(list->GetCurSel(), shown);
        if (shown != kReports[m_model.selected].name)
            return Fail("the list shows \"" + shown.str() + "\" chosen, expected \"" + kReports[m_model.selected].name + "\"");
        for (UINT id : {CReportDlg::IDC_VIEW, CReportDlg::IDC_PRINT, CReportDlg::IDC_MODIFY})
            if (!dialog.GetDlgItem(static_cast<int>(id))->IsWindowEnabled()) return Fail("button " + std::to_string(id) + " is disabled");
        const std::string path = (m_dir / kFiles[m_model.file]).string();
        CString caption, details[2];
        dialog.GetWindowText(caption);
        auto* lines = static_cast<CListBox*>(dialog.GetDlgItem(CReportDlg::IDC_DETAILS));
        for (int i = 0; i < 2 && i < lines->GetCount(); ++i) lines->GetText(i, details[i]);
        const std::string expected[] = {"Report Database: " + path, "DataBase Path: " + path,
                                        "Number of Records: " + std::to_string(kRecords[m_model.file][m_model.selected])};
        const std::string texts[] = {caption.str(), details[0].str(), details[1].str()};
        for (size_t i = 0; i < std::size(texts); ++i)
            if (texts[i] != expected[i]) return Fail("the window shows \"" + texts[i] + "\", expected \"" + expected[i] + "\"");
        if (m_frame->m_nMode != 2) return Fail("the frame is in mode " + std::to_string(m_frame->m_nMode));
        CheckFiles();
    }

    void CheckFiles()
    {
        const std::string kept = Ini(m_ini, "PrinterConfig", "PrinterName");
        const std::string expected = m_model.kept < 0 ? "" : kPrinters[m_model.kept].name;
        if (kept != expected) return Fail("the report printer kept is \"" + kept + "\", expected \"" + expected + "\"");
        const std::string saved = Ini(m_app.m_strReportIniPath, "ReportGenerator", "SELECT_INDEX");
        if (saved != (m_model.saved < 0 ? std::string() : std::to_string(m_model.saved)))
            return Fail("the window saved the selection " + saved + ", expected " + std::to_string(m_model.saved));
        for (size_t p = 0; p < std::size(kPrinters); ++p) {
            std::set<std::string> files;
            if (fs::exists(m_dir / kPrinters[p].folder))
                for (const auto& entry : fs::directory_iterator(m_dir / kPrinters[p].folder)) files.insert(entry.path().filename());
            const std::set<std::string> model(m_model.printouts[p].begin(), m_model.printouts[p].end());
            if (files != model) return Fail(std::string("the printouts of ") + kPrinters[p].name + " are " + Joined(files) + ", expected " + Joined(model));
        }
        if (Definitions() != m_definitions) return Fail("the report definitions changed");
        for (size_t r = 0; r < std::size(kReports); ++r) {
            const Model::Saved& saved = m_model.definitions[r];
            const std::string section = "REPORT" + std::to_string(kReportIndex[r]);
            const std::string path = saved.file < 0 ? "" : (m_dir / kFiles[saved.file]).string();
            const std::string found[] = {Ini(m_app.m_strReportIniPath, section.c_str(), "DB_PATH"),
                                         Ini(m_app.m_strReportIniPath, section.c_str(), "NUM_RECORDS")};
            if (found[0] != path || found[1] != std::to_string(saved.records))
                return Fail("[" + section + "] holds DB_PATH=" + found[0] + " NUM_RECORDS=" + found[1] + ", expected " + path + " " +
                            std::to_string(saved.records));
        }
        if (!m_model.open && !m_model.reopens && CDatabaseHost::Get().GetActiveDbPath().str() != (m_dir / kFiles[0]).string())
            return Fail("the active file is " + CDatabaseHost::Get().GetActiveDbPath().str() + " after the window ended");
        if (!m_model.open && !m_model.reopens && m_frame->m_nMode != 1) return Fail("the frame stays in mode " + std::to_string(m_frame->m_nMode));
    }

    static std::string Ini(const CString& file, const char* section, const char* key)
    {
        char text[256] = {};
        GetPrivateProfileString(section, key, "", text, sizeof text, file);
        return text;
    }
    static std::string Joined(const std::set<std::string>& texts)
    {
        std::string joined = "{";
        for (const std::string& text : texts) joined += " " + text;
        return joined + " }";
    }
    // The report INI without the column widths that a closing report window keeps, without the
    // window's own selection and without what a Modify writes of the file it ran on.
    std::string Definitions() const
    {
        std::ifstream in(m_dir / "TavolenReport.ini", std::ios::binary);
        std::string text, line;
        while (std::getline(in, line)) {
            const bool left = std::any_of(std::begin(kLeftOut), std::end(kLeftOut), [&line](const char* key) { return line.rfind(key, 0) == 0; });
            if (!left) text += line + "\n";
        }
        return text;
    }
    static constexpr const char* kLeftOut[] = {"COLWDTH", "SELECT_INDEX", "NUM_REPORTS", "DB_PATH", "NUM_RECORDS"};

    std::string m_definitions;
    Model m_model;
    tav::testing::UiDriver* m_driver = nullptr;
    const std::vector<Step>* m_steps = nullptr;
    size_t m_index = 0;
    std::optional<ModelFailure> m_failure;
};

}  // namespace

TEST_F(ReportWindowModel, RandomSequences) { tav::test::RunModelSeeds(*this, 100, 6, 40); }

// The longer runs of the three models (run by hand or by the CTest tests test_app_models.soak.*) share
// the time in turn, a third each.
TEST_F(ReportWindowModel, DISABLED_LongerRunsForAWhile) { tav::test::RunForAWhile(*this, 7000, 80, 1.0 / 3); }

// Sequences that once failed, kept as they were found.
TEST_F(ReportWindowModel, SequencesOnceFound)
{
    const auto step = [](Step::Kind kind, int choice = 0, bool answer = true) { return Step{kind, choice, answer}; };
    const std::vector<std::vector<Step>> cases = {
        // Print Report on the People report's kept printer, then Exit: the Report window that printed
        // was deleted by the one its closing report window opened, while its run was still returning
        // (through the display server with a window manager, where the window waits to be active again).
        {step(Step::SelectPrinter, 0), step(Step::Print), step(Step::Exit)},
        {step(Step::Choose, 3), step(Step::Print), step(Step::Print), step(Step::Exit)},
    };
    for (const std::vector<Step>& steps : cases)
        if (const std::optional<ModelFailure> failure = RunSteps(steps)) ADD_FAILURE() << failure->what << failure->steps;
}
