/*
 * Holds the record editor's resources as code and hands them to the framework under the IDs by
 * which they are looked up. Local functions and image tables build the menu, the keys and the
 * pictures, and RegisterDelvaneResources passes them on together with the strings. It has to run
 * before the main frame is created: the frame loads its toolbar bitmap by ID and gives up its
 * creation when that fails. The About template registers itself apart from this, when the static
 * objects are initialized.
 */
#include "tools/delvane/DelvaneResources.h"

#include <iterator>

#include "platform/ui/Afxwin.h"
#include "tools/delvane/Resource.h"

namespace {
// clang-format off
const char* const kNewImage[] = {
    "16 15 4 1", ". c None", "k c #000000", "w c #FFFFFF", "y c #E0B000",
    "................", "...kkkkkkk......", "...kwwwwwkk.....", "...kwwwwwkwk....", "...kwwwwwkkkk...",
    "...kwwwwwwwwk...", "...kwwwwwwwwk...", "...kwwwwwwwwk...", "...kwwwwwwwwk...", "...kwwwwwwwwk...",
    "...kwwwwwwwwk...", "...kwwwwwwwwk...", "...kkkkkkkkkk...", "................", "................",
};
// The images are XPM text: the first string gives the width, the height, the number of colours and
// the characters per pixel. "16 15 4 1" is therefore followed by 4 colour lines and 15 rows of 16
// characters, and a colour or row added needs that string changed too.
const char* const kCloseImage[] = {
    "16 15 4 1", ". c None", "k c #000000", "w c #FFFFFF", "r c #C00000",
    "................", "..kkkkkkkkkkkk..", "..kwwwwwwwwwwk..", "..kwrrwwwwrrwk..", "..kwwrrwwrrwwk..",
    "..kwwwrrrrwwwk..", "..kwwwwrrwwwwk..", "..kwwwrrrrwwwk..", "..kwwrrwwrrwwk..", "..kwrrwwwwrrwk..",
    "..kwwwwwwwwwwk..", "..kkkkkkkkkkkk..", "................", "................", "................",
};
// With three colours the pixel rows begin at the fifth string, not at the sixth as in the other
// images.
const char* const kReloadImage[] = {
    "16 15 3 1", ". c None", "G c #008000", "k c #000000",
    "................", ".....GGGGG......", "...GG.....GG.G..", "..G.........GG..", "..G........GGG..",
    ".G..............", ".G..............", ".G..............", ".G.............G", "..G...........G.",
    "..GGG........G..", "..GG.........G..", "..G.GG.....GG...", "......GGGGG.....", "................",
};
// Serves twice, as a toolbar image and as the frame's icon, so a change here shows in both.
const char* const kInsertImage[] = {
    "16 15 4 1", ". c None", "k c #000000", "w c #FFFFFF", "G c #008000",
    "................", ".kkkkkkkkkkkkkk.", ".kwwwwwwwwwwwwk.", ".kkkkkkkkkkkkkk.", ".kwwwwwwwwwwwwk.",
    ".kkkkkkkkkkkkkk.", "................", ".......GG.......", ".......GG.......", "....GGGGGGGG....",
    "....GGGGGGGG....", ".......GG.......", ".......GG.......", "................", "................",
};
const char* const kDeleteImage[] = {
    "16 15 4 1", ". c None", "k c #000000", "w c #FFFFFF", "r c #C00000",
    "................", ".kkkkkkkkkkkkkk.", ".kwwwwwwwwwwwwk.", ".kkkkkkkkkkkkkk.", ".kwwwwwwwwwwwwk.",
    ".kkkkkkkkkkkkkk.", "................", "...rr......rr...", "....rr....rr....", ".....rr..rr.....",
    "......rrrr......", ".....rr..rr.....", "....rr....rr....", "...rr......rr...", "................",
};
// clang-format on

std::vector<MenuItem> MainMenu()
{
    // The text after a tab only shows the shortcut beside the item. The key itself works through
    // Accelerators(), so the two are changed together.
    return {
        MenuPopup("&File", {
            MenuCommand(ID_FILE_NEW, "&Open...\tCtrl+O"),
            MenuSeparator(),
            MenuCommand(ID_APP_EXIT, "E&xit"),
        }),
        // The record commands of the toolbar and the view's SQL commands, which have no other way in.
        MenuPopup("&Records", {
            MenuCommand(ID_INSERT_RECORD, "&Insert Record\tCtrl+I"),
            MenuCommand(ID_DELETE_RECORD, "&Delete Current Record\tCtrl+D"),
            MenuCommand(ID_RELOAD_DATA, "&Reload Data\tF5"),
            MenuSeparator(),
            MenuCommand(ID_SHOW_SQL, "Show &SQL String...\tCtrl+Q"),
            MenuCommand(ID_ADD_TABLE, "&Add New Table...\tCtrl+T"),
        }),
        MenuPopup("&View", {
            MenuCommand(ID_VIEW_TOOLBAR, "&Toolbar"),
            MenuCommand(ID_VIEW_STATUS_BAR, "&Status Bar"),
        }),
        MenuPopup("&Help", {
            MenuCommand(ID_APP_ABOUT, "&About Delete Records..."),
        }),
    };
}

// Ctrl+S and Ctrl+P are left out: the document stores nothing and the view draws nothing, so they
// would write an empty file or print empty pages.
std::vector<ACCEL> Accelerators()
{
    // FVIRTKEY makes the letters below virtual key codes, which equal the capital letters, so Caps
    // Lock makes no difference.
    constexpr BYTE kCtrl = FVIRTKEY | FCONTROL;
    return {
        {kCtrl, 'N', ID_FILE_NEW},      {kCtrl, 'O', ID_FILE_OPEN},       {kCtrl, 'I', ID_INSERT_RECORD},
        {kCtrl, 'D', ID_DELETE_RECORD}, {FVIRTKEY, VK_F5, ID_RELOAD_DATA}, {kCtrl, 'Q', ID_SHOW_SQL},
        {kCtrl, 'T', ID_ADD_TABLE},
    };
}

// Each rectangle is x, y, width and height in dialog units: the OK button starts at 140, is 50
// wide and so ends at 190 of the dialog's 200.
const bool g_aboutRegistered = AfxRegisterDialogTemplate(DialogTemplate{
    IDD_DELVANE_ABOUT,
    "About Fittest Records Delete",
    200,
    60,
    DialogFont{"MS Sans Serif", 8},
    {
        {DlgCtl::LText, IDC_STATIC, "FitTest Delete Records From Database.", {14, 14, 170, 10}},
        {DlgCtl::DefPushButton, IDOK, "OK", {140, 38, 50, 14}, WS_GROUP},
    },
});
}  // namespace

