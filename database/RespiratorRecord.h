#pragma once
// TY_RESPIRATOR: one respirator in memory. The three unnamed texts stand where DBINFO, FUTURE1 and
// FUTURE2 stand in the row; nothing reads or writes them.
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

struct TY_RESPIRATOR {
    CString MANUFACTUR;
    CString MODEL;
    CString MASKSTYLE;
    CString APPROVAL;
    CString FFPASSLEV;
    CString DESCRIPT;
    CString unused[3];
    BOOL CLASS = FALSE;
};
