// A statement in the Jet dialect, as report definitions and other files bring them: translated for the
// engine, read for its INTO ... IN target, as a single table's SELECT and for the files it writes, or
// refused with an engine error.
#include <cstdint>
#include <string>

#include "platform/data/EngineDatabase.h"
#include "platform/data/JetSql.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CString jet(std::string(reinterpret_cast<const char*>(data), size));
    try {
        (void)CJetSql::Translate(jet);
    } catch (const CEngineError&) {
    }
    try {
        (void)CJetSql::ParseInto(jet);
    } catch (const CEngineError&) {
    }
    try {
        (void)CJetSql::ParseSingleTable(jet, nullptr);
    } catch (const CEngineError&) {
    }
    (void)CJetSql::FilesWritten(jet);
    return 0;
}
