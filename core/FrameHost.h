#pragma once
// CFrameHost: what the shared dialogs take from the main frame: its bold font, the flag of the status
// message box, the custom field labels of the active database (brought into the INI, and saved), the
// Select Active Database dialog, the rebuilding after a database change and the card options. The main frame registers itself
// when it is made; asking before is a wiring fault (core/MissingHost.h).
#include <memory>

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CFont;

class CFrameHost {
public:
    virtual ~CFrameHost() = default;

    // A bold font of the height; the same object while the height stays the same. A window that
    // shows it keeps what it got for as long as it shows it.
    virtual std::shared_ptr<CFont> GetBoldFont(int nHeight) = 0;
    // Whether the status message box is showing.
    virtual BOOL IsStatusMessageShown() = 0;
    virtual void SetStatusMessageShown(BOOL bShown) = 0;
    // Writes the active database's custom field labels into the INI; nothing without an active database.
    virtual void LoadCustomLabels() = 0;
    // Writes the four labels (custom field 1 first) into the active database's Custom table; FALSE
    // when they could not be written (the table's manager has said why).
    virtual BOOL SaveCustomLabels(const CString* pLabels) = 0;
    // The Select Active Database dialog, opened as from the menu.
    virtual void SelectActiveDatabase() = 0;
    // The rebuilding after another database became active: the frame's long-lived objects (the
    // query manager, the card, the daily-check limits; mode 1), then the data managers, the current
    // records and the options, which are also rebuilt alone after the active database may have changed.
    virtual int InitFrameObjects() = 0;
    virtual void CreateDataObjects() = 0;
    // The card printer reminder, then the Fit Test Card Options dialog, both modal.
    virtual void ShowCardOptions() = 0;

    // The registered frame; see ReportMissingHost for none.
    static CFrameHost& Get();
    static void Set(CFrameHost* host);
};
