#include "instrument/AmbrixState.h"

// Indexes outside the arrays are refused rather than written past them.
BOOL CAmbrixState::SetMaskSampleTime(int index, int seconds)
{
    if (index < 0 || index >= 13)
        return FALSE;
    m_nMaskSample[index] = seconds;
    return TRUE;
}

BOOL CAmbrixState::SetPassLevel(int index, int level)
{
    if (index < 0 || index >= 12)
        return FALSE;
    m_nPassLevel[index] = level;
    return TRUE;
}

int CAmbrixState::GetPassLevel(int index) const
{
    return index >= 0 && index < 12 ? m_nPassLevel[index] : 0;
}
