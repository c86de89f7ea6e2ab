// A dBase table from outside, with a memo file beside it: read whole, or refused with an engine error.
#include <cstdint>
#include <string>

#include "fuzz/FuzzFiles.h"
#include "platform/data/DbaseFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string memo = [] {
        std::string blocks(1024, ' ');
        blocks.replace(512, 14, "A MEMO TEXT\x1A\x1A\x1A");
        return blocks;
    }();
    tav::fuzz::WriteFile("TABLE.DBT", reinterpret_cast<const uint8_t*>(memo.data()), memo.size());
    const std::string path = tav::fuzz::WriteFile("TABLE.DBF", data, size);
    try {
        const CDbaseFile table = CDbaseFile::Read(path.c_str());
        for (const auto& row : table.Rows())
            if (row.size() != table.Fields().size()) __builtin_trap();
    } catch (const CEngineError&) {
    }
    return 0;
}
