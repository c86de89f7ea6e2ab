/*
 * Reads a UI script line by line and turns each line into a call on a UiDriver or on the dialog
 * expectation that the driver handed out last. LoadUiScript splits the text into numbered word
 * lists, and Apply looks up the first word in one of two verb tables, whose entries check the
 * words before they use them. Apply runs twice, first without a driver as a check and then with
 * it. UseUiScriptFromEnvironment finds the script through environment variables, loads it into a
 * driver that lives as long as the process, and sets how failures end the program.
 */
#include "platform/testing/UiScript.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "platform/base/EnvironmentNames.h"
#include "platform/testing/DisplayHands.h"
#include "platform/testing/Keys.h"
#include "platform/ui/AfxConst.h"
#include "platform/ui/UiHooks.h"

namespace tav::testing {
namespace {
// Splits a line into words; a word in double quotes may hold blanks and the escapes \" \\ \n;
// a word that starts with '#' starts a comment.
std::optional<std::vector<std::string>> Words(const std::string& line, std::string& error)
{
    std::vector<std::string> words;
    size_t i = 0;
    // Each round skips one blank or reads one whole word. A closing quote ends its word at once,
    // so "a"b gives the two words a and b, while a quote inside a bare word is an ordinary
    // character.
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        // Reached only where a word would start, so a#b stays one word and a quoted "#" is text.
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
                // A backslash that ends the line has nothing to escape and is kept as it is; the
                // word is then reported as unclosed.
                if (c == '\\' && i < line.size()) {
                    const char e = line[i++];
                    // Only n has a meaning of its own; any other escaped character stands for
                    // itself, which covers \" and \\.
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
        // An empty pair of quotes arrives here as an empty word and is kept, so it still counts as
        // an argument. The quotes are gone from here on: "12" and 12 are the same word to the
        // verbs.
        words.push_back(word);
    }
    return words;
}

// Reads a button name or a plain decimal number; nullopt for anything else. Signs are refused, so
// a result that came from digits is never negative.
std::optional<int> Number(const std::string& word)
{
    static const std::map<std::string, int> names = {{"IDOK", IDOK},     {"IDCANCEL", IDCANCEL}, {"IDABORT", IDABORT},
                                                     {"IDRETRY", IDRETRY}, {"IDIGNORE", IDIGNORE}, {"IDYES", IDYES},
                                                     {"IDNO", IDNO}};
    if (auto it = names.find(word); it != names.end())
        return it->second;
    // At most nine digits means at most 999999999, which fits an int, so std::stoi below cannot
    // throw. Leading zeros count towards the nine and do not change the base: 010 is 10.
    if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos || word.size() > 9)
        return std::nullopt;
    return std::stoi(word);
}

// One parsed line: the action it adds to a driver.
struct Line {
    // Counted from 1 over all lines of the text, blank and comment lines included, so that an
    // error names the line an editor shows.
    int number;
    // Never empty: LoadUiScript drops lines without words, and Apply reads words[0] unchecked.
    std::vector<std::string> words;
};

// Passes ok through and writes error only on failure, so checks chained with || stop at the first
// one that fails and keep its message.
bool Check(bool ok, const Line& line, const std::string& what, std::string& error)
{
    if (!ok)
        error = "line " + std::to_string(line.number) + ": " + what;
    return ok;
}

// A line's words without the "optional" before them.
struct StepWords {
    // The verb is at index 0 and its arguments start at 1, with or without "optional" on the line.
    std::vector<std::string> w;
    bool optional = false;

