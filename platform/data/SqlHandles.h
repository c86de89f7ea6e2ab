#pragma once
// What the record sets of this layer take from the ODBC-shaped handles directly.
#include <memory>

#include "platform/data/EngineDatabase.h"
#include "platform/data/EngineSnapshot.h"
#include "platform/data/Sql.h"

// The engine of a connected handle; null when it is not connected.
CEngineDatabase* SqlEngineOf(SQLHDBC dbc);
// The rows of an executed statement, moved out of it (an empty snapshot when it gave none).
std::unique_ptr<CEngineSnapshot> SqlTakeSnapshot(SQLHSTMT stmt);
// Records an engine error on a handle, as the calls of the interface do.
SQLRETURN SqlSetError(SQLHANDLE handle, const CEngineError& error);
