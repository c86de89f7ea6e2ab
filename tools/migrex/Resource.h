#pragma once
// Resource and command ids of the database tool's dialog frame.
#include "platform/ui/AfxConst.h"

constexpr UINT IDR_MIGREX_MAINFRAME = 128;  // the tool's icon
constexpr UINT IDD_MIGREX_ABOUT = 100;      // the About box
constexpr UINT IDS_ABOUTBOX = 101;          // "&About Migrex1..."
constexpr UINT IDM_ABOUTBOX = 0x0010;       // the About item of the window menu
