// A workbook a sheet is to be added to: read (through its compound file) and written again, or
// refused with an engine error.
#include <cstdint>
#include <string>

#include "platform/data/EngineDatabase.h"
#include "platform/data/XlsWorkbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        CXlsWorkbook workbook = CXlsWorkbook::Load(bytes, "fuzz.xls");
        workbook.AddSheet({"Added", {}});
        const std::string saved = workbook.Save();
        if (CXlsWorkbook::Load(saved, "saved.xls").Sheets().size() != workbook.Sheets().size()) __builtin_trap();
    } catch (const CEngineError&) {
    }
    return 0;
}
