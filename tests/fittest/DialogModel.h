#pragma once
// What the dialogs' model tests share: the record of a run of steps and of its first failure, the
// check of the message boxes a step brought, and the seeded runs whose first failure is shrunk to the
// shortest list of steps that still fails. A test's Step type has a Describe(const Step&) beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/UiDriver.h"
#include "platform/testing/UserHands.h"
#include "platform/ui/Afxwin.h"
#include "tests/support/ModelRuns.h"
#include "tests/support/ShrinkSteps.h"
#include "tests/support/WaitFor.h"

namespace dialog_model {

struct Failure {
    size_t step;
    std::string what;
    std::string steps;  // the steps up to the failing one, numbered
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
