#pragma once
// The user guide's Markdown source as the tests of the programs' menus and texts read it.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/Resources.h"

namespace tav::test {
struct GuideChapter {
    std::string title;  // the heading without its number
    std::string text;   // up to the next chapter
};
// The guide's source (docs/UsersGuide.md of the source folder given).
std::string ReadUsersGuide(const std::string& sourceFolder);
// Its chapters ("## N. Title") by number.
std::map<int, GuideChapter> GuideChapters(const std::string& guide);
// The menu paths the text writes in bold ("**Database > Edit > People Table...**").
std::set<std::string> BoldMenuPaths(const std::string& text);
// The other texts the text writes in bold, e.g. the items of a window menu ("**Minimize**").
std::set<std::string> BoldWordsBesidePaths(const std::string& text);
// A menu item's caption as the guide writes it: without "&" and without the key after a tab.
std::string GuideCaption(const char* caption);
// The paths of a menu's commands and of its popups as the guide writes them: captions joined by " > ",
// without "&" and without the key after a tab ("&Records", "&Insert Record\tCtrl+I": "Records >
// Insert Record").
struct MenuPaths {
    std::set<std::string> commands;
    std::set<std::string> popups;
};
MenuPaths PathsOf(const std::vector<MenuItem>& menu);
}  // namespace tav::test
