#include "reports/LanguageLabels.h"
#include "reports/SelectLanguageDlg.h"
#include "reports/TranslationTableDlg.h"
#include "tests/reports/ReportFixture.h"

namespace {
constexpr UINT kNext = 1122;
}

class ReportLanguage : public ReportTest {
protected:
    std::string LanguageFile(const std::string& name, const std::string& body)
    {
        const std::string path = m_folder.File(name);
        std::ofstream(path, std::ios::binary) << "[Language]\r\n" << body;
        return path;
    }
    CString MainIni(const char* key)
    {
        char text[256] = {};
        GetPrivateProfileString("SelLangIni", key, "", text, sizeof text, GetIniPath());
        return text;
    }
};

// The labels are kept as the file gives them: percent signs and backslashes are not doubled, and a
// missing key gives the report's default.
TEST_F(ReportLanguage, LabelsAreReadRaw)
{
    m_strLanguageFile = LanguageFile("Raw.ini", "IDC_EFF99_VAL=EFICACIA <99%\r\nIDC_PASS_VAL=100%% OK\r\n"
                                             "IDC_MODEL_VAL=A\\B\\\\C\r\n").c_str();
    m_report->LoadLanguageLabels();
    EXPECT_EQ(m_report->GetEfficiencyLabel(), "EFICACIA <99%");
    EXPECT_EQ(m_report->GetPassLabel(), "100%% OK");
    EXPECT_EQ(m_report->GetModelLabel(), "A\\B\\\\C");
    EXPECT_EQ(m_report->GetReportTitleLabel(), "Fit Test Report");
    EXPECT_EQ(m_report->GetOverallFitFactorLabel(), "OVERALL FIT FACTOR");
    EXPECT_EQ(m_report->GetPassYesText(), "Y");
}

// Modify of the Fit Test Report ends with the language step: a file that does not exist is refused;
// the translation table shows its own defaults and saves non-ASCII texts, which the report then reads.
TEST_F(ReportLanguage, ModifyFitTestReportChoosesAndTranslatesTheLanguage)
{
    const std::string file = LanguageFile("Deutsch.ini", "IDC_LASTNAME_VAL=NACHNAME\r\n");
    ASSERT_TRUE(m_report->Create(CReportDlg::IDD));
    auto* list = static_cast<CListBox*>(m_report->GetDlgItem(CReportDlg::IDC_REPORT_LIST));
    list->SetCurSel(FIT_TEST_REPORT);
    m_report->SendMessage(WM_COMMAND, MAKEWPARAM(CReportDlg::IDC_REPORT_LIST, LBN_SELCHANGE));

    tav::testing::UiDriver driver;
    driver.OnDialog(51).Click(kNext);
    driver.OnDialog(52).Click(kNext);
    driver.OnDialog(979)
        .Set(980, m_folder.File("Missing.ini").c_str())
        .Click(IDOK)
        .Set(980, file.c_str())
        .Click(478)
        .Click(IDOK);
    driver.OnMessage("Missing.ini\r\nFile does not Exist.\r\nBrowse for a valid ini file.", IDOK);
    driver.OnDialog(1048)
        .Expect(944, "NACHNAME")
        .Expect(953, "REPORT TITLE")
        .Expect(978, "OVERALL FF")
        .Set(943, "VÖRNAME ÆØÅ")
        .Set(953, "PRÜFBERICHT")
        .Click(1122)
        .Click(1123);
    m_report->SendMessage(WM_COMMAND, MAKEWPARAM(CReportDlg::IDC_MODIFY, BN_CLICKED));
    driver.CheckAllUsed();

    EXPECT_EQ(m_strLanguageFile, file.c_str());
    EXPECT_EQ(MainIni("FileName1"), file.c_str());
    EXPECT_EQ(MainIni("NUMofFILES"), "1");
    EXPECT_EQ(m_report->GetFirstNameLabel(), "VÖRNAME ÆØÅ");
    EXPECT_EQ(m_report->GetLastNameLabel(), "NACHNAME");
    EXPECT_EQ(m_report->GetReportTitle(), "PRÜFBERICHT");
    EXPECT_NE(tav::test::ReadFile(file).find("IDC_FIRSTNAME_VAL=VÖRNAME ÆØÅ\r\n"), std::string::npos);
    EXPECT_NE(Section("REPORT6").find("SEL_ALL_COLS=1\r\nNUM_FILTERS=0\r\n"), std::string::npos);
}

