// Every dialog of the main program, swept by a user's hands: each list, combo box, list control,
// check box and radio button clicked entry by entry and stepped with the keyboard, the dialog told of
// what the control shows. A dialog is reached as a user reaches it: a menu command, then the clicks
// in the dialogs before it.
#include <filesystem>

#include "core/Resource.h"
#include "fittest/DefaultProtocolDlg.h"
#include "platform/data/Afxdao.h"
#include "platform/gdi/PrintDialog.h"
#include "platform/ui/AfxConst.h"
#include "reports/FTchildFrame.h"
#include "reports/ReportDlg.h"
#include "reports/ReportDoc.h"
#include "reports/ReportView.h"
#include "reports/ReportTitleDlg.h"
#include "tests/instrument/FrameSimFixture.h"
#include "tests/support/DialogSweep.h"

namespace fs = std::filesystem;
using tav::test::Path;

namespace {
// How a dialog is reached: the menu commands given in turn, then the clicks of the path.
struct Reach {
    std::vector<UINT> commands;
    Path path;
    unsigned dialog;
};

class TavolenDialogSweep : public FrameSimFixture {
protected:
    void SetUp() override
    {
        FrameSimFixture::SetUp();
        m_previous = fs::current_path();
        for (const char* file : {"Tavolen3Data.mdb", "TavolenReport.ini", "EnglishLanguage.ini", "Protocol.mdb"})
            fs::copy_file(fs::path(TAVOLEN_SOURCE_DIR) / "share" / file, m_dir / file);
        const fs::path database = m_dir / "Tavolen3Data.mdb";
        CDaoDatabase db;
        db.Open(database.c_str());
        // The search picker's column box is left on its eighth column once swept (People CUSTOM4DATA,
        // Fittest CUSTOM1LABEL): values there give its value list entries to click.
        for (const char* last : {"ADAMS", "BAKER", "CLARK"})
            db.Execute((std::string("INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER, COMPANY, CUSTOM4DATA) VALUES ('") +
                        last + "', 'ANN', '1', 'ACME', 'SITE " + last + "')").c_str());
        db.Execute("INSERT INTO Respirat (MANUFACTUR, MODEL, MASKSTYLE, FFPASSLEV, DESCRIPT, CLASS) "
                   "VALUES ('M1', 'R2', 'HALF', '100', 'M1 R2 HALF [100]', 'N')");
        // A respirator below 99% (the instrument has no N95 accessory), and a stored test of the last
        // person, whose results can be viewed.
        db.Execute("INSERT INTO Respirat (MANUFACTUR, MODEL, MASKSTYLE, FFPASSLEV, DESCRIPT, CLASS) "
                   "VALUES ('M9', 'N95', 'HALF', '100', 'M9 N95 HALF [100]', 'Y')");
        db.Execute("INSERT INTO Fittest (LASTNAME, FIRSTNAME, IDNUMBER, COMPANY, TESTDATE, TESTTIME, DUEDATE, "
                   "MANUFACTUR, MODEL, MASKSTYLE, FFPASSLEV, DESCRIPT, PROTOCOL, EXERCISE1, FITFACT1, PASS1, "
                   "EXCLUDE1, EXERCISE2, FITFACT2, PASS2, EXCLUDE2, OVERALLFF, OVERALLPAS, PERIOD, CUSTOM1LABEL) "
                   "VALUES ('CLARK', 'ANN', '1', 'ACME', #03/05/2010#, '09:10', #03/05/2011#, 'M1', 'R2', 'HALF', "
                   "'100', 'M1 R2 HALF [100]', 'OSHA', 'NORMAL BREATHING', '150', 'Y', 'N', 'TALKING', '9', 'N', "
                   "'Y', '150', 'Y', '12', 'DEPT')");
        db.Close();
        m_app.m_strReportIniPath = (m_dir / "TavolenReport.ini").c_str();
        ASSERT_EQ(m_frame->SetActiveDatabase(database.c_str()), 1);
        m_frame->CreateDataObjects();
        fs::current_path(m_dir);
        StartSim(6410, 3);
    }
    void TearDown() override
    {
        fs::current_path(m_previous);
        FrameSimFixture::TearDown();
    }
    // Each dialog reached (mode 1, the simulator on COM3) is swept alone.
    void SweepEach(const std::vector<Reach>& table)
    {
        for (const Reach& reach : table) {
            tav::test::DialogSweep sweep(reach.path);
            m_frame->m_nMode = 1;
            for (UINT command : reach.commands) {
                Command(command);
                tav::ui::PumpPendingEvents();
            }
            EXPECT_EQ(sweep.Swept(), std::vector<unsigned>{reach.dialog})
                << "dialog " << reach.dialog << ", on the way:\n" << tav::test::Lines(sweep.Opened());
            EXPECT_EQ(tav::test::Lines(sweep.Failures()), "") << "dialog " << reach.dialog;
        }
    }
    fs::path m_previous;
    tav::test::SweepPrinters m_printers;
};

// The fit-test wizard's steps after the first.
const Path kToRespiratorStep{{14, {{160}}}};
// The respirator is chosen: the sweep of its step may have saved another one, which the step then shows.
const Path kToProtocolStep{{14, {{160}}}, {16, {{199, "M1 R2 HALF [100]"}, {177}}}};
Path Then(Path path, const tav::test::Step& step)
{
    path.push_back(step);
    return path;
}
std::vector<tav::test::Hand> Then(std::vector<tav::test::Hand> hands, const std::vector<tav::test::Hand>& more)
{
    hands.insert(hands.end(), more.begin(), more.end());
    return hands;
}
// The protocol step's mask size and operator typed, then Next; with manual input chosen first.
const std::vector<tav::test::Hand> kProtocolFilledIn{{264, nullptr, "M"}, {708, nullptr, "OPERATOR ONE"}, {1122}};
const std::vector<tav::test::Hand> kManualInput{{238}};
// The report wizard of a new report, page by page.
const Path kToTablePage{{CReportDlg::IDD, {{CReportDlg::IDC_CREATE}}}, {CReportTitleDlg::IDD, {{CReportTitleDlg::IDC_NEXT}}}};
const Path kToFieldsPage = Then(kToTablePage, {49, {{684, "People"}, {1122}}});
const Path kToCriteriaPage = Then(kToFieldsPage, {50, {{671, "LASTNAME"}, {505}, {1122}}});
const Path kToSortPage = Then(kToCriteriaPage, {51, {{1122}}});
// The fit-test report's criteria and sort pages, then its language page.
const Path kToLanguagePage{
    {CReportDlg::IDD, {{CReportDlg::IDC_REPORT_LIST, "Fit Test Report[1 Record/Page]"}, {CReportDlg::IDC_MODIFY}}},
    {51, {{1122}}},
    {52, {{1122}}}};
}  // namespace

