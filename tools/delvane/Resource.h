/*
 * Gives each id its own distinct compile-time UINT value, so that the ids can serve as case labels
 * and table entries without the preprocessor.
 */
#pragma once
// Resource and command ids of the record editor.
#include "platform/ui/AfxConst.h"

constexpr UINT IDR_DELVANE_MAINFRAME = 128;
constexpr UINT IDR_DELVANE_DOCUMENT = 129;
constexpr UINT IDD_DELVANE_ABOUT = 100;

constexpr UINT ID_REFRESH_DATA = 32778;
constexpr UINT ID_INSERT_RECORD = 32779;
constexpr UINT ID_DELETE_RECORD = 32780;
constexpr UINT ID_RELOAD_DATA = 32781;
constexpr UINT ID_SHOW_SQL = 32782;
constexpr UINT ID_ADD_TABLE = 32783;

constexpr UINT ID_VIEW_TOOLBAR = 59392;
constexpr UINT ID_VIEW_STATUS_BAR = 59393;
