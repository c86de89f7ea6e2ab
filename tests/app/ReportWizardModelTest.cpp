// The report wizard of the Report window, driven by seeded random sequences and checked against a
// model: a report of the fit tests created with a criterion on TESTDATE (EQUAL TO or GREATER THAN OR
// EQUAL TO one of the stored dates, chosen as the criteria step shows it), a report of the people
// created with a criterion on LOCATION (a location with quotes at both ends, blanks around it, the INI
// file's own marks or letters outside ASCII) under a title of the same kinds, a report modified with
// every step passed as it stands or with its criterion chosen anew, a report deleted, and between them the date format changed in Setup
// > Global Fit Test Options and the language of the Fit Test Report chosen (its Modify). The tests are of the 5th of March (two tests of one key: one person, one time)
// and of the 3rd of May, which read as each other when the day and the month change places; two
// people of one key share the first location, and other people hold the locations as a read that
// took away their quotes or blanks would give them. A second program holds the database open all
// along. After every step the report definitions must be the model's: the title, the criterion's
// value, its statement and the number of rows it selects; the criteria step of a modified report must
// show the value saved; the language file chosen is the first of the main INI's list.
//
// Some steps go by keys, in one burst or at a hand's pace: a people report created with the letters
// of the wizard's buttons, and in its title an Alt+letter that names nothing (it beeps and types
// nothing); the criteria step of the Fit Test Report given the letter of its hidden Back, which names
// nothing either; and a title that another report has, its box answered by Enter and a click on Exit
// typed ahead behind it, which leaves the reports as they were.
//
// Seeds, shrinking and TAVOLEN_MODEL_RUNS as in tests/support/ModelRuns.h.
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/FitTestOptions.h"
#include "database/SqlText.h"
#include "platform/testing/UserHands.h"
#include "platform/ui/UiHooks.h"
#include "reports/ReportDlg.h"
#include "tests/app/ReportFrameFixture.h"
#include "tests/support/HeldDatabase.h"
#include "tests/support/IniTexts.h"
#include "tests/support/ModelRuns.h"
#include "tests/support/WaitFor.h"

