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
