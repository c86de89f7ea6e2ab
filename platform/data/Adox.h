#pragma once
// The ADOX catalogue of a database: its tables (name, type) and each table's columns (name, type,
// defined size, attributes), read when the catalogue gets its active connection.
#include <memory>
#include <vector>

#include "platform/data/Ado.h"

namespace ADOX {

enum ColumnAttributesEnum { adColFixed = 1, adColNullable = 2 };

class Column;
class Columns;
class Table;
class Tables;
class _Catalog;
using _ColumnPtr = _com_ptr_t<Column>;
using ColumnsPtr = _com_ptr_t<Columns>;
using _TablePtr = _com_ptr_t<Table>;
using TablesPtr = _com_ptr_t<Tables>;
using _CatalogPtr = _com_ptr_t<_Catalog>;

class Column {
public:
    Column(CString name, DataTypeEnum type, long definedSize, long attributes)
        : m_name(std::move(name)), m_type(type), m_definedSize(definedSize), m_attributes(attributes)
    {
    }
    _bstr_t GetName() const { return m_name; }
    DataTypeEnum GetType() const { return m_type; }
    long GetDefinedSize() const { return m_definedSize; }
    long GetAttributes() const { return m_attributes; }

private:
    CString m_name;
    DataTypeEnum m_type;
    long m_definedSize;
    long m_attributes;
};

class Columns {
public:
    explicit Columns(std::vector<_ColumnPtr> columns) : m_columns(std::move(columns)) {}
    long GetCount() const { return static_cast<long>(m_columns.size()); }
    // By position or by name (any letter case).
    _ColumnPtr GetItem(const _variant_t& index) const;

private:
    std::vector<_ColumnPtr> m_columns;
};

class Table {
public:
    Table(_ConnectionPtr connection, CString name, CString type)
        : m_connection(std::move(connection)), m_name(std::move(name)), m_type(std::move(type))
    {
    }
    _bstr_t GetName() const { return m_name; }
    _bstr_t GetType() const { return m_type; }  // "TABLE" or "SYSTEM TABLE"
    ColumnsPtr GetColumns() const;

private:
    _ConnectionPtr m_connection;
    CString m_name;
    CString m_type;
};

class Tables {
public:
    explicit Tables(std::vector<_TablePtr> tables) : m_tables(std::move(tables)) {}
    long GetCount() const { return static_cast<long>(m_tables.size()); }
    _TablePtr GetItem(const _variant_t& index) const;

private:
    std::vector<_TablePtr> m_tables;
};

class _Catalog {
public:
    // An open connection, or a connection string that the catalogue opens itself.
    void PutActiveConnection(const _ConnectionPtr& connection);
    void PutActiveConnection(const _bstr_t& connectionString);
    // Makes an empty database file at the string's Data Source; refuses an existing file. The new
    // file becomes the active connection.
    _variant_t Create(const _bstr_t& connectionString);
    // The tables in name order; throws _com_error without an active connection.
    TablesPtr GetTables() const;

private:
    _ConnectionPtr m_connection;
};

}  // namespace ADOX