namespace {

enum { kTitleDialog = 1031, kTitle = 1040, kNext = 1122, kExit = 1123 };

// Alt+letters that no button of the title step names.
const char* const kNothingNamed[] = {"{Alt+Z}", "{Alt+1}", "{Alt+Q}", "{Alt+X}"};
// Reports always in the list, whose titles a new report cannot take.
const char* const kBuiltInTitles[] = {"People Report [1 Record/Line]", "Daily Checks Report[1 Record/Line]"};
const char kDuplicateTitle[] = "Duplicate report titles are not permitted";

struct Date {
    int year, month, day;
};
// The test dates of the fixture's fit tests, in order, and how many tests were taken on each.
const Date kDates[] = {{2010, 3, 5}, {2010, 5, 3}};
const int kTestsOn[] = {2, 1};
// How a title is written: as it stands, or in one of the ways a read of the INI file could change.
const char* const kTitleForms[] = {"%s", "\"%s\"", " %s ", "'%s'", "%s;#=", "\xC3\x84%s"};
const char* const kComparisons[] = {"EQUAL TO", "GREATER THAN OR EQUAL TO"};
const char* const kOperators[] = {"=", ">="};
const int kDateRadios[] = {603, 604, 605};
const char* const kLanguageFiles[] = {"EnglishLanguage.ini", "Deutsch.ini"};

// A date as the given display format shows it.
std::string Shown(const Date& d, int format)
{
    char text[16];
    if (format == 1) std::snprintf(text, sizeof text, "%02d/%02d/%4d", d.day, d.month, d.year);
    else if (format == 2) std::snprintf(text, sizeof text, "%4d-%02d-%02d", d.year, d.month, d.day);
    else std::snprintf(text, sizeof text, "%02d/%02d/%4d", d.month, d.day, d.year);
    return text;
}

struct Step {
    enum Kind { Create, Modify, Delete, DateFormat, Language, CreateOfPeople, CreateByKeys, DuplicateTitle } kind;
    int choice = 0;      // the date, the report, the format, the language file, the location, the title taken
    int comparison = 0;  // Create, Modify
    int date = -1;       // Modify: the criterion's new date or location, -1 to leave the criterion as it stands
    int title = 0;       // Create, CreateOfPeople, CreateByKeys: the form of the title
    int nothing = 0;     // CreateByKeys: the Alt+letter that names nothing
};

std::string Location(int i) { return tav::test::TextsThroughIni()[static_cast<size_t>(i)]; }

// The title of the n-th report created, in the step's form.
std::string Title(const Step& s, int n)
{
    char text[64];
    std::snprintf(text, sizeof text, kTitleForms[s.title], ("R" + std::to_string(n)).c_str());
    return text;
}

std::string Describe(const Step& s)
{
    std::ostringstream out;
    switch (s.kind) {
    case Step::Create:
        out << "Create a fit test report: TESTDATE " << kComparisons[s.comparison] << " " << Shown(kDates[s.choice], 0)
            << " (month first)";
        break;
    case Step::CreateOfPeople:
        out << "Create a people report titled in the form [" << kTitleForms[s.title] << "]: LOCATION EQUAL TO [" << Location(s.choice) << "]";
        break;
    case Step::Modify:
        out << "Modify user report " << s.choice << ", Next through every step";
        if (s.date >= 0)
            out << ", the criterion TESTDATE " << kComparisons[s.comparison] << " " << Shown(kDates[s.date % 2], 0)
                << " (month first), or LOCATION EQUAL TO [" << Location(s.date) << "]";
        break;
    case Step::CreateByKeys:
        out << "Create a people report by keys titled in the form [" << kTitleForms[s.title] << "] then "
            << kNothingNamed[s.nothing] << ", {Alt+N}; People, {Alt+N}; LASTNAME, {Alt+A}{Alt+N}; LOCATION EQUAL TO ["
            << Location(s.choice) << "], {Alt+N}; {Alt+N}; {Alt+O}";
        break;
    case Step::DuplicateTitle:
        out << "Create a report titled \"" << kBuiltInTitles[s.choice] << "\", {Alt+N}{Enter} and a click on Exit at once";
        break;
    case Step::Delete: out << "Delete user report " << s.choice << ", Yes"; break;
    case Step::DateFormat: out << "Global Fit Test Options: date format " << s.choice << ", Save, Exit"; break;
    case Step::Language: out << "Modify the Fit Test Report: {Alt+B} (its Back hidden), Next; language " << kLanguageFiles[s.choice]; break;
    }
    return out.str();
}

struct UserReport {
    std::string name;
    int date;  // the date, or of a people report the location
    int comparison;
    bool ofPeople = false;
};

using tav::test::ModelFailure;

class ReportWizardModel : public ReportFrameFixture {
protected:
    void SetUp() override
    {
        ReportFrameFixture::SetUp();
        CDaoDatabase db;
        db.Open((m_dir / "Tavolen3Data.mdb").c_str());
        db.Execute("INSERT INTO Fittest (LASTNAME, FIRSTNAME, IDNUMBER, TESTDATE, DUEDATE, DESCRIPT, OVERALLFF, OVERALLPAS) "
                   "VALUES ('ADAMS', 'ANN', '1', #03/05/2010#, #03/05/2011#, 'M1 R2 HALF [100]', '150', 'Y')");
        const auto addPerson = [&db](const std::string& last, const std::string& location) {
            CString quoted = location.c_str();
            EscapeQuotes(quoted);
            db.Execute(("INSERT INTO People (LASTNAME, LOCATION) VALUES ('" + last + "', '" + quoted.str() + "')").c_str());
        };
        for (size_t i = 0; i < tav::test::TextsThroughIni().size(); ++i) addPerson("L" + std::to_string(i), Location(static_cast<int>(i)));
        addPerson("L0", Location(0));
        for (const char* stripped : {"QUOTED", "SQ", "LEAD", "TRAIL", "SP", "Q"}) addPerson("STRIPPED", stripped);
        db.Close();
        m_held = std::make_unique<tav::test::DatabaseHeldByAnotherProgram>((m_dir / "Tavolen3Data.mdb").string());
        ASSERT_TRUE(m_held->Holds());
    }
    void TearDown() override
    {
        m_held.reset();
        ReportFrameFixture::TearDown();
    }

public:
    std::optional<ModelFailure> RunSteps(const std::vector<Step>& steps)
    {
        ResetReportIni();
        WritePrivateProfileString("FitTestOptions", "TY_DATE_FORMAT", "0", m_ini);
        std::ofstream(m_dir / kLanguageFiles[1], std::ios::binary) << "[Language]\r\nIDC_LASTNAME_VAL=NACHNAME\r\n";
        m_language = -1;
        m_frame->CreateDataObjects();
        m_reports.clear();
        m_format = 0;
        m_created = 0;
        m_steps = &steps;
        m_failure.reset();
        const tav::test::DriverFailuresGoTo failures([this](const std::string& message) { Fail(message); });
        for (m_index = 0; m_index < steps.size() && !m_failure; ++m_index) {
            tav::test::StepBegins(m_index);
            Act(steps[m_index]);
            if (!m_failure) CheckDefinitions();
        }
        return m_failure;
    }

