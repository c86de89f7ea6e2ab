/*
 * Shared ground of the families: each owns its transport and reaches the instrument state through
 * the command layer.
 */
#include "instrument/InstrumentFamily.h"

#include "instrument/InstrumentControl.h"

CInstrumentFamily::CInstrumentFamily(CInstrumentControl& control, std::unique_ptr<CInstrumentTransport> transport)
    : m_control(control), m_pTransport(std::move(transport))
{
}

CAmbrixState& CInstrumentFamily::State() { return *m_control.m_pState; }

CString CInstrumentFamily::WithoutLineEnds(CString text)
{
    // Removes these characters throughout the text, not just at its end.
    text.Remove('\r');
    text.Remove('\n');
    return text;
}
