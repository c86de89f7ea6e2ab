#pragma once
// The functions and operators of the Jet dialect, as functions of the storage engine: every
// connection of the engine gets them (jet_concat for &, jet_add for +, Jet's LIKE, IIf, Nz, Format,
// the date functions ...), so that a translated statement gives Jet's result.
#include <string>

struct sqlite3;

void RegisterJetFunctions(sqlite3* db);
// A number as Jet writes it into a text: whole numbers without a fraction, others with up to 15 digits.
std::string TextOfNumber(double value);
