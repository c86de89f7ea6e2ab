/*
 * Builds the main frame's menu, shortcut keys, texts, toolbar images and icon as tables in code
 * and hands them to the framework, where a resource script would otherwise supply them. The
 * command ids tie the tables together: one id can stand for a menu entry, a key, a status text and
 * a toolbar button. The menu, keys, images and icon are filed under IDR_MAINFRAME, the id by which
 * CMainFrame::CreateToolBar loads its bitmap. Registration therefore has to come before the frame
 * is created.
 */
#include "app/MainFrameResources.h"

#include "core/Resource.h"
#include "core/res/ToolbarImages.h"
#include "platform/ui/Afxwin.h"

namespace {
// Builds the menu bar as a tree in which popups hold commands, separators or further popups, and
// list order is display order. An ampersand marks the letter that picks the entry from the
// keyboard: "E&xit..." reacts to X. The id is what the frame receives as the command, so a changed
// caption affects only the display, while a changed id also cuts the entry off from its handler,
// status text and button. The CSV export starts out greyed.
std::vector<MenuItem> MainMenu()
{
    return {
        MenuPopup("&File", {
            MenuCommand(ID_FILE_PRINT_SETUP, "Print &Setup..."),
            MenuCommand(ID_FILE_PRINT_PREVIEW, "Print P&review..."),
            MenuCommand(ID_FILE_PRINT, "&Print..."),
            MenuSeparator(),
            MenuCommand(ID_APP_EXIT, "E&xit..."),
        }),
        MenuPopup("&Database", {
            MenuPopup("&Edit", {
                MenuCommand(ID_EDIT_PEOPLE, "&People Table..."),
                MenuCommand(ID_EDIT_PROTOCOL, "P&rotocol Table..."),
                MenuCommand(ID_EDIT_RESPIRATOR, "&Respirator Table..."),
                MenuCommand(ID_EDIT_FITTEST, "&FitTest Table..."),
            }),
            MenuSeparator(),
            MenuCommand(ID_DATABASE_CHANGE_ACTIVE, "Change &Active..."),
            MenuSeparator(),
            MenuCommand(ID_DATABASE_COPY, "&Copy..."),
            MenuPopup("E&xport", {
                MenuCommand(ID_EXPORT_EXCEL, "E&xcel Format..."),
                MenuCommand(ID_EXPORT_CSV, "&Comma Separated Values (CSV)...", MF_GRAYED),
            }),
            MenuSeparator(),
            MenuCommand(ID_DATABASE_BACKUP, "&Backup..."),
            MenuCommand(ID_DATABASE_RESTORE, "&Restore..."),
            MenuSeparator(),
            MenuCommand(ID_DATABASE_REPAIR, "Re&pair And Compact..."),
            MenuSeparator(),
            MenuPopup("&Utilities", {
                MenuCommand(ID_UTILITIES_SPLIT, "&Split Database..."),
                MenuCommand(ID_UTILITIES_SYNCHRONIZE, "S&ynchronize..."),
                MenuCommand(ID_UTILITIES_CONVERT, "&Convert..."),
                MenuCommand(ID_UTILITIES_MERGE, "&Merge..."),
                MenuCommand(ID_UTILITIES_CUSTOM_NAMES, "&Apply Custom Names..."),
                MenuCommand(ID_UTILITIES_MOVE_COPY, "Move/&Copy Data..."),
                MenuCommand(ID_UTILITIES_ADVANCED_EDIT, "Advanced &Edit/Delete..."),
                MenuCommand(ID_UTILITIES_DELETE_DUPLICATES, "&Delete Duplicate Records..."),
            }),
        }),
        MenuPopup("&Ambrix", {
            MenuCommand(ID_AMBRIX_FITTEST, "&Fit Test..."),
            MenuCommand(ID_AMBRIX_REALTIME, "&Real Time..."),
            MenuCommand(ID_AMBRIX_DAILYCHECKS, "&Daily Checks..."),
        }),
        MenuPopup("&Report", {
            MenuCommand(ID_REPORT_SELECT, "&Select Report..."),
            MenuCommand(ID_REPORT_SINGLE_FITTEST, "Single &Fit Test..."),
        }),
        MenuPopup("&Setup", {
            MenuCommand(ID_SETUP_GLOBAL_OPTIONS, "&Global Fit Test Options..."),
            MenuCommand(ID_SETUP_COMM_PORTS, "&Communication Ports..."),
            MenuSeparator(),
            MenuCommand(ID_SETUP_AMBRIX_DAILY_SETTINGS, "&Ambrix Daily Check Settings..."),
            MenuCommand(ID_SETUP_VANTOR_DAILY_SETTINGS, "&N95-Vantor Daily Check Settings..."),
            MenuSeparator(),
            MenuCommand(ID_SETUP_STANDALONE_SETTINGS, "&Modify Ambrix Stand-alone Settings..."),
        }),
        MenuPopup("&Help", {
            MenuCommand(ID_HELP_CONTENTS, "Help &File Contents..."),
            MenuCommand(ID_APP_ABOUT, "&About Tavolen..."),
        }),
    };
}

// Several commands have two keys, the Ctrl+letter form and the older one: undo is Ctrl+Z or
// Alt+Backspace, cut is Ctrl+X or Shift+Delete, copy is Ctrl+C or Ctrl+Insert, and paste is Ctrl+V
// or Shift+Insert.
std::vector<ACCEL> MainAccelerators()
{
    // FVIRTKEY makes the key field a virtual key code instead of a character. The code of a letter
    // key equals its capital letter, so 'N' matches the N key whatever the state of Caps Lock; a
    // lower-case letter here would name a different key.
    constexpr BYTE kCtrl = FVIRTKEY | FCONTROL;
    constexpr BYTE kShift = FVIRTKEY | FSHIFT;
    // Modifiers have to match exactly, which lets F6 alone go to the next pane and Shift+F6 to the
    // previous one.
    return {
        {kCtrl, 'N', ID_FILE_NEW},          {kCtrl, 'O', ID_FILE_OPEN},
        {kCtrl, 'S', ID_FILE_SAVE},         {kCtrl, 'P', ID_FILE_PRINT},
        {kCtrl, 'Z', ID_EDIT_UNDO},         {kCtrl, 'X', ID_EDIT_CUT},
        {kCtrl, 'C', ID_EDIT_COPY},         {kCtrl, 'V', ID_EDIT_PASTE},
        {FVIRTKEY | FALT, VK_BACK, ID_EDIT_UNDO},
        {kShift, VK_DELETE, ID_EDIT_CUT},   {kCtrl, VK_INSERT, ID_EDIT_COPY},
        {kShift, VK_INSERT, ID_EDIT_PASTE}, {FVIRTKEY, VK_F6, ID_NEXT_PANE},
        {kShift, VK_F6, ID_PREV_PANE},
    };
}

// Command texts follow the MFC convention of two parts split by a newline: the first is shown in
// the status bar, the second as the button's tooltip. For ID_DATABASE_COPY the tooltip is "Copy
// Database". A text without a newline, such as the one for ID_UTILITIES_MOVE_COPY, supplies no
// tooltip. The indicator ids give the captions of the status bar's key-state panes, and
// AFX_IDS_IDLEMESSAGE the text shown when no command is being described.
bool RegisterStrings()
{
    return AfxRegisterStrings({
        {IDR_MAINFRAME, "Tavolen459"},
        {AFX_IDS_APP_TITLE, "Tavolen"},
        {AFX_IDS_IDLEMESSAGE, "Ready"},
        {ID_INDICATOR_CAPS, "CAP"},
        {ID_INDICATOR_NUM, "NUM"},
        {ID_INDICATOR_SCRL, "SCRL"},
        {ID_DATABASE_COPY, "Make a copy of Tavolen database\nCopy Database"},
        {ID_EXPORT_EXCEL, "Export data to a Microsoft Excel format file (*.xls).\nDatabase Export Excel"},
        {ID_EXPORT_CSV, "Export data to a text file with values separated by commas (*.csv).\nDatabase Export CSV"},
        {ID_DATABASE_BACKUP, "Backup current database for future restore operation\nBackup Database"},
        {ID_DATABASE_RESTORE, "Restore database from a previous backup copy.\nRestore Database"},
        {ID_DATABASE_REPAIR, "Repair and compact database to increase processing efficiency\nRepair Database"},
        {ID_AMBRIX_FITTEST, "Start a fit test\nStart a fit test"},
        {ID_AMBRIX_REALTIME, "Show real time changes in fit factor\nShow real time changes in fit factor"},
        {ID_AMBRIX_DAILYCHECKS, "Start a Daily Check self diagnostic cycle on the Ambrix\nDaily"},
        {ID_REPORT_SINGLE_FITTEST, "Show fit test report of current fit test completed\nFit Test Report"},
        {ID_SETUP_GLOBAL_OPTIONS, "Configure Global Fit Test Options\nGlobal Fit Test Options"},
        {ID_SETUP_COMM_PORTS, "Configure which communication port to use for Ambrix\nConfigure Comm Port"},
        {ID_SETUP_AMBRIX_DAILY_SETTINGS, "View/Edit Ambrix Daily Check Settings\nView/Edit Ambrix Daily Check Settings"},
        {ID_SETUP_VANTOR_DAILY_SETTINGS, "View/Edit N95 Daily Check Settings\nView/Edit N95 Daily Check Settings"},
        {ID_HELP_CONTENTS, "Display Adobe Acrobat format help file\nHelp"},
        {ID_UTILITIES_SYNCHRONIZE, "Synchronize Central Database with Local Database\nSynchronize"},
        {ID_REMOTE_CONTROL, "Click button to apply/release computer control of Ambrix\nToggle computer control of Ambrix"},
        {ID_EDIT_PEOPLE, "Edit People Table\nEdit People Table"},
        {ID_EDIT_PROTOCOL, "Edit Protocol Table\nEdit Protocol Table"},
        {ID_EDIT_RESPIRATOR, "Edit Respirator Table\nEdit Respirator Table"},
        {ID_EDIT_FITTEST, "Edit FitTest Table\nEdit FitTest Table"},
        {ID_RECORD_BACK, "View Previous Record\nBack"},
        {ID_RECORD_FORWARD, "View Next Record\nForward"},
        {ID_UTILITIES_SPLIT, "Split current database to separate old data\nSplit current database to separate old data"},
        {ID_UTILITIES_CONVERT, "Convert data into new database format\nConvert Data"},
        {ID_UTILITIES_MERGE, "Copy data from one database to another\nMerge Database"},
        {ID_UTILITIES_CUSTOM_NAMES, "Apply names to custom fields in database\nApply Custome Names"},
        {ID_UTILITIES_MOVE_COPY, "Move/Copy Data from one database to another"},
        {ID_DATABASE_CHANGE_ACTIVE, "Change the active database\nChange the active database for storing fit test results"},
        {ID_UTILITIES_ADVANCED_EDIT, "Edit/Delete Data From Database\nDelete Data "},
        {ID_UTILITIES_DELETE_DUPLICATES, "Delete Duplicate Records in database"},
        {ID_REPORT_SELECT, "Select Report\nSelect Report"},
        {ID_FILE_PRINT_SETUP, "Change the printer and printing options\nPrint Setup"},
        {ID_FILE_PRINT, "Print the active document\nPrint"},
        {ID_FILE_PRINT_PREVIEW, "Display full pages\nPrint Preview"},
        {ID_APP_ABOUT, "Display Help File\nHelp"},
        {ID_APP_EXIT, "Quit the application; prompts to save documents\nExit"},
    });
}

// The constant result exists so that the call can initialise a static variable in
// RegisterMainFrameResources. The menu, accelerators, bitmap and icon can share one id because
// each kind has its own registration call.
bool Register()
{
    RegisterStrings();
    AfxRegisterMenu(IDR_MAINFRAME, MainMenu());
    AfxRegisterAccelerators(IDR_MAINFRAME, MainAccelerators());
    // The position in TOOLBAR_IMAGES is the image number that the toolbar layouts use, from 0 for
    // copying the database to 19 for the next record. Inserting or reordering images shifts the
    // pictures on the buttons unless the layouts change with them.
    AfxRegisterBitmap(IDR_MAINFRAME, std::vector<XpmData>(std::begin(TOOLBAR_IMAGES), std::end(TOOLBAR_IMAGES)));
    // The program icon is image 7, the same picture that the main toolbar shows on its fit test
    // button.
    AfxRegisterIcon(IDR_MAINFRAME, TOOLBAR_IMAGES[7]);
    return true;
}
}  // namespace

void RegisterMainFrameResources()
{
    // A static local is initialised when control first reaches it, and the language makes
    // concurrent first callers wait for that to finish. If Register throws, the variable stays
    // uninitialised and the next call tries again. The cast to void only keeps the compiler from
    // warning about an unused variable.
    static const bool registered = Register();
    (void)registered;
}
