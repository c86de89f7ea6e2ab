#pragma once
// What the database layer takes from the main frame: the shared connection to the active database
// (CMainFrame::GetDatabase, CMainFrame::CloseDatabase), the active database's path and its change, and
// the date format and custom field names of the global options (CFitTestOptions); the grid shows
// and reads dates through it too. The main INI file
// comes from CAppHost. The main frame registers itself as the host when it is built; asking before is
// a wiring fault (core/MissingHost.h).
#include "platform/base/String.h"
#include "platform/base/Time.h"

class CDatabase;

class CDatabaseHost {
public:
    virtual ~CDatabaseHost() = default;

    // The shared connection, open; null when there is none.
    virtual CDatabase* GetDatabase() = 0;
    // 1 when the shared connection is closed (or was not open), 0 after a failure.
    virtual int CloseDatabase() = 0;
    // The active database's file; empty when none is active.
    virtual CString GetActiveDbPath() = 0;
    // Makes the file the active database (its messages shown); 0 when it could not be.
    virtual int SetActiveDatabase(CString path) = 0;
    // A date in the display format of the global options.
    virtual CString FormatDate(const CTime& time) = 0;
    // That format as a pattern: "mm/dd/yyyy", "dd/mm/yyyy" or "yyyy-mm-dd".
    virtual CString GetDateFormatText() = 0;
    // A calendar date (year, month 1-12, day of month) in the same format: the text FormatDate gives
    // for a time on that day. A list of stored dates is written from their own fields this way.
    virtual CString FormatCalendarDate(int year, int month, int day) = 0;
    // A date column's value as a file stores it, as the lists show it: in the display format, written
    // from the calendar day the text holds; a text that is no date as it stands, and none (NULL) empty.
    CString FormatStoredDate(const CString& stored);
    // A date read into a record, as the lists, forms and printouts show it: in the display format; the
    // null time, which a record holds for no date or for a text that is no date, as the column's stored
    // text (empty for none), never as a made-up day.
    CString FormatReadDate(const CTime& time, const CString& stored);
    // The current label of custom field 1 to 4.
    virtual CString GetCustomName(int number) = 0;

    // The registered host; see ReportMissingHost for none.
    static CDatabaseHost& Get();
    static void Set(CDatabaseHost* host);
    // The registered host, null when none is, without the report of a missing one.
    static CDatabaseHost* Registered();
};
