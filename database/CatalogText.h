#pragma once
// Arguments of the catalogue functions: a null text stays null (all), others are null-terminated.
#include "platform/data/Sql.h"

inline SQLCHAR* CatalogText(LPCSTR text) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text)); }
inline SQLSMALLINT CatalogLength(LPCSTR text) { return text ? SQL_NTS : 0; }
