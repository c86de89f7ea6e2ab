// Every dialog the main program's menus open, swept by a user's hands: each list, combo box, list
// control, check box and radio button clicked entry by entry and stepped with the keyboard, the
// dialog told of what the control shows.
#include <filesystem>

#include "core/Resource.h"
#include "platform/data/Afxdao.h"
#include "platform/ui/AfxConst.h"
#include "tests/instrument/FrameSimFixture.h"
#include "tests/support/DialogSweep.h"

namespace fs = std::filesystem;

namespace {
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
        for (const char* last : {"ADAMS", "BAKER", "CLARK"})
            db.Execute((std::string("INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER, COMPANY) VALUES ('") + last +
                        "', 'ANN', '1', 'ACME')").c_str());
        db.Close();
        m_app.m_strReportIniPath = (m_dir / "TavolenReport.ini").c_str();
        ASSERT_EQ(m_frame->SetActiveDatabase(database.c_str()), 1);
        m_frame->CreateDataObjects();
        fs::current_path(m_dir);
    }
    void TearDown() override
    {
        fs::current_path(m_previous);
        FrameSimFixture::TearDown();
    }
    fs::path m_previous;
};
}  // namespace

TEST_F(TavolenDialogSweep, EveryDialogOfTheMenusActsOnWhatTheUserSees)
{
    StartSim(6410, 3);
    // Each menu command and the dialog it opens first (mode 1, the simulator on COM3).
    const struct {
        UINT command;
        unsigned dialog;
    } commands[] = {
        {ID_DATABASE_CHANGE_ACTIVE, 192}, {ID_DATABASE_COPY, 194}, {ID_EXPORT_EXCEL, 29}, {ID_EXPORT_CSV, 33},
        {ID_DATABASE_BACKUP, 1151}, {ID_DATABASE_RESTORE, 851}, {ID_DATABASE_REPAIR, 185}, {ID_UTILITIES_SPLIT, 196},
        {ID_UTILITIES_MERGE, 897}, {ID_UTILITIES_CUSTOM_NAMES, 224}, {ID_UTILITIES_MOVE_COPY, 1085},
        {ID_UTILITIES_DELETE_DUPLICATES, 1192}, {ID_AMBRIX_FITTEST, 14}, {ID_AMBRIX_REALTIME, 21},
        {ID_AMBRIX_DAILYCHECKS, 13}, {ID_REPORT_SELECT, 8}, {ID_REPORT_SINGLE_FITTEST, 45},
        {ID_SETUP_GLOBAL_OPTIONS, 41}, {ID_SETUP_COMM_PORTS, 25}, {ID_SETUP_AMBRIX_DAILY_SETTINGS, 25},
        {ID_SETUP_VANTOR_DAILY_SETTINGS, 35}, {ID_SETUP_STANDALONE_SETTINGS, 39}, {ID_CARD_OPTIONS, 231},
        {ID_APP_ABOUT, 1133},
    };
    for (const auto& c : commands) {
        tav::test::DialogSweep sweep;
        m_frame->m_nMode = 1;
        Command(c.command);
        EXPECT_EQ(sweep.Swept(), std::vector<unsigned>{c.dialog}) << "command " << c.command;
        EXPECT_EQ(tav::test::Lines(sweep.Failures()), "") << "command " << c.command;
    }
}
