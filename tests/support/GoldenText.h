#pragma once
// A text compared with its expected file kept in the source tree, so that a change shows as a diff.
// TAVOLEN_UPDATE_GOLDEN=1 writes the text as the new expected file instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/Files.h"

namespace tav::test {

// name: the expected file under tests/; a differing text is kept beside the build as <name's file>.actual.
inline void ExpectGoldenText(const std::string& text, const std::string& name)
{
    const std::string goldenFile = std::string(TAVOLEN_SOURCE_DIR "/tests/") + name;
    const std::string actual = std::string(TAVOLEN_BINARY_DIR "/") + name.substr(name.rfind('/') + 1) + ".actual";
    const char* update = std::getenv("TAVOLEN_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        std::ofstream(goldenFile, std::ios::binary) << text;
        return;
    }
    const std::string expected = ReadFile(goldenFile);
    if (text == expected)
        return;
    std::ofstream(actual, std::ios::binary) << text;
    ADD_FAILURE() << "the text differs from " << goldenFile << " (kept as " << actual
                  << "; TAVOLEN_UPDATE_GOLDEN=1 takes it):\n" << Shell("diff -u " + ShellWord(goldenFile) + " " + ShellWord(actual));
}

}  // namespace tav::test
