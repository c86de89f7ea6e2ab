#pragma once
// The ODBC classes: CDatabase, CRecordset with field exchange, CDBException.
#include "platform/data/DBException.h"
#include "platform/data/DBVariant.h"
#include "platform/data/Database.h"
#include "platform/data/FieldExchange.h"
#include "platform/data/Recordset.h"
#include "platform/data/Sql.h"
