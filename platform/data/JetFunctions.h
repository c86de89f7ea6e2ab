#pragma once
// The functions and operators of the Jet dialect, as functions of the storage engine: every
// connection of the engine gets them (jet_concat for &, jet_add for +, Jet's LIKE, IIf, Nz, Format,
// the date functions ...), so that a translated statement gives Jet's result.
#include <string>

struct sqlite3;

void RegisterJetFunctions(sqlite3* db);
// The collation of a comparison with a text that is not ASCII: every letter without regard to case,
// as the stored file format's engine compares (the columns' NOCASE folds ASCII letters only).
constexpr char kJetNoCase[] = "jet_nocase";
// A number as Jet writes it into a text: whole numbers without a fraction, others with up to 15 digits.
std::string TextOfNumber(double value);
