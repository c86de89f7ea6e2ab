/*
 * Reads files and runs shell commands for tests, returning whole contents as strings; a command's
 * exit status is dropped.
 */
#include "tests/support/Files.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace tav::test {
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string ShellWord(const std::string& text)
{
    std::string word = "'";
    // Nothing can be escaped inside single quotes, so a quote closes the word, adds \' and reopens
    // it: it's becomes 'it'\''s'.
    for (char c : text)
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

std::string Shell(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}
}  // namespace tav::test
