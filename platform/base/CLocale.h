#pragma once
// Numbers are formatted and parsed in the C locale whatever the user's locale is.
#include <cstdarg>
#include <cstddef>
#include <string>

namespace tav {
// vsnprintf in the C locale, into a std::string.
std::string FormatV(const char* format, va_list args);
// strtod in the C locale; end receives the first unread character like strtod.
double StrToD(const char* text, char** end = nullptr);
// A plain decimal number at the start of the text, after blanks: digits with an optional point and
// exponent, no sign, no "inf", "nan" or hexadecimal. Answers the characters read (blanks included)
// and sets value, or answers 0 and leaves value alone when the text does not start so or the number
// is too large for a double.
size_t ReadPlainDecimal(const char* text, double* value);
// Sets the process' LC_NUMERIC to "C" (after a toolkit has set it from the environment).
void UseCNumericLocale();
}  // namespace tav
