#pragma once
// CSelectPersonDlg: step 1 of the fit-test wizard (choose, add or change the tested person) and, in UI
// mode 1, the editor of the People table.
#include <memory>

#include "database/PersonRecord.h"
#include "fittest/FitTestDialog.h"

class CFitTestDataManager;
class CListFill;
class CFitTestOptions;
class CPeopleDataManager;
struct TY_FITTEST;
struct TY_PROTOCOL;

class CSelectPersonDlg : public CFitTestDialog {
public:
    enum { IDD = 14 };
    explicit CSelectPersonDlg(CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Esc and the close box run Exit, which asks before typed data is dropped.
    void OnCancel() override { OnExit(); }

    void OnNext();
    void OnExit();
    void OnNew();
    void OnDelete();
    void OnDuplicate();
    void OnSearch();
    void OnSelchangePeopleList();
    void OnChangeField();
    void OnChangeLastName() { OnChangeKeyField(m_strLastName); }
    void OnChangeFirstName() { OnChangeKeyField(m_strFirstName); }
    void OnChangeIdNumber() { OnChangeKeyField(m_strIdNumber); }
    void OnKillFocusLastName();
    void OnKillFocusFirstName() { CheckNotBlank(m_strFirstName, "First Name cannot be blank"); }
    void OnKillFocusIdNumber() { CheckNotBlank(m_strIdNumber, "ID Number cannot be blank"); }
    void OnSetFocusPeopleList() { SelectEntryToCome(); }
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // Next's handling: checks and saves the fields; TRUE when the person was confirmed unchanged (the
    // wizard goes on), FALSE when the dialog stays. *pSaved tells whether a save succeeded.
    BOOL NextHandling(BOOL* pSaved = nullptr);
    // Writes a new or changed person; FALSE when the manager refused.
    BOOL SavePerson(BOOL bNew, BOOL bChanged);
    // The list-selection handling for the entry chosen (the previous person saved first when the
    // operator keeps the changes); FALSE when that save failed and the previous person stays.
    BOOL SelectionChanged(CString chosen);
    void LoadSelected(const CString& entry);
    // Selects the person's entry in the list: at once where the entries read hold it, else when it
    // comes, the list keeping its selection meanwhile (the first entry when the list holds none).
    void SelectPersonEntry(const CString& entry);
    // The entries came: the entry waited for is selected where it is among them.
    void EntriesCame();
    // Selects the entry to come now, waiting for the read to bring it where it has not yet: keys and
    // clicks in the list act from it.
    void SelectEntryToCome();
    // New and Duplicate: the list has no selection, and waits for no entry.
    void SelectNoEntry();
    void ShowPerson();
    void ReadFields();
    void StorePerson();
    // The list shows what the manager's name list holds now, from its first page on while the rest is
    // read; nothing is selected.
    void FillList();
    // Waits for the end of the list's read, before a write that the manager's list follows.
    void WaitForWholeList();
    BOOL ListEmpty() const;
    void ResetButtons();
    // Exit during New or Duplicate: the last loaded person comes back.
    void AbandonNewEntry();
    void SetNextButton(LPCTSTR text, BOOL bEnable);
    void EnableListButtons(BOOL bEnable);
    void EmptyTable();
    void OnChangeKeyField(CString& field);
    void CheckNotBlank(CString& field, LPCTSTR message);
    void EnableNextWhenKeyComplete();
    BOOL KeyComplete() const;
    void WriteIniPerson(const TY_PERSON& person);
    void SetOptionLabels();

    int m_nMode = 0;
    std::unique_ptr<TY_PERSON> m_pPerson;
    std::unique_ptr<TY_PERSON> m_pKeyPerson;
    TY_FITTEST* m_pFitTest = nullptr;
    TY_PROTOCOL* m_pProtocol = nullptr;
    CFitTestOptions* m_pOptions = nullptr;
    CPeopleDataManager* m_pPeopleMgr = nullptr;
    CFitTestDataManager* m_pFitTestMgr = nullptr;
    BOOL m_bChanged = FALSE;
    BOOL m_bNewRecord = FALSE;
    CString m_strSelected;
    CString m_strEntryToCome;  // the entry to select once the list's read brings it
    // The read of the list shown, while the box shows it: ended when the list is filled anew, or the step closes.
    std::shared_ptr<CListFill> m_fill;

    CString m_strLastName;
    CString m_strFirstName;
    CString m_strIdNumber;
    CString m_strCompany;
    CString m_strLocation;
    CString m_strNote;
    CString m_strCustomData[4];
    CString m_strCustomLabel[4];
};
