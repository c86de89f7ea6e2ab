#pragma once
// Data-source names of this process (what SQLConfigDataSource registers) and connect strings.
#include <map>

#include "platform/base/String.h"

class CDataSourceRegistry {
public:
    // Attributes "KEY=value" of one data source; keys compare without regard to case.
    using Attributes = std::map<CString, CString>;

    static void Add(const CString& dsn, const Attributes& attributes);
    static void Remove(const CString& dsn);
    static BOOL Find(const CString& dsn, Attributes& attributes);

    // "KEY=value;KEY={value;with;semicolons};..." ("ODBC;" in front is allowed); keys upper-cased.
    static Attributes ParseConnectString(const CString& connect);
    // The file a connect string names: its DBQ, "DATA SOURCE" or the DBQ of its DSN. Throws CEngineError.
    static CString ResolveFile(const CString& connect, CString& dsn);
};