    static std::vector<Step> MakeSteps(unsigned seed, int count)
    {
        std::mt19937 random(seed);
        std::vector<Step> steps;
        for (int i = 0; i < count; ++i) {
            const int roll = static_cast<int>(random() % 100);
            Step s{tav::test::KindOfRoll<Step::Kind>(roll, {{18, Step::Create}, {30, Step::CreateOfPeople}, {52, Step::Modify},
                                                            {62, Step::Delete}, {75, Step::DateFormat}, {86, Step::Language},
                                                            {94, Step::CreateByKeys}, {100, Step::DuplicateTitle}})};
            const size_t locations = tav::test::TextsThroughIni().size();
            const size_t choices[] = {std::size(kDates), 8, 8, std::size(kDateRadios), std::size(kLanguageFiles), locations, locations,
                                      std::size(kBuiltInTitles)};
            s.choice = static_cast<int>(random() % choices[s.kind]);
            s.comparison = static_cast<int>(random() % 2);
            s.title = static_cast<int>(random() % std::size(kTitleForms));
            s.nothing = static_cast<int>(random() % std::size(kNothingNamed));
            // A criterion left as it stands one time in three.
            if (s.kind == Step::Modify) s.date = random() % 3 == 0 ? -1 : static_cast<int>(random() % locations);
            steps.push_back(s);
        }
        return steps;
    }

private:
    // The shipped definitions only.
    void ResetReportIni()
    {
        std::filesystem::copy_file(std::filesystem::path(TAVOLEN_SOURCE_DIR) / "share" / "TavolenReport.ini",
                                   m_dir / "TavolenReport.ini", std::filesystem::copy_options::overwrite_existing);
    }

    void Fail(const std::string& message)
    {
        if (!m_failure) m_failure = tav::test::FailureAt(*m_steps, m_index, message, Describe);
    }

    // The steps on the Report window: the window opened from the menu, `act` given to it, then Exit.
    void InReportWindow(const std::function<void(CReportDlg&, tav::testing::UiDriver&)>& act)
    {
        tav::testing::UiDriver driver;
        driver.OnDialog(CReportDlg::IDD).WaitUntil(tav::test::kStateLimitMs, [&] {
            CReportDlg& dialog = *m_frame->GetReportDlg();
            act(dialog, driver);
            tav::ui::PumpPendingEvents();
            if (!m_failure) Click(dialog, CReportDlg::IDC_EXIT);
            return true;
        });
        Command(ID_REPORT_SELECT);
        tav::ui::PumpPendingEvents();
        if (!driver.Unused().empty()) Fail("did not come: " + driver.Unused().front());
    }
    // A driver's step that types the keys into the dialog shown.
    std::function<bool()> Keys(const std::string& keys)
    {
        return [this, keys] {
            if (const std::string why = tav::test::TypedKeys(keys); !why.empty()) Fail("keys " + keys + ": " + why);
            return true;
        };
    }
    // The same with a click on the shown dialog's button `id` typed ahead behind the keys.
    std::function<bool()> KeysThenClick(const std::string& keys, UINT id)
    {
        return [this, keys, id] {
            CWnd* focus = CWnd::GetFocus();
            CWnd* button = focus && focus->GetParent() ? focus->GetParent()->GetDlgItem(static_cast<int>(id)) : nullptr;
            CRect rect;
            if (button) button->GetClientRect(&rect);
            const std::string why = button ? tav::testing::TypeKeysThenClick(keys.c_str(), button->m_hWnd, rect.CenterPoint())
                                           : "no button " + std::to_string(id) + " beside the focus";
            if (!why.empty()) Fail("keys " + keys + " and a click: " + why);
            return true;
        };
    }
    void Click(CDialog& dialog, UINT id)
    {
        if (const std::string why = tav::testing::ClickControl(dialog.GetDlgItem(static_cast<int>(id))->m_hWnd); !why.empty())
            Fail("button " + std::to_string(id) + ": " + why);
    }
    // Clicks the report's line; false (nothing clicked) when the list has no such line.
    bool ChooseReport(CReportDlg& dialog, const std::string& name)
    {
        auto* list = static_cast<CListBox*>(dialog.GetDlgItem(CReportDlg::IDC_REPORT_LIST));
        const int line = list->FindStringExact(-1, name.c_str());
        if (line < 0) return false;
        if (const std::string why = tav::testing::ClickEntry(list->m_hWnd, line); !why.empty()) Fail("the report list: " + why);
        return true;
    }

