#pragma once
// CAppHost: what the subsystems take from the application object: the main INI file, the folder the
// program was installed in and the highest N95 fit factor shown. The application object registers itself when it is made; until then
// the INI is the one in the working folder.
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

    // The registered host; a host of the working folder when none is registered.
    static CAppHost& Get();
    static void Set(CAppHost* host);
};
