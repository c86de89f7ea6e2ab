#pragma once
// CDbSplitByDate: the Split Database by Date dialog. It makes a new database that holds everything of a
// source database except its older fit tests: a copy of the source whose Fittest table keeps only the
// tests of a chosen date and later. A source chosen with Browse becomes the active database while the
// dialog runs; Exit makes the database that was active before active again.
#include <vector>

#include "platform/base/Time.h"
#include "platform/ui/Afxwin.h"

class CDbSplitByDate : public CDialog {
public:
    enum { IDD = 196 };
    explicit CDbSplitByDate(CWnd* pParent = nullptr);

    // Makes the destination a copy of the source whose Fittest table holds the tests from the split date
    // (mm/dd/yyyy) on. The copy is made and filled beside the destination and takes its place only when
    // it is whole: until then an existing destination stays as it was, and none appears. Failures are
    // shown; FALSE.
    static BOOL SplitInto(const CString& source, const CString& destination, const CString& splitDate);

protected:
    BOOL OnInitDialog() override;
    // Enter, Escape and the close box do nothing, so that the switch back at Exit always runs.
    void OnOK() override {}
    void OnCancel() override {}
    void OnCalendar();
    void OnDatabaseValues();
    void OnDatePicked(NMHDR* pNMHDR, LRESULT* pResult);
    void OnBrowseSource();
    void OnBrowseDestination();
    void OnSplit();
    void OnExit();
    DECLARE_MESSAGE_MAP()

private:
    // The file chooser for a field; the other field's file is refused. The field shows the path after.
    BOOL ChooseInto(UINT nField, const CString& other, CString& path);
    // Enables the drop-down list of test dates or the picker, as m_bUseDbValues says.
    void ApplyMode();
    // The test dates of the active database into the drop-down list; the source table shown when the
    // source holds a Fittest table.
    void FillDateList();
    // "Fittest" when the file holds a table of that name; empty otherwise.
    static CString FittestTableOf(const CString& path);
    // The split statement on the source, into the destination; an engine error is shown and gives FALSE.
    static BOOL RunSplit(const CString& source, const CString& destination, const CString& splitDate);

    CString m_strSource;
    CString m_strSourceTable;
    CString m_strDestination;
    CString m_strDestTable;
    int m_bUseDbValues = 0;
    CTime m_timePicked;
    CString m_strDateText;
    CString m_strDateFormat;
    CString m_strOriginalDb;
    BOOL m_bSourceChanged = FALSE;
    std::vector<CString> m_testDates;
};
