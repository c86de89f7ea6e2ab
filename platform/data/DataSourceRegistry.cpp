/*
 * Keeps the process-wide table of data sources and turns a connect string into the path of a
 * database file. Add, Remove and Find bring names to one form through Key, and all access to the
 * table holds g_mutex. ResolveFile parses the string, prefers a file named in it, and otherwise
 * looks its DSN up through Find.
 */
#include "platform/data/DataSourceRegistry.h"

#include <mutex>

#include "platform/data/EngineDatabase.h"

namespace {
std::mutex g_mutex;
std::map<CString, CDataSourceRegistry::Attributes>& Sources()
{
    static std::map<CString, CDataSourceRegistry::Attributes> sources;
    return sources;
}
// " Fit " and "FIT" give the same key, both for source names and for the keys of a connect string.
CString Key(CString name)
{
    name.Trim();
    return name.MakeUpper();
}
}  // namespace

void CDataSourceRegistry::Add(const CString& dsn, const Attributes& attributes)
{
    std::lock_guard lock(g_mutex);
    Sources()[Key(dsn)] = attributes;
}

void CDataSourceRegistry::Remove(const CString& dsn)
{
    std::lock_guard lock(g_mutex);
    Sources().erase(Key(dsn));
}

BOOL CDataSourceRegistry::Find(const CString& dsn, Attributes& attributes)
{
    std::lock_guard lock(g_mutex);
    auto it = Sources().find(Key(dsn));
    if (it == Sources().end()) return FALSE;
    // Copied under the lock, so the caller's attributes stay valid when the source is later
    // changed or removed.
    attributes = it->second;
    return TRUE;
}

std::vector<CString> CDataSourceRegistry::Names()
{
    std::lock_guard lock(g_mutex);
    std::vector<CString> names;
    for (const auto& [key, attributes] : Sources()) {
        auto dsn = attributes.find("DSN");
        // The table's key is upper-cased, so the name as registered comes from the DSN attribute;
        // the key stands in when that is absent or empty.
        names.push_back(dsn != attributes.end() && !dsn->second.IsEmpty() ? dsn->second : key);
    }
    return names;
}

namespace {
CDataSourceRegistry::Prompt& ThePrompt()
{
    static CDataSourceRegistry::Prompt prompt;
    return prompt;
}
}  // namespace

void CDataSourceRegistry::SetPrompt(Prompt prompt) { ThePrompt() = std::move(prompt); }

const CDataSourceRegistry::Prompt& CDataSourceRegistry::GetPrompt() { return ThePrompt(); }

CDataSourceRegistry::Attributes CDataSourceRegistry::ParseConnectString(const CString& connect)
{
    Attributes attributes;
    const std::string& s = connect.str();
    size_t i = 0;
    while (i < s.size()) {
        size_t eq = s.find('=', i), semi = s.find(';', i);
        // An item without "=" before its ";" is skipped, and the scan goes on after the semicolon.
        if (eq == std::string::npos || (semi != std::string::npos && semi < eq)) {  // "ODBC;" and empty items
            i = semi == std::string::npos ? s.size() : semi + 1;
            continue;
        }
        CString key = Key(s.substr(i, eq - i));
        std::string value;
        size_t j = eq + 1;
        // "DBQ={a;b}}c}" yields "a;b}c": the doubled brace adds one "}" and skips its twin, and
        // the single one ends the value. What stands between that brace and the next ";" is
        // dropped.
        if (j < s.size() && s[j] == '{') {
            // A value in braces may hold ";" and "="; "}}" inside stands for "}".
            for (++j; j < s.size() && !(s[j] == '}' && (j + 1 >= s.size() || s[j + 1] != '}')); ++j) {
                value += s[j];
                if (s[j] == '}') ++j;
            }
            j = s.find(';', j);
        } else {
            j = s.find(';', j);
            value = s.substr(eq + 1, (j == std::string::npos ? s.size() : j) - eq - 1);
        }
        // A key given twice keeps its last value.
        attributes[key] = CString(value).Trim();
        i = j == std::string::npos ? s.size() : j + 1;
    }
    return attributes;
}

CString CDataSourceRegistry::ResolveFile(const CString& connect, CString& dsn)
{
    Attributes attributes = ParseConnectString(connect);
    // A file named directly wins over a DSN, and dsn is then left as the caller passed it.
    for (const char* key : {"DBQ", "DATA SOURCE"}) {
        if (attributes.count(key) && !attributes[key].IsEmpty()) return attributes[key];
    }
    dsn = attributes.count("DSN") ? attributes["DSN"] : CString();
    Attributes source;
    if (dsn.IsEmpty() || !Find(dsn, source) || source["DBQ"].IsEmpty())
        throw CEngineError("Data source name not found and no default driver given", "IM002");
    return source["DBQ"];
}