void RegisterDelvaneResources()
{
    // In a command's string the part before the line break is the status bar prompt and the part
    // after it the toolbar tip. The indicator strings are the texts of the status bar's panes.
    AfxRegisterStrings({
        {IDR_DELVANE_MAINFRAME, "Tavolen Database Delete Records"},
        {AFX_IDS_APP_TITLE, "Tavolen Database Delete Records"},
        {AFX_IDS_IDLEMESSAGE, "Ready"},
        {ID_INDICATOR_CAPS, "CAP"},
        {ID_INDICATOR_NUM, "NUM"},
        {ID_INDICATOR_SCRL, "SCRL"},
        {ID_FILE_NEW, "Open a database table\nOpen"},
        {ID_FILE_CLOSE, "Close the table and end the program\nClose"},
        {ID_REFRESH_DATA, "Refresh data\nRefresh data"},
        {ID_INSERT_RECORD, "Insert record\nInsert record"},
        {ID_DELETE_RECORD, "Delete current record\nDelete Record"},
        {ID_RELOAD_DATA, "Reload Data\nReload Data"},
        {ID_SHOW_SQL, "Show SQL string\nShow SQL"},
        {ID_ADD_TABLE, "Add new table to the view\nAdd new table"},
    });
    AfxRegisterMenu(IDR_DELVANE_MAINFRAME, MainMenu());
    AfxRegisterAccelerators(IDR_DELVANE_MAINFRAME, Accelerators());
    // The order is that of the toolbar's buttons with the separators left out, because
    // CMainFrame::OnCreate numbers the images by counting the buttons.
    AfxRegisterBitmap(IDR_DELVANE_MAINFRAME, {kNewImage, kCloseImage, kReloadImage, kInsertImage, kDeleteImage});
    AfxRegisterIcon(IDR_DELVANE_MAINFRAME, kInsertImage);
}
