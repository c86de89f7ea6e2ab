/*
 * Builds the ADOX view of a database out of ordinary ADO calls. The catalogue holds one open
 * connection; GetTables turns its schema rows into Table objects that carry the same connection,
 * and GetColumns opens a table over it to read the fields. Both lists are built anew at each call,
 * so a list already handed out does not follow later changes in the database.
 */
#include "platform/data/Adox.h"

#include "platform/data/AdoxCatalog.h"

namespace ADOX {

namespace {

// Searches in list order, so the first matching name wins. A number is a zero-based position: with
// three items, 2 gives the last one, while 3 or -1 reaches the throw just as an unknown name does.
template <typename Ptr>
Ptr ItemOf(const std::vector<Ptr>& items, const _variant_t& index)
{
    if (index.vt == VT_BSTR) {
        const CString name = index.bstrVal;
        for (const Ptr& item : items)
            if (static_cast<CString>(item->GetName()).CompareNoCase(name) == 0) return item;
    } else {
        const long i = static_cast<long>(index);
        if (i >= 0 && i < static_cast<long>(items.size())) return items[static_cast<size_t>(i)];
    }
    throw _com_error("Item cannot be found in the collection corresponding to the requested name or ordinal.",
                     DISP_E_BADINDEX);
}

}  // namespace

_ColumnPtr Columns::GetItem(const _variant_t& index) const { return ItemOf(m_columns, index); }
_TablePtr Tables::GetItem(const _variant_t& index) const { return ItemOf(m_tables, index); }

ColumnsPtr Table::GetColumns() const
{
    // The columns as a record set of the whole table describes its fields.
    _RecordsetPtr table;
    table.CreateInstance();
    table->Open(_variant_t(m_name), m_connection, adOpenKeyset, adLockOptimistic, adCmdTable);
    std::vector<_ColumnPtr> columns;
    FieldsPtr fields = table->GetFields();
    for (long i = 0; i < fields->GetCount(); ++i) {
        FieldPtr field = fields->GetItem(i);
        const long attributes = field->GetAttributes();
        // The field's flags are mapped to the ADOX ones: fixed and nullable together give 1 | 2 =
        // 3, neither gives 0.
        columns.push_back(_ColumnPtr(std::make_shared<Column>(
            static_cast<CString>(field->GetName()), field->GetType(), field->GetDefinedSize(),
            ((attributes & adFldFixed) ? adColFixed : 0) | ((attributes & adFldIsNullable) ? adColNullable : 0))));
    }
    return ColumnsPtr(std::make_shared<Columns>(std::move(columns)));
}

void _Catalog::PutActiveConnection(const _ConnectionPtr& connection)
{
    // Tested before the assignment, so a refused connection leaves the current one in place.
    if (!connection || connection->GetState() != adStateOpen)
        throw _com_error("Operation is not allowed when the object is closed.");
    m_connection = connection;
}

void _Catalog::PutActiveConnection(const _bstr_t& connectionString)
{
    _ConnectionPtr connection;
    connection.CreateInstance();
    // Opened through a local pointer: if this throws, m_connection keeps its former value.
    connection->Open(connectionString);
    m_connection = connection;
}

_variant_t _Catalog::Create(const _bstr_t& connectionString)
{
    // The file must exist before the connection opens it. If making it fails, the former active
    // connection stays.
    CAdoxCatalog::Create(static_cast<CString>(connectionString));
    PutActiveConnection(connectionString);
    return _variant_t();
}

TablesPtr _Catalog::GetTables() const
{
    if (!m_connection) throw _com_error("Operation is not allowed when the object is closed.");
    std::vector<_TablePtr> tables;
    _RecordsetPtr schema = m_connection->OpenSchema(adSchemaTables);
    for (; !schema->GetadoEOF(); schema->MoveNext())
        tables.push_back(_TablePtr(std::make_shared<Table>(m_connection,
                                                           static_cast<CString>(static_cast<_bstr_t>(schema->GetCollect("TABLE_NAME"))),
                                                           static_cast<CString>(static_cast<_bstr_t>(schema->GetCollect("TABLE_TYPE"))))));
    return TablesPtr(std::make_shared<Tables>(std::move(tables)));
}

}  // namespace ADOX
