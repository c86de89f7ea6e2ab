#pragma once
// Files that one holder at a time writes: the lock is the kernel's, so it goes with its process
// however that process ends.

// Opens the file (flags and mode as open takes them) and locks it: -1 with errno EWOULDBLOCK when
// another holder has it locked. A file that lost its name before the lock was taken (its holder gave
// it another one or removed it) is opened again by the name. With empty set the file is emptied once
// it is locked, never before: a file that another holder writes is not cut.
int OpenLockedFile(const char* path, int flags, int mode, bool empty);
