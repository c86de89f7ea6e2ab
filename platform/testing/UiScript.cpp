#include "platform/testing/UiScript.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "platform/ui/AfxConst.h"

namespace tav::testing {
namespace {
// Splits a line into words; a word in double quotes may hold blanks and the escapes \" \\ \n;
// a word that starts with '#' starts a comment.
std::optional<std::vector<std::string>> Words(const std::string& line, std::string& error)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        if (line[i] == '#')
            break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < line.size()) {
                    const char e = line[i++];
                    word += e == 'n' ? '\n' : e;
                } else {
                    word += c;
                }
            }
            if (!closed) {
                error = "missing closing quote";
                return std::nullopt;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word += line[i++];
        }
        words.push_back(word);
    }
    return words;
}

std::optional<int> Number(const std::string& word)
{
    static const std::map<std::string, int> names = {{"IDOK", IDOK},     {"IDCANCEL", IDCANCEL}, {"IDABORT", IDABORT},
                                                     {"IDRETRY", IDRETRY}, {"IDIGNORE", IDIGNORE}, {"IDYES", IDYES},
                                                     {"IDNO", IDNO}};
    if (auto it = names.find(word); it != names.end())
        return it->second;
    if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos || word.size() > 9)
        return std::nullopt;
    return std::stoi(word);
}

// One parsed line: the action it adds to a driver.
struct Line {
    int number;
    std::vector<std::string> words;
};

bool Check(bool ok, const Line& line, const std::string& what, std::string& error)
{
    if (!ok)
        error = "line " + std::to_string(line.number) + ": " + what;
    return ok;
}

bool Apply(const std::vector<Line>& lines, UiDriver* driver, std::string& error)
{
    DialogExpectation* current = nullptr;
    DialogExpectation scratch(0);
    for (const Line& line : lines) {
        // "optional" before an expectation: the flow may or may not show it.
        const bool optional = line.words[0] == "optional";
        const std::vector<std::string> w(line.words.begin() + (optional ? 1 : 0), line.words.end());
        if (!Check(!w.empty(), line, "optional <dialog|message|file|file-cancel|folder|folder-cancel|menu|command> ...", error))
            return false;
        const std::string& verb = w[0];
        auto n = [&](size_t i) { return i < w.size() ? Number(w[i]) : std::nullopt; };
        if (verb == "dialog") {
            if (!Check(w.size() == 2 && n(1), line, "dialog <template id>", error))
                return false;
            current = driver ? &driver->OnDialog(static_cast<UINT>(*n(1)), optional) : &scratch;
        } else if (verb == "message") {
            if (!Check(w.size() == 4 && w[2] == "answer" && n(3), line, "message \"text\" answer <IDOK|IDYES|...>", error))
                return false;
            if (driver)
                driver->OnMessage(w[1].c_str(), *n(3), optional);
            current = nullptr;
        } else if (verb == "file") {
            if (!Check(w.size() == 2, line, "file <path>", error))
                return false;
            if (driver)
                driver->OnFileDialog(w[1].c_str(), optional);
            current = nullptr;
        } else if (verb == "file-cancel") {
            if (driver)
                driver->OnFileDialog("", optional);
            current = nullptr;
        } else if (verb == "folder") {
            if (!Check(w.size() == 2, line, "folder <path>", error))
                return false;
            if (driver)
                driver->OnFolderDialog(w[1].c_str(), optional);
            current = nullptr;
        } else if (verb == "folder-cancel") {
            if (driver)
                driver->OnFolderDialog("", optional);
            current = nullptr;
        } else if (verb == "menu") {
            if (!Check(w.size() == 2 && n(1), line, "menu <command id>", error))
                return false;
            if (driver)
                driver->OnPopupMenu(static_cast<UINT>(*n(1)), optional);
            current = nullptr;
        } else if (verb == "snapshot-main") {
            if (!Check(w.size() == 2 && !optional, line, "snapshot-main <path>", error))
                return false;
            if (driver)
                driver->SnapshotMainWindowWhenRunning(w[1].c_str());
            current = nullptr;
        } else if (verb == "close-child") {
            if (!Check(w.size() == 1 && !optional, line, "close-child", error))
                return false;
            if (driver)
                driver->CloseChildWindowWhenRunning();
            current = nullptr;
        } else if (verb == "timeout") {
            if (!Check(w.size() == 2 && n(1) && *n(1) > 0 && !optional, line, "timeout <milliseconds>", error))
                return false;
            if (driver)
                driver->SetStepTimeout(*n(1));
            current = nullptr;
        } else if (verb == "keys") {
            if (!Check(w.size() == 2 && !optional, line, "keys <text>", error))
                return false;
            if (driver)
                driver->TypeKeysWhenRunning(w[1].c_str());
            current = nullptr;
        } else if (verb == "click-main") {
            if (!Check(w.size() == 4 && n(2) && n(3) && !optional, line, "click-main <id/id...> <x> <y>", error))
                return false;
            if (driver)
                driver->ClickWhenRunning(w[1].c_str(), *n(2), *n(3));
            current = nullptr;
        } else if (verb == "command") {
            if (!Check(w.size() == 2 && n(1), line, "command <id>", error))
                return false;
            if (driver)
                driver->PostCommandWhenRunning(static_cast<UINT>(*n(1)), optional);
            current = nullptr;
        } else {
            if (!Check(!optional, line, "'optional' before a dialog step", error))
                return false;
            if (!Check(current != nullptr, line, "'" + verb + "' outside a dialog", error))
                return false;
            const UINT id = n(1) ? static_cast<UINT>(*n(1)) : 0;
            if (verb == "set" || verb == "select" || verb == "expect") {
                if (!Check(w.size() == 3 && n(1), line, verb + " <control id> <text>", error))
                    return false;
                verb == "set" ? current->Set(id, w[2].c_str()) : verb == "select" ? current->Select(id, w[2].c_str())
                                                                                  : current->Expect(id, w[2].c_str());
            } else if (verb == "check") {
                if (!Check(w.size() == 3 && n(1) && n(2) && *n(2) <= 2, line, "check <control id> <0|1|2>", error))
                    return false;
                current->Check(id, *n(2));
            } else if (verb == "click") {
                if (!Check(w.size() == 2 && n(1), line, "click <control id>", error))
                    return false;
                current->Click(id);
            } else if (verb == "snapshot") {
                if (!Check(w.size() == 2, line, "snapshot <png path>", error))
                    return false;
                current->Snapshot(w[1].c_str());
            } else if (verb == "wait") {
                const bool untilText = w.size() == 5 && w[2] == "until" && n(3);
                const bool untilClosed = w.size() == 4 && w[2] == "until" && w[3] == "closed";
                if (!Check(n(1) && (w.size() == 2 || untilText || untilClosed), line,
                           "wait <milliseconds> [until <control id> <text> | until closed]", error))
                    return false;
                if (untilText)
                    current->WaitUntil(*n(1), static_cast<UINT>(*n(3)), w[4].c_str());
                else if (untilClosed)
                    current->WaitUntilClosed(*n(1));
                else
                    current->Wait(*n(1));
            } else {
                return Check(false, line, "unknown word '" + verb + "'", error);
            }
        }
    }
    return true;
}
}  // namespace

