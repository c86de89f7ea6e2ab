/*
 * Assigns the whole test, then puts back the target's own slot 12.
 */
#include "database/FitTestRecord.h"

void CopyFitTestEntry(TY_FITTEST* pTarget, const TY_FITTEST& source)
{
    const TY_EXERCISE lastSlot = pTarget->Exercise[STORED_EXERCISES];
    *pTarget = source;
    pTarget->Exercise[STORED_EXERCISES] = lastSlot;
}
