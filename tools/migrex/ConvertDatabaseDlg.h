#pragma once
// The Convert Database dialog: the older version's dBase files are appended to a new database in the
// older layout (created by the first Convert Data), which Finalize brings to the current layout
// before the main program removes its duplicate rows.
#include "tools/migrex/MigrexDlg.h"

class CConvertDatabaseDlg : public CMigrexDlg {
public:
    enum { IDD = 103 };
    explicit CConvertDatabaseDlg(CWnd* pParent = nullptr);

    BOOL FinalizeTables(const CString& destination);
    void CreateDatabase(CString path);
    void CreateTables();
    void RefreshTableFlags();
    BOOL ValidateInputs();
    void SaveSettings();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnConvertData();
    void OnBrowseDaily();
    void OnBrowsePeople();
    void OnBrowseRespirat();
    void OnBrowseFittest();
    void OnBrowseDestination();
    void OnCheckDaily();
    void OnCheckPeople();
    void OnCheckRespirat();
    void OnCheckFittest();
    void OnFinalizeDatabase();
    void OnExit();
    DECLARE_MESSAGE_MAP()

private:
    // One source row of the dialog: its check box, edit, INI key, names and texts.
    struct Source;
    static const Source kSources[4];
    CString& FileOf(const Source& source);
    CString& DirOf(const Source& source);
    CString& TableOf(const Source& source);
    BOOL& FlagOf(const Source& source);

    CString ProposedDestination(BOOL numbered);
    void FindDefaultDbfFiles();
    void OnBrowseSource(const Source& source);
    void OnCheckSource(const Source& source);
    BOOL ValidateSource(const Source& source);
    BOOL ConvertSource(const Source& source);
    // The folder holds a "Daily.dbf" (in any letter case); its statement copies it into the destination.
    static BOOL HasDailyDbf(const CString& folder);
    BOOL CopyDaily(const CString& folder);
    // The notes of the dBase files read since the last report, for the box that reports them.
    void KeepNotes(const std::vector<CString>& notes);
    CString TakeNotes();
    void TellConvertedBeforeFailure();
    void EnableSteps(BOOL convert, BOOL finalize, BOOL exit);
    void RemoveDuplicates();
    // Convert Data writes a work file beside the destination, made new when the destination is to be
    // created, else a copy of it; the work file takes the destination's place when Convert Data ends,
    // so that a program ended half-way leaves the destination as it was.
    BOOL ConvertIntoWork();
    const CString& Target() const;  // the file the statements write
    void CopyIntoWork();
    BOOL PlaceWork();
    static void RemoveWorkFile(const CString& destination);

    CString m_strDailyDir, m_strFittestDir, m_strRespiratDir, m_strPeopleDir;
    CString m_strDailyTable, m_strFittestTable, m_strRespiratTable, m_strPeopleTable;
    BOOL m_bDaily = FALSE, m_bFittest = FALSE, m_bRespirat = FALSE, m_bProtocol = FALSE, m_bPeople = FALSE,
         m_bCustom = FALSE;
    BOOL m_bHasData = FALSE;
    BOOL m_bCreated = FALSE;
    CString m_strProtocolMdb;
    int m_nDestState = 3;
    CString m_strDestFile, m_strDailyFile, m_strFittestFile, m_strPeopleFile, m_strRespiratFile;
    std::vector<CString> m_notes;
    std::vector<CString> m_converted;  // the chosen dBase files converted by this Convert Data
    CString m_strWorkFile;  // while Convert Data runs
    BOOL m_bWorkMade = FALSE;
    BOOL m_bDailyRefused = FALSE;  // the Daily.dbf of a destination being made was refused, and told
};
