#pragma once
// The error box of a database exception: the operation's text with the driver's message (at most
// 1024 characters) in place of "%s", in an OK box of the application. The exception is then deleted.
#include "platform/data/Afxdb.h"

void ShowDbErrorBox(LPCTSTR format, CDBException* e);
// The text of that box; the exception is deleted.
CString TakeDbErrorText(LPCTSTR format, CDBException* e);