TEST_F(TavolenDialogSweep, EveryDialogOfTheMenusActsOnWhatTheUserSees)
{
    SweepEach({
        {{ID_DATABASE_CHANGE_ACTIVE}, {}, 192}, {{ID_DATABASE_COPY}, {}, 194}, {{ID_EXPORT_EXCEL}, {}, 29},
        {{ID_EXPORT_CSV}, {}, 33}, {{ID_DATABASE_BACKUP}, {}, 1151}, {{ID_DATABASE_RESTORE}, {}, 851},
        {{ID_DATABASE_REPAIR}, {}, 185}, {{ID_UTILITIES_SPLIT}, {}, 196}, {{ID_UTILITIES_MERGE}, {}, 897},
        {{ID_UTILITIES_CUSTOM_NAMES}, {}, 224}, {{ID_UTILITIES_MOVE_COPY}, {}, 1085},
        {{ID_UTILITIES_DELETE_DUPLICATES}, {}, 1192}, {{ID_AMBRIX_FITTEST}, {}, 14}, {{ID_AMBRIX_REALTIME}, {}, 21},
        {{ID_AMBRIX_DAILYCHECKS}, {}, 13}, {{ID_REPORT_SELECT}, {}, 8}, {{ID_REPORT_SINGLE_FITTEST}, {}, 45},
        {{ID_SETUP_GLOBAL_OPTIONS}, {}, 41}, {{ID_SETUP_COMM_PORTS}, {}, 25},
        // The port dialog's sweep tested COM3, where the instrument answers, and kept it as the valid
        // port: the instrument is found without asking now.
        {{ID_SETUP_AMBRIX_DAILY_SETTINGS}, {}, 35},
        {{ID_SETUP_VANTOR_DAILY_SETTINGS}, {}, 35}, {{ID_SETUP_STANDALONE_SETTINGS}, {}, 39}, {{ID_CARD_OPTIONS}, {}, 231},
        {{ID_APP_ABOUT}, {}, 1133},
        // Select Active Database's Create New; the global options' card button, which reminds of the
        // card printer first.
        {{ID_DATABASE_CHANGE_ACTIVE}, {{192, {{478}}}}, 1185},
        {{ID_SETUP_GLOBAL_OPTIONS}, {{41, {{481}}}}, 239},
    });
}

