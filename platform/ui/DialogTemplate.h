#pragma once
// Dialog templates as data: what a resource script says of a dialog, written beside the dialog
// class. Rectangles are in dialog units; the layer maps them to pixels through the dialog font.
#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/ui/AfxConst.h"

// The kinds of control a template can hold (named after the resource-script statements).
enum class DlgCtl {
    LText,          // static text, left aligned
    CText,          // static text, centred
    RText,          // static text, right aligned
    EditText,       // edit
    PushButton,
    DefPushButton,  // the default button: Enter presses it
    CheckBox,       // automatic two-state check box
    Auto3State,     // automatic three-state check box
    RadioButton,    // automatic radio button; WS_GROUP on the first of a group
    GroupBox,
    ComboBox,       // CBS_DROPDOWN (edit field) or CBS_DROPDOWNLIST in the style
    ListBox,
    ListView,       // report-view list control
    Progress,
    UpDown,         // spin button; UDS_AUTOBUDDY pairs it with the control before it
    DateTimePicker,
    Frame,          // etched or sunken frame without text
    ScrollBar,      // SBS_VERT in the style for a vertical bar
    Custom,         // a plain window that a window object takes over (SubclassDlgItem)
    Icon,           // static icon: the registered icon whose number is the control's text ("128")
};

struct DlgRect {
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
};

struct DialogControl {
    DlgCtl kind;
    UINT id;
    const char* text;
    DlgRect rect;
    DWORD style = 0;      // WS_DISABLED, WS_GROUP, ES_..., CBS_..., ...
    bool hidden = false;  // created invisible
};

struct DialogFont {
    const char* face = "MS Sans Serif";
    int points = 8;
};

struct DialogTemplate {
    UINT id;
    const char* caption;  // null or "": no caption bar text
    int cx;
    int cy;
    DialogFont font;
    std::vector<DialogControl> controls;
    DWORD style = WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
};

// Makes a template known by its id; returns true so it can initialise a static flag.
bool AfxRegisterDialogTemplate(const DialogTemplate& dialogTemplate);
// The registered template, null when there is none.
const DialogTemplate* AfxFindDialogTemplate(UINT nIDTemplate);
