#pragma once
// The ADO face of the engine: Connection, Recordset, Fields and Errors, reached through smart
// pointers (_ConnectionPtr, _RecordsetPtr, ...) with the accessor names of the ADO type library
// (GetState, PutValue, GetadoEOF, ...). Every failing call throws _com_error with the provider's
// description; the connection's Errors collection holds the same description.
//
// A keyset record set of a single-table SELECT keeps the identities of its rows and reads each page
// again by them: an edit or a delete touches exactly the row at hand, another connection's changes
// show at the next read, and a row deleted meanwhile reads as deleted. Any other SELECT (joins,
// grouping, expressions) opens read-only and says so through Supports and the fields' attributes.
#include <memory>
#include <vector>

#include "platform/base/String.h"
#include "platform/data/ComError.h"
#include "platform/data/Variant.h"

enum CursorTypeEnum { adOpenUnspecified = -1, adOpenForwardOnly = 0, adOpenKeyset = 1, adOpenDynamic = 2, adOpenStatic = 3 };
enum ConnectModeEnum { adModeUnknown = 0, adModeRead = 1, adModeWrite = 2, adModeReadWrite = 3 };
enum LockTypeEnum { adLockUnspecified = -1, adLockReadOnly = 1, adLockPessimistic = 2, adLockOptimistic = 3, adLockBatchOptimistic = 4 };
enum CommandTypeEnum {
    adCmdUnspecified = -1,
    adCmdText = 1,
    adCmdTable = 2,
    adCmdStoredProc = 4,
    adCmdUnknown = 8,
    adCmdTableDirect = 512,
};
enum ExecuteOptionEnum { adOptionUnspecified = -1, adExecuteNoRecords = 0x80 };
enum ConnectOptionEnum { adConnectUnspecified = -1, adAsyncConnect = 16 };
enum ObjectStateEnum { adStateClosed = 0, adStateOpen = 1 };
enum EditModeEnum { adEditNone = 0, adEditInProgress = 1, adEditAdd = 2, adEditDelete = 4 };
enum AffectEnum { adAffectCurrent = 1, adAffectGroup = 2, adAffectAll = 3 };
enum BookmarkEnum { adBookmarkCurrent = 0, adBookmarkFirst = 1, adBookmarkLast = 2 };
enum GetRowsOptionEnum { adGetRowsRest = -1 };
enum SchemaEnum { adSchemaColumns = 4, adSchemaTables = 20 };
enum CursorOptionEnum {
    adHoldRecords = 0x100,
    adMovePrevious = 0x200,
    adAddNew = 0x1000400,
    adDelete = 0x1000800,
    adUpdate = 0x1008000,
    adBookmark = 0x2000,
    adApproxPosition = 0x4000,
    adUpdateBatch = 0x10000,
    adResync = 0x20000,
    adNotify = 0x40000,
    adFind = 0x80000,
    adSeek = 0x400000,
    adIndex = 0x800000,
};
enum FieldAttributeEnum {
    adFldUnspecified = -1,
    adFldMayDefer = 0x2,
    adFldUpdatable = 0x4,
    adFldUnknownUpdatable = 0x8,
    adFldFixed = 0x10,
    adFldIsNullable = 0x20,
    adFldMayBeNull = 0x40,
    adFldLong = 0x80,
    adFldRowID = 0x100,
    adFldRowVersion = 0x200,
    adFldKeyColumn = 0x8000,
};
enum DataTypeEnum {
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBSTR = 8,
    adError = 10,
    adBoolean = 11,
    adVariant = 12,
    adDecimal = 14,
    adTinyInt = 16,
    adUnsignedTinyInt = 17,
    adUnsignedSmallInt = 18,
    adUnsignedInt = 19,
    adBigInt = 20,
    adUnsignedBigInt = 21,
    adGUID = 72,
    adBinary = 128,
    adChar = 129,
    adWChar = 130,
    adNumeric = 131,
    adDBDate = 133,
    adDBTime = 134,
    adDBTimeStamp = 135,
    adVarChar = 200,
    adLongVarChar = 201,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adVarBinary = 204,
    adLongVarBinary = 205,
};

