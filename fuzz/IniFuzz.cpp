// An INI file a user or another program wrote: every section and key read as the programs read them,
// the whole file loaded as the report code loads it, and a value written into it reads back. After
// writes (one with names and a value taken from the file's first line), what this process reads is
// what a fresh read of a copy of the file gives.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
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

// Everything the profile functions read from the file, as one text.
std::string Dump(const std::string& path)
{
    std::vector<char> sections(4096), keys(4096), value(256);
    std::string dump;
    GetPrivateProfileSectionNames(sections.data(), static_cast<DWORD>(sections.size()), path.c_str());
    for (const std::string& section : Names(sections)) {
        dump += "[" + section + "]\n";
        GetPrivateProfileSection(section.c_str(), keys.data(), static_cast<DWORD>(keys.size()), path.c_str());
        for (const std::string& line : Names(keys)) {
            const std::string key = line.substr(0, line.find('='));
            GetPrivateProfileString(section.c_str(), key.c_str(), "", value.data(), static_cast<DWORD>(value.size()), path.c_str());
            dump += line + "|" + value.data() + "|" + std::to_string(GetPrivateProfileInt(section.c_str(), key.c_str(), 0, path.c_str())) + "\n";
        }
    }
    return dump;
}

// Up to three texts of the file's first line, split at "|" (a NUL ends a text).
std::vector<std::string> FirstLineTexts(const uint8_t* data, size_t size)
{
    const std::string head(reinterpret_cast<const char*>(data), std::min<size_t>(size, 60));
    std::vector<std::string> texts;
    size_t at = 0;
    while (texts.size() < 3 && at <= head.size()) {
        const size_t end = std::min(head.find('|', at), head.size());
        const std::string text = head.substr(at, end - at);
        texts.push_back(text.substr(0, text.find('\0')));
        at = end + 1;
    }
    return texts;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = tav::fuzz::WriteFile("Fuzz.ini", data, size);
    (void)Dump(path);
    CIniFile whole(path.c_str());
    (void)whole.GetSections();

    // Whatever the file held, a value written is the value read; a file that cannot be settings refuses
    // the write and keeps its bytes.
    if (!WritePrivateProfileString("Fuzz Section", "Fuzz Key", "written", path.c_str())) {
        if (ReadWhole(path) != std::string(reinterpret_cast<const char*>(data), size)) __builtin_trap();
        return 0;
    }
    std::vector<char> value(256);
    GetPrivateProfileString("Fuzz Section", "Fuzz Key", "", value.data(), static_cast<DWORD>(value.size()), path.c_str());
    if (std::strcmp(value.data(), "written") != 0) __builtin_trap();

    const std::vector<std::string> texts = FirstLineTexts(data, size);
    const char* app = texts[0].c_str();
    const char* key = texts.size() > 1 ? texts[1].c_str() : nullptr;
    const char* text = texts.size() > 2 ? texts[2].c_str() : nullptr;
    WritePrivateProfileString(app, key, text, path.c_str());
    WritePrivateProfileString("Fuzz Section", "Fuzz Key", nullptr, path.c_str());
    const std::string copy = (tav::fuzz::Folder() / "FuzzCopy.ini").string();
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
    if (Dump(path) != Dump(copy)) __builtin_trap();
    return 0;
}
