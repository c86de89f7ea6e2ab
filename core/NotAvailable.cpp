/*
 * Builds the sentence and shows it in a modal information box.
 */
#include "core/NotAvailable.h"

#include "platform/ui/Afxwin.h"

void ShowNotAvailable(const CString& what)
{
    AfxMessageBox(what + " is not available yet.", MB_OK | MB_ICONINFORMATION);
}
