#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <filesystem>

#include "platform/base/Files.h"
#include "platform/testing/Keys.h"
#include "platform/testing/UiDriver.h"
#include "platform/testing/UserHands.h"
#include "platform/ui/UiHooks.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UsersGuide.h"
#include "tools/migrex/MigrexApp.h"
#include "tools/migrex/Resource.h"

namespace {

const char kUsage[] = "No Arguments Specified\r\nThe Syntax for Running this Application:\r\nMigrex -p SYNC for "
                      "Synchronization\r\nMigrex -p CONV for Conversion\r\nMigrex -p COPY for Copying.";
const char kFormat[] = "command line format must be '-p function'";

// The tool run in the test's process keeps its INI beside its executable: here a fresh scratch folder
// for each test, so that what one run leaves (also a failed one) reaches no later run.
class MigrexApp : public ::testing::Test {
protected:
    void SetUp() override { SetModuleFileNameForTests(m_folder.File("Migrex").c_str()); }
    void TearDown() override { SetModuleFileNameForTests(""); }

    TempFolder m_folder;
};

TEST_F(MigrexApp, CommandLineChoosesTheFunctionWord)
{
    struct Case {
        const char* commandLine;
        const char* function;
        const char* message;
    };
    for (const Case& c : {Case{"-p conv", "CONV", ""}, Case{"-p CONVERT", "CONV", ""}, Case{"-p SYNC", "SYNC", ""},
                          Case{"-p COPY", "COPY", ""}, Case{"-p ALL", "ALL", ""}, Case{"-pCONV", "ONV", kFormat},
                          Case{"-p XY", "XY", kFormat}, Case{"-P CONV", "", ""}, Case{"", "", kUsage},
                          Case{"-p", "", kFormat}}) {
        CString message;
        EXPECT_EQ(CMigrexApp::ParseFunction(c.commandLine, "Migrex", message), c.function) << c.commandLine;
        EXPECT_EQ(message, c.message) << c.commandLine;
    }
}

// Started with no words, the tool tells its usage by its own name, then opens the add-data dialog.
TEST_F(MigrexApp, AStartWithoutWordsTellsTheUsageByTheProgramsName)
{
    CMigrexApp app;
    app.SetCommandLine("");
    tav::testing::UiDriver driver;
    driver.OnMessage(kUsage, IDOK);
    driver.OnDialog(1041).Click(1040);
    EXPECT_FALSE(app.InitInstance());
    ASSERT_EQ(driver.Messages().size(), 1u);
    EXPECT_EQ(driver.Messages()[0].text, kUsage);
    EXPECT_TRUE(driver.Failures().empty()) << driver.Failures().front();
    EXPECT_TRUE(driver.Unused().empty());
}

// The tool finds its files beside its executable. (Which dialog each command line opens is tried with
// the program itself: a dialog that is the main window ends its process when it closes.)
TEST_F(MigrexApp, StartUpFindsItsFilesBesideTheExecutable)
{
    CMigrexApp app;
    app.SetCommandLine("-p CONV");
    tav::testing::UiDriver driver;
    driver.OnDialog(103).Click(1040);  // Exit, which keeps the settings in the INI
    EXPECT_FALSE(app.InitInstance());
    const std::string dir = m_folder.Path().string() + "/";
    EXPECT_EQ(app.m_strAppDir, dir.c_str());
    EXPECT_EQ(app.m_strIniPath, (dir + "Tavolen.ini").c_str());
    EXPECT_EQ(app.m_strDefaultDb, (dir + "Tavolen3Data.mdb").c_str());
    EXPECT_TRUE(std::filesystem::exists(m_folder.File("Tavolen.ini"))) << "the settings stay in the test's folder";
}

// The window manager owns the menu of the title bar: a right click on the dialog shows its window
// menu, whose About item (after a separator) opens the About box. The dialog shows the tool's icon.
TEST_F(MigrexApp, ARightClickOnTheDialogOffersTheAboutBox)
{
    CMigrexApp app;
    app.SetCommandLine("-p SYNC");
    tav::testing::UiDriver driver;
    CString about;
    HICON icon = nullptr;
    const auto look = [&] {
        CWnd* dialog = tav::testing::FindTopWindow("Synchronize Database");
        if (!dialog)
            return false;
        icon = dialog->GetIcon(TRUE);
        CMenu* menu = dialog->GetSystemMenu(FALSE);
        menu->GetMenuString(IDM_ABOUTBOX, about, MF_BYCOMMAND);
        EXPECT_EQ(menu->GetMenuState(menu->GetMenuItemCount() - 2, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
        return true;
    };
    driver.OnPopupMenu(IDM_ABOUTBOX);
    driver.OnDialog(IDD_MIGREX_ABOUT).Snapshot(TAVOLEN_BINARY_DIR "/migrex-about.png").Click(IDOK);
    driver.OnDialog(102).WaitUntil(10000, look).RightClick().Click(1040);
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(about, "&About Migrex1...");
    EXPECT_NE(icon, nullptr);
    EXPECT_EQ(icon, AfxGetApp()->LoadIcon(IDR_MIGREX_MAINFRAME));
}

// Alt+Space opens the dialog's window menu, as the keyboard's window-menu key does: its About item
// chosen by its letter (the box ended by Enter), or the menu left by Escape. The Space is typed
// nowhere, and the text typed on in the same burst reaches the path field whole.
TEST_F(MigrexApp, AltSpaceOpensTheWindowMenuAndTheKeysAfterItReachThePathField)
{
    constexpr UINT kCentralPath = 1005;
    const struct {
        const char* menuKeys;
        bool about;
    } cases[] = {{"{Escape}", false}, {"a{Enter}", true}, {"{Down}{Escape}", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menuKeys);
        std::filesystem::remove(m_folder.File("Tavolen.ini"));  // the path typed is kept there at the exit
        CMigrexApp app;
        app.SetCommandLine("-p SYNC");
        tav::testing::UiDriver driver;
        driver.OnPopupMenuAnsweredByKeys();
        if (c.about)
            driver.OnDialogAnsweredByKeys(IDD_MIGREX_ABOUT);
        CString path;
        bool typed = false;
        const auto typeOn = [&] {
            CWnd* dialog = tav::testing::FindTopWindow("Synchronize Database");
            if (typed || !dialog)
                return typed;
            typed = true;
            EXPECT_EQ(tav::testing::ClickControl(dialog->GetDlgItem(kCentralPath)->m_hWnd), "");
            std::string error;
            EXPECT_TRUE(tav::testing::TypeKeys(CString("{Home}{Shift+End}{Alt+Space}") + c.menuKeys + "typed on", error)) << error;
            tav::ui::PumpEventsFor(10000, [&] {
                dialog->GetDlgItemText(kCentralPath, path);
                return path == "typed on";
            });
            return true;
        };
        driver.OnDialog(102).WaitUntil(10000, typeOn).Click(1040);
        EXPECT_FALSE(app.InitInstance());
        EXPECT_EQ(path, "typed on");
        EXPECT_TRUE(driver.Failures().empty()) << driver.Failures().front();
        EXPECT_TRUE(driver.Unused().empty()) << driver.Unused().front();
        // The quit posted as the dialog, the main window, closed ends a main loop of its own, not
        // the next case's menu.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
}

// The user guide's chapter on the tool tells every item of the dialog's window menu in bold, and no
// item that the menu does not have.
TEST_F(MigrexApp, TheGuideTellsEveryItemOfTheWindowMenuAndNoOther)
{
    constexpr int kConversionToolChapter = 13;
    CMigrexApp app;
    app.SetCommandLine("-p SYNC");
    tav::testing::UiDriver driver;
    std::set<std::string> items;
    const auto look = [&] {
        CWnd* dialog = tav::testing::FindTopWindow("Synchronize Database");
        if (!dialog)
            return false;
        CMenu* menu = dialog->GetSystemMenu(FALSE);
        for (int n = 0; n < menu->GetMenuItemCount(); ++n) {
            if (menu->GetMenuState(n, MF_BYPOSITION) & MF_SEPARATOR)
                continue;
            CString caption;
            menu->GetMenuString(n, caption, MF_BYPOSITION);
            items.insert(tav::test::GuideCaption(caption));
        }
        return true;
    };
    driver.OnDialog(102).WaitUntil(10000, look).Click(1040);
    EXPECT_FALSE(app.InitInstance());
    const auto chapter = tav::test::GuideChapters(tav::test::ReadUsersGuide(TAVOLEN_SOURCE_DIR))[kConversionToolChapter];
    ASSERT_NE(chapter.title.find("Migrex"), std::string::npos) << chapter.title;
    EXPECT_TRUE(items.count("About Migrex1..."));
    EXPECT_EQ(tav::test::BoldWordsBesidePaths(chapter.text), items);
}

}  // namespace
