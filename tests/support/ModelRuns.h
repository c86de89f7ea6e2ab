#pragma once
// Runs of a model test: seeded random sequences of steps, each run against the model until a step
// fails, and the first failing sequence shrunk to the shortest list of steps that still fails.
// TAVOLEN_MODEL_RUNS=<seeds>x<steps> runs more and longer sequences (for long local runs).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/UiDriver.h"
#include "tests/support/ShrinkSteps.h"

namespace tav::test {

struct ModelFailure {
    size_t step;        // the failing step's index
    std::string what;
    std::string steps;  // the steps up to the failing one, numbered
};

// The failure of the step at `index`, with the steps up to it as `describe` tells them.
template <class Step, class Describe>
ModelFailure FailureAt(const std::vector<Step>& steps, size_t index, const std::string& what, Describe describe)
{
    std::ostringstream numbered;
    for (size_t i = 0; i < std::min(index + 1, steps.size()); ++i) numbered << "\n  " << i + 1 << ". " << describe(steps[i]);
    return ModelFailure{index, what, numbered.str()};
}

// While it lives, what the UI driver finds wrong is the run's failure (given to `fail`), not the test's.
class DriverFailuresGoTo {
public:
    explicit DriverFailuresGoTo(std::function<void(const std::string&)> fail)
    {
        tav::testing::UiDriver::SetFailureHandler([fail](const std::string& message) { fail("UI: " + message); });
    }
    ~DriverFailuresGoTo()
    {
        tav::testing::UiDriver::SetFailureHandler([](const std::string& message) { ADD_FAILURE() << "UI driver: " << message; });
    }
    DriverFailuresGoTo(const DriverFailuresGoTo&) = delete;
    DriverFailuresGoTo& operator=(const DriverFailuresGoTo&) = delete;
};

// The model test's MakeSteps(seed, count) gives a sequence, its RunSteps(steps) the sequence's failure
// if any. The first failing seed is reported with its shortest failing steps.
template <class Test>
void RunModelSeeds(Test& test, unsigned firstSeed, int seeds, int count)
{
    if (const char* text = std::getenv("TAVOLEN_MODEL_RUNS")) std::sscanf(text, "%dx%d", &seeds, &count);
    const auto run = [&test](const auto& steps) { return test.RunSteps(steps); };
    for (int n = 0; n < seeds; ++n) {
        const unsigned seed = firstSeed + static_cast<unsigned>(n);
        const auto steps = Test::MakeSteps(seed, count);
        std::optional<ModelFailure> failure = run(steps);
        if (!failure) continue;
        ADD_FAILURE() << "seed " << seed << ": at step " << failure->step + 1 << ": " << failure->what;
        ShrinkSteps(steps, *failure, run);
        ADD_FAILURE() << "shortest failing steps: " << failure->what << failure->steps;
        return;
    }
}

}  // namespace tav::test
