#pragma once
// Builds the toolkit widget of a control kind, wires its notifications to the owner window and
// makes the window object of the matching class.
#include <functional>
#include <memory>
#include <vector>

#include <QStringList>
#include <QWidget>

#include "platform/ui/Button.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Wnd.h"

namespace tav::ui {

class ReportView;

// Dialog units to pixels for one dialog font.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    int X(int dlu) const { return (dlu * m_baseX + 2) / 4; }
    int Y(int dlu) const { return (dlu * m_baseY + 4) / 8; }

private:
    int m_baseX;
    int m_baseY;
};

// The toolkit font of a dialog font (face names mapped, size in points).
QFont DialogQFont(const DialogFont& font);

// The widget of one control at its pixel rectangle, child of parent. group is the radio group.
QWidget* CreateControlWidget(DlgCtl kind, UINT id, const char* text, DWORD style, const QRect& rect, QWidget* parent,
                             int group);
// The window object class of a control kind (CEdit for edits, CButton for buttons, ...).
std::unique_ptr<CWnd> MakeControlObject(DlgCtl kind);
// The pixel height of a closed combo box or a single-line edit of the font.
int ClosedComboHeight(QWidget* combo, int templateHeight);

// Radio buttons that belong to one group: after one is clicked the others are cleared.
constexpr const char* kGroupProperty = "tavGroup";
void ClearRadioSiblings(QWidget* radio);
// Creates a control window outside a template (the classes' Create); rect in pixels.
BOOL CreateControl(CWnd& self, DlgCtl kind, LPCTSTR text, DWORD style, const RECT& rect, CWnd* pParentWnd, UINT nID);
// The text of a combo or list box's entry by index, read from the control itself (no copy of
// the whole list per call: boxes hold tens of thousands of entries).
using EntryText = std::function<QString(int)>;
// The sorted position of a text among count entries kept sorted without regard to case: after
// the entries equal to it. A binary search, so filling a sorted box is O(n log n).
int SortedIndex(int count, const EntryText& entryAt, const QString& text);
// Entry search of combo and list boxes: from after nStartAfter, wrapping round; CB_ERR when none.
int FindEntry(int count, const EntryText& entryAt, int nStartAfter, const QString& text, bool exact);
// The texts of rows [first, first + count) of a box with owner data, as its owner gives them.
using OwnerTexts = std::function<std::vector<CString>(int nFirst, int nCount)>;
std::function<QStringList(int first, int count)> ToOwnerDataSource(OwnerTexts source);
// The radio buttons of the group that starts with the given one, in template order.
std::vector<CButton*> RadioGroupOf(CWnd& first);
// Lets a list view's window object draw its rows while the list has the style LVS_OWNERDRAWFIXED.
void InstallOwnerDraw(ReportView* view);

}  // namespace tav::ui
