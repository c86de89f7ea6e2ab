/*
 * Declares a file object that owns one POSIX descriptor, the exception its calls throw and the
 * record GetStatus fills. An object is open while its descriptor is zero or more; Open or the
 * opening constructor sets it, and Close, Abort or the destructor gives it back. Exceptions are
 * thrown as pointers made with new, so a catch clause has to name CFileException*.
 */
#pragma once
// CFile and CFileException: binary file access with the framework's open flags and error causes.
#include <cstdint>

#include "platform/base/Exception.h"
#include "platform/base/Time.h"

class CFileException : public CException {
public:
    enum {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    explicit CFileException(int cause = none, long osError = -1, const CString& fileName = CString())
        : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}

    // The cause that matches an errno value.
    static int OsErrorToException(long osError);
    // Throws a new CFileException for the errno value.
    [[noreturn]] static void ThrowOsError(long osError, const CString& fileName = CString());

    int m_cause;
    // The errno value; -1 when none was given.
    long m_lOsError;
    CString m_strFileName;

protected:
    CString Message() const override;
};

struct CFileStatus {
    CTime m_ctime;
    CTime m_mtime;
    CTime m_atime;
    std::int64_t m_size = 0;
    BYTE m_attribute = 0;
    // One more than MAX_PATH for the closing NUL; GetStatus cuts longer paths.
    char m_szFullName[MAX_PATH + 1] = {};
};

class CFile {
public:
    // The share values are numbers within 0x70, not single bits: shareDenyRead (0x30) has the bits
    // of shareExclusive and shareDenyWrite together, so mask before comparing. Open takes a lock
    // for just those two.
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile() = default;
    // Opens the file; throws a CFileException* when it cannot.
    CFile(LPCTSTR fileName, UINT openFlags);
    virtual ~CFile();
    // A copy would share the descriptor, and the first of the two destroyed would close it under
    // the other.
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // FALSE when the file cannot be opened; the reason goes into error when given.
    virtual BOOL Open(LPCTSTR fileName, UINT openFlags, CFileException* error = nullptr);
    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    virtual std::int64_t Seek(std::int64_t offset, UINT from);
    // Returns the new position, which is the file's length.
    std::int64_t SeekToEnd() { return Seek(0, end); }
    void SeekToBegin() { Seek(0, begin); }
    virtual std::int64_t GetLength() const;
    virtual std::int64_t GetPosition() const;
    virtual void SetLength(std::int64_t length);
    virtual void Flush();
    virtual void Close();
    // Close for clean-up paths: an error of the closing call is dropped, not thrown.
    void Abort();
    BOOL IsOpen() const { return m_fd >= 0; }
    CString GetFilePath() const { return m_strFileName; }
    CString GetFileName() const;

    static void Remove(LPCTSTR fileName);
    static void Rename(LPCTSTR oldName, LPCTSTR newName);
    static BOOL GetStatus(LPCTSTR fileName, CFileStatus& status);

private:
    [[noreturn]] void ThrowLastError() const;
    int m_fd = -1;
    CString m_strFileName;
};
