#include "tests/support/Files.h"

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
}  // namespace tav::test
