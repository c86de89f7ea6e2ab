/*
 * Registers the About box's icon, menu text and dialog template during static initialization,
 * before main runs, so that the constructor need only pass the template's ID to CDialog.
 */
#include "tools/migrex/MigrexAboutDlg.h"

#include <string>

namespace {
// The tool's icon and the text of the About item, with the About box that shows them.
// clang-format off
const char* const kIcon[] = {
    "32 32 6 1", ". c None", "k c #000000", "b c #3070C0", "l c #A0C8F0", "d c #1C4C90", "g c #20A030",
    "................................",
    "................................",
    "................................",
    "................................",
    "........kkkkkkkkk...............",
    ".....kkklllllllllkkk............",
    "....klllllllllllllllk...........",
    "....kllllllllllllllllk..........",
    "....kllllllllllllllllk..........",
    "....kbbblllllllllbbbbk..k.......",
    "....kbbbbbbbbbbbbbbbbk.kgk......",
    "....kbbbbbbbbbbbbbbbbk.kggk.....",
    "....kbbbbbbbbbbbbbbbbk.kgggk....",
    "....kbbbbbbbbbbbbbbbbk.kggggk...",
    "....kbbbbbbbbbbbkkkkkkkkgggggk..",
    "....kbbbbbbbbbbkggggggggggggggk.",
    "....kdddbbbbbbbkgggggggggggggggk",
    "....kbbbdddddddkgggggggggggggggk",
    "....kbbbbbbbbbbkggggggggggggggk.",
    "....kbbbbbbbbbbbkkkkkkkkgggggk..",
    "....kbbbbbbbbbbbbbbbbk.kggggk...",
    "....kbbbbbbbbbbbbbbbdk.kgggk....",
    "....kdddbbbbbbbbbdddbk.kggk.....",
    "....kbbbdddddddddbbbbk.kgk......",
    "....kbbbbbbbbbbbbbbbbk..k.......",
    "....kbbbbbbbbbbbbbbbbk..........",
    "....kbbbbbbbbbbbbbbbbk..........",
    "....kkbbbbbbbbbbbbbkk...........",
    "......kkkkkkkkkkkkk.............",
    "................................",
    "................................",
    "................................",
};
// clang-format on

const std::string kIconNumber = std::to_string(IDR_MIGREX_MAINFRAME);

// The initializer runs the lambda once at program start. It must stay below kIconNumber: dynamic
// initializers in one file run from top to bottom, and the template takes that string's c_str(),
// which would otherwise be read before the string is constructed.
const bool g_registered = [] {
    // The picture is XPM text whose first string, "32 32 6 1", gives width, height, colours and
    // characters per pixel, so a redrawn icon must keep that header in step with its rows and
    // colour lines.
    AfxRegisterIcon(IDR_MIGREX_MAINFRAME, kIcon);
    AfxRegisterString(IDS_ABOUTBOX, "&About Migrex1...");
    return AfxRegisterDialogTemplate(DialogTemplate{
        IDD_MIGREX_ABOUT,
        "About Migrex1",
        170,
        62,
        DialogFont{},
        {
            {DlgCtl::Icon, IDC_STATIC, kIconNumber.c_str(), {11, 17, 20, 20}},
            {DlgCtl::LText, IDC_STATIC, "Migrex1 Version 1.0", {40, 25, 119, 8}, SS_NOPREFIX},
            {DlgCtl::DefPushButton, IDOK, "OK", {113, 41, 50, 14}, WS_GROUP},
        },
    });
}();
}  // namespace

// The cast to void counts as a use of the otherwise unread constant and discards its value; it
// registers nothing itself.
CMigrexAboutDlg::CMigrexAboutDlg() : CDialog(IDD_MIGREX_ABOUT) { (void)g_registered; }
