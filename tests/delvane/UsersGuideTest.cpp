// The user guide's chapter on the record editor tells every command of the editor's menus under its
// path, and no path that the menus do not have.
#include <gtest/gtest.h>

#include "tests/support/UsersGuide.h"
#include "tools/delvane/DelvaneResources.h"
#include "tools/delvane/Resource.h"

using namespace tav::test;

TEST(UsersGuide, TellsEveryMenuCommandOfTheRecordEditorAndNoOther)
{
    constexpr int kRecordEditorChapter = 12;
    RegisterDelvaneResources();
    const MenuPaths menu = PathsOf(*AfxFindMenu(IDR_DELVANE_MAINFRAME));
    const GuideChapter chapter = GuideChapters(ReadUsersGuide(TAVOLEN_SOURCE_DIR))[kRecordEditorChapter];
    ASSERT_NE(chapter.title.find("Delvane"), std::string::npos) << chapter.title;
    const std::set<std::string> told = BoldMenuPaths(chapter.text);
    for (const std::string& path : menu.commands)
        EXPECT_TRUE(told.count(path)) << "the guide does not tell " << path;
    for (const std::string& path : told)
        EXPECT_TRUE(menu.commands.count(path) || menu.popups.count(path))
            << "the guide tells " << path << ", which the editor's menus do not have";
}
