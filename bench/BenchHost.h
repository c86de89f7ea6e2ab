#pragma once
// The benchmarks' stand-in for the main frame: the recording frame of the tests on the benchmark
// database (or another file). A message box means an operation failed: the run stops.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/BenchDatabase.h"
#include "platform/ui/UiHooks.h"
#include "tests/support/RecordingHost.h"

namespace tav::bench {

class BenchHost : public RecordingHost {
public:
    explicit BenchHost(const std::string& path = DatabasePath()) : RecordingHost(path, (Folder() + "/Tavolen.ini").c_str())
    {
        tav::ui::SetMessageBoxHook([](const tav::ui::MessageBoxRequest& box) -> int {
            std::fprintf(stderr, "unexpected message box: %s\n", box.text.c_str());
            std::abort();
        });
    }
    ~BenchHost() override { tav::ui::SetMessageBoxHook(nullptr); }
};

}  // namespace tav::bench
