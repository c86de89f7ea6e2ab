/*
 * Finds a row of the model table by number or by family and accessory, falling back on the first
 * row, so callers always get a row.
 */
#include "instrument/AmbrixModels.h"

const TY_AMBRIX_MODEL& AmbrixModel(int nModel)
{
    for (const TY_AMBRIX_MODEL& row : kAmbrixModels)
        if (row.nModel == nModel)
            return row;
    return kAmbrixModels[0];
}

const TY_AMBRIX_MODEL& IdentifiedModel(BOOL bNewerFamily, BOOL bAccessoryAttached)
{
    // Negating both sides lets any nonzero BOOL count as true.
    for (const TY_AMBRIX_MODEL& row : kAmbrixModels)
        if (!row.bNewerFamily == !bNewerFamily && !row.bAccessoryAttached == !bAccessoryAttached)
            return row;
    return kAmbrixModels[0];
}
