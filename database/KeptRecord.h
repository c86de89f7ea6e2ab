#pragma once
// A record kept across a save that changes it on its way.
#include <utility>

// Runs `save`, which may change `record` before it is refused: the typed values collected into it,
// the look-ups loading the rows they find into it. A save that is refused or fails puts the record
// back as it was before; the save's result is returned.
template <class TRecord, class TSave>
auto PutBackUnlessSaved(TRecord& record, TSave&& save)
{
    const TRecord before = record;
    const auto saved = std::forward<TSave>(save)();
    if (!saved) record = before;
    return saved;
}
