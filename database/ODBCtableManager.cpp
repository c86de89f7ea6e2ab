/*
 * Reads table and column names from the database's catalogue and checks its structure against the
 * definitions. The two fetches take the connection from the host and close it when done, so it is
 * asked for anew each time. FetchColumnInfo refreshes the table list first, then collects one
 * table's columns for GetColumnNames. CheckTables looks at the tables, then at the columns of
 * each, and stops at the first stage that fails.
 */
#include "database/ODBCtableManager.h"

#include <algorithm>

#include "core/Constants.h"
#include "database/DatabaseHost.h"
#include "platform/ui/Afxwin.h"

namespace {

const char kTableType[] = "'TABLE'";
const char kFetchFailed[] = "CODBCtableManager::FetchColumnInfo(LPCSTR lpszName) failed.";

bool IsReplicationColumn(const CString& name)
{
    for (const TY_COLUMN_DEF& def : GetReplicationColumnDefs())
        if (name == def.name) return true;
    return false;
}

bool IsHiddenColumn(const CString& name)
{
    for (const char* hidden : {"DBINFO", "FUTURE1", "FUTURE2"})
        if (name == hidden) return true;
    // Prefixes are compared so that one test covers a whole numbered group, such as EXERCISE1 and
    // EXERCISE12; any name that merely begins with PASS is hidden too.
    return IsReplicationColumn(name) || name.Left(8) == "EXERCISE" || name.Left(8) == "MASKSAMP" ||
           name.Left(7) == "FITFACT" || name.Left(7) == "EXCLUDE" || name.Left(4) == "PASS";
}

void ShowError(const CString& text) { AfxMessageBox(text); }

// The operation's text followed directly by the driver's; the exception is then deleted.
void ShowError(const char* text, CDBException* e)
{
    // The text is taken out of the exception before Delete ends its life.
    CString message = text + e->m_strError;
    e->Delete();
    ShowError(message);
}

bool Contains(const std::vector<CString>& names, const CString& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The set stands on a column whose name is not the defined one of its place. That is a rename only
// when the defined column is nowhere further in the table and the one found is none of the table's
// columns; otherwise the text says which of the two it is, or that the columns are out of order.
CString NameMismatchText(const char* label, const std::vector<TY_COLUMN_DEF>& defs, const CString& defined,
                         CColumnInfoSet& set)
{
    // A copy, as moving the set on changes m_strColumnName.
    const CString found = set.m_strColumnName;
    const bool foundDefined =
        std::any_of(defs.begin(), defs.end(), [&](const TY_COLUMN_DEF& def) { return found == def.name; });
    bool definedFurther = false;
    // Searches the rest of the table and leaves the set moved on, so the caller cannot continue
    // its own walk. With A, B, C defined, a table A, C, B has C standing where B belongs; A, C
    // lacks B; A, X, B, C has X too many; A, X, C has B renamed to X.
    for (set.MoveNext(); !set.IsEOF() && !definedFurther; set.MoveNext()) definedFurther = set.m_strColumnName == defined;
    CString text;
    if (foundDefined && definedFurther)
        text.Format("Database %s table column %s stands where column %s belongs", label, found.c_str(), defined.c_str());
    else if (foundDefined)
        text.Format("Database %s table column %s is missing", label, defined.c_str());
    else if (definedFurther)
        text.Format("Database %s table should not have column %s", label, found.c_str());
    else
        text.Format("Database %s table column %s has been renamed to %s", label, defined.c_str(), found.c_str());
    return text;
}

}  // namespace

// The pointer given here only decides whether a list is fetched; OpenTableSet then replaces it
// with the host's connection.
CODBCtableManager::CODBCtableManager(CDatabase* pDatabase) : m_pDatabase(pDatabase) { Initialize(); }

CODBCtableManager::CODBCtableManager() = default;

CODBCtableManager::~CODBCtableManager() { CloseRecordSets(); }

void CODBCtableManager::CloseRecordSets()
{
    m_pTableSet.reset();
    m_pColumnSet.reset();
}

BOOL CODBCtableManager::Initialize()
{
    CloseRecordSets();
    return m_pDatabase && FetchTableList();
}

// Opens a new table set on the shared connection for the tables of type 'TABLE'. Throws CDBException.
BOOL CODBCtableManager::OpenTableSet()
{
    m_pDatabase = CDatabaseHost::Get().GetDatabase();
    m_pTableSet = std::make_unique<CTableInfoSet>(m_pDatabase);
    if (m_pTableSet->Open(nullptr, nullptr, nullptr, kTableType, CRecordset::snapshot)) return TRUE;
    // A refused open cleans up here, so callers that get FALSE have no connection to close; after
    // an exception they close it themselves.
    m_pTableSet.reset();
    CDatabaseHost::Get().CloseDatabase();
    return FALSE;
}

BOOL CODBCtableManager::FetchTableList()
{
    try {
        if (!OpenTableSet()) return FALSE;
        // Cleared only once the open has succeeded: a failed open leaves the earlier names in
        // place, and GetTableNames then returns those.
        m_tableNames.clear();
        // The custom table is kept out of this list, whereas CheckTables needs it and gathers its
        // own.
        for (; !m_pTableSet->IsEOF(); m_pTableSet->MoveNext())
            if (m_pTableSet->m_strTableName != CUSTOM_TABLE) m_tableNames.push_back(m_pTableSet->m_strTableName);
        CDatabaseHost::Get().CloseDatabase();
        return TRUE;
    } catch (CDBException* e) {
        ShowError(kFetchFailed, e);
        CDatabaseHost::Get().CloseDatabase();
        return FALSE;
    }
}

std::vector<CString> CODBCtableManager::GetTableNames()
{
    FetchTableList();
    return m_tableNames;
}

void CODBCtableManager::FetchColumnInfo(LPCSTR lpszName)
{
    if (!FetchTableList()) {
        ShowError("void CODBCtableManager::FetchColumnInfo(LPCSTR lpszName) failed");
        return;
    }
    CDatabaseHost& host = CDatabaseHost::Get();
    try {
        // FetchTableList has closed the connection, so it is taken again before the column set is
        // built.
        m_pDatabase = host.GetDatabase();
        m_pColumnSet = std::make_unique<CColumnInfoSet>(m_pDatabase);
        m_columnNames.clear();
        if (m_pColumnSet->Open(nullptr, nullptr, lpszName, nullptr, CRecordset::snapshot)) {
            for (; !m_pColumnSet->IsEOF(); m_pColumnSet->MoveNext()) {
                const CString& name = m_pColumnSet->m_strColumnName;
                if (IsHiddenColumn(name)) continue;
                // CUSTOM3 is seven long and its last character gives 3, so the host's label
                // replaces the name. CUSTOMX gives 40, outside 1 to 4, and keeps its own name.
                int custom = name.GetLength() == 7 && name.Left(6) == "CUSTOM" ? name[6] - '0' : 0;
                m_columnNames.push_back(custom >= 1 && custom <= 4 ? host.GetCustomName(custom) : name);
            }
        }
    } catch (CDBException* e) {
        ShowError(kFetchFailed, e);
    }
    host.CloseDatabase();
}

BOOL CODBCtableManager::CheckTables()
{
    CloseRecordSets();
    try {
        if (!OpenTableSet()) return FALSE;
        m_tableNames.clear();
        for (; !m_pTableSet->IsEOF(); m_pTableSet->MoveNext()) m_tableNames.push_back(m_pTableSet->m_strTableName);
    } catch (CDBException* e) {
        ShowError("CODBCtableManager::creating table list failed.", e);
        CDatabaseHost::Get().CloseDatabase();
        return FALSE;
    }

    const std::vector<CString>& schema = GetTableNamesOfSchema();
    // Extra tables are named one by one but do not fail the check; they are looked for only when
    // the database has more tables than the schema.
    if (m_tableNames.size() > schema.size()) {
        for (const CString& name : m_tableNames) {
            if (Contains(schema, name)) continue;
            CString text;
            text.Format("Database should not have table: %s", name.c_str());
            ShowError(text);
        }
    }
    struct Missing {
        const char* table;
        const char* text;
    };
    CString missing;
    for (Missing m : {Missing{CUSTOM_TABLE, "Custom "}, Missing{DAILY_TABLE, "Daily "}, Missing{PEOPLE_TABLE, "People "},
                      Missing{PROTOCOL_TABLE, "Protocol "}, Missing{RESPIRATOR_TABLE, "Respirator "},
                      Missing{FITTEST_TABLE, "Fittest"}})
        if (!Contains(m_tableNames, m.table)) missing += m.text;
    if (!missing.IsEmpty()) {
        CString text;
        text.Format("The Source Database does not contain table(s) %s.", missing.c_str());
        ShowError(text);
        return FALSE;
    }

    m_pColumnSet = std::make_unique<CColumnInfoSet>(m_pDatabase);
    static const TY_TABLE_CHECK checks[] = {
        {CUSTOM_TABLE, "Custom", "CODBCtableManager::CustomTable processing failed."},
        {DAILY_TABLE, "Daily", "CODBCtableManager::DailyTable processing failed."},
        {PROTOCOL_TABLE, "Protocol", "CODBCtableManager::ProtocolTable processing failed."},
        {RESPIRATOR_TABLE, "Respirator", "CODBCtableManager::RespiratorTable processing failed."},
        {FITTEST_TABLE, "Fittest", "CODBCtableManager::FittestTable processing failed."},
        {PEOPLE_TABLE, "People", "CODBCtableManager::PeopleTable processing failed."},
    };
    for (const TY_TABLE_CHECK& check : checks) {
        try {
            if (!CheckTable(check)) return FALSE;
        } catch (CDBException* e) {
            ShowError(check.failedText, e);
            CDatabaseHost::Get().CloseDatabase();
            return FALSE;
        }
    }
    return TRUE;
}

// Compares the columns of one table with its definitions, in order. A table that lacks defined
// columns fails too: its record set could not bind them.
BOOL CODBCtableManager::CheckTable(const TY_TABLE_CHECK& check)
{
    const std::vector<TY_COLUMN_DEF>& defs = GetColumnDefs(check.table);
    const size_t limit = defs.size() + GetReplicationColumnDefs().size();
    m_pColumnSet->Open(nullptr, nullptr, check.table, nullptr, CRecordset::snapshot);
    size_t position = 0, compared = 0;
    for (; !m_pColumnSet->IsEOF(); m_pColumnSet->MoveNext()) {
        const CString& name = m_pColumnSet->m_strColumnName;
        // position advances on replication columns as well, so these are expected after the
        // defined ones: one standing earlier would set the following names against the wrong
        // definitions. Columns past the last definition are not compared.
        if (!IsReplicationColumn(name) && position < defs.size()) {
            const TY_COLUMN_DEF& def = defs[position];
            CString text;
            // Name, then type, then width: only the first difference is reported, as type and
            // width mean nothing against another column's definition.
            if (name != def.name)
                text = NameMismatchText(check.label, defs, def.name, *m_pColumnSet);
            else if (m_pColumnSet->m_strTypeName != def.type)
                text.Format("Database %s table column %s type has been changed from %s to %s", check.label,
                            def.name.c_str(), def.type.c_str(), m_pColumnSet->m_strTypeName.c_str());
            else if (m_pColumnSet->m_nPrecision != def.width)
                text.Format("Database %s table column %s width has been changed from %u to %u", check.label,
                            def.name.c_str(), static_cast<unsigned>(def.width),
                            static_cast<unsigned>(m_pColumnSet->m_nPrecision));
            // Returning is needed here: after a wrong name the set has already been moved past
            // this column.
            if (!text.IsEmpty()) {
                ShowError(text);
                return FALSE;
            }
            ++compared;
        }
        // Counts replication columns too. With 10 defined and 4 replication columns the limit
        // would be 14, and the fifteenth and each later column would bring a box, without failing
        // the table.
        if (++position > limit) {
            CString text;
            text.Format("%s Table has too many columns", check.label);
            ShowError(text);
        }
    }
    m_pColumnSet->Close();
    // The compared columns matched in order, so compared is also the index of the first one
    // lacking: with five definitions and a table ending after three, defs[3] is named.
    if (compared < defs.size()) {
        CString text;
        text.Format("Database %s table column %s is missing", check.label, defs[compared].name.c_str());
        ShowError(text);
        return FALSE;
    }
    return TRUE;
}
