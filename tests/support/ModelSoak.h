#pragma once
// Longer runs of a model test for a while (a soak): seed after seed from TAVOLEN_SOAK_FIRST_SEED until
// TAVOLEN_SOAK_SECONDS (600) have gone by; the time only sets how much runs. Each seed says how it went
// as it ends; a failing one says at once how to run it again, then its steps are shortened for as long
// again as the runs took. A watch on a thread of its own ends a run whose step does not finish: the run
// tells it each step it gives (SoakStep).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>

#include "tests/support/ShrinkSteps.h"

namespace tav::test {

// What the run going on does, for the watch on it.
struct SoakBeat {
    std::atomic<unsigned> seed{0};
    std::atomic<size_t> step{0};
    std::atomic<long long> count{0};
};
inline SoakBeat& TheSoakBeat()
{
    static SoakBeat beat;
    return beat;
}

// The run gives the step at this index (of the seed's steps) now.
inline void SoakStep(size_t index)
{
    TheSoakBeat().step = index;
    ++TheSoakBeat().count;
}

inline long SoakSetting(const char* name, long fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

// While it lives, a run that finishes no step for `seconds` is ended, saying which seed and step wait
// without end, instead of holding the test silently.
class StallWatch {
public:
    explicit StallWatch(int seconds = 180)
        : m_thread([this, seconds] {
              long long seen = -1;
              int quiet = 0;
              std::unique_lock lock(m_mutex);
              while (!m_done.wait_for(lock, std::chrono::seconds(1), [this] { return m_stop; })) {
                  const long long now = TheSoakBeat().count;
                  quiet = now == seen ? quiet + 1 : 0;
                  seen = now;
                  if (quiet < seconds) continue;
                  std::fprintf(stderr, "seed %u: step %zu has not finished for %d s: the program or the hands wait without end\n",
                               TheSoakBeat().seed.load(), TheSoakBeat().step.load() + 1, seconds);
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

// Soaks a model: `make(seed, steps)` gives a seed's steps, `run(steps, seed)` their failure if any (an
// optional of a failure with `step`, the failing index, `what` and `steps`, the steps up to it told),
// `seedText(seed)` names a seed in what is printed. Seeds begin at TAVOLEN_SOAK_FIRST_SEED, else at
// `firstSeed`.
template <class Make, class Run, class SeedText>
void SoakForAWhile(unsigned firstSeed, int steps, Make make, Run run, SeedText seedText)
{
    StallWatch watch;
    const auto budget = std::chrono::seconds(SoakSetting("TAVOLEN_SOAK_SECONDS", 600));
    firstSeed = static_cast<unsigned>(SoakSetting("TAVOLEN_SOAK_FIRST_SEED", firstSeed));
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [start] { return std::chrono::steady_clock::now() - start; };
    const auto seedRun = [&run](const auto& sequence, unsigned seed) {
        TheSoakBeat().seed = seed;
        return run(sequence, seed);
    };
    long long stepsRun = 0;
    for (unsigned seed = firstSeed; seed == firstSeed || elapsed() < budget; ++seed) {
        const auto sequence = make(seed, steps);
        auto failure = seedRun(sequence, seed);
        if (failure) {
            std::printf("%s (%d steps): failed at step %zu: %s\n  again: TAVOLEN_SOAK_FIRST_SEED=%u TAVOLEN_SOAK_SECONDS=0; "
                        "the shortest failing steps follow\n",
                        seedText(seed).c_str(), steps, failure->step + 1, failure->what.c_str(), seed);
            std::fflush(stdout);
            const auto shortenUntil = elapsed() * 2;
            ShrinkSteps(sequence, *failure, [&](const auto& fewer) {
                return elapsed() < shortenUntil ? seedRun(fewer, seed) : decltype(failure)();
            });
            ADD_FAILURE() << seedText(seed) << ": " << failure->what << "\nshortest failing steps:" << failure->steps;
            return;
        }
        stepsRun += steps;
        std::printf("%s (%d steps): passed; %u seeds, %lld steps, %lld s so far\n", seedText(seed).c_str(), steps,
                    seed - firstSeed + 1, stepsRun,
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(elapsed()).count()));
        std::fflush(stdout);
    }
}

}  // namespace tav::test
