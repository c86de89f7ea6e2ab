#pragma once
// What the dialogs' model tests share: the record of a run of steps and of its first failure, the
// check of the message boxes a step brought, the rows of a table as another program reads them, and
// the seeded runs whose first failure is shrunk to the shortest list of steps that still fails. A
// test's Step type has a Describe(const Step&) beside it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/UiDriver.h"
#include "platform/testing/UserHands.h"
#include "platform/ui/Afxwin.h"
#include "platform/ui/UiHooks.h"
#include "tests/support/ModelRuns.h"
#include "tests/support/ShrinkSteps.h"
#include "tests/support/WaitFor.h"

namespace dialog_model {

using Failure = tav::test::ModelFailure;

// A message box the model expects a step to bring (a part of its text), and the answer the user gives.
struct Box {
    std::string text;
    int answer;
    bool byKeys = false;  // answered by the keys the step types ahead, not by a click of the driver
};

inline std::string Joined(const std::vector<std::string>& texts)
{
    std::string out;
    for (const std::string& t : texts) out += (out.empty() ? "" : " / ") + t;
    return "[" + out + "]";
}

// The message boxes the driver recorded from `before` on against the texts expected, in order (each
// a part of the box's text): what differs, or "".
inline std::string BoxesDiffer(const tav::testing::UiDriver& driver, size_t before, const std::vector<std::string>& expected)
{
    std::vector<std::string> shown;
    for (size_t i = before; i < driver.Messages().size(); ++i) shown.push_back(driver.Messages()[i].text.str());
    bool same = shown.size() == expected.size();
    for (size_t i = 0; same && i < shown.size(); ++i) same = shown[i].find(expected[i]) != std::string::npos;
    return same ? std::string() : "message boxes " + Joined(shown) + ", expected " + Joined(expected);
}

// The sorted table `stored` against the rows `expected`: what differs, or "".
inline std::string TableDiffers(const std::vector<std::string>& stored, std::vector<std::string> expected)
{
    std::sort(expected.begin(), expected.end());
    return stored == expected ? std::string() : "the table holds " + Joined(stored) + ", expected " + Joined(expected);
}

// The rows `query` selects from the database file at `path`, read by a connection of its own, each a
// list of its columns' texts (NULL as ""); none when the file cannot be read.
inline std::vector<std::vector<std::string>> SelectedRows(const std::string& path, const char* query)
{
    std::vector<std::vector<std::string>> rows;
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        if (sqlite3_prepare_v2(db, query, -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) {
                std::vector<std::string> row;
                for (int i = 0; i < sqlite3_column_count(st); ++i) {
                    const unsigned char* value = sqlite3_column_text(st, i);
                    row.push_back(value ? std::string(reinterpret_cast<const char*>(value)) : std::string());
                }
                rows.push_back(std::move(row));
            }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

// The same rows, each its columns joined by "|", sorted.
inline std::vector<std::string> SelectedLines(const std::string& path, const char* query)
{
    std::vector<std::string> lines;
    for (const std::vector<std::string>& row : SelectedRows(path, query)) {
        std::string line;
        for (size_t i = 0; i < row.size(); ++i) line += (i ? "|" : "") + row[i];
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// One run of steps: the step being given, and the first failure with the steps up to it.
template <class Step>
class StepRun {
public:
    void Begin(const std::vector<Step>& steps)
    {
        m_steps = &steps;
        m_index = 0;
        m_failure.reset();
    }

    // Runs `steps` from `reset` on: `runDialog` opens the dialog for the next step, until a step fails
    // or none is left. What the UI driver finds wrong meanwhile is the run's failure.
    std::optional<Failure> RunAll(const std::vector<Step>& steps, const std::function<void()>& reset, const std::function<void()>& runDialog)
    {
        reset();
        Begin(steps);
        const tav::test::DriverFailuresGoTo failures([this](const std::string& message) { Fail(message); });
        while (!m_failure && m_index < steps.size()) runDialog();
        return m_failure;
    }
    void Fail(const std::string& message)
    {
        if (m_failure) return;
        std::ostringstream steps;
        for (size_t i = 0; i < std::min(m_index + 1, m_steps->size()); ++i) steps << "\n  " << i + 1 << ". " << Describe((*m_steps)[i]);
        m_failure = Failure{m_index, message, steps.str()};
    }

    // Runs the dialog (template `id`) modally while `drive` gives the steps. TRUE when the run goes on:
    // nothing failed, and the model (`modelOpen`) closed the dialog as the program did.
    bool RunModal(CDialog& dialog, tav::testing::UiDriver& driver, UINT id, bool& modelOpen, const std::function<void()>& drive)
    {
        driver.OnDialog(id).WaitUntil(tav::test::kStateLimitMs, [&] {
            drive();
            if (dialog.IsModalRunning()) {
                Fail("the dialog is still open after its steps");
                dialog.EndDialog(IDCANCEL);
            }
            return true;
        });
        dialog.DoModal();
        if (m_failure) return false;
        if (modelOpen) {
            Fail("the dialog closed");
            modelOpen = false;
            return false;
        }
        return true;
    }

    // The user's first click, beside the controls, makes the window active (its first control takes
    // the focus); `act` then gives the steps while the model holds the dialog open, each compared, and
    // after the last one `exit` closes it, its changes discarded.
    void GiveSteps(CDialog& dialog, const bool& modelOpen, const std::function<void()>& check,
                   const std::function<void(const Step&)>& act, const Step& exit)
    {
        if (const std::string why = tav::testing::ClickAt(dialog.m_hWnd, {2, 2}); !why.empty())
            return Fail("the dialog cannot be clicked: " + why);
        check();
        for (; !m_failure && modelOpen && m_index < m_steps->size(); m_index += m_failure ? 0 : 1) {
            tav::test::StepBegins(m_index);
            act((*m_steps)[m_index]);
        }
        for (int i = 0; i < 3 && !m_failure && modelOpen && m_index == m_steps->size(); ++i) act(exit);
    }

    // Runs the dialog modally while GiveSteps gives the steps (`check`, `act`, `exit` as there).
    bool RunModalSteps(CDialog& dialog, tav::testing::UiDriver& driver, UINT id, bool& modelOpen, const std::function<void()>& check,
                       const std::function<void(const Step&)>& act, const Step& exit)
    {
        return RunModal(dialog, driver, id, modelOpen, [&] { GiveSteps(dialog, modelOpen, check, act, exit); });
    }

    // The answers the user gives to the message boxes the model expects.
    static void Answer(tav::testing::UiDriver& driver, const std::vector<Box>& boxes)
    {
        for (const Box& box : boxes)
            if (box.byKeys)
                driver.OnMessageAnsweredByKeys(box.text.c_str());
            else
                driver.OnMessage(box.text.c_str(), box.answer);
    }

    // The same boxes left to the keys: the keys that answer them, in order (Yes and No by their
    // letters, OK by Enter), to be typed with the step's own.
    static std::string AnswerByKeys(tav::testing::UiDriver& driver, const std::vector<Box>& boxes)
    {
        std::string keys;
        for (const Box& box : boxes) {
            driver.OnMessageAnsweredByKeys(box.text.c_str());
            keys += box.answer == IDYES ? "{Alt+Y}" : box.answer == IDNO ? "{Alt+N}" : "{Enter}";
        }
        return keys;
    }

    // Gives a step (`give` tells what stopped the hands, or "") and lets the program handle it. FALSE
    // when the run has failed: the step was refused though `possible`, or given though not.
    bool Gave(bool possible, const std::function<std::string()>& give)
    {
        const std::string refused = give();
        tav::ui::PumpPendingEvents();
        if (m_failure) return false;
        if (refused.empty() != possible) {
            Fail(possible ? "could not be given: " + refused : "was given though its control should be disabled");
            return false;
        }
        return true;
    }

    // The message boxes recorded from `before` on were the model's `boxes`; else the run fails (FALSE).
    bool ShowedBoxes(const tav::testing::UiDriver& driver, size_t before, const std::vector<Box>& boxes)
    {
        std::vector<std::string> expected;
        for (const Box& box : boxes) expected.push_back(box.text);
        if (const std::string differs = BoxesDiffer(driver, before, expected); !differs.empty()) {
            Fail(differs);
            return false;
        }
        return true;
    }

    const std::vector<Step>* m_steps = nullptr;
    size_t m_index = 0;
    std::optional<Failure> m_failure;
};

// Another program with the database file open (no transaction), as long as it lives.
class SecondProgram {
public:
    SecondProgram(const std::string& database, const std::string& marker)
    {
        std::filesystem::remove(marker);
        m_pipe = ::popen(("sqlite3 '" + database + "' > /dev/null").c_str(), "w");
        if (!m_pipe) return;
        std::fprintf(m_pipe, "SELECT COUNT(*) FROM Fittest;\n.system touch '%s'\n", marker.c_str());
        std::fflush(m_pipe);
        m_bOpen = tav::test::WaitFor([&] { return std::filesystem::exists(marker); });
    }
    ~SecondProgram()
    {
        if (m_pipe) ::pclose(m_pipe);
    }
    SecondProgram(const SecondProgram&) = delete;
    SecondProgram& operator=(const SecondProgram&) = delete;
    bool IsOpen() const { return m_bOpen; }

private:
    FILE* m_pipe = nullptr;
    bool m_bOpen = false;
};

// A second program that opens the database file at one step and lets go of it at the next.
class HeldFile {
public:
    // Opens or lets go of `database` (`marker` is the file the second program touches once open): what
    // failed, or "".
    std::string Toggle(const std::string& database, const std::string& marker)
    {
        if (m_second) {
            m_second.reset();
            return "";
        }
        m_second = std::make_unique<SecondProgram>(database, marker);
        return m_second->IsOpen() ? "" : "the second program did not open the file";
    }
    void LetGo() { m_second.reset(); }

private:
    std::unique_ptr<SecondProgram> m_second;
};

// The model tests of the Fittest table's dialogs (a StepRun of `Step` over a fit-test fixture,
// FitTestFixture.h): the database file, a run's start with no second program and the table empty,
// and the step that has a second program open or let go of the file.
template <class Fixture, class Step>
class FittestModelTest : public Fixture, protected StepRun<Step> {
protected:
    std::string Database() const { return this->m_folder.File("Tavolen3Data.mdb"); }
    // Runs the steps as RunAll does; the second program has let go of the file after them.
    std::optional<Failure> RunLettingGo(const std::vector<Step>& steps, const std::function<void()>& reset, const std::function<void()>& runDialog)
    {
        const std::optional<Failure> failure = this->RunAll(steps, reset, runDialog);
        m_held.LetGo();
        return failure;
    }
    // A run's start: no second program, the Fittest table empty, the database closed.
    void EmptyFittest()
    {
        m_held.LetGo();
        this->m_host.GetDatabase()->ExecuteSQL("DELETE * FROM Fittest");
        this->m_host.CloseDatabase();
    }
    std::string ToggleHeld() { return m_held.Toggle(Database(), this->m_folder.File("second-program-open")); }

    HeldFile m_held;
};

// Runs `seeds` sequences of `count` steps, made by `make` (seed, count), from the seed `first` on;
// TAVOLEN_MODEL_RUNS=<seeds>x<steps> runs more and longer ones. `run` gives a list's failure, if any.
// The first sequence that fails is reported with `seedText` (seed) and shrunk.
template <class Make, class Run, class SeedText>
void RunSeeds(unsigned first, int seeds, int count, Make make, Run run, SeedText seedText)
{
    if (const char* text = std::getenv("TAVOLEN_MODEL_RUNS")) std::sscanf(text, "%dx%d", &seeds, &count);
    for (int n = 0; n < seeds; ++n) {
        const unsigned seed = first + static_cast<unsigned>(n);
        const auto steps = make(seed, count);
        std::optional<Failure> failure = run(steps, seed);
        if (!failure) continue;
        ADD_FAILURE() << seedText(seed) << ": at step " << failure->step + 1 << ": " << failure->what;
        tav::test::ShrinkSteps(steps, *failure, [&](const auto& fewer) { return run(fewer, seed); });
        ADD_FAILURE() << "shortest failing steps: " << failure->what << failure->steps;
        return;
    }
}

}  // namespace dialog_model
