#pragma once
// CToolBar: buttons with images from a bitmap strip, separators, tooltips and status-bar prompts
// from the string table ("prompt\ntip" under the command id). The layout can be replaced at run
// time (SetButtons / SetButtonInfo): a changed button is changed in place; the bar's buttons are
// made anew only when the count or the kind of a button changes, and its images and style only when
// the bitmap or the sizes change.
#include <memory>
#include <vector>

#include "platform/ui/ControlBar.h"

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar();
    ~CToolBar() override;

    using CWnd::Create;
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                  UINT nID = AFX_IDW_TOOLBAR);
    // Takes the images of the registered bitmap strip.
    BOOL LoadBitmap(UINT nIDResource);
    void SetSizes(SIZE sizeButton, SIZE sizeImage);
    // Sets the buttons: ID_SEPARATOR makes a separator; the others take images 0, 1, 2 ... in order.
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
    // For a separator (TBBS_SEPARATOR) iImage is its width in pixels.
    void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
    void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
    UINT GetItemID(int nIndex) const;
    int CommandToIndex(UINT nIDFind) const;
    int GetCount() const { return static_cast<int>(m_buttons.size()); }
    UINT GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, UINT nStyle);

    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    // Layer internals: the tooltip text of a button (after the line feed of its string).
    CString GetButtonTip(int nIndex) const;

private:
    struct Button {
        UINT nID = 0;
        UINT nStyle = TBBS_BUTTON;
        int iImage = 0;
    };
    struct Look;
    void Rebuild();
    // Applies m_buttons[nIndex] to its action; rebuilds the bar when the kind of button changed.
    void Refresh(int nIndex, const Button& before);
    void UpdateLook();

    std::vector<Button> m_buttons;
    std::unique_ptr<Look> m_pLook;  // the images and style the bar has now
    UINT m_nBitmapID = 0;
    CSize m_sizeButton = CSize(23, 22);
    CSize m_sizeImage = CSize(16, 15);
};
