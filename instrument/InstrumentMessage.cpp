/*
 * Hands each message to the installed handler, or writes it to stderr when none is set.
 */
#include "instrument/InstrumentMessage.h"

#include <cstdio>

namespace {
InstrumentMessageHandler& Handler()
{
    // Built on first use, so a handler can be set even during static initialisation.
    static InstrumentMessageHandler handler;
    return handler;
}
}  // namespace

void InstrumentMessageBox(LPCTSTR text, LPCTSTR caption, InstrumentMessageIcon icon)
{
    if (Handler()) {
        // The handler gets a null text unchanged; only the caption is defaulted.
        Handler()(text, caption ? caption : "Tavolen", icon);
        return;
    }
    std::fprintf(stderr, "[%s] %s\n", caption ? caption : "Tavolen", text ? text : "");
}

void SetInstrumentMessageHandler(InstrumentMessageHandler handler) { Handler() = std::move(handler); }
