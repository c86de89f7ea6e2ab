#pragma once
// Column names of the People, Respirat and Fittest tables.

inline constexpr const char* COLUMN_NAMES[25] = {
    "FIRSTNAME", "TESTDATE",  "LASTNAME",  "DUEDATE",    "COMPANY",   "LOCATION", "CUSTOM1",
    "CUSTOM2",   "CUSTOM3",   "CUSTOM4",   "MANUFACTUR", "MODEL",     "MASKSTYLE", "IDNUMBER",
    "MASKSIZE",  "APPROVAL",  "FFPASSLEV", "DESCRIPT",   "PROTOCOL",  "PERIOD",   "OVERALLFF",
    "OVERALLPAS", "SERIALNO", "CLASS",     "VANTOR",
};
