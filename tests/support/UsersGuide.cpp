/*
 * Brings the guide's Markdown and a program's menu tree to strings of one form, so that a test can
 * compare the two as sets. GuideChapters cuts the text at its headings, and the two bold readers
 * divide its bold texts by whether they hold " > ". PathsOf walks a menu and joins its captions
 * with that same separator.
 */
#include "tests/support/UsersGuide.h"

#include <regex>

#include "tests/support/Files.h"

namespace tav::test {
namespace {
void AddPaths(const std::vector<MenuItem>& items, const std::string& prefix, MenuPaths& paths)
{
    // Depth first, and a popup's children get its path plus " > " as their prefix. A command Open
    // in a popup File therefore gives the popup "File" and the command "File > Open".
    for (const MenuItem& item : items) {
        if (item.flags & MF_SEPARATOR)
            continue;
        const std::string path = prefix + GuideCaption(item.caption);
        if (item.flags & MF_POPUP) {
            paths.popups.insert(path);
            AddPaths(item.items, path + " > ", paths);
        } else {
            paths.commands.insert(path);
        }
    }
}
}  // namespace

std::string GuideCaption(const char* caption)
{
    std::string text;
    for (const char* c = caption; *c && *c != '\t'; ++c)
        if (*c != '&') text += *c;
    return text;
}

std::string ReadUsersGuide(const std::string& sourceFolder) { return ReadFile(sourceFolder + "/docs/UsersGuide.md"); }

std::map<int, GuideChapter> GuideChapters(const std::string& guide)
{
    static const std::regex heading(R"(^## (\d+)\. (.*)$)", std::regex::multiline);
    std::map<int, GuideChapter> chapters;
    GuideChapter* current = nullptr;
    size_t textStart = 0;
    // A chapter's text is known only when the next heading is met, so each round first closes the
    // chapter before it. The pointer stays good while chapters are added, since a std::map does
    // not move its elements.
    for (auto it = std::sregex_iterator(guide.begin(), guide.end(), heading); it != std::sregex_iterator(); ++it) {
        if (current) current->text = guide.substr(textStart, static_cast<size_t>(it->position()) - textStart);
        current = &chapters[std::stoi((*it)[1])];
        current->title = (*it)[2];
        textStart = static_cast<size_t>(it->position() + it->length());
    }
    // The last chapter has no heading after it and runs to the end; a guide without headings gives
    // an empty map.
    if (current) current->text = guide.substr(textStart);
    return chapters;
}

std::set<std::string> BoldMenuPaths(const std::string& text)
{
    static const std::regex bold(R"(\*\*([^*]+ > [^*]+)\*\*)");
    std::set<std::string> paths;
    static const std::regex blanks(R"(\s+)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), bold); it != std::sregex_iterator(); ++it)
        paths.insert(std::regex_replace((*it)[1].str(), blanks, " "));
    return paths;
}

std::set<std::string> BoldWordsBesidePaths(const std::string& text)
{
    static const std::regex bold(R"(\*\*([^*]+)\*\*)");
    static const std::regex blanks(R"(\s+)");
    std::set<std::string> words;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), bold); it != std::sregex_iterator(); ++it) {
        // Blanks are joined before the test, so a path wrapped beside its ">" is still kept out of
        // the words.
        const std::string word = std::regex_replace((*it)[1].str(), blanks, " ");
        if (word.find(" > ") == std::string::npos) words.insert(word);
    }
    return words;
}

MenuPaths PathsOf(const std::vector<MenuItem>& menu)
{
    MenuPaths paths;
    AddPaths(menu, "", paths);
    return paths;
}
}  // namespace tav::test
