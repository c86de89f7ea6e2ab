#pragma once
// A printer configuration of the application: the one for reports and the one for cards, kept in
// [PrinterConfig] of the main INI.
#include "platform/base/String.h"

struct TY_PRINTER_CONFIG {
    CString strDevice;  // empty: no printer assigned
    CString strPort;
    CString strDriver;
    int nOrientation = 1;  // 1 portrait, 2 landscape
    int nReserved = 0;
    short nPaperSize = 0;  // DMPAPER_ code chosen; 0: the printer's own paper
};
