// An INI file a user or another program wrote: every section and key read as the programs read them,
// the whole file loaded as the report code loads it, and a value written into it reads back.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/IniFile.h"
#include "fuzz/FuzzFiles.h"
#include "platform/base/Profile.h"

namespace {
std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The zero-separated names of a buffer filled by the profile functions.
std::vector<std::string> Names(const std::vector<char>& buffer)
{
    std::vector<std::string> names;
    for (const char* at = buffer.data(); *at; at += std::strlen(at) + 1) names.emplace_back(at);
    return names;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = tav::fuzz::WriteFile("Fuzz.ini", data, size);
    std::vector<char> sections(4096), keys(4096), value(256);
    GetPrivateProfileSectionNames(sections.data(), static_cast<DWORD>(sections.size()), path.c_str());
    for (const std::string& section : Names(sections)) {
        GetPrivateProfileSection(section.c_str(), keys.data(), static_cast<DWORD>(keys.size()), path.c_str());
        for (const std::string& line : Names(keys)) {
            const std::string key = line.substr(0, line.find('='));
            GetPrivateProfileString(section.c_str(), key.c_str(), "", value.data(), static_cast<DWORD>(value.size()), path.c_str());
            GetPrivateProfileInt(section.c_str(), key.c_str(), 0, path.c_str());
        }
    }
    CIniFile whole(path.c_str());
    (void)whole.GetSections();

    // Whatever the file held, a value written is the value read; a file that cannot be settings refuses
    // the write and keeps its bytes.
    if (!WritePrivateProfileString("Fuzz Section", "Fuzz Key", "written", path.c_str())) {
        if (ReadWhole(path) != std::string(reinterpret_cast<const char*>(data), size)) __builtin_trap();
        return 0;
    }
    GetPrivateProfileString("Fuzz Section", "Fuzz Key", "", value.data(), static_cast<DWORD>(value.size()), path.c_str());
    if (std::strcmp(value.data(), "written") != 0) __builtin_trap();
    return 0;
}
