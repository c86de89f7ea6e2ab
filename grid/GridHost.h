#pragma once
// What the grid takes from the main frame: the application's help. Dates come in the display format
// of the database host (database/DatabaseHost.h). The main frame registers itself as the host when
// it is built; asking before is a wiring fault (core/MissingHost.h).
#include "platform/base/WinTypes.h"

class CGridHost {
public:
    virtual ~CGridHost() = default;

    // The application's help for a context id that the grid's owner gave.
    virtual void ShowHelp(DWORD context) = 0;

    // The registered host; see ReportMissingHost for none.
    static CGridHost& Get();
    static void Set(CGridHost* host);
};