bool LoadUiScript(const std::string& text, UiDriver& driver, std::string& error)
{
    std::vector<Line> lines;
    std::istringstream in(text);
    std::string raw;
    for (int number = 1; std::getline(in, raw); ++number) {
        std::string wordError;
        auto words = Words(raw, wordError);
        if (!words) {
            error = "line " + std::to_string(number) + ": " + wordError;
            return false;
        }
        if (!words->empty())
            lines.push_back({number, std::move(*words)});
    }
    // Checked in full first, so that a faulty script adds nothing.
    return Apply(lines, nullptr, error) && Apply(lines, &driver, error);
}

void UseUiScriptFromEnvironment()
{
    // A program started by another gets a script of its own: TAVOLEN_UI_SCRIPT_<program file name>
    // before TAVOLEN_UI_SCRIPT, which it inherits from the program that started it.
    char program[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
    const std::string name = length > 0 ? std::string(program, static_cast<size_t>(length)) : std::string();
    const std::string own = "TAVOLEN_UI_SCRIPT_" + name.substr(name.rfind('/') + 1);
    const char* path = std::getenv(own.c_str());
    if (!path || !*path)
        path = std::getenv("TAVOLEN_UI_SCRIPT");
    if (!path || !*path)
        return;
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    static UiDriver driver;
    std::string error;
    if (!file || !LoadUiScript(text.str(), driver, error)) {
        std::fprintf(stderr, "TAVOLEN_UI_SCRIPT %s: %s\n", path, file ? error.c_str() : "cannot be read");
        std::fflush(stderr);
        _exit(2);
    }
    driver.SetTrace(true);
    UiDriver::SetFailureHandler([](const std::string& message) {
        std::fprintf(stderr, "TAVOLEN_UI_SCRIPT: %s\n", message.c_str());
        std::fflush(stderr);
        _exit(3);
    });
    // Runs before the driver is destroyed: a line the run never used ends it with status 3.
    std::atexit([] { driver.CheckAllUsed(); });
}

}  // namespace tav::testing
