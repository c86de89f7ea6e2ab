#include "platform/data/DaoException.h"

#include <cstring>

CDaoException::CDaoException(const CString& description, long errorCode)
{
    m_errorInfo.m_lErrorCode = errorCode;
    m_errorInfo.m_strSource = "DAO.Database";
    m_errorInfo.m_strDescription = description;
}

BOOL CDaoException::GetErrorMessage(LPTSTR buffer, UINT maxLength, UINT* helpContext) const
{
    if (helpContext) *helpContext = 0;
    if (!buffer || maxLength == 0) return FALSE;
    const CString& text = m_errorInfo.m_strDescription;
    size_t n = std::min<size_t>(maxLength - 1, static_cast<size_t>(text.GetLength()));
    std::memcpy(buffer, text.c_str(), n);
    buffer[n] = '\0';
    return TRUE;
}