    void Act(const Step& step)
    {
        switch (step.kind) {
        case Step::Create: {
            const UserReport report{Title(step, ++m_created), step.choice, step.comparison};
            InReportWindow([&](CReportDlg& dialog, tav::testing::UiDriver& driver) {
                driver.OnDialog(kTitleDialog).Set(kTitle, report.name.c_str()).Click(kNext);
                driver.OnDialog(49).Select(684, "Fittest").Click(kNext);
                driver.OnDialog(50).Select(671, "LASTNAME").Click(505).Click(kNext);
                driver.OnDialog(51)
                    .Check(674, 1)
                    .Select(686, "TESTDATE")
                    .Select(675, kComparisons[report.comparison])
                    .Select(676, Shown(kDates[report.date], m_format).c_str())
                    .Click(kNext);
                driver.OnDialog(52).Click(kNext);
                driver.OnDialog(5).Click(kNext);
                Click(dialog, CReportDlg::IDC_CREATE);
            });
            m_reports.push_back(report);
            break;
        }
        case Step::CreateOfPeople: {
            const UserReport report{Title(step, ++m_created), step.choice, 0, true};
            InReportWindow([&](CReportDlg& dialog, tav::testing::UiDriver& driver) {
                driver.OnDialog(kTitleDialog).Set(kTitle, report.name.c_str()).Click(kNext);
                driver.OnDialog(49).Select(684, "People").Click(kNext);
                driver.OnDialog(50).Select(671, "LASTNAME").Click(505).Click(kNext);
                driver.OnDialog(51).Check(674, 1).Select(686, "LOCATION").Select(675, "EQUAL TO").Select(676, Location(report.date).c_str()).Click(kNext);
                driver.OnDialog(52).Click(kNext);
                driver.OnDialog(5).Click(kNext);
                Click(dialog, CReportDlg::IDC_CREATE);
            });
            m_reports.push_back(report);
            break;
        }
        case Step::CreateByKeys: {
            const UserReport report{Title(step, ++m_created), step.choice, 0, true};
            InReportWindow([&](CReportDlg& dialog, tav::testing::UiDriver& driver) {
                const int limit = tav::test::kStateLimitMs;
                driver.OnDialog(kTitleDialog).Set(kTitle, report.name.c_str()).WaitUntil(limit, Keys(kNothingNamed[step.nothing] + std::string("{Alt+N}")));
                driver.OnDialog(49).Select(684, "People").WaitUntil(limit, Keys("{Alt+N}"));
                driver.OnDialog(50).Select(671, "LASTNAME").WaitUntil(limit, Keys("{Alt+A}{Alt+N}"));
                driver.OnDialog(51)
                    .Check(674, 1)
                    .Select(686, "LOCATION")
                    .Select(675, "EQUAL TO")
                    .Select(676, Location(report.date).c_str())
                    .WaitUntil(limit, Keys("{Alt+N}"));
                driver.OnDialog(52).WaitUntil(limit, Keys("{Alt+N}"));
                driver.OnDialog(5).WaitUntil(limit, Keys("{Alt+O}"));
                Click(dialog, CReportDlg::IDC_CREATE);
            });
            m_reports.push_back(report);
            break;
        }
        case Step::DuplicateTitle:
            InReportWindow([&](CReportDlg& dialog, tav::testing::UiDriver& driver) {
                driver.OnDialog(kTitleDialog)
                    .Set(kTitle, kBuiltInTitles[step.choice])
                    .WaitUntil(tav::test::kStateLimitMs, KeysThenClick("{Alt+N}{Enter}", kExit));
                driver.OnMessageAnsweredByKeys(kDuplicateTitle);
                Click(dialog, CReportDlg::IDC_CREATE);
            });
            break;
        case Step::Modify:
            if (m_reports.empty()) return;
            InReportWindow([&](CReportDlg& dialog, tav::testing::UiDriver& driver) {
                UserReport& report = m_reports[static_cast<size_t>(step.choice) % m_reports.size()];
                if (!ChooseReport(dialog, report.name)) return Fail("the list has no " + report.name);
                driver.OnDialog(kTitleDialog).Expect(kTitle, report.name.c_str()).Click(kNext);
                driver.OnDialog(49).Click(kNext);
                driver.OnDialog(50).Click(kNext);
                auto& criteria = driver.OnDialog(51)
                                     .Expect(686, report.ofPeople ? "LOCATION" : "TESTDATE")
                                     .Expect(675, kComparisons[report.comparison])
                                     .Expect(676, Value(report).c_str());
                if (step.date >= 0) {
                    report.comparison = report.ofPeople ? 0 : step.comparison;
                    report.date = report.ofPeople ? step.date : step.date % 2;
                    criteria.Select(675, kComparisons[report.comparison]).Select(676, Value(report).c_str());
                }
                criteria.Click(kNext);
                driver.OnDialog(52).Click(kNext);
                driver.OnDialog(5).Click(kNext);
                Click(dialog, CReportDlg::IDC_MODIFY);
            });
            break;
        case Step::Delete: {
            if (m_reports.empty()) return;
            const size_t at = static_cast<size_t>(step.choice) % m_reports.size();
            InReportWindow([&](CReportDlg& dialog, tav::testing::UiDriver& driver) {
                if (!ChooseReport(dialog, m_reports[at].name)) return Fail("the list has no " + m_reports[at].name);
                driver.OnMessage("Are you sure you want to delete the selected report", IDYES);
                Click(dialog, CReportDlg::IDC_DELETE);
            });
            m_reports.erase(m_reports.begin() + static_cast<long>(at));
            break;
        }
        case Step::DateFormat: {
            tav::testing::UiDriver driver;
            auto& options = driver.OnDialog(CFitTestOptions::IDD);
            if (step.choice != m_format) options.Check(static_cast<UINT>(kDateRadios[step.choice]), 1).Click(kNext);
            options.Click(kExit);
            Command(ID_SETUP_GLOBAL_OPTIONS);
            tav::ui::PumpPendingEvents();
            m_format = step.choice;
            break;
        }
        case Step::Language:
            InReportWindow([&](CReportDlg& dialog, tav::testing::UiDriver& driver) {
                if (!ChooseReport(dialog, "Fit Test Report[1 Record/Page]")) return Fail("the list has no Fit Test Report");
                driver.OnDialog(51).WaitUntil(tav::test::kStateLimitMs, Keys("{Alt+B}")).Click(kNext);
                driver.OnDialog(52).Click(kNext);
                driver.OnDialog(979).Set(980, (m_dir / kLanguageFiles[step.choice]).c_str()).Click(IDOK);
                Click(dialog, CReportDlg::IDC_MODIFY);
            });
            m_language = step.choice;
            break;
        }
    }

