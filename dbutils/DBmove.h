#pragma once
// CDBmove: the Move/Copy Data dialog. It shows the Fittest rows of a source file and of a destination
// file side by side, through the data sources "DbMoveSrc" and "DbMoveDst" that it registers for them,
// and copies the selected source row into the destination at each click of Move, deleting it from the
// source when asked to. The last ten files of each side are remembered.
#include <memory>
#include <vector>

#include "core/ListCtrlEx.h"
#include "platform/data/Afxdb.h"
#include "platform/ui/Afxwin.h"

class CFitTestDbSet;
class CFitTestOptions;

class CDBmove : public CDialog {
public:
    enum { IDD = 1085 };
    explicit CDBmove(CWnd* pParent = nullptr);
    ~CDBmove() override;

    // One side of the dialog: its controls, texts, data source, connection, record set and list.
    struct TY_SIDE;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override { EndDialog(IDOK); }
    void OnBrowseSource();
    void OnBrowseDestination();
    void OnSelchangeSource();
    void OnSelchangeDestination();
    void OnDbmoveSrcmove();
    DECLARE_MESSAGE_MAP()

private:
    // Browse and a choice in the combo box: the side closed, then opened on the file.
    void BrowseSide(TY_SIDE& side);
    void SelchangeSide(TY_SIDE& side);
    void LoadFileList(TY_SIDE& side);
    void SaveFileList(TY_SIDE& side);
    // Puts the path at the top of the side's combo box and selects it.
    void PutOnTop(TY_SIDE& side, const CString& path);
    // Opens the side; TRUE on success. Every failure has shown its message and left the side closed.
    BOOL ProcessNewDatabase(TY_SIDE& side);
    BOOL OpenDataSource(TY_SIDE& side);
    BOOL GetDbInfo(TY_SIDE& side);
    BOOL GetData(TY_SIDE& side);
    void AddColumns(TY_SIDE& side);
    void FillList(TY_SIDE& side);
    CString DateText(CFitTestDbSet& set, CTime& date);
    void ClearList(TY_SIDE& side);
    void CloseSide(TY_SIDE& side);
    void EnableMove();
    // The other side of the dialog.
    TY_SIDE& Other(const TY_SIDE& side);
    // Deletes the source row the set stands on, and exactly that one: identical copies that the
    // searched delete took along are written back.
    void DeleteOneSourceRow();

    std::unique_ptr<TY_SIDE> m_src;
    std::unique_ptr<TY_SIDE> m_dst;
    CString m_strTable;
    CFitTestOptions* m_pOptions = nullptr;
};
