#pragma once
// CException: the base of the exceptions the platform throws by pointer, as the framework does
// (throw new CFileException; the catcher calls Delete).
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CException {
public:
    virtual ~CException() = default;
    // Frees an exception thrown by pointer.
    void Delete() { delete this; }
    // Copies the message (cut at maxChars-1) into the buffer; FALSE when there is none.
    virtual BOOL GetErrorMessage(LPTSTR error, UINT maxChars, UINT* helpContext = nullptr) const;

protected:
    // The message; empty when there is none.
    virtual CString Message() const { return CString(); }
};

// Out of memory, as the framework reports it.
class CMemoryException : public CException {
protected:
    CString Message() const override { return "Out of memory."; }
};
