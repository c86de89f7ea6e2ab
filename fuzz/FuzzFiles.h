#pragma once
// A folder of this fuzzing process for the files a target hands to its reader.
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace tav::fuzz {

inline const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = [] {
        std::filesystem::path dir = std::filesystem::temp_directory_path() / ("tavolen-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir;
    }();
    return folder;
}

// Writes the bytes as the named file of the folder and returns its path.
inline std::string WriteFile(const std::string& name, const uint8_t* data, size_t size)
{
    const std::filesystem::path path = Folder() / name;
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    return path.string();
}

}  // namespace tav::fuzz
