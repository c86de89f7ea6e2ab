#pragma once
// The one reader of date values as they stand in a database, whoever wrote them.
#include <optional>
#include <string_view>

#include "platform/data/Sql.h"

// The engine's own form "YYYY-MM-DD HH:MM:SS", an ISO date alone ("YYYY-MM-DD") or an ISO date and
// time with "T" ("YYYY-MM-DDTHH:MM[:SS]"). Anything else, an impossible date such as 2026-02-30
// included, is no date: callers show such a value as its text and never make a date of it.
std::optional<TIMESTAMP_STRUCT> ReadDbDate(std::string_view text);
