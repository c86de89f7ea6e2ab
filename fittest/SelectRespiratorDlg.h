#pragma once
// CSelectRespiratorDlg: step 2 of the fit-test wizard (choose, add or change the respirator, with the
// check of the instrument's N95 accessory), in UI mode 1 the editor of the Respirat table, and, with
// m_bViewOnly, the read-only view of the current fit test's respirator.
#include <memory>
#include <vector>

#include "database/RespiratorRecord.h"
#include "fittest/FitTestDialog.h"

class CFitTestOptions;
class CRespDataManager;
class CRespDbSet;
struct TY_FITTEST;

class CSelectRespiratorDlg : public CFitTestDialog {
public:
    enum { IDD = 16 };
    explicit CSelectRespiratorDlg(CWnd* pParent = nullptr);
    ~CSelectRespiratorDlg() override;

    // Which N95 warning a respirator needs on the instrument: none, the accessory missing for a
    // respirator below 99% efficiency, or the accessory present for one of 99% or more (not on a
    // model whose N95 mode is switched).
    enum class EN95Warning { None, AccessoryMissing, AccessoryPresent };
    static EN95Warning N95WarningFor(BOOL bClass, BOOL bAccessoryAttached, int nModel);
    // The automatic description: manufacturer, model, style and "[pass level]", the first three cut to
    // 15 characters in this order while the text is longer than 60.
    static CString BuildAutoDescription(CString manufacturer, CString model, CString style, const CString& passLevel);

    BOOL m_bViewOnly = FALSE;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Esc and the close box run Exit, which asks before typed data is dropped.
    void OnCancel() override { OnExit(); }

    void OnNext();
    void OnBack();
    void OnNew();
    void OnDelete();
    void OnExit();
    void OnSelchangeRespList();
    void OnRespListEditChange();
    void OnAutoDescription();
    void OnClassClicked();
    void OnChangeNameField();
    void OnChangeField();
    void OnChangeDescription();
    DECLARE_MESSAGE_MAP()

private:
    enum class ESave { Failed, Saved, Unchanged };
    // Next's checks and saving (steps 1 to 4); the wizard goes on only after Unchanged.
    ESave SaveHandling();
    BOOL SaveRespirator(BOOL bNew, BOOL bChanged);
    // TRUE when the wizard may go on to step 3.
    BOOL CheckN95Accessory(CInstrumentControl* pInstrument);
    // Asks "Discard Changes?" when something changed; FALSE when the changes were to be kept and
    // saving them failed, so that the dialog stays as it is.
    BOOL DiscardOrSave();
    void SelectionChanged();
    void ShowHeldRow();
    // The held row as a respirator record.
    TY_RESPIRATOR HeldRow() const;
    void ShowRespirator(const TY_RESPIRATOR& resp);
    void ReadFields();
    void StoreRespirator();
    void FillList();
    void ResetButtons();
    void GiveUpNewEntry();
    // An empty table: only New (and Exit) can be used.
    void EnableForEmptyTable();
    void FieldChanged();
    void ApplyAutoDescription();
    void SetViewOnly();
    void WriteIniInt(LPCTSTR key, int value);
    void EndAsExit();

    int m_nMode = 0;
    std::unique_ptr<TY_RESPIRATOR> m_pResp;
    std::unique_ptr<CRespDbSet> m_pRespSet;
    TY_FITTEST* m_pFitTest = nullptr;
    CFitTestOptions* m_pOptions = nullptr;
    CRespDataManager* m_pRespMgr = nullptr;
    BOOL m_bChanged = FALSE;
    BOOL m_bNewRecord = FALSE;
    CString m_strSelected;
    int m_bAutoDesc = 1;
    int m_bClass = 0;
    CString m_strManualDesc;
    std::vector<CString> m_nameList;

    CString m_strManufacturer;
    CString m_strModel;
    CString m_strStyle;
    CString m_strPassLevel;
    CString m_strApproval;
    CString m_strDescription;
};
