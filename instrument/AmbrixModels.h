#pragma once
// What each instrument model can do, one row a model. Code that depends on the model asks the row
// of the connected model (CAmbrixState::Model()), never the model number.
#include "platform/base/WinTypes.h"

struct TY_AMBRIX_MODEL {
    int nModel;
    // The newer command family over TCP; otherwise the older one on a serial port.
    BOOL bNewerFamily;
    // Identified with the N95 accessory: the state's accessory flag is set.
    BOOL bAccessoryAttached;
    // Has an N95 mode, with the accessory or built in (the N95 daily-check settings apply).
    BOOL bN95Capable;
    // Counts in N95 mode as identified, because the accessory is attached.
    BOOL bN95ByAccessory;
    // N95 mode is switched by the operator: DP and HV on or off.
    BOOL bSwitchableN95;
    // The zero-check limit's upper end, in both modes.
    int nMaxZeroCheck;
    // The upper end the N95 set's hint names.
    int nMaxZeroCheckN95Hint;
    // A stored zero-check limit above the upper end is shown as the upper end.
    BOOL bCapsStoredZeroCheck;
    // Keeps stand-alone settings for fit tests without the computer.
    BOOL bStandAloneSettings;
};

// The first row is what a new state reports, and stands for any number outside the table.
inline constexpr TY_AMBRIX_MODEL kAmbrixModels[] = {
    // model newer  access. N95    by acc. switch zero N95hint cap   stand-alone
    {6410, FALSE, FALSE, TRUE, FALSE, FALSE, 10, 10, FALSE, TRUE},
    {6415, FALSE, TRUE, TRUE, TRUE, FALSE, 10, 10, TRUE, TRUE},
    {6420, TRUE, FALSE, FALSE, FALSE, FALSE, 20, 10, FALSE, FALSE},
    {6425, TRUE, TRUE, TRUE, FALSE, TRUE, 20, 20, FALSE, FALSE},
};

const TY_AMBRIX_MODEL& AmbrixModel(int nModel);
// The model a family identifies: with the accessory (or built-in N95 mode) or without.
const TY_AMBRIX_MODEL& IdentifiedModel(BOOL bNewerFamily, BOOL bAccessoryAttached);
