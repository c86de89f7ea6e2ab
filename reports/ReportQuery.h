#pragma once
// CReportQuery: one run of a report query on the main frame's report source, held by a window-less
// report grid: opens the report connection, takes the query as a snapshot, counts its records and
// stands on the first. The connection is closed again when the run ends.
#include "platform/base/String.h"
#include "platform/data/Database.h"

class CRecordset;
class CReportGrid;
class CReportHost;
class CSheetOdbcDataSource;
class CSheetOdbcRecordset;

class CReportQuery {
public:
    explicit CReportQuery(CReportGrid& queryGrid);
    ~CReportQuery();
    CReportQuery(const CReportQuery&) = delete;
    CReportQuery& operator=(const CReportQuery&) = delete;

    // The record set on the first record of the query; null when it did not open (the failure was
    // shown). A database error is thrown.
    CRecordset* Run(const CString& sql);
    int GetCount() const { return m_nCount; }
    // The number of records of the query, counted by the database; -1 when it did not open (the
    // failure was shown). A database error is thrown. The same query counted again while no write
    // reached the file since gives the count made then, without running it.
    int Count(const CString& sql);
    // The statement that counts the records of the query.
    static CString CountStatement(const CString& sql);
    // The report connection's connect text; empty when it did not open (the failure was shown).
    CString GetConnect();
    // Closes the record set and the report connection.
    void Close();

private:
    // The last count made, and the file as it was before it ran.
    struct TY_COUNTED {
        CString sql;
        CDbChangeStamp stamp;
        int count = -1;
    };
    static TY_COUNTED s_lastCount;

    // The report source's record set, the source opened when this run has not opened it yet.
    CSheetOdbcRecordset* OpenSource();

    CReportGrid& m_grid;
    CReportHost& m_host;
    CSheetOdbcDataSource* m_pSource = nullptr;
    int m_nCount = 0;
};