    size_t Size() const { return w.size(); }
    // Not range checked, so a fits function has to compare Size() before it indexes.
    const std::string& operator[](size_t i) const { return w[i]; }
    // Points into this object's word and is valid only as long as the StepWords lives, which in
    // Apply is one round of the loop.
    const char* Text(size_t i) const { return w[i].c_str(); }
    // Gives nullopt for a missing word as well as for one that is no number, so it may be called
    // before the size is known.
    std::optional<int> N(size_t i) const { return i < w.size() ? Number(w[i]) : std::nullopt; }
    // Dereferences without a check: call it only for words whose N(i) the verb's fits has
    // confirmed.
    UINT Id(size_t i) const { return static_cast<UINT>(*N(i)); }
};

// A step of the program's flow: the words it takes (its usage is the error when they do not fit),
// whether "optional" may stand before it, and what it adds to the driver.
struct FlowVerb {
    const char* usage;
    bool mayBeOptional;
    // Must vouch for everything that add and problem rely on, since both index and dereference
    // without checking again.
    bool (*fits)(const StepWords&);
    void (*add)(UiDriver&, const StepWords&);
    // What is wrong with words that fit ("" when nothing is), for a verb that looks further.
    std::string (*problem)(const StepWords&) = nullptr;
};

// Keyed by the first word of a step. A new verb needs only an entry here, but its name must not be
// in kDialogVerbs too, because Apply searches this table first and would hide the other.
const std::map<std::string, FlowVerb> kFlowVerbs = {
    {"message",
     {"message \"text\" answer <IDOK|IDYES|...>", true,
      [](const StepWords& w) { return w.Size() == 4 && w[2] == "answer" && w.N(3).has_value(); },
      [](UiDriver& d, const StepWords& w) { d.OnMessage(w.Text(1), *w.N(3), w.optional); }}},
    {"file",
     {"file <path>", true, [](const StepWords& w) { return w.Size() == 2; },
      [](UiDriver& d, const StepWords& w) { d.OnFileDialog(w.Text(1), w.optional); }}},
    {"file-cancel",
     {"file-cancel", true, [](const StepWords&) { return true; },
      [](UiDriver& d, const StepWords& w) { d.OnFileDialog("", w.optional); }}},
    {"folder",
     {"folder <path>", true, [](const StepWords& w) { return w.Size() == 2; },
      [](UiDriver& d, const StepWords& w) { d.OnFolderDialog(w.Text(1), w.optional); }}},
    {"folder-cancel",
     {"folder-cancel", true, [](const StepWords&) { return true; },
      [](UiDriver& d, const StepWords& w) { d.OnFolderDialog("", w.optional); }}},
    {"menu",
     {"menu <command id>", true, [](const StepWords& w) { return w.Size() == 2 && w.N(1).has_value(); },
      [](UiDriver& d, const StepWords& w) { d.OnPopupMenu(w.Id(1), w.optional); }}},
    {"expect-command",
     {"expect-command <command id> <enabled|disabled>", false,
      [](const StepWords& w) { return w.Size() == 3 && w.N(1) && (w[2] == "enabled" || w[2] == "disabled"); },
      [](UiDriver& d, const StepWords& w) { d.ExpectCommandStateWhenRunning(w.Id(1), w[2] == "enabled"); }}},
    {"snapshot-main",
     {"snapshot-main <path>", false, [](const StepWords& w) { return w.Size() == 2; },
      [](UiDriver& d, const StepWords& w) { d.SnapshotMainWindowWhenRunning(w.Text(1)); }}},
    {"close-child",
     {"close-child", false, [](const StepWords& w) { return w.Size() == 1; },
      [](UiDriver& d, const StepWords&) { d.CloseChildWindowWhenRunning(); }}},
    {"timeout",
     {"timeout <milliseconds>", false, [](const StepWords& w) { return w.Size() == 2 && w.N(1) && *w.N(1) > 0; },
      [](UiDriver& d, const StepWords& w) { d.SetStepTimeout(*w.N(1)); }}},
    {"keys",
     {"keys <text>", false, [](const StepWords& w) { return w.Size() == 2; },
      [](UiDriver& d, const StepWords& w) { d.TypeKeysWhenRunning(w.Text(1)); },
      [](const StepWords& w) { return KeysError(w.Text(1)); }}},
    {"click-main",
     {"click-main <id/id...> <x> <y>", false,
      [](const StepWords& w) { return w.Size() == 4 && w.N(2) && w.N(3); },
      [](UiDriver& d, const StepWords& w) { d.ClickWhenRunning(w.Text(1), *w.N(2), *w.N(3)); }}},
    {"right-click-main",
     {"right-click-main <id/id...> <x> <y>", false,
      [](const StepWords& w) { return w.Size() == 4 && w.N(2) && w.N(3); },
      [](UiDriver& d, const StepWords& w) { d.RightClickWhenRunning(w.Text(1), *w.N(2), *w.N(3)); }}},
    {"command",
     {"command <id>", true, [](const StepWords& w) { return w.Size() == 2 && w.N(1).has_value(); },
      [](UiDriver& d, const StepWords& w) { d.PostCommandWhenRunning(w.Id(1), w.optional); }}},
};

// A step in the dialog that the last "dialog" line expects.
struct DialogVerb {
    const char* usage;
    bool (*fits)(const StepWords&);
    void (*add)(DialogExpectation&, const StepWords&);
};

// Shared by the verbs that take a control id and a text; the text may be empty, but it must be
// there.
bool IdAndText(const StepWords& w) { return w.Size() == 3 && w.N(1).has_value(); }

void AddWait(DialogExpectation& e, const StepWords& w)
{
    // The word count alone tells the forms apart, because the verb's fits has already checked the
    // words: "wait 500 until 12 ready" has 5, "wait 500 until closed" has 4 and "wait 500" has 2.
    if (w.Size() == 5)
        e.WaitUntil(*w.N(1), w.Id(3), w.Text(4));
    else if (w.Size() == 4)
        e.WaitUntilClosed(*w.N(1));
    else
        e.Wait(*w.N(1));
}

// Steps here act on a DialogExpectation and never on the driver, so Apply can run them against its
// scratch object while it is only checking.
const std::map<std::string, DialogVerb> kDialogVerbs = {
    {"set", {"set <control id> <text>", IdAndText, [](DialogExpectation& e, const StepWords& w) { e.Set(w.Id(1), w.Text(2)); }}},
    {"select",
     {"select <control id> <text>", IdAndText, [](DialogExpectation& e, const StepWords& w) { e.Select(w.Id(1), w.Text(2)); }}},
    {"expect",
     {"expect <control id> <text>", IdAndText, [](DialogExpectation& e, const StepWords& w) { e.Expect(w.Id(1), w.Text(2)); }}},
    {"expect-state",
     {"expect-state <control id> <enabled|disabled|shown|hidden|checked|unchecked>",
      [](const StepWords& w) {
          static const std::set<std::string> states = {"enabled", "disabled", "shown", "hidden", "checked", "unchecked"};
          return w.Size() == 3 && w.N(1) && states.count(w[2]);
      },
      [](DialogExpectation& e, const StepWords& w) { e.ExpectState(w.Id(1), w.Text(2)); }}},
    {"check",
     {"check <control id> <0|1|2>", [](const StepWords& w) { return w.Size() == 3 && w.N(1) && w.N(2) && *w.N(2) <= 2; },
      [](DialogExpectation& e, const StepWords& w) { e.Check(w.Id(1), *w.N(2)); }}},
    {"click",
     {"click <control id>", [](const StepWords& w) { return w.Size() == 2 && w.N(1).has_value(); },
      [](DialogExpectation& e, const StepWords& w) { e.Click(w.Id(1)); }}},
    {"snapshot",
     {"snapshot <png path>", [](const StepWords& w) { return w.Size() == 2; },
      [](DialogExpectation& e, const StepWords& w) { e.Snapshot(w.Text(1)); }}},
    {"right-click",
     {"right-click [<control id>]", [](const StepWords& w) { return w.Size() == 1 || (w.Size() == 2 && w.N(1)); },
      [](DialogExpectation& e, const StepWords& w) { e.RightClick(w.Size() == 2 ? w.Id(1) : 0); }}},
    {"double-click",
     {"double-click <control id> [<entry text>]",
      [](const StepWords& w) { return (w.Size() == 2 || w.Size() == 3) && w.N(1).has_value(); },
      [](DialogExpectation& e, const StepWords& w) { e.DoubleClick(w.Id(1), w.Size() == 3 ? w.Text(2) : ""); }}},
    {"wait",
     {"wait <milliseconds> [until <control id> <text> | until closed]",
      [](const StepWords& w) {
          // The size comes first in both conditions because w[2] and w[3] may not exist in the
          // short form.
          const bool untilText = w.Size() == 5 && w[2] == "until" && w.N(3);
          const bool untilClosed = w.Size() == 4 && w[2] == "until" && w[3] == "closed";
          return w.N(1) && (w.Size() == 2 || untilText || untilClosed);
      },
      AddWait}},
};

// Checks the lines and, with a driver, adds what they say to it. Without one the dialog steps go to a
// scratch expectation, so that the whole script is checked before anything is added.
bool Apply(const std::vector<Line>& lines, UiDriver* driver, std::string& error)
{
    // Where dialog steps go; null outside a dialog. The reference from OnDialog is used only until
    // the next call on the driver, since another "dialog" replaces it and a flow step clears it.
    DialogExpectation* current = nullptr;
    DialogExpectation scratch(0);
    for (const Line& line : lines) {
        // "optional" before an expectation: the flow may or may not show it.
        const bool optional = line.words[0] == "optional";
        // Drops the leading "optional" so that the verbs see the same indexes either way: optional
        // menu 5 becomes menu 5 with the flag set.
        const StepWords w{{line.words.begin() + (optional ? 1 : 0), line.words.end()}, optional};
        // A line with nothing but "optional" leaves no words; this has to be caught before w[0] is
        // read.
        if (!Check(w.Size() > 0, line, "optional <dialog|message|file|file-cancel|folder|folder-cancel|menu|command> ...", error))
            return false;
        const std::string& verb = w[0];
        if (verb == "dialog") {
            if (!Check(w.Size() == 2 && w.N(1), line, "dialog <template id>", error))
                return false;
            // Handled here and not in kFlowVerbs because the line opens a target for the lines
            // after it, which an add function has no way to return.
            current = driver ? &driver->OnDialog(w.Id(1), optional) : &scratch;
        } else if (const auto flow = kFlowVerbs.find(verb); flow != kFlowVerbs.end()) {
            const FlowVerb& step = flow->second;
            if (!Check(step.fits(w) && (step.mayBeOptional || !optional), line, step.usage, error))
                return false;
            // Runs only after fits has passed, so the verb's own check may read its arguments.
            if (const std::string problem = step.problem ? step.problem(w) : std::string();
                !Check(problem.empty(), line, verb + ": " + problem, error))
                return false;
            if (driver)
                step.add(*driver, w);
            // A flow step closes the dialog before it: a "set" after a "menu" line is an error
            // until another "dialog" line comes.
            current = nullptr;
        } else {
            // Comes before the table lookup, so outside a dialog even a misspelt verb is reported
            // as "outside a dialog" and not as an unknown word.
            if (!Check(!optional, line, "'optional' before a dialog step", error) ||
                !Check(current != nullptr, line, "'" + verb + "' outside a dialog", error))
                return false;
            const auto found = kDialogVerbs.find(verb);
            // The order matters: found may be dereferenced only once it is known not to be end().
            if (!Check(found != kDialogVerbs.end(), line, "unknown word '" + verb + "'", error) ||
                !Check(found->second.fits(w), line, found->second.usage, error))
                return false;
            found->second.add(*current, w);
        }
    }
    return true;
}
// Under a script the program's hands go through the X server when the environment asks for it (the
// variable stays for the programs it starts); a pace it does not know ends the program with status 2.
void UseDisplayHandsFromEnvironment()
{
    const char* named = std::getenv(tav::env::kDisplayHands);
    if (!named || !*named)
        return;
    const std::string pace = named;
    if (pace != "burst" && pace != "pace") {
        std::fprintf(stderr, "%s: \"burst\" or \"pace\", not \"%s\"\n", tav::env::kDisplayHands, named);
        std::fflush(stderr);
        // _exit runs no atexit handlers or static destructors and flushes no streams, hence the
        // fflush before it.
        _exit(2);
    }
    // The display is opened when the hook is called, not here, so a failure to open it shows up
    // later and with status 3. The lambda holds the pace by value because the local string is gone
    // by then.
    ui::SetToolkitReadyHook([hand = pace == "pace" ? Pace::Hand : Pace::Burst] {
        if (const std::string why = OpenDisplayHands(hand); !why.empty()) {
            std::fprintf(stderr, "%s: the display hands cannot start: %s\n", tav::env::kDisplayHands, why.c_str());
            std::fflush(stderr);
            _exit(3);
        }
    });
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
        // Blank and comment lines end here, but their numbers have been counted.
        if (!words->empty())
            lines.push_back({number, std::move(*words)});
    }
    // Checked in full first, so that a faulty script adds nothing.
    return Apply(lines, nullptr, error) && Apply(lines, &driver, error);
}

