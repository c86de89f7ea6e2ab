/*
 * Sets and empties a variant: each setter clears the old value first, keeps its own copy, points
 * the public pointer at it and sets the type tag last.
 */
#include "platform/data/DBVariant.h"

void CDBVariant::Clear()
{
    m_dwType = DBVT_NULL;
    m_string.reset();
    m_date.reset();
    m_pstring = nullptr;
    m_pdate = nullptr;
}

void CDBVariant::SetString(const CString& text)
{
    Clear();
    m_string = std::make_unique<CString>(text);
    m_pstring = m_string.get();
    m_dwType = DBVT_STRING;
}

void CDBVariant::SetDate(const TIMESTAMP_STRUCT& date)
{
    Clear();
    m_date = std::make_unique<TIMESTAMP_STRUCT>(date);
    m_pdate = m_date.get();
    m_dwType = DBVT_DATE;
}
