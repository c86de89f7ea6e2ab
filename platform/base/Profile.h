#pragma once
// The private-profile (INI file) functions with the Windows semantics.
//
// Section and key names match ignoring case and surrounding blanks; a value ends at its first NUL and
// loses its surrounding blanks and one pair of surrounding quotes. Reads are cut at the buffer size
// (single values at size-1, NUL-separated lists at size-2 followed by two NULs), never inside a
// character. NULs elsewhere in a file are kept as they stand. A file that
// starts with a UTF-16 byte-order mark is read and written in UTF-16. A file is created by its first write;
// a NULL value deletes a key and a NULL key deletes a section. Lines are written as "key=value" CRLF.
// Several processes may write one file at once: every write takes an exclusive lock, takes the file
// as it stands (read again when it changed since this process last saw it), changes it and atomically
// replaces it before it returns, so no writer loses another's key. A write that would change nothing
// leaves the file as it is.
#include <functional>
#include <string>

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

// A file that cannot be settings (a folder, a file that cannot be read, UTF-16 without its byte-order
// mark) is read as empty and never written, so that it stays as it is; a file whose
// change cannot be written (read-only, a folder without rights, a full disk) keeps what it held. The
// handler hears of each kind once per file and process, with the reason.
enum class ProfileTrouble { Unusable, NotWritten };
void SetProfileTroubleHandler(
    std::function<void(const std::string& path, const std::string& why, ProfileTrouble trouble)> handler);

// The value to write so that a read gives back the text as it is: a text that a read would change
// (blanks around it, one pair of quotes around it) goes between double quotes, which the read takes
// off again; any other text stays as it is, so files that older writers left read as they did.
CString ProfileValueReadingBack(const CString& text);

DWORD GetPrivateProfileString(LPCTSTR app, LPCTSTR key, LPCTSTR def, LPTSTR buf, DWORD size, LPCTSTR file);
// A single value as read into a buffer of `size` characters (at most size-1), counted as Windows
// counts them, whatever their length in UTF-8; returns the bytes read.
DWORD GetPrivateProfileString(LPCTSTR app, LPCTSTR key, LPCTSTR def, CString& value, DWORD size, LPCTSTR file);
UINT GetPrivateProfileInt(LPCTSTR app, LPCTSTR key, int def, LPCTSTR file);
BOOL WritePrivateProfileString(LPCTSTR app, LPCTSTR key, LPCTSTR value, LPCTSTR file);
DWORD GetPrivateProfileSectionNames(LPTSTR buf, DWORD size, LPCTSTR file);
DWORD GetPrivateProfileSection(LPCTSTR app, LPTSTR buf, DWORD size, LPCTSTR file);