void UseUiScriptFromEnvironment()
{
    // The script named for the program's file name comes before the common one. Both are this
    // program's: the programs it starts take none of them, only the one named for each of them.
    char program[4096] = {};
    // readlink writes no terminating zero, so the name is built from the returned length. On
    // failure the name stays empty and the lookup below uses the bare prefix.
    const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
    const std::string name = length > 0 ? std::string(program, static_cast<size_t>(length)) : std::string();
    // For /opt/bin/tool the variable is the prefix followed by "tool". Without a slash, rfind
    // gives npos, and npos + 1 wraps to 0, which takes the whole name.
    const std::string own = tav::env::kUiScriptOfProgram + name.substr(name.rfind('/') + 1);
    const char* named = std::getenv(own.c_str());
    // An empty value counts as not set, so it falls back to the common script and does not switch
    // scripts off.
    if (!named || !*named)
        named = std::getenv(tav::env::kUiScript);
    // Copied before the unsetenv calls, which may invalidate the pointer that getenv returned.
    const std::string path = named ? named : "";
    ::unsetenv(own.c_str());
    ::unsetenv(tav::env::kUiScript);
    if (path.empty())
        return;
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    // Static because the exit handler below still uses it after this function has returned. It has
    // to be constructed before that handler is registered, as exit undoes the two in reverse
    // order.
    static UiDriver driver;
    std::string error;
    // The stream is tested first, so a file that did not open is reported as unreadable and not
    // taken for an empty script.
    if (!file || !LoadUiScript(text.str(), driver, error)) {
        std::fprintf(stderr, "%s %s: %s\n", tav::env::kUiScript, path.c_str(), file ? error.c_str() : "cannot be read");
        std::fflush(stderr);
        _exit(2);
    }
    // Reached only with a loaded script; without one the variable for the display hands is not
    // looked at.
    UseDisplayHandsFromEnvironment();
    driver.SetTrace(true);
    // Installed after loading: script errors end with status 2 above, failures reported to this
    // handler with 3.
    UiDriver::SetFailureHandler([](const std::string& message) {
        std::fprintf(stderr, "%s: %s\n", tav::env::kUiScript, message.c_str());
        std::fflush(stderr);
        _exit(3);
    });
    // Runs before the driver is destroyed: a line the run never used ends it with status 3.
    std::atexit([] { driver.CheckAllUsed(); });
}

}  // namespace tav::testing
