#pragma once
// A database file opened directly (not through a data source), in the shape of CDaoDatabase.
#include <memory>

#include "platform/base/String.h"
#include "platform/data/Database.h"
#include "platform/data/DaoException.h"

class CEngineDatabase;

constexpr int dbFailOnError = 128;
constexpr long dbSystemObject = static_cast<long>(0x80000002);
constexpr int AFX_DAO_PRIMARY_INFO = 1;
constexpr int AFX_DAO_SECONDARY_INFO = 2;
constexpr int AFX_DAO_ALL_INFO = 3;
#define dbLangGeneral _T(";LANGID=0x0409;CP=1252;COUNTRY=0")

struct CDaoTableDefInfo {
    CString m_strName;
    long m_lAttributes = 0;
};

class CDaoDatabase {
public:
    CDaoDatabase();
    virtual ~CDaoDatabase();
    CDaoDatabase(const CDaoDatabase&) = delete;
    CDaoDatabase& operator=(const CDaoDatabase&) = delete;

    // Creates a new file; fails on an existing one. Throws CDaoException.
    virtual void Create(LPCTSTR name, LPCTSTR locale = dbLangGeneral, int options = 0);
    // Opens an existing file; never creates one. Throws CDaoException.
    virtual void Open(LPCTSTR name, BOOL exclusive = FALSE, BOOL readOnly = FALSE, LPCTSTR connect = _T(""));
    virtual void Close();
    BOOL IsOpen() const { return m_engine != nullptr; }
    CString GetName() const;

    // One statement, all or nothing.
    void Execute(LPCTSTR sql, int options = dbFailOnError);
    long GetRecordsAffected() const { return m_lRecordsAffected; }

    // User tables in name order.
    short GetTableDefCount();
    void GetTableDefInfo(int index, CDaoTableDefInfo& info, DWORD infoLevel = AFX_DAO_PRIMARY_INFO);

    // The file's identity and the number of write transactions committed to it (CDatabase's stamp).
    CDbChangeStamp GetChangeStamp();

private:
    CEngineDatabase& Engine();
    std::unique_ptr<CEngineDatabase> m_engine;
    long m_lRecordsAffected = 0;
};
