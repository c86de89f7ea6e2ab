#pragma once
// Runs of a model test: seeded random sequences of steps, each run against the model until a step
// fails, and the first failing sequence shrunk to the shortest list of steps that still fails.
// TAVOLEN_MODEL_RUNS=<seeds>x<steps> runs more and longer sequences (for long local runs);
// RunForAWhile runs seed after seed for a time (the soaks).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/testing/Keys.h"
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

// The `count` steps of `seed`, each made by `make` from the seed's random numbers.
template <class Make>
auto SeededSteps(unsigned seed, int count, Make make)
{
    std::mt19937 random(seed);
    std::vector<decltype(make(random))> steps;
    for (int i = 0; i < count; ++i) steps.push_back(make(random));
    return steps;
}

// The kind a roll of a hundred picks: each kind with the roll it stays below, in rising order.
template <class Kind>
Kind KindOfRoll(int roll, std::initializer_list<std::pair<int, Kind>> kinds)
{
    for (const auto& [below, kind] : kinds)
        if (roll < below) return kind;
    return std::prev(kinds.end())->second;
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

// What the run going on does, for the watch on it: a model test calls StepBegins as each step begins.
struct Beat {
    std::atomic<unsigned> seed{0};
    std::atomic<size_t> step{0};
    std::atomic<long long> count{0};
};
inline Beat& TheBeat()
{
    static Beat beat;
    return beat;
}
inline void StepBegins(size_t index)
{
    TheBeat().step = index;
    ++TheBeat().count;
}

// While it lives, a run that begins no step for `seconds` waits without end: it is named and ended
// instead of holding the test silently.
class StallWatch {
public:
    explicit StallWatch(int seconds = 180)
        : m_thread([this, seconds] {
              long long seen = -1;
              int quiet = 0;
              std::unique_lock lock(m_mutex);
              while (!m_done.wait_for(lock, std::chrono::seconds(1), [this] { return m_stop; })) {
                  const long long now = TheBeat().count;
                  quiet = now == seen ? quiet + 1 : 0;
                  seen = now;
                  if (quiet < seconds) continue;
                  std::fprintf(stderr, "seed %u: step %zu has not finished for %d s: the program or the hands wait without end\n",
                               TheBeat().seed.load(), TheBeat().step.load() + 1, seconds);
                  std::fflush(stderr);
                  std::abort();
              }
          })
    {
    }
    ~StallWatch()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_done.notify_all();
        m_thread.join();
    }
    StallWatch(const StallWatch&) = delete;
    StallWatch& operator=(const StallWatch&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_stop = false;
    std::thread m_thread;
};

inline long EnvironmentNumber(const char* name, long fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

// The failure of `seed` reported with the shortest failing steps found while `shorten` allows.
template <class Test, class Step, class Shorten>
void ReportShortest(Test& test, unsigned seed, const std::vector<Step>& steps, ModelFailure failure, Shorten shorten)
{
    ADD_FAILURE() << "seed " << seed << ": at step " << failure.step + 1 << ": " << failure.what;
    ShrinkSteps(steps, failure, [&](const std::vector<Step>& fewer) { return shorten() ? test.RunSteps(fewer) : std::nullopt; });
    ADD_FAILURE() << "shortest failing steps: " << failure.what << failure.steps;
}

// The model test's MakeSteps(seed, count) gives a sequence, its RunSteps(steps) the sequence's failure
// if any. The first failing seed is reported with its shortest failing steps.
template <class Test>
void RunModelSeeds(Test& test, unsigned firstSeed, int seeds, int count)
{
    if (const char* text = std::getenv("TAVOLEN_MODEL_RUNS")) std::sscanf(text, "%dx%d", &seeds, &count);
    for (int n = 0; n < seeds; ++n) {
        const unsigned seed = firstSeed + static_cast<unsigned>(n);
        const auto steps = Test::MakeSteps(seed, count);
        if (const std::optional<ModelFailure> failure = test.RunSteps(steps)) return ReportShortest(test, seed, steps, *failure, [] { return true; });
    }
}

// Longer runs of `count` steps, seed after seed from TAVOLEN_SOAK_FIRST_SEED (else `firstSeed`), until
// `share` of TAVOLEN_SOAK_SECONDS (600) has gone by (one seed at least); the time only sets how much
// runs. `make(seed, count)` gives a seed's steps, `run(steps, seed)` their failure if any (a step, what
// and the steps told, as ModelFailure), `seedText(seed)` names a seed. Each seed says how it went as it
// ends; a failing one says at once how to run it again, then its steps are shortened for as long again
// as the runs took. The run calls StepBegins at each step: a step that does not end in three minutes
// ends the program (StallWatch).
template <class Make, class Run, class SeedText>
void SoakForAWhile(unsigned firstSeed, int count, Make make, Run run, SeedText seedText, double share = 1.0)
{
    const StallWatch watch;
    const auto budget = std::chrono::duration<double>(static_cast<double>(EnvironmentNumber("TAVOLEN_SOAK_SECONDS", 600)) * share);
    firstSeed = static_cast<unsigned>(EnvironmentNumber("TAVOLEN_SOAK_FIRST_SEED", firstSeed));
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "";
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [start] { return std::chrono::steady_clock::now() - start; };
    const auto seconds = [&elapsed] { return static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(elapsed()).count()); };
    const auto seedRun = [&run](const auto& steps, unsigned seed) {
        TheBeat().seed = seed;
        return run(steps, seed);
    };
    for (unsigned seed = firstSeed; seed == firstSeed || elapsed() < budget; ++seed) {
        const auto steps = make(seed, count);
        auto failure = seedRun(steps, seed);
        if (failure) {
            std::printf("%s: %s (%d steps): failed at step %zu: %s\n  again: TAVOLEN_SOAK_FIRST_SEED=%u TAVOLEN_SOAK_SECONDS=0 "
                        "--gtest_filter=%s --gtest_also_run_disabled_tests; the shortest failing steps follow\n",
                        name.c_str(), seedText(seed).c_str(), count, failure->step + 1, failure->what.c_str(), seed, name.c_str());
            std::fflush(stdout);
            ADD_FAILURE() << seedText(seed) << ": at step " << failure->step + 1 << ": " << failure->what;
            const auto shortenUntil = elapsed() * 2;
            ShrinkSteps(steps, *failure, [&](const auto& fewer) { return elapsed() < shortenUntil ? seedRun(fewer, seed) : decltype(failure)(); });
            ADD_FAILURE() << "shortest failing steps: " << failure->what << failure->steps;
            return;
        }
        std::printf("%s: %s (%d steps): passed; %u seeds, %lld steps, %lld s so far\n", name.c_str(), seedText(seed).c_str(), count,
                    seed - firstSeed + 1, static_cast<long long>(seed - firstSeed + 1) * count, seconds());
        std::fflush(stdout);
    }
}

// Keys typed in one go as a step (Keys.h): "" or why they could not be.
inline std::string TypedKeys(const std::string& keys)
{
    std::string error;
    return tav::testing::TypeKeys(keys.c_str(), error) ? std::string() : error;
}

// The same for a model test whose MakeSteps(seed, count) gives a sequence and RunSteps(steps) its failure.
template <class Test>
void RunForAWhile(Test& test, unsigned firstSeed, int count, double share = 1.0)
{
    SoakForAWhile(
        firstSeed, count, Test::MakeSteps, [&test](const auto& steps, unsigned) { return test.RunSteps(steps); },
        [](unsigned seed) { return "seed " + std::to_string(seed); }, share);
}

}  // namespace tav::test
