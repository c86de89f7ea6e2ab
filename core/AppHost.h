#pragma once
// CAppHost: what the subsystems take from the application object: the main INI file (its one home:
// every subsystem asks here), the folder the program was installed in and the highest N95 fit factor
// shown. The application object registers itself when it is made; asking before is a wiring fault
// (core/MissingHost.h).
#include "platform/base/String.h"

class CAppHost {
public:
    virtual ~CAppHost() = default;

    // The main INI file.
    virtual CString GetIniPath() = 0;
    // The program's folder, without a trailing "/".
    virtual CString GetStartDir() = 0;
    // The highest N95 fit factor shown; higher ones show as that figure with a "+".
    virtual float GetMaxN95FitFactor() = 0;

    // The registered host; see ReportMissingHost for none.
    static CAppHost& Get();
    static void Set(CAppHost* host);
    // Unregisters the host when it is the registered one.
    static void Forget(CAppHost* host);
};
