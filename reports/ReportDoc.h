#pragma once
// CReportDoc: the document of a report window. The report contents are held by its view's grid.
#include "platform/ui/Afxwin.h"

class CReportDoc : public CDocument {
    DECLARE_DYNCREATE(CReportDoc)

public:
    // A new document is named after the loaded report: its window and its printouts carry the name.
    BOOL OnNewDocument() override;
};
