#pragma once
// The whole content of one open file copied into another, as fast as the file system allows.

// Copies from the source's start to its end into the destination from its start (neither's file
// offset is used or moved): by the kernel (copy_file_range, a clone where the file system has one)
// in steps of a mebibyte, each a write of the fault points; where the kernel refuses (files on two
// file systems, a file system without it) or stops before the end, the rest by reads and writes.
// false, with errno, when a read or write failed.
bool CopyFileContent(int from, int to);