// A reference-counted pointer to an ADO object, as the type library's smart pointers are: null until
// CreateInstance or assignment; Release drops this reference.
template <typename T>
class _com_ptr_t {
public:
    _com_ptr_t() = default;
    _com_ptr_t(std::nullptr_t) {}
    explicit _com_ptr_t(std::shared_ptr<T> object) : m_object(std::move(object)) {}

    // Makes a new object (the class name, such as "ADODB.Connection", is accepted and not needed).
    HRESULT CreateInstance(const char* = nullptr)
    {
        m_object = std::make_shared<T>();
        return S_OK;
    }
    void Release() { m_object.reset(); }
    T* operator->() const
    {
        if (!m_object) throw _com_error("Object variable not set.", E_FAIL);
        return m_object.get();
    }
    T* GetInterfacePtr() const { return m_object.get(); }
    explicit operator bool() const { return m_object != nullptr; }
    bool operator==(std::nullptr_t) const { return m_object == nullptr; }
    bool operator!=(std::nullptr_t) const { return m_object != nullptr; }
    const std::shared_ptr<T>& Shared() const { return m_object; }

private:
    std::shared_ptr<T> m_object;
};

class Error;
class Errors;
class Field;
class Fields;
class _Recordset;
class _Connection;
using ErrorPtr = _com_ptr_t<Error>;
using ErrorsPtr = _com_ptr_t<Errors>;
using FieldPtr = _com_ptr_t<Field>;
using FieldsPtr = _com_ptr_t<Fields>;
using _RecordsetPtr = _com_ptr_t<_Recordset>;
using _ConnectionPtr = _com_ptr_t<_Connection>;

class CAdoSession;    // an open connection's engine
class CAdoRowSource;  // the rows behind a record set

// One error the provider reported.
class Error {
public:
    Error() = default;
    Error(CString description, CString sqlState) : m_description(std::move(description)), m_sqlState(std::move(sqlState)) {}
    _bstr_t GetDescription() const { return m_description; }
    _bstr_t GetSQLState() const { return m_sqlState; }
    _bstr_t GetSource() const { return "Microsoft JET Database Engine"; }
    long GetNumber() const { return E_FAIL; }
    long GetNativeError() const { return -1; }

private:
    CString m_description;
    CString m_sqlState;
};

// The errors of the connection's last failing call.
class Errors {
public:
    long GetCount() const { return static_cast<long>(m_errors.size()); }
    ErrorPtr GetItem(const _variant_t& index) const;
    void Clear() { m_errors.clear(); }
    void Add(ErrorPtr error) { m_errors.push_back(std::move(error)); }

private:
    std::vector<ErrorPtr> m_errors;
};

class _Connection {
public:
    _Connection();
    ~_Connection();
    _Connection(const _Connection&) = delete;
    _Connection& operator=(const _Connection&) = delete;

    // "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=...", "Driver={Microsoft Access Driver (*.mdb)};
    // Dbq=...;", a DSN, or the dBase driver with DefaultDir. Never creates a file.
    HRESULT Open(const _bstr_t& connectionString, const _bstr_t& userID = "", const _bstr_t& password = "",
                 long options = adConnectUnspecified);
    HRESULT Close();
    long GetState() const;
    // adModeRead for a file that cannot be written (write-protected), else adModeReadWrite.
    long GetMode() const;
    _bstr_t GetConnectionString() const { return m_connectionString; }

    // Runs one statement; *recordsAffected gets the rows it changed (0 for DDL). A statement that
    // returns rows gives them as a static read-only record set, unless adExecuteNoRecords is set.
    _RecordsetPtr Execute(const _bstr_t& commandText, VARIANT* recordsAffected = nullptr, long options = adCmdText);
    long BeginTrans();
    HRESULT CommitTrans();
    HRESULT RollbackTrans();

    // adSchemaTables: TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE ("TABLE", "SYSTEM TABLE"),
    // one record per table in name order. adSchemaColumns: TABLE_NAME, COLUMN_NAME, ORDINAL_POSITION,
    // DATA_TYPE, CHARACTER_MAXIMUM_LENGTH.
    _RecordsetPtr OpenSchema(SchemaEnum schema, const _variant_t& restrictions = vtMissing,
                             const _variant_t& schemaID = vtMissing);
    ErrorsPtr GetErrors() const { return m_errors; }

    // The open engine; throws _com_error when the connection is closed.
    const std::shared_ptr<CAdoSession>& Session() const;
    // Keeps a failure's description in Errors (a new failing call replaces it).
    void NoteError(const _com_error& error) const;

private:

