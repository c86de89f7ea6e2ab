#pragma once
// TY_PERSON: one person in memory, the 14 columns of a People row.
#include "platform/base/String.h"

struct TY_PERSON {
    CString FIRSTNAME;
    CString LASTNAME;
    CString IDNUMBER;
    CString COMPANY;
    CString LOCATION;
    CString PEOPNOTE;
    CString CUSTOM1LABEL;
    CString CUSTOM1DATA;
    CString CUSTOM2LABEL;
    CString CUSTOM2DATA;
    CString CUSTOM3LABEL;
    CString CUSTOM3DATA;
    CString CUSTOM4LABEL;
    CString CUSTOM4DATA;
};

// The person's 14 texts beside the person members of a People or Fittest record set, in column order.
template <class TSet, class F>
void ForEachPersonColumn(TY_PERSON& p, TSet& s, F f)
{
    f(p.FIRSTNAME, s.m_FIRSTNAME);
    f(p.LASTNAME, s.m_LASTNAME);
    f(p.IDNUMBER, s.m_IDNUMBER);
    f(p.COMPANY, s.m_COMPANY);
    f(p.LOCATION, s.m_LOCATION);
    f(p.PEOPNOTE, s.m_PEOPNOTE);
    f(p.CUSTOM1LABEL, s.m_CUSTOM1LABEL);
    f(p.CUSTOM1DATA, s.m_CUSTOM1DATA);
    f(p.CUSTOM2LABEL, s.m_CUSTOM2LABEL);
    f(p.CUSTOM2DATA, s.m_CUSTOM2DATA);
    f(p.CUSTOM3LABEL, s.m_CUSTOM3LABEL);
    f(p.CUSTOM3DATA, s.m_CUSTOM3DATA);
    f(p.CUSTOM4LABEL, s.m_CUSTOM4LABEL);
    f(p.CUSTOM4DATA, s.m_CUSTOM4DATA);
}
