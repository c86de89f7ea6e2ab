/*
 * Fills the error record that both Message and m_pErrorInfo read from.
 */
#include "platform/data/DaoException.h"

CDaoException::CDaoException(const CString& description, long errorCode)
{
    m_errorInfo.m_lErrorCode = errorCode;
    m_errorInfo.m_strSource = "DAO.Database";
    m_errorInfo.m_strDescription = description;
}

