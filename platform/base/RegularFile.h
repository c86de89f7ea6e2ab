#pragma once
// Files that are to hold data: a regular file, or a link to one. A pipe, a device or a socket in
// its place would make a plain open wait for a writer or a read never end; such a file, and a
// folder, is refused at once.
#include <sys/types.h>

#include <cerrno>
#include <string>

// The reason left in errno for a file that is neither a regular file nor a folder: a code that no
// file call gives.
constexpr int ERROR_NOT_REGULAR_FILE = ENOSTR;
inline constexpr char kNotRegularFile[] = "not a regular file (a pipe, a device or a socket)";

// Opens the file as open does (flags and mode as open takes them) without waiting on it: -1 with
// errno EISDIR for a folder and ERROR_NOT_REGULAR_FILE for any other file that is not a regular one.
int OpenRegularFile(const char* path, int flags, mode_t mode = 0);
// Why a file could not be opened or read, for a message that names the file: "it is a folder",
// "it is not a regular file ..." or the system's text for the reason.
std::string FileFailureText(int error);
