#pragma once
// TY_FITTEST: one fit test in memory with its exercise slots and the tested person; TY_PASTDUE_ENTRY:
// one entry of the past-due list.
#include <cstdint>

#include "database/PersonRecord.h"
#include "platform/base/Time.h"
#include "platform/base/WinTypes.h"

struct TY_EXERCISE {
    CString EXERCISE;
    int MASKSAMP = 0;
    BOOL EXCLUDE = FALSE;
    float FITFACT = 0.0f;  // -1.0 marks an excluded exercise during a test
    BOOL PASS = FALSE;
};

// Slots 0 to 11 hold exercises 1 to 12; slot 12 is never stored, read, copied or cleared.
constexpr int STORED_EXERCISES = 12;

struct TY_FITTEST {
    CTime TESTDATE;
    CString TESTTIME;
    CTime DUEDATE;
    CString OPERATOR;
    CString MANUFACTUR;
    CString MODEL;
    CString MASKSTYLE;
    CString MASKSIZE;
    CString APPROVAL;
    int FFPASSLEV = 0;
    CString DESCRIPT;
    CString PROTOCOL;
    int AMBPURGE = 0;
    int AMBSAMPLE = 0;
    int MASKPURGE = 0;
    TY_EXERCISE Exercise[13];
    std::uint8_t PERIOD = 0;
    int AVGAMBIENT = 0;
    int OVERALLFF = 0;
    BOOL OVERALLPAS = FALSE;
    CString SERIALNO;
    BOOL CLASS = FALSE;
    BOOL VANTOR = FALSE;
    TY_PERSON Person;
    // The stored row this test was added as or loaded from (no column of its own); 0: none. Its row is
    // rewritten, deleted and printed by it, never found again by the key, which two tests may share.
    long long nRowIdentity = 0;
};

struct TY_PASTDUE_ENTRY {
    CTime TESTDATE;
    CString TESTTIME;
    CString DUEDATE;
    CString DESCRIPT;
    BOOL bPassed = FALSE;
    CString FIRSTNAME;
    CString LASTNAME;
    CString IDNUMBER;
    CString COMPANY;
    CString LOCATION;
};

// Copies every field of source into *pTarget except exercise slot 12. The source is a reference and
// the target a pointer, so that the two cannot be given the wrong way round.
void CopyFitTestEntry(TY_FITTEST* pTarget, const TY_FITTEST& source);
