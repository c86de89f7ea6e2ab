#pragma once
// What the grid takes from the main frame: the display form of dates of the global options and the
// application's help. The main frame registers itself as the host when it is built; until then
// dates are shown month first and there is no help to show.
#include "platform/base/String.h"
#include "platform/base/Time.h"
#include "platform/base/WinTypes.h"

class CGridHost {
public:
    virtual ~CGridHost() = default;

    // A date in the display format of the global options.
    virtual CString FormatDate(const CTime& time) = 0;
    // That format as a pattern: "mm/dd/yyyy", "dd/mm/yyyy" or "yyyy-mm-dd".
    virtual CString GetDateFormatText() = 0;
    // The application's help for a context id that the grid's owner gave.
    virtual void ShowHelp(DWORD context) = 0;

    // The registered host; a month-first host when none is registered.
    static CGridHost& Get();
    static void Set(CGridHost* host);
};