    std::shared_ptr<CAdoSession> m_session;
    ErrorsPtr m_errors;
    CString m_connectionString;
};

class Field {
public:
    Field(std::shared_ptr<CAdoRowSource> source, long index) : m_source(std::move(source)), m_index(index) {}
    _bstr_t GetName() const;
    DataTypeEnum GetType() const;
    long GetDefinedSize() const;
    long GetActualSize() const;
    long GetAttributes() const;
    // The value in the current record (or the one being edited).
    _variant_t GetValue() const;
    // Puts a value into the current record's edit buffer; Update writes it.
    void PutValue(const _variant_t& value);

private:
    std::shared_ptr<CAdoRowSource> m_source;
    long m_index;
};

class Fields {
public:
    explicit Fields(std::shared_ptr<CAdoRowSource> source) : m_source(std::move(source)) {}
    long GetCount() const;
    // By position (a number) or by name (a text, in any letter case).
    FieldPtr GetItem(const _variant_t& index) const;

private:
    std::shared_ptr<CAdoRowSource> m_source;
};

class _Recordset {
public:
    _Recordset();
    ~_Recordset();
    _Recordset(const _Recordset&) = delete;
    _Recordset& operator=(const _Recordset&) = delete;

    // Opens a statement (a SELECT or a table name) over an open connection. Keyset with an optimistic
    // lock opens by row identity where the statement is a single table; any other SELECT, the
    // read-only lock, or a file that cannot be written gives a read-only set.
    HRESULT Open(const _variant_t& source, const _ConnectionPtr& activeConnection,
                 CursorTypeEnum cursorType = adOpenUnspecified, LockTypeEnum lockType = adLockUnspecified,
                 long options = adCmdUnknown);
    HRESULT Close();
    long GetState() const;
    // The exact number of records.
    long GetRecordCount() const;
    FieldsPtr GetFields() const;
    _variant_t GetCollect(const _variant_t& index) const;
    void PutCollect(const _variant_t& index, const _variant_t& value);

    VARIANT_BOOL GetadoEOF() const;
    VARIANT_BOOL GetBOF() const;
    HRESULT MoveFirst();
    HRESULT MoveLast();
    HRESULT MoveNext();
    HRESULT MovePrevious();
    // Moves by numRecords from the current record, or from the record of a bookmark (or
    // adBookmarkFirst/adBookmarkLast); past either end gives EOF or BOF.
    HRESULT Move(long numRecords, const _variant_t& start = vtMissing);
    // The current record's bookmark (VT_R8), valid for the life of the set; putting one goes there.
    _variant_t GetBookmark() const;
    void PutBookmark(const _variant_t& bookmark);
    // Up to rows records (adGetRowsRest: all) from the current record (or a bookmark), as an array
    // (fields x rows); the current record becomes the one after the last read.
    _variant_t GetRows(long rows = adGetRowsRest, const _variant_t& start = vtMissing,
                       const _variant_t& fields = vtMissing);

    HRESULT AddNew(const _variant_t& fieldList = vtMissing, const _variant_t& values = vtMissing);
    HRESULT Update(const _variant_t& fields = vtMissing, const _variant_t& values = vtMissing);
    HRESULT CancelUpdate();
    HRESULT Delete(AffectEnum affectRecords = adAffectCurrent);
    EditModeEnum GetEditMode() const;
    VARIANT_BOOL Supports(CursorOptionEnum cursorOptions) const;
    // Reads the current record again from the file.
    HRESULT Resync(AffectEnum affectRecords = adAffectAll, long resyncValues = 2);
    HRESULT Requery(long options = adOptionUnspecified);
    CursorTypeEnum GetCursorType() const;
    LockTypeEnum GetLockType() const;
    _bstr_t GetSource() const { return m_source; }

    // The rows behind this set (for Fields); throws _com_error when the set is closed.
    const std::shared_ptr<CAdoRowSource>& Rows() const;
    // A set of rows already read, opened read-only (Execute, OpenSchema).
    void OpenStatic(std::shared_ptr<CAdoRowSource> rows);

private:
    std::shared_ptr<CAdoRowSource> m_rows;
    _ConnectionPtr m_connection;
    _bstr_t m_source;
};
