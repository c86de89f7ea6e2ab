// The user guide keeps in step with the main program: every command of its menus is told under its
// path, no path is told that the menus do not have, and the chapters the program's texts send the
// reader to are there and about what the text says.
#include <gtest/gtest.h>

#include <regex>

#include "app/MainFrameResources.h"
#include "core/Resource.h"
#include "platform/ui/DialogTemplate.h"
#include "reports/CardPrinterInstallDlg.h"
#include "tests/support/UsersGuide.h"

using namespace tav::test;

namespace {
constexpr int kRecordEditorChapter = 12;  // tells the record editor's menus, not these

std::string GuideWithoutRecordEditor()
{
    std::string guide = ReadUsersGuide(TAVOLEN_SOURCE_DIR);
    const std::string editor = GuideChapters(guide)[kRecordEditorChapter].text;
    EXPECT_FALSE(editor.empty());
    guide.erase(guide.find(editor), editor.size());
    return guide;
}
}  // namespace

TEST(UsersGuide, TellsEveryMenuCommandOfTheMainProgramAndNoOther)
{
    RegisterMainFrameResources();
    const MenuPaths menu = PathsOf(*AfxFindMenu(IDR_MAINFRAME));
    const std::set<std::string> told = BoldMenuPaths(GuideWithoutRecordEditor());
    for (const std::string& path : menu.commands)
        EXPECT_TRUE(told.count(path)) << "the guide does not tell " << path;
    for (const std::string& path : told)
        EXPECT_TRUE(menu.commands.count(path) || menu.popups.count(path))
            << "the guide tells " << path << ", which the menus do not have";
}

TEST(UsersGuide, ChaptersTheProgramsTextsPointToAreThere)
{
    CCardPrinterInstallDlg reminder;  // links its template in
    const DialogTemplate* dialog = AfxFindDialogTemplate(CCardPrinterInstallDlg::IDD);
    ASSERT_NE(dialog, nullptr);
    const auto chapters = GuideChapters(ReadUsersGuide(TAVOLEN_SOURCE_DIR));
    static const std::regex pointer(R"(chapter (\d+) of the user manual \(Help menu\) for the card printer)");
    int pointers = 0;
    for (const DialogControl& control : dialog->controls) {
        std::cmatch match;
        if (!control.text || !std::regex_search(control.text, match, pointer))
            continue;
        ++pointers;
        const auto chapter = chapters.find(std::stoi(match[1]));
        ASSERT_NE(chapter, chapters.end()) << control.text;
        EXPECT_NE(chapter->second.title.find("card"), std::string::npos) << chapter->second.title;
        EXPECT_NE(chapter->second.text.find("### The card printer"), std::string::npos);
    }
    EXPECT_EQ(pointers, 1);
}