// Choosing a file lower in the list puts it first; of eleven files the ten most recent are kept.
TEST_F(ReportLanguage, RecentFilesKeepTheTenMostRecent)
{
    std::vector<std::string> files;
    for (int n = 1; n <= 11; ++n) {
        files.push_back(LanguageFile("L" + std::to_string(n) + ".ini", ""));
        WritePrivateProfileString("SelLangIni", ("FileName" + std::to_string(n)).c_str(), files.back().c_str(),
                                  GetIniPath());
    }
    WritePrivateProfileString("SelLangIni", "NUMofFILES", "11", GetIniPath());
    tav::testing::UiDriver driver;
    driver.OnDialog(979).Expect(980, files[0].c_str()).Select(980, files[6].c_str()).Click(IDOK);
    CSelectLanguageDlg language;
    EXPECT_EQ(language.DoModal(), IDOK);
    EXPECT_EQ(MainIni("NUMofFILES"), "10");
    EXPECT_EQ(MainIni("FileName1"), files[6].c_str());
    EXPECT_EQ(MainIni("FileName2"), files[0].c_str());
    EXPECT_EQ(MainIni("FileName10"), files[9].c_str()) << "the eleventh is dropped";
}

// Without a list and without the default file the list is empty, and Next>> refuses the empty text.
TEST_F(ReportLanguage, NoFilesAtAll)
{
    const std::string file = LanguageFile("Other.ini", "");
    tav::testing::UiDriver driver;
    driver.OnDialog(979).Expect(980, "").Click(IDOK).Set(980, file.c_str()).Click(IDOK);
    driver.OnMessage("\r\nFile does not Exist.", IDOK);
    CSelectLanguageDlg language;
    EXPECT_EQ(language.DoModal(), IDOK);
    EXPECT_EQ(MainIni("FileName1"), file.c_str());
}

// Typing into any of the labels of the translation table enables Save, the last one as the first;
// what each Save wrote the table shows again when it is opened anew.
TEST_F(ReportLanguage, EveryLabelOfTheTranslationTableEnablesSave)
{
    const std::string file = LanguageFile("Table.ini", "");
    WritePrivateProfileString("SelLangIni", "FileName1", file.c_str(), GetIniPath());
    const auto typed = [](const TY_LANGUAGE_LABEL& label) { return CString("T") + std::to_string(label.nEditID).c_str(); };
    tav::testing::UiDriver driver;
    tav::testing::DialogExpectation& editing = driver.OnDialog(CTranslationTableDlg::IDD);
    for (const TY_LANGUAGE_LABEL& label : LANGUAGE_LABELS)
        editing.Set(label.nEditID, typed(label)).Click(CTranslationTableDlg::IDC_SAVE);
    editing.Click(CTranslationTableDlg::IDC_EXIT);
    tav::testing::DialogExpectation& reopened = driver.OnDialog(CTranslationTableDlg::IDD);
    for (const TY_LANGUAGE_LABEL& label : LANGUAGE_LABELS)
        reopened.Expect(label.nEditID, typed(label));
    reopened.Click(CTranslationTableDlg::IDC_EXIT);
    for (int run = 0; run < 2; ++run) {
        CTranslationTableDlg table;
        EXPECT_EQ(table.DoModal(), IDOK);
    }
    driver.CheckAllUsed();
    EXPECT_NE(tav::test::ReadFile(file).find("IDC_OVERALLFF_VAL=T978\r\n"), std::string::npos) << tav::test::ReadFile(file);
}

// A label is saved as typed: blanks around it and quotes around it are read back, by the table opened
// anew and by the report.
TEST_F(ReportLanguage, ALabelKeepsItsSurroundingBlanksAndQuotes)
{
    m_strLanguageFile = LanguageFile("Blanks.ini", "").c_str();
    WritePrivateProfileString("SelLangIni", "FileName1", m_strLanguageFile, GetIniPath());
    const struct {
        ELanguageLabel label;
        const char* typed;
    } cases[] = {{LBL_FIRSTNAME, " LEADING"}, {LBL_LASTNAME, "TRAILING  "}, {LBL_IDNUM, "\"QUOTED\""},
                 {LBL_COMPANY, "'SINGLE'"}, {LBL_NOTE, "\"HALF"}, {LBL_PASSYES, "  "}};
    tav::testing::UiDriver driver;
    tav::testing::DialogExpectation& editing = driver.OnDialog(CTranslationTableDlg::IDD);
    for (const auto& c : cases) editing.Set(LANGUAGE_LABELS[c.label].nEditID, c.typed);
    editing.Click(CTranslationTableDlg::IDC_SAVE).Click(CTranslationTableDlg::IDC_EXIT);
    tav::testing::DialogExpectation& reopened = driver.OnDialog(CTranslationTableDlg::IDD);
    for (const auto& c : cases) reopened.Expect(LANGUAGE_LABELS[c.label].nEditID, c.typed);
    reopened.Click(CTranslationTableDlg::IDC_EXIT);
    for (int run = 0; run < 2; ++run) {
        CTranslationTableDlg table;
        EXPECT_EQ(table.DoModal(), IDOK);
    }
    driver.CheckAllUsed();
    m_report->LoadLanguageLabels();
    for (const auto& c : cases) EXPECT_EQ(m_report->GetLabel(c.label), c.typed) << LANGUAGE_LABELS[c.label].szKey;
}
