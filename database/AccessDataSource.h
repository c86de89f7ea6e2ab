#pragma once
// Registration of a data source for a database file, as the Access driver's installer takes it.
#include "platform/base/String.h"

// Points the data source at the file: its name, the file, the description, the file type, the file's
// folder and the scan rows, one "KEY=value" item each, NUL-separated, so that a path may hold any
// character but NUL (a ";" in it cuts nothing). FALSE when the installer refused it.
BOOL RegisterAccessDataSource(const CString& dsn, const CString& path, const CString& description = "Ambrix Database");
