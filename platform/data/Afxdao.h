#pragma once
// The DAO classes: CDaoDatabase, CDaoWorkspace, CDaoException.
#include "platform/data/DaoDatabase.h"
#include "platform/data/DaoException.h"
#include "platform/data/DaoWorkspace.h"
