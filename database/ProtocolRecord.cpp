/*
 * Copies a whole protocol, saving and restoring the target's own bStepShown.
 */
#include "database/ProtocolRecord.h"

void CopyProtocol(const TY_PROTOCOL& from, TY_PROTOCOL* pTo)
{
    const BOOL stepShown = pTo->bStepShown;
    *pTo = from;
    pTo->bStepShown = stepShown;
}
