/*
 * Formats and parses numbers with one cached C locale, so a decimal point stays a point for every
 * user. Formatting switches the calling thread to that locale and back; parsing hands it straight
 * to strtod_l.
 */
#include "platform/base/CLocale.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace tav {
namespace {
locale_t CLocaleHandle()
{
    static locale_t handle = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return handle;
}

class ScopedCLocale {
public:
    // uselocale affects the calling thread alone, and the destructor restores the earlier locale
    // on each return path.
    ScopedCLocale() : m_old(uselocale(CLocaleHandle())) {}
    ~ScopedCLocale() { uselocale(m_old); }
    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;

private:
    locale_t m_old;
};
}  // namespace

std::string FormatV(const char* format, va_list args)
{
    ScopedCLocale cLocale;
    va_list copy;
    // The first pass uses up a copy, since args is read again when the text needs 256 characters
    // or more.
    va_copy(copy, args);
    char small[256];
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0)
        return std::string();
    if (static_cast<size_t>(n) < sizeof small)
        return std::string(small, static_cast<size_t>(n));
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(n));
    return out;
}

double StrToD(const char* text, char** end)
{
    return strtod_l(text, end, CLocaleHandle());
}

size_t ReadPlainDecimal(const char* text, double* value)
{
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    const char* start = p;
    size_t digits = 0;
    for (; digit(*p); ++p)
        ++digits;
    if (*p == '.')
        for (++p; digit(*p); ++p)
            ++digits;
    if (digits == 0)
        return 0;
    if (*p == 'e' || *p == 'E') {
        const char* exponent = p + 1;
        if (*exponent == '+' || *exponent == '-')
            ++exponent;
        // An e without digits stays unread: "5em" gives 5 and answers 1.
        if (digit(*exponent)) {
            p = exponent;
            while (digit(*p))
                ++p;
        }
    }
    // Only the checked characters reach strtod, so "0x10" reads as 0 and answers 1.
    const std::string number(start, p);
    const double parsed = StrToD(number.c_str());
    if (!std::isfinite(parsed))
        return 0;
    *value = parsed;
    return static_cast<size_t>(p - text);
}

void UseCNumericLocale()
{
    std::setlocale(LC_NUMERIC, "C");
}
}  // namespace tav
