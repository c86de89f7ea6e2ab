#pragma once
#include <filesystem>
#include <string>

namespace tav::test {
// The whole content of a file, byte for byte; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
// The text as one word of the shell: in single quotes, its own single quotes kept.
std::string ShellWord(const std::string& text);
// What a shell command writes to its standard output.
std::string Shell(const std::string& command);
}  // namespace tav::test
