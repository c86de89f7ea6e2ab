#pragma once
// CDialog: a dialog built from its template. DoModal runs a nested event loop (to any depth, also
// before the application's main loop runs); Create makes a modeless dialog. Enter presses the
// default button (OnOK for IDOK), Esc and the close box reach OnCancel through IDCANCEL.
#include <vector>
#include <memory>

#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Wnd.h"

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    virtual INT_PTR DoModal();
    using CWnd::Create;
    // Creates the dialog modeless; it is shown when its template style has WS_VISIBLE, else by
    // ShowWindow.
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    // Ends a modal run with nResult (the value DoModal returns); hides a modeless dialog.
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    void GotoDlgCtrl(CWnd* pWndCtrl);
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void SetDefID(UINT nID);
    DWORD GetDefID() const;

    UINT GetTemplateID() const { return m_nIDTemplate; }
    // TRUE during DoModal, OnInitDialog included, until the dialog is ended.
    BOOL IsModalRunning() const { return m_bModalRunning && !m_bEnded; }

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;

    DECLARE_MESSAGE_MAP()

private:
    // Builds the dialog window and its controls from the template; runs OnInitDialog.
    BOOL CreateFromTemplate(CWnd* pParentWnd);
    void OnNcDestroy() override;

    BOOL m_bModalRunning = FALSE;
    BOOL m_bEnded = FALSE;
    int m_nModalResult = -1;
    UINT m_nDefID = 0;
    // The window objects the layer made for the controls (GetDlgItem returns these).
    std::vector<std::unique_ptr<CWnd>> m_controls;
    struct ModalState;
    ModalState* m_pModalState = nullptr;
};