    // The criterion's value as the criteria step shows it.
    std::string Value(const UserReport& report) const
    {
        return report.ofPeople ? Location(report.date) : Shown(kDates[report.date], m_format);
    }

    // Each user report's section: its name, its statement (the date month first) and the rows it selects.
    void CheckDefinitions()
    {
        const CString ini = m_app.m_strReportIniPath;
        char text[1024] = {};
        GetPrivateProfileString("ReportGenerator", "NUM_REPORTS", "", text, sizeof text, ini);
        const std::string expectedCount = std::to_string(NUM_BUILT_IN_REPORTS + m_reports.size());
        if (text != expectedCount) return Fail(std::string("NUM_REPORTS is ") + text + ", expected " + expectedCount);
        GetPrivateProfileString("SelLangIni", "FileName1", "", text, sizeof text, m_ini);
        const std::string language = m_language < 0 ? "" : (m_dir / kLanguageFiles[m_language]).string();
        if (m_language >= 0 && text != language) return Fail(std::string("the language file is ") + text + ", expected " + language);
        for (size_t i = 0; i < m_reports.size(); ++i) {
            const UserReport& report = m_reports[i];
            const std::string section = "REPORT" + std::to_string(NUM_BUILT_IN_REPORTS + i);
            const auto read = [&](const char* key) {
                GetPrivateProfileString(section.c_str(), key, "", text, sizeof text, ini);
                return std::string(text);
            };
            int rows = 0;
            std::string sql, value;
            if (report.ofPeople) {
                CString quoted = Location(report.date).c_str();
                EscapeQuotes(quoted);
                rows = report.date == 0 ? 2 : 1;
                sql = "SELECT LASTNAME FROM People WHERE (LOCATION = '" + quoted.str() + "')";
                value = Location(report.date);
            } else {
                const Date& date = kDates[report.date];
                for (size_t d = 0; d < std::size(kDates); ++d) {
                    const bool same = kDates[d].month == date.month && kDates[d].day == date.day;
                    const bool later = kDates[d].month > date.month || (kDates[d].month == date.month && kDates[d].day >= date.day);
                    rows += (report.comparison == 0 ? same : later) ? kTestsOn[d] : 0;
                }
                sql = "SELECT LASTNAME FROM Fittest WHERE (TESTDATE " + std::string(kOperators[report.comparison]) + " #" + Shown(date, 0) + "#)";
                value = Shown(date, 2);
            }
            const struct {
                const char* key;
                std::string expected;
            } keys[] = {{"REPORT_NAME", report.name}, {"VALUE0", value}, {"SQL", sql}, {"NUM_RECORDS", std::to_string(rows)}};
            for (const auto& k : keys)
                if (read(k.key) != k.expected)
                    return Fail("[" + section + "] " + k.key + " is \"" + read(k.key) + "\", expected \"" + k.expected + "\"");
        }
    }

