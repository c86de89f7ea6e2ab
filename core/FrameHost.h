#pragma once
// CFrameHost: what the shared dialogs take from the main frame: its bold font, the flag of the status
// message box, and the custom field labels of the active database brought into the INI. The main frame
// registers itself when it is made; without one there is no frame host.
#include "platform/base/WinTypes.h"

class CFont;

class CFrameHost {
public:
    virtual ~CFrameHost() = default;

    // A bold font of the height; the same object while the height stays the same.
    virtual CFont* GetBoldFont(int nHeight) = 0;
    // Whether the status message box is showing.
    virtual BOOL IsStatusMessageShown() = 0;
    virtual void SetStatusMessageShown(BOOL bShown) = 0;
    // Writes the active database's custom field labels into the INI; nothing without an active database.
    virtual void LoadCustomLabels() = 0;

    // The registered frame; null when there is none.
    static CFrameHost* Get();
    static void Set(CFrameHost* host);
};
