#pragma once
// The shortest list of a random test's steps that still fails: chunks of steps, then single steps, are
// left out while the failure stays. `run` runs a list and gives its failure, if any; a failure names
// the index of its failing step (`step`), after which no step is kept.
#include <algorithm>
#include <utility>
#include <vector>

namespace tav::test {

template <class Step, class Failure, class Run>
std::vector<Step> ShrinkSteps(std::vector<Step> steps, Failure& failure, Run run)
{
    steps.resize(std::min(steps.size(), failure.step + 1));
    for (size_t chunk = std::max<size_t>(steps.size() / 2, 1); chunk >= 1; chunk /= 2) {
        for (size_t at = 0; at + chunk <= steps.size();) {
            std::vector<Step> fewer = steps;
            fewer.erase(fewer.begin() + static_cast<long>(at), fewer.begin() + static_cast<long>(at + chunk));
            if (auto again = run(fewer)) {
                steps = std::move(fewer);
                steps.resize(std::min(steps.size(), again->step + 1));
                failure = *again;
            } else {
                at += chunk;
            }
        }
        if (chunk == 1) break;
    }
    return steps;
}

}  // namespace tav::test