    std::unique_ptr<tav::test::DatabaseHeldByAnotherProgram> m_held;
    std::vector<UserReport> m_reports;
    int m_format = 0;
    int m_created = 0;
    int m_language = -1;  // the language file chosen, -1 before any
    const std::vector<Step>* m_steps = nullptr;
    size_t m_index = 0;
    std::optional<ModelFailure> m_failure;
};

}  // namespace

TEST_F(ReportWizardModel, RandomSequences) { tav::test::RunModelSeeds(*this, 100, 4, 14); }

// A third of the soak's time (see ReportWindowModel.DISABLED_LongerRunsForAWhile).
TEST_F(ReportWizardModel, DISABLED_LongerRunsForAWhile) { tav::test::RunForAWhile(*this, 7000, 30, 1.0 / 3); }

// Sequences that once failed, kept as they were found.
TEST_F(ReportWizardModel, SequencesOnceFound)
{
    const std::vector<std::vector<Step>> cases = {
        // A date criterion saved month first, the dates turned day first, the report modified as it
        // stands: the saved text was read again in the new format and the report selected the other test.
        {Step{Step::Create, 0, 0}, Step{Step::DateFormat, 1}, Step{Step::Modify, 0}},
    };
    for (const std::vector<Step>& steps : cases)
        if (const std::optional<ModelFailure> failure = RunSteps(steps)) ADD_FAILURE() << failure->what << failure->steps;
}

// The steps by keys, each of the letters that name nothing once, between the others.
TEST_F(ReportWizardModel, StepsByKeys)
{
    const auto byKeys = [](int location, int title, int nothing) { return Step{Step::CreateByKeys, location, 0, -1, title, nothing}; };
    const std::vector<Step> steps = {byKeys(0, 0, 0),          Step{Step::DuplicateTitle, 0}, byKeys(3, 2, 1), Step{Step::Modify, 0, 0, 4},
                                     Step{Step::DuplicateTitle, 1}, byKeys(5, 5, 2),       Step{Step::Language, 1}, byKeys(1, 1, 3),
                                     Step{Step::Delete, 1},     Step{Step::Modify, 1}};
    if (const std::optional<ModelFailure> failure = RunSteps(steps)) ADD_FAILURE() << failure->what << failure->steps;
}
