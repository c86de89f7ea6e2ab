// The application entry: command line, InitInstance results and nested modal dialogs before the
// main loop. Each test runs AfxWinMain, which makes its own toolkit application.
#include <gtest/gtest.h>

#include <cstdlib>

#include "TestDialogs.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/Afxwin.h"

using namespace uitest;

namespace {
// CStartApp turns flags set by a test into InitInstance behaviour and keeps what it saw in
// members, which the test reads after the run. RunApp supplies the program name and hands the
// arguments to AfxWinMain, whose return value is the exit code under test. Flags must therefore be
// set before RunApp is called.
const bool registered = RegisterTestTemplates();

class CStartApp : public CWinApp {
public:
    CString m_strSeen;
    BOOL m_bResult = TRUE;
    bool m_bMainWindow = false;
    bool m_bRunDialogs = false;
    CString m_strOuter;
    CString m_strInner;

    BOOL InitInstance() override
    {
        m_strSeen = m_lpCmdLine;
        if (m_bRunDialogs) {
            CFormDlg dlg;
            if (dlg.DoModal() == IDOK) {
                m_strOuter = dlg.m_strName;
                m_strInner = dlg.m_strNested;
            }
        }
        if (m_bMainWindow) {
            auto* frame = new CFrameWnd;
            frame->LoadFrame(77);
            m_pMainWnd = frame;
            // Posted rather than sent, so the close waits in the queue until the main loop runs,
            // and then ends it.
            frame->PostMessage(WM_CLOSE);
        }
        if (!m_bResult)
            SetExitCode(4);
        return m_bResult;
    }
};

int RunApp(CStartApp& app, std::vector<const char*> args)
{
    args.insert(args.begin(), "Tavolen3");
    std::vector<char*> argv;
    for (const char* a : args)
        argv.push_back(const_cast<char*>(a));
    // The closing null pointer is not counted in argc: four arguments give argc 5 and six
    // pointers.
    argv.push_back(nullptr);
    return AfxWinMain(static_cast<int>(args.size()), argv.data());
}
}  // namespace

TEST(AppEntry, CommandLineIsTheArgumentsJoinedBeforeTheToolkitTakesItsOptions)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    CStartApp app;
    EXPECT_EQ(RunApp(app, {"-NoN95Limit", "-DelDuplicates", "-platform", "offscreen"}), 0);
    // Qt takes -platform and its value out of argv, so finding both here shows the text was joined
    // earlier.
    EXPECT_EQ(app.m_strSeen, "-NoN95Limit -DelDuplicates -platform offscreen");
}

TEST(AppEntry, FalseFromInitInstanceGivesTheExitCodeTheProgramSet)
{
    CStartApp app;
    app.m_bResult = FALSE;
    EXPECT_EQ(RunApp(app, {"-bad"}), 4);
}

TEST(AppEntry, MainLoopRunsUntilTheMainWindowCloses)
{
    CStartApp app;
    app.m_bMainWindow = true;
    EXPECT_EQ(RunApp(app, {}), 0);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST(AppEntry, NestedModalDialogsRunInsideInitInstanceBeforeTheMainLoop)
{
    tav::testing::UiDriver driver;
    // Clicking IDC_NESTED opens the second dialog, so the INNER script finishes before this one
    // clicks IDOK.
    driver.OnDialog(kFormTemplate).Set(IDC_NAME, "OUTER").Click(IDC_NESTED).Click(IDOK);
    driver.OnDialog(kFormTemplate).Set(IDC_NAME, "INNER").Click(IDOK);
    CStartApp app;
    app.m_bRunDialogs = true;
    EXPECT_EQ(RunApp(app, {}), 0);
    EXPECT_EQ(app.m_strOuter, "OUTER");
    EXPECT_EQ(app.m_strInner, "INNER");
    EXPECT_TRUE(driver.Failures().empty());
}
