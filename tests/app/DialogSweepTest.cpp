// Every dialog the main program's menus open, swept by a user's hands: each list, combo box, list
// control, check box and radio button clicked entry by entry and stepped with the keyboard, the
// dialog told of what the control shows.
#include <filesystem>
#include <iostream>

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
            db.Execute((std::string("INSERT INTO People (LASTNAME, FIRSTNAME) VALUES ('") + last + "', 'ANN')").c_str());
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
    const UINT commands[] = {
        ID_DATABASE_CHANGE_ACTIVE, ID_DATABASE_COPY, ID_EXPORT_EXCEL, ID_EXPORT_CSV, ID_DATABASE_BACKUP,
        ID_DATABASE_RESTORE, ID_DATABASE_REPAIR, ID_UTILITIES_SPLIT, ID_UTILITIES_MERGE, ID_UTILITIES_CUSTOM_NAMES,
        ID_UTILITIES_MOVE_COPY, ID_UTILITIES_DELETE_DUPLICATES, ID_AMBRIX_FITTEST, ID_AMBRIX_REALTIME,
        ID_AMBRIX_DAILYCHECKS, ID_REPORT_SELECT, ID_REPORT_SINGLE_FITTEST, ID_SETUP_GLOBAL_OPTIONS,
        ID_SETUP_COMM_PORTS, ID_SETUP_AMBRIX_DAILY_SETTINGS, ID_SETUP_VANTOR_DAILY_SETTINGS,
        ID_SETUP_STANDALONE_SETTINGS, ID_CARD_OPTIONS, ID_APP_ABOUT,
    };
    for (UINT command : commands) {
        tav::test::DialogSweep sweep;
        Command(command);
        EXPECT_EQ(tav::test::Lines(sweep.Failures()), "") << "command " << command;
        std::cout << "command " << command << ": swept";
        for (unsigned id : sweep.Swept()) std::cout << " " << id;
        std::cout << "\n" << tav::test::Lines(sweep.Opened());
    }
}
