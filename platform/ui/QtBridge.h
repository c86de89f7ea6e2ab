#pragma once
// Layer internals shared by the window classes: text conversion, the widget-to-window map, the
// notification of a control's parent and the toolkit set-up. Only platform/ui includes this.
#include <QFont>
#include <QString>
#include <functional>
#include <QWidget>

class QPainter;

#include "platform/base/String.h"
#include "platform/ui/Wnd.h"

class QPlainTextEdit;

namespace tav::ui {

inline QString ToQ(LPCTSTR text) { return QString::fromUtf8(text ? text : ""); }
inline CString FromQ(const QString& text) { return CString(text.toStdString()); }
// "\r\n" (and a lone "\r") as the toolkit's line break.
QString ToQLines(LPCTSTR text);
// The text without the mnemonic marks "&" ("&&" stays one "&").
QString StripMnemonic(const QString& text);

// The property that holds a control's id on its widget (the objectName holds it too).
constexpr const char* kIdProperty = "tavId";
// Set on the scroll bars of the WS_HSCROLL / WS_VSCROLL styles: their requests name no control.
constexpr const char* kWindowBarProperty = "tavWindowBar";
// The property that holds the text a label was given (with its "&" marks).
constexpr const char* kTextProperty = "tavText";
// The property that holds the Windows style bits of a control.
constexpr const char* kStyleProperty = "tavStyle";

int ControlId(const QWidget* widget);
// Sends WM_COMMAND with the control's id and the code to the window that owns the control.
void NotifyParent(QWidget* control, UINT code);
// The property that holds a multi-line edit's text limit (CEdit::LimitText); none without it.
constexpr const char* kMaxTextProperty = "tavMaxText";
// The characters a multi-line edit still takes in place of its selection under its text limit.
int RoomInPlainEdit(const QPlainTextEdit* edit);
// Replaces a multi-line edit's selection with a text as typing or pasting does: cut to the room its
// text limit leaves, and then the owner is told (EN_MAXTEXT), as the system's edit tells it.
void TypeIntoPlainEdit(QPlainTextEdit* edit, QString text);
// Sends WM_NOTIFY with the header to the window that owns the control.
LRESULT NotifyParentEx(QWidget* control, NMHDR& header);

void RegisterHandle(QWidget* widget, CWnd* wnd);
void UnregisterHandle(QWidget* widget, CWnd* wnd);

// Turns a font object of the drawing layer into a toolkit font; set by that layer.
using FontResolverFn = std::function<QFont(CFont*)>;
FontResolverFn& FontResolver();
// The font object of the drawing layer that stands for a widget's font; set by that layer.
using WidgetFontFn = std::function<CFont*(QWidget*)>;
WidgetFontFn& WidgetFont();
// Asks a control's colours (WM_CTLCOLOR...) before it paints; set by the drawing layer.
using ControlColorFn = std::function<void(QWidget*)>;
ControlColorFn& ControlColorHook();
// Runs the drawing with a device context over the painter; set by the drawing layer.
using PainterDCFn = std::function<void(QPainter*, const std::function<void(CDC*)>&)>;
PainterDCFn& PainterDC();


}  // namespace tav::ui
