#pragma once
// Numbers are formatted and parsed in the C locale whatever the user's locale is.
#include <cstdarg>
#include <string>

namespace tav {
// vsnprintf in the C locale, into a std::string.
std::string FormatV(const char* format, va_list args);
// strtod in the C locale; end receives the first unread character like strtod.
double StrToD(const char* text, char** end = nullptr);
// Sets the process' LC_NUMERIC to "C" (after a toolkit has set it from the environment).
void UseCNumericLocale();
}  // namespace tav
