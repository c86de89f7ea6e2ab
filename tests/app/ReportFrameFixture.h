#pragma once
// The main frame with the report template, a database copied from the shipped one with a row in each
// table that a report lists, the shipped report INI and two PDF printers ("PDF", the default, writing
// into printouts/, and "Wide PDF" into wide/), in the test's folder, which is the current one.
#include <filesystem>
#include <fstream>

#include "platform/data/Afxdao.h"
#include "platform/gdi/PrintPreview.h"
#include "platform/gdi/PrinterSystem.h"
#include "reports/FTchildFrame.h"
#include "reports/ReportDoc.h"
#include "reports/ReportView.h"
#include "tests/instrument/FrameSimFixture.h"

class ReportFrameFixture : public FrameSimFixture {
protected:
    void SetUp() override
    {
        FrameSimFixture::SetUp();
        m_previous = std::filesystem::current_path();
        for (const char* file : {"Tavolen3Data.mdb", "TavolenReport.ini", "EnglishLanguage.ini"})
            std::filesystem::copy_file(std::filesystem::path(TAVOLEN_SOURCE_DIR) / "share" / file, m_dir / file);
        CDaoDatabase db;
        db.Open((m_dir / "Tavolen3Data.mdb").c_str());
        db.Execute("INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER, COMPANY) VALUES ('ADAMS', 'ANN', '1', 'ACME')");
        db.Execute("INSERT INTO Respirat (MANUFACTUR, MODEL, MASKSTYLE, FFPASSLEV, DESCRIPT, CLASS) "
                   "VALUES ('M1', 'R2', 'HALF', '100', 'M1 R2 HALF [100]', 'N')");
        db.Execute("INSERT INTO Fittest (LASTNAME, FIRSTNAME, IDNUMBER, TESTDATE, DUEDATE, DESCRIPT, OVERALLFF, OVERALLPAS) "
                   "VALUES ('ADAMS', 'ANN', '1', #03/05/2010#, #03/05/2011#, 'M1 R2 HALF [100]', '150', 'Y'), "
                   "('BAKER', 'BO', '2', #05/03/2010#, #05/03/2011#, 'M1 R2 HALF [100]', '150', 'Y')");
        db.Execute("INSERT INTO Daily (SERIALNO, [DATE], PARTICLE) VALUES ('70011234567', #03/05/2010#, '1000')");
        db.Close();
        m_app.m_strReportIniPath = (m_dir / "TavolenReport.ini").c_str();
        m_app.m_pCardPrinter = new TY_PRINTER_CONFIG;
        m_app.m_pReportPrinter = new TY_PRINTER_CONFIG;
        m_app.AddDocTemplate(new CMultiDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CReportDoc), RUNTIME_CLASS(CFTchildFrame),
                                                   RUNTIME_CLASS(CReportView)));
        WritePrivateProfileString("StartDbSel", "FileName1", (m_dir / "Tavolen3Data.mdb").c_str(), m_ini);
        ASSERT_EQ(m_frame->SetActiveDatabase((m_dir / "Tavolen3Data.mdb").c_str()), 1);
        m_frame->CreateDataObjects();
        m_frame->ShowWindow(SW_SHOWMAXIMIZED);  // as the program shows it: a closed dialog makes it active again
        std::filesystem::current_path(m_dir);
        std::ofstream(m_dir / "printers.ini") << "[PDF]\r\nFolder=printouts\r\nPattern={doc}-{n}.pdf\r\nDefault=1\r\n"
                                              << "[Wide PDF]\r\nFolder=wide\r\nPattern={doc}-{n}.pdf\r\nOrientation=Landscape\r\n";
        ::setenv("TAVOLEN_PRINTERS", (m_dir / "printers.ini").c_str(), 1);
        tav::gdi::SetPrinterSystem(nullptr);
        tav::gdi::InstallPrintHooks();
    }
    void TearDown() override
    {
        std::filesystem::current_path(m_previous);
        ::unsetenv("TAVOLEN_PRINTERS");
        tav::gdi::SetPrinterSystem(nullptr);
        FrameSimFixture::TearDown();
    }

    std::filesystem::path m_previous;
};
