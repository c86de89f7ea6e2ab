/*
 * Builds the editor's frame window and answers its window commands. The constructor announces the
 * frame to the main program and the sheets, OnCreate then builds and docks the bars, and the view
 * commands show or hide them. The toolbar relies on the bitmap registered under
 * IDR_DELVANE_MAINFRAME.
 */
#include "tools/delvane/MainFrame.h"

#include <iterator>

#include "tools/delvane/DelvaneApp.h"
#include "tools/delvane/Resource.h"

IMPLEMENT_DYNAMIC(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
    ON_COMMAND(ID_VIEW_TOOLBAR, OnViewToolBar)
    ON_COMMAND(ID_VIEW_STATUS_BAR, OnViewStatusBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateViewToolBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateViewStatusBar)
END_MESSAGE_MAP()

namespace {
// The buttons apart from the separators stand in the order of the images in the registered bitmap;
// a button added here needs its image at the same place there.
constexpr UINT kToolbarButtons[] = {ID_FILE_NEW,      ID_FILE_CLOSE,    ID_SEPARATOR, ID_RELOAD_DATA,
                                    ID_SEPARATOR,     ID_INSERT_RECORD, ID_DELETE_RECORD};
constexpr UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
}  // namespace

CMainFrame::CMainFrame()
{
    m_strTitle = "Tavolen Database Delete Records";
    CWexlorApp::Get().WriteEndSignal(0);
    CGridHost::Set(this);
}

CMainFrame::~CMainFrame()
{
    // Takes the frame back as grid host, so that no sheet calls a frame already destroyed.
    CGridHost::Set(nullptr);
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                               WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC) ||
        !m_wndToolBar.LoadBitmap(IDR_DELVANE_MAINFRAME))
        return -1;
    m_wndToolBar.SetButtons(kToolbarButtons, static_cast<int>(std::size(kToolbarButtons)));
    // Counts the buttons only, since separators have no image: Reload stands at position 3 but has
    // image 2. For a separator the last argument is its width instead.
    int image = 0;
    for (int i = 0; i < static_cast<int>(std::size(kToolbarButtons)); ++i) {
        if (kToolbarButtons[i] == ID_SEPARATOR)
            m_wndToolBar.SetButtonInfo(i, ID_SEPARATOR, TBBS_SEPARATOR, 8);
        else
            m_wndToolBar.SetButtonInfo(i, kToolbarButtons[i], TBBS_BUTTON, image++);
    }
    if (!m_wndStatusBar.Create(this) ||
        !m_wndStatusBar.SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators))))
        return -1;
    // The bar and the frame must both allow docking before the bar can be docked.
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar);
    return 0;
}

void CMainFrame::OnFileClose()
{
    if (CDocument* document = GetActiveDocument())
        document->OnCloseDocument();
}

void CMainFrame::OnViewToolBar() { ShowControlBar(&m_wndToolBar, !m_wndToolBar.IsWindowVisible(), FALSE); }
void CMainFrame::OnViewStatusBar() { ShowControlBar(&m_wndStatusBar, !m_wndStatusBar.IsWindowVisible(), FALSE); }
// The check mark is read from the window itself, so it stays right however the bar was shown or
// hidden.
void CMainFrame::OnUpdateViewToolBar(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_wndToolBar.IsWindowVisible()); }
void CMainFrame::OnUpdateViewStatusBar(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_wndStatusBar.IsWindowVisible()); }
