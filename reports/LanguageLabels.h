#pragma once
// The 32 texts of the single fit-test report that a language file translates: section [Language],
// key, the translation dialog's edit and caption, the report's default and the dialog's default.
#include "platform/base/WinTypes.h"

struct TY_LANGUAGE_LABEL {
    const char* szKey;
    UINT nEditID;
    const char* szCaption;
    const char* szReportDefault;
    const char* szTableDefault;
};

inline constexpr char LANGUAGE_SECTION[] = "Language";

// The labels in reading and writing order.
enum ELanguageLabel {
    LBL_FIRSTNAME, LBL_LASTNAME, LBL_IDNUM, LBL_COMPANY, LBL_LOCATION, LBL_NOTE, LBL_REPORTTITLE, LBL_TESTDATE,
    LBL_TESTTIME, LBL_DUEDATE, LBL_SERIALNUM, LBL_N95, LBL_RESPIRATOR, LBL_MANUFACTURER, LBL_MODEL, LBL_MASKSTYLE,
    LBL_MASKSIZE, LBL_APPROVAL, LBL_PROTOCOL, LBL_PASSLEVEL, LBL_EFFICIENCY, LBL_EXERCISE, LBL_DURATION,
    LBL_FITFACTOR, LBL_PASS, LBL_PASSYES, LBL_PASSNO, LBL_EXCLUDE, LBL_SIGNDATE, LBL_SIGNNAME, LBL_OPERATOR,
    LBL_OVERALLFF, NUM_LANGUAGE_LABELS
};

extern const TY_LANGUAGE_LABEL LANGUAGE_LABELS[NUM_LANGUAGE_LABELS];
