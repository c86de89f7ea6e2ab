#pragma once
// An error of the DAO-shaped calls, with the engine's description.
#include "platform/base/Exception.h"
#include "platform/base/String.h"

struct CDaoErrorInfo {
    long m_lErrorCode = 0;
    CString m_strSource;
    CString m_strDescription;
};

// Thrown by pointer, as the framework throws it; the catcher calls Delete.
class CDaoException : public CException {
public:
    explicit CDaoException(const CString& description, long errorCode = 3000);
    CDaoException(const CDaoException&) = delete;
    CDaoException& operator=(const CDaoException&) = delete;

    CDaoErrorInfo m_errorInfo;
    CDaoErrorInfo* m_pErrorInfo = &m_errorInfo;

protected:
    CString Message() const override { return m_errorInfo.m_strDescription; }
};
