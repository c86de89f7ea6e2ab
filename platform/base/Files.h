#pragma once
// File operations, the program's own path and the current directory, with the Windows results.
// A failing call leaves its reason for GetLastError.
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

// Copies the file with its modification time; the copy appears whole or not at all. With
// failIfExists set an existing destination is left alone and the call fails.
BOOL CopyFile(LPCTSTR existingFile, LPCTSTR newFile, BOOL failIfExists);
// CopyFile over an existing destination, for a file that is replaced whole, never written in place:
// a regular file is given the new name as well, in one step (an existing newFile is whole until
// then) and without a byte written, where the file system allows it (one file system with links);
// otherwise it is copied.
BOOL LinkOrCopyFile(LPCTSTR existingFile, LPCTSTR newFile);
BOOL DeleteFile(LPCTSTR fileName);
// Moves a file or folder; fails when the destination exists. Works across file systems for files.
BOOL MoveFile(LPCTSTR existingFile, LPCTSTR newFile);
enum : DWORD { MOVEFILE_REPLACE_EXISTING = 0x1 };
// MoveFile; with MOVEFILE_REPLACE_EXISTING a file in the same folder takes an existing destination's
// place in one step (the old file is whole until the new one is in place, the move on the disk when
// the call returns).
BOOL MoveFileEx(LPCTSTR existingFile, LPCTSTR newFile, DWORD flags);
// Non-zero when a file or folder of that name exists.
BOOL PathFileExists(LPCTSTR path);
// The file's identity (device, number), size and times of its last change, as text; empty when the
// file is missing. A later stamp equal to a SettledFileStamp or a MarkedFileStamp means the file was
// not written in between.
CString FileStamp(LPCTSTR path);
// FileStamp; empty when the file changed less than a second ago: a change within the same tick of
// the file system's clock leaves the times as they were.
CString SettledFileStamp(LPCTSTR path);
// For a file this process has written whole: sets its modification time a second back, earlier than
// the file system's clock gives any later write, so that a write by anyone after it changes the
// file's stamp however soon it comes. Returns the file's stamp then (the mark); empty when the time
// cannot be set or kept exactly.
CString MarkWrittenFile(LPCTSTR path);
// The file's stamp while it is the marked file unwritten since the mark (renamed or not); else empty.
CString MarkedFileStamp(LPCTSTR path, const CString& mark);
// Non-zero when both paths name one file: the same file when both exist (also through links and
// relative paths), else the same path once the folders on the way are resolved.
BOOL IsSameFile(LPCTSTR first, LPCTSTR second);
// The executable's full path. Returns its length; when the buffer is too small the path is cut at
// size-1 and size is returned.
DWORD GetModuleFileName(HMODULE module, LPTSTR fileName, DWORD size);
// Tests: the path GetModuleFileName gives in place of the executable's, so that a program run in the
// test's process keeps its files in a scratch folder (empty: the executable's again).
void SetModuleFileNameForTests(const CString& path);
// Returns the length of the path; when the buffer is too small, the size needed including the NUL.
DWORD GetCurrentDirectory(DWORD size, LPTSTR buffer);
BOOL SetCurrentDirectory(LPCTSTR path);

// The folder of the path's last part, without a trailing "/": "/" for a name in the root folder and
// "." for a bare name.
CString FolderOf(const CString& path);
