#pragma once
// TY_PROTOCOL: one protocol in memory, and the copy between two of them.
#include <cstdint>

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

struct TY_PROTOCOL {
    CString PROTOCOL;
    int AMBPURGE = 0;
    int AMBSAMPLE = 0;
    int MASKPURGE = 0;
    CString EXERCISE[12];
    int MASKSAMP[12] = {};
    BOOL EXCLUDE[12] = {};
    std::uint8_t PERIOD = 0;
    int AMBPURGEN = 0;
    int AMBSAMPLEN = 0;
    int MASKPURGEN = 0;
    int MASKSMPN[12] = {};
    BOOL bStepShown = FALSE;
    BOOL ENDONEXFFFAIL = FALSE;
};

// Copies every stored field of from into *pTo; bStepShown is not copied. The source is a reference
// and the target a pointer, so that the two cannot be given the wrong way round.
void CopyProtocol(const TY_PROTOCOL& from, TY_PROTOCOL* pTo);
