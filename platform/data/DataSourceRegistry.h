#pragma once
// Data-source names of this process (what SQLConfigDataSource registers) and connect strings.
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/base/String.h"

class CDataSourceRegistry {
public:
    // Attributes "KEY=value" of one data source; keys compare without regard to case.
    using Attributes = std::map<CString, CString>;

    static void Add(const CString& dsn, const Attributes& attributes);
    static void Remove(const CString& dsn);
    static BOOL Find(const CString& dsn, Attributes& attributes);
    // The registered data-source names as they were registered, in alphabetical order.
    static std::vector<CString> Names();

    // The data-source dialog a driver connection prompts with (owned by the parent window): the
    // connection text chosen ("DSN=..." or "DBQ=..."), nothing for Cancel. The window layer sets it.
    using Prompt = std::function<std::optional<CString>(void* parent)>;
    static void SetPrompt(Prompt prompt);
    static const Prompt& GetPrompt();

    // "KEY=value;KEY={value;with;semicolons};..." ("ODBC;" in front is allowed); keys upper-cased.
    static Attributes ParseConnectString(const CString& connect);
    // The file a connect string names: its DBQ, "DATA SOURCE" or the DBQ of its DSN. Throws CEngineError.
    static CString ResolveFile(const CString& connect, CString& dsn);
};
