#pragma once
// Waiting for a state instead of for a time: a loaded machine may take long to get there, so the
// limit is generous; it only ends a test that would otherwise wait for ever.
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

namespace tav::test {
constexpr int kStateLimitMs = 60000;

// True once done() holds; false when it still does not after limitMs.
inline bool WaitFor(const std::function<bool()>& done, int limitMs = kStateLimitMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// True once the file holds a whole first line (another process writes it), which goes to *line.
inline bool FirstLine(const std::string& path, std::string* line)
{
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t end = text.find('\n');
    if (end == std::string::npos)
        return false;
    *line = text.substr(0, end);
    return true;
}
}  // namespace tav::test
