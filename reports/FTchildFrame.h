#pragma once
// CFTchildFrame: the MDI child frame of a report window.
#include "platform/ui/Afxwin.h"

class CFTchildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CFTchildFrame)
};
