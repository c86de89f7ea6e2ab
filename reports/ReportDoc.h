#pragma once
// CReportDoc: the document of a report window. The report contents are held by its view's grid.
#include "platform/ui/Afxwin.h"

class CReportDoc : public CDocument {
    DECLARE_DYNCREATE(CReportDoc)
};
