#pragma once
// The benchmarks' default way to run: interleaved at random and repeated, each reported as its
// median, so that a change of the machine's load meets every benchmark alike. The command line can
// change each of them.
#include <string>
#include <vector>

namespace tav::bench {

// The arguments for benchmark::Initialize: the defaults, then the command line's own.
inline std::vector<char*> InterleavedArgs(int argc, char** argv, int repetitions)
{
    static std::vector<std::string> defaults;
    defaults = {"--benchmark_enable_random_interleaving=true", "--benchmark_repetitions=" + std::to_string(repetitions),
                "--benchmark_report_aggregates_only=true"};
    std::vector<char*> args{argv[0]};
    for (std::string& option : defaults) args.push_back(option.data());
    args.insert(args.end(), argv + 1, argv + argc);
    return args;
}

}  // namespace tav::bench
