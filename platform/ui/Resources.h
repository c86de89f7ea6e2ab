#pragma once
// Resources as data: string table, menus, accelerator tables, bitmaps (XPM images) and icons,
// registered by id at start-up and found by the windows that load them.
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/base/String.h"
#include "platform/ui/AfxConst.h"

// One menu entry: a command (id and caption), a separator (MF_SEPARATOR) or a popup (items).
struct MenuItem {
    UINT id = 0;
    const char* caption = nullptr;
    UINT flags = MF_STRING;  // MF_GRAYED, MF_CHECKED, MF_SEPARATOR, MF_POPUP
    std::vector<MenuItem> items;
};
inline MenuItem MenuCommand(UINT id, const char* caption, UINT flags = MF_STRING) { return {id, caption, flags, {}}; }
inline MenuItem MenuSeparator() { return {0, nullptr, MF_SEPARATOR, {}}; }
inline MenuItem MenuPopup(const char* caption, std::vector<MenuItem> items) { return {0, caption, MF_POPUP, std::move(items)}; }

struct ACCEL {
    BYTE fVirt;  // FVIRTKEY with FCONTROL, FSHIFT, FALT
    WORD key;    // virtual key (VK_...) or an upper-case letter or digit
    WORD cmd;
};

// An XPM image in the form the image tools write (array of rows of text).
using XpmData = const char* const*;
// An icon: its registered image (AfxFindIcon, CWinApp::LoadIcon).
using HICON = XpmData;

bool AfxRegisterString(UINT nID, const char* text);
bool AfxRegisterStrings(std::initializer_list<std::pair<UINT, const char*>> strings);
bool AfxRegisterMenu(UINT nID, std::vector<MenuItem> menu);
bool AfxRegisterAccelerators(UINT nID, std::vector<ACCEL> accelerators);
// A bitmap strip: images of equal size, left to right (image n is the n-th element).
bool AfxRegisterBitmap(UINT nID, std::vector<XpmData> images);
bool AfxRegisterIcon(UINT nID, XpmData image);

// The string-table text, "" when there is none.
CString AfxLoadString(UINT nID);
BOOL AfxLoadString(UINT nID, CString& rString);
const std::vector<MenuItem>* AfxFindMenu(UINT nID);
const std::vector<ACCEL>* AfxFindAccelerators(UINT nID);
const std::vector<XpmData>* AfxFindBitmap(UINT nID);
XpmData AfxFindIcon(UINT nID);
