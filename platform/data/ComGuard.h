#pragma once
// The ADO, ADOX and JRO faces report the engine's errors as the provider's: _com_error.
#include "platform/data/ComError.h"
#include "platform/data/EngineDatabase.h"

template <typename F>
auto ComGuard(F&& call)
{
    try {
        return call();
    } catch (const CEngineError& e) {
        throw _com_error(e.what(), E_FAIL, e.State());
    }
}