TEST_F(TavolenDialogSweep, TheFitTestWizardsLaterStepsActOnWhatTheUserSees)
{
    SweepEach({
        {{ID_AMBRIX_FITTEST}, kToRespiratorStep, 16},
        {{ID_AMBRIX_FITTEST}, kToProtocolStep, 18},
        {{ID_AMBRIX_FITTEST}, Then(kToProtocolStep, {18, kProtocolFilledIn}), 23},
        {{ID_AMBRIX_FITTEST}, Then(kToProtocolStep, {18, Then(kManualInput, kProtocolFilledIn)}), 44},
        {{ID_AMBRIX_FITTEST}, Then(kToProtocolStep, {18, {{244}}}), 19},
        {{ID_AMBRIX_FITTEST}, Then(Then(kToProtocolStep, {18, {{244}}}), {19, {{511}}}), 20},
        // The person step's Search; Next on a respirator below 99% without the N95 accessory.
        {{ID_AMBRIX_FITTEST}, {{14, {{99}}}}, 47},
        {{ID_AMBRIX_FITTEST}, Then(kToRespiratorStep, {16, {{199, "M9 N95 HALF [100]"}, {177}}}), 43},
    });
}

TEST_F(TavolenDialogSweep, TheFitTestDataDialogsButtonsLeadToDialogsThatActOnWhatTheUserSees)
{
    SweepEach({
        {{ID_REPORT_SINGLE_FITTEST}, {{45, {{502}}}}, 183},
        {{ID_REPORT_SINGLE_FITTEST}, {{45, {{520}}}}, 47},
    });
}

TEST_F(TavolenDialogSweep, ThePortDialogsNotFoundCaseActsOnWhatTheUserSees)
{
    // The instrument is switched off: its port stays silent, and Auto Search finds nothing.
    m_sims.front()->InjectFault(sim::Fault::Silence, 0);
    ShortTimeOuts();
    SweepEach({{{ID_SETUP_COMM_PORTS}, {{25, {{401}}}}, 238}});
}

TEST_F(TavolenDialogSweep, TheReportWizardsPagesActOnWhatTheUserSees)
{
    SweepEach({
        {{ID_REPORT_SELECT}, kToTablePage, 49},
        {{ID_REPORT_SELECT}, kToFieldsPage, 50},
        {{ID_REPORT_SELECT}, kToCriteriaPage, 51},
        {{ID_REPORT_SELECT}, kToSortPage, 52},
        {{ID_REPORT_SELECT}, Then(kToSortPage, {52, {{1122}}}), 5},
        {{ID_REPORT_SELECT}, kToLanguagePage, 979},
        {{ID_REPORT_SELECT}, Then(kToLanguagePage, {979, {{478}}}), 1048},
        {{ID_REPORT_SELECT}, {{CReportDlg::IDD, {{CReportDlg::IDC_REPORT_LIST, "Past Due Report[1 Record/Line]"},
                                                 {CReportDlg::IDC_VIEW}}}}, 40},
    });
}

TEST_F(TavolenDialogSweep, TheDailyCheckAndPrintDialogsActOnWhatTheUserSees)
{
    // The reports' windows, as the application makes them.
    m_app.AddDocTemplate(new CMultiDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CReportDoc), RUNTIME_CLASS(CFTchildFrame),
                                               RUNTIME_CLASS(CReportView)));
    SweepEach({
        {{ID_AMBRIX_DAILYCHECKS}, {{13, {{85}}}}, 35},
        {{ID_REPORT_SELECT}, {{CReportDlg::IDD, {{CReportDlg::IDC_SELECT_PRINTER}}}}, IDD_PRINTSETUPDLG},
        // Last: the report stays open in its window.
        {{ID_REPORT_SELECT, ID_FILE_PRINT},
         {{CReportDlg::IDD, {{CReportDlg::IDC_REPORT_LIST, "People Report [1 Record/Line]"}, {CReportDlg::IDC_VIEW}}}},
         IDD_PRINTDLG},
    });
}

// The first start's choice of the default protocol, opened as the start opens it: Cancel there ends
// the program, so it is not reached through a start.
TEST_F(TavolenDialogSweep, TheFirstStartsProtocolChoiceActsOnWhatTheUserSees)
{
    tav::test::DialogSweep sweep;
    CDefaultProtocolDlg choice;
    choice.DoModal();
    EXPECT_EQ(sweep.Swept(), std::vector<unsigned>{CDefaultProtocolDlg::IDD});
    EXPECT_EQ(tav::test::Lines(sweep.Failures()), "");
}
