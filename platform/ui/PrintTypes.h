#pragma once
// The printer settings the window layer keeps for the application: a device mode (paper,
// orientation, copies of one printer) and device names (driver, device, port), and the print
// dialog's record. A handle is a value that may be absent, as a null handle is.
#include <optional>

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"
#include "platform/ui/AfxConst.h"

constexpr short DMORIENT_PORTRAIT = 1;
constexpr short DMORIENT_LANDSCAPE = 2;
constexpr short DMPAPER_LETTER = 1;
constexpr short DMPAPER_LEGAL = 5;
constexpr short DMPAPER_A4 = 9;
constexpr short DMPAPER_A5 = 11;
// A wallet card of 54 x 85.6 mm (ID-1), the custom size of card printers.
constexpr short DMPAPER_CARD = 256;
constexpr DWORD DM_ORIENTATION = 0x1;
constexpr DWORD DM_PAPERSIZE = 0x2;
constexpr DWORD DM_COPIES = 0x100;

struct DEVMODE {
    CString dmDeviceName;
    DWORD dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES;
    short dmOrientation = DMORIENT_PORTRAIT;
    short dmPaperSize = DMPAPER_A4;
    short dmCopies = 1;
};

struct DEVNAMES {
    CString driver;
    CString device;
    CString output;  // the port
    WORD wDefault = 0;
};

using HDEVMODE = std::optional<DEVMODE>;
using HDEVNAMES = std::optional<DEVNAMES>;

// Print dialog flags.
constexpr DWORD PD_ALLPAGES = 0x0;
constexpr DWORD PD_SELECTION = 0x1;
constexpr DWORD PD_PAGENUMS = 0x2;
constexpr DWORD PD_NOSELECTION = 0x4;
constexpr DWORD PD_NOPAGENUMS = 0x8;
constexpr DWORD PD_COLLATE = 0x10;
constexpr DWORD PD_PRINTTOFILE = 0x20;
constexpr DWORD PD_PRINTSETUP = 0x40;
constexpr DWORD PD_RETURNDC = 0x100;
constexpr DWORD PD_RETURNDEFAULT = 0x400;
constexpr DWORD PD_USEDEVMODECOPIES = 0x40000;
constexpr DWORD PD_HIDEPRINTTOFILE = 0x100000;

struct PRINTDLG {
    HDEVMODE hDevMode;
    HDEVNAMES hDevNames;
    DWORD Flags = 0;
    WORD nFromPage = 1;
    WORD nToPage = 0xFFFF;
    WORD nMinPage = 1;
    WORD nMaxPage = 0xFFFF;
    WORD nCopies = 1;
    HDC hDC = nullptr;  // the printer DC made from the choice (owned by the print dialog)
};

// A print job's description (StartDoc).
struct DOCINFO {
    int cbSize = sizeof(DOCINFO);
    LPCTSTR lpszDocName = nullptr;
    LPCTSTR lpszOutput = nullptr;
    LPCTSTR lpszDatatype = nullptr;
};
using LPDOCINFO = DOCINFO*;
constexpr int SP_ERROR = -1;
