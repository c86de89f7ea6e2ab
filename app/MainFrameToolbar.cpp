// CMainFrame's toolbar: the main layout with the instrument-control button released or controlled,
// and the report view's record layout or none.
#include "app/MainFrame.h"

#include <iterator>

#include "core/Resource.h"

namespace {
// Both numbers index the images registered under IDR_MAINFRAME, as iImage does.
constexpr int kReleasedImage = 17;
constexpr int kControlledImage = 16;
// Negative, so it cannot collide with an image index, which starts at 0.
constexpr int kSeparator = -1;

struct ToolbarEntry {
    UINT nID;
    int iImage;  // kSeparator for a separator
};

// The main layout; the image of the last button (instrument control) depends on the instrument.
constexpr ToolbarEntry kMainLayout[] = {
    {ID_DATABASE_COPY, 0},      {ID_EXPORT_EXCEL, 2},          {ID_DATABASE_REPAIR, 3},
    {ID_UTILITIES_MERGE, 1},    {ID_SEPARATOR, kSeparator},    {ID_EDIT_PEOPLE, 4},
    {ID_EDIT_RESPIRATOR, 5},    {ID_EDIT_PROTOCOL, 6},         {ID_EDIT_FITTEST, 8},
    {ID_SEPARATOR, kSeparator}, {ID_AMBRIX_FITTEST, 7},        {ID_AMBRIX_REALTIME, 9},
    {ID_AMBRIX_DAILYCHECKS, 10}, {ID_SEPARATOR, kSeparator},   {ID_REPORT_SELECT, 11},
    {ID_REPORT_SINGLE_FITTEST, 12}, {ID_SEPARATOR, kSeparator}, {ID_SETUP_COMM_PORTS, 13},
    {ID_SETUP_GLOBAL_OPTIONS, 14}, {ID_SEPARATOR, kSeparator}, {ID_HELP_CONTENTS, 15},
    {ID_REMOTE_CONTROL, kReleasedImage},
};
// An index into kMainLayout, where entry 4 is the separator after the merge button. Adding or
// removing a button before it requires changing this number too.
constexpr int kWideSeparator = 4;  // position of the 16-pixel separator
constexpr int kWideSeparatorWidth = 16;
constexpr int kSeparatorWidth = 8;

constexpr ToolbarEntry kRecordLayout[] = {{ID_RECORD_BACK, 18}, {ID_RECORD_FORWARD, 19}};

// N is deduced from the array, so a layout can grow without a separate count.
template <size_t N>
void SetLayout(CToolBar& toolBar, const ToolbarEntry (&layout)[N])
{
    UINT ids[N];
    for (size_t i = 0; i < N; ++i)
        ids[i] = layout[i].nID;
    // SetButtons comes first because it creates the buttons that SetButtonInfo then addresses by
    // index.
    toolBar.SetButtons(ids, static_cast<int>(N));
    for (size_t i = 0; i < N; ++i) {
        const int index = static_cast<int>(i);
        // For a separator, the last argument of SetButtonInfo is its width in pixels, not an image
        // index.
        if (layout[i].iImage == kSeparator)
            toolBar.SetButtonInfo(index, ID_SEPARATOR, TBBS_SEPARATOR,
                                  index == kWideSeparator ? kWideSeparatorWidth : kSeparatorWidth);
        else
            toolBar.SetButtonInfo(index, layout[i].nID, TBBS_BUTTON, layout[i].iImage);
    }
}
}  // namespace

// Returns 1 on success and 0 if the bar or its bitmap cannot be created.
int CMainFrame::CreateToolBar()
{
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                               WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC) ||
        !m_wndToolBar.LoadBitmap(IDR_MAINFRAME))
        return 0;
    // MFC needs a button at least 7 pixels wider and 6 higher than its image; 24 + 7 gives 31.
    m_wndToolBar.SetSizes(CSize(31, 31), CSize(24, 24));
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    // Both the bar and the frame must allow docking before DockControlBar.
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar);
    ShowToolbarReleased();
    return 1;
}

void CMainFrame::ShowMainToolbar(int controlImage)
{
    SetLayout(m_wndToolBar, kMainLayout);
    // Overwrites the released image that the layout just gave the last button, index 21 of 22
    // entries.
    m_wndToolBar.SetButtonInfo(static_cast<int>(std::size(kMainLayout)) - 1, ID_REMOTE_CONTROL, TBBS_BUTTON, controlImage);
    RefreshToolbar();
}

void CMainFrame::ShowToolbarControlled()
{
    ShowMainToolbar(kControlledImage);
}

void CMainFrame::ShowToolbarReleased()
{
    ShowMainToolbar(kReleasedImage);
}

void CMainFrame::ShowRecordToolbar()
{
    SetLayout(m_wndToolBar, kRecordLayout);
    RefreshToolbar();
}

void CMainFrame::RefreshToolbar()
{
    ShowControlBar(&m_wndToolBar, TRUE, FALSE);
    Invalidate();
    // Updates the enabled state of the new buttons now instead of at the next idle time.
    OnIdleUpdateCmdUI();
    RecalcLayout();
}

void CMainFrame::HideToolbar()
{
    ShowControlBar(&m_wndToolBar, FALSE, FALSE);
    RecalcLayout();
}

// Sets the mode to 1 in either case; without an instrument state the released button is shown.
void CMainFrame::RestoreToolbar()
{
    m_nMode = 1;
    if (m_pAmbrixState && m_pAmbrixState->m_bRemoteControl)
        ShowToolbarControlled();
    else
        ShowToolbarReleased();
}
