#pragma once
// An error of the DAO-shaped calls, with the engine's description.
#include <exception>

#include "platform/base/String.h"

struct CDaoErrorInfo {
    long m_lErrorCode = 0;
    CString m_strSource;
    CString m_strDescription;
};

class CDaoException : public std::exception {
public:
    explicit CDaoException(const CString& description, long errorCode = 3000);
    BOOL GetErrorMessage(LPTSTR buffer, UINT maxLength, UINT* helpContext = nullptr) const;
    const char* what() const noexcept override { return m_errorInfo.m_strDescription.c_str(); }

    CDaoErrorInfo m_errorInfo;
    const CDaoErrorInfo* m_pErrorInfo = &m_errorInfo;

    CDaoException(const CDaoException& other) : std::exception(other), m_errorInfo(other.m_errorInfo) {}
    CDaoException& operator=(const CDaoException& other)
    {
        m_errorInfo = other.m_errorInfo;
        return *this;
    }
};
