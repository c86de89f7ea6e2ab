/*
 * Gives an SQLite connection the functions, aggregates and text collation that make its SQL behave
 * like Jet's. RegisterJetFunctions ties the SQL names to callbacks, which test for NULL, convert
 * their arguments through Number, TextOf or DateOf, and set one result. Those converters set the
 * error themselves before they return nullopt, so a callback just returns then. Dates come in as
 * stored texts or day numbers, are worked on as a Stamp or as a count of seconds, and go out as
 * stored text.
 */
#include "platform/data/JetFunctions.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <vector>
#include <string>

#include "platform/data/JetSql.h"

namespace {

const char kMismatch[] = "Data type mismatch in criteria expression.";

using Args = sqlite3_value**;

bool IsNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }
// Goes by the storage type alone: a text such as "12" is not a number here, and Add and Format
// depend on that difference.
bool IsNumber(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_INTEGER || sqlite3_value_type(v) == SQLITE_FLOAT; }
std::string Text(sqlite3_value* v)
{
    // SQLite gives a null pointer for NULL, which becomes an empty text here; callers that treat
    // NULL differently test IsNull first.
    const unsigned char* text = sqlite3_value_text(v);
    return text ? reinterpret_cast<const char*>(text) : "";
}

void ResultText(sqlite3_context* c, const std::string& text)
{
    // SQLITE_TRANSIENT makes SQLite take its own copy, needed because the string usually dies when
    // the callback returns.
    sqlite3_result_text(c, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void ResultNumber(sqlite3_context* c, double value)
{
    // Whole results go out as integers, so 6.0 reads as 6 and not 6.0. The bound keeps the cast
    // inside the 64-bit range, which ends near 9.22e18; infinities and NaN fail the first test and
    // stay doubles.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.2e18)
        sqlite3_result_int64(c, static_cast<sqlite3_int64>(value));
    else
        sqlite3_result_double(c, value);
}

// A text as a number the way Jet reads one in arithmetic; nullopt when it is none.
std::optional<double> NumberOf(const std::string& text)
{
    const char* start = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    // Nothing was read, as with "abc". Blanks after the number are accepted but other characters
    // are not: "12 " gives 12, "12a" gives none.
    if (end == start) return std::nullopt;
    while (*end == ' ') ++end;
    if (*end) return std::nullopt;
    return value;
}

// A number argument; sets Jet's type mismatch and gives nullopt when the value is no number.
std::optional<double> Number(sqlite3_context* c, sqlite3_value* v)
{
    if (IsNumber(v)) return sqlite3_value_double(v);
    auto value = NumberOf(Text(v));
    if (!value) sqlite3_result_error(c, kMismatch, -1);
    return value;
}

// A value as Jet turns it into text: whole numbers without a fraction, others with up to 15 digits.
std::string TextOf(sqlite3_value* v)
{
    if (sqlite3_value_type(v) == SQLITE_FLOAT) {
        char text[64];
        // Fifteen digits hide the noise of binary fractions: the sum of 0.1 and 0.2 becomes "0.3",
        // and 2.0 becomes "2".
        std::snprintf(text, sizeof text, "%.15g", sqlite3_value_double(v));
        return text;
    }
    return Text(v);
}

// UTF-8 characters.
std::vector<std::string> Characters(const std::string& text)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        size_t n = 1;
        // The lead byte tells the length of the sequence. A byte below 0xC0 stands alone, and a
        // sequence cut off by the end of the text yields the bytes that are left.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0xF0) n = 4;
        else if (c >= 0xE0) n = 3;
        else if (c >= 0xC0) n = 2;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// Positions count characters, not bytes. A start past the end gives an empty text and a count that
// is too large stops at the end.
std::string Join(const std::vector<std::string>& chars, size_t from, size_t count)
{
    std::string out;
    for (size_t i = from; i < chars.size() && i < from + count; ++i) out += chars[i];
    return out;
}

std::string Lower(const std::string& text)
{
    CString s(text);
    s.MakeLower();
    return s.str();
}

// ---- dates: stored texts "YYYY-MM-DD HH:MM:SS"

struct Stamp {
    // The defaults are Jet's day 0, 1899-12-30 at midnight, so a Stamp with just its time filled
    // in is a pure time of day.
    int y = 1899, mo = 12, d = 30, h = 0, mi = 0, s = 0;
};

// Days since 1970-01-01, negative before it. Years are counted from March, so the leap day comes
// last and needs no special case; 400 such years always have 146097 days. For 1970-01-01 the year
// becomes 1969, era 4, year 369 of the era and day 306: 584388 + 135080 - 719468 = 0.
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // (153 * month + 2) / 5, with March as month 0, is the number of days before that month: 31
    // for April, 61 for May.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    return era * 146097 + static_cast<long long>(yoe * 365 + yoe / 4 - yoe / 100 + doy) - 719468;
}

// The inverse of Seconds, and what carries over midnight, month ends and leap days in DateAdd.
Stamp FromSeconds(long long total)
{
    // Rounds down for negative totals too, so the rest stays within 0 to 86399. A total of -1
    // gives day -1 and rest 86399, which is 1969-12-31 23:59:59.
    long long days = total >= 0 ? total / 86400 : -((-total + 86399) / 86400);
    long long rest = total - days * 86400;
    Stamp st;
    long long z = days + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out of the day of the era, so that dividing by 365 gives the year 0 to
    // 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    st.d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // Back from months counted from March: 0 to 9 are March to December, 10 and 11 January and
    // February, which belong to the next calendar year in the line below.
    st.mo = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    st.y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (st.mo <= 2));
    st.h = static_cast<int>(rest / 3600);
    st.mi = static_cast<int>(rest / 60 % 60);
    st.s = static_cast<int>(rest % 60);
    return st;
}

// Wall-clock seconds since 1970-01-01 without a time zone, so each day has 86400 of them.
long long Seconds(const Stamp& st)
{
    return DaysFromCivil(st.y, static_cast<unsigned>(st.mo), static_cast<unsigned>(st.d)) * 86400 + st.h * 3600 + st.mi * 60 + st.s;
}

// The fixed width with leading zeros makes stored dates of four-digit years sort as text in the
// order of time.
std::string Stored(const Stamp& st)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", st.y, st.mo, st.d, st.h, st.mi, st.s);
    return text;
}

// A date argument: a stored text, any text the engine reads as a date, or a day number; sets the
// type mismatch when it is none.
std::optional<Stamp> DateOf(sqlite3_context* c, sqlite3_value* v)
{
    if (IsNumber(v)) {
        const double serial = sqlite3_value_double(v);
        // Day number 0 is 1899-12-30 and the fraction is the time of day, rounded to the nearest
        // second: 1.5 is 1899-12-31 12:00:00.
        return FromSeconds(DaysFromCivil(1899, 12, 30) * 86400 + std::llround(serial * 86400));
    }
    const std::string stored = CJetSql::StoredDate(Text(v));
    Stamp st;
    // All six parts have to be read; an empty stored text means that the value is no date.
    if (stored.empty() || std::sscanf(stored.c_str(), "%d-%d-%d %d:%d:%d", &st.y, &st.mo, &st.d, &st.h, &st.mi, &st.s) != 6) {
        sqlite3_result_error(c, kMismatch, -1);
        return std::nullopt;
    }
    return st;
}

Stamp Now()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The tm structure counts years from 1900 and months from 0.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

int Weekday(const Stamp& st)  // 1 Sunday ... 7 Saturday
{
    const long long days = DaysFromCivil(st.y, static_cast<unsigned>(st.mo), static_cast<unsigned>(st.d));
    // The remainder lies between -6 and 6, so adding 11 keeps it positive before the second
    // modulo. Day 0 gives 11 % 7 + 1 = 5, Thursday.
    return static_cast<int>(((days % 7) + 11) % 7) + 1;  // 1970-01-01 was a Thursday
}

int DayOfYear(const Stamp& st)
{
    return static_cast<int>(DaysFromCivil(st.y, static_cast<unsigned>(st.mo), static_cast<unsigned>(st.d)) -
                            DaysFromCivil(st.y, 1, 1)) + 1;
}

// The month must be 1 to 12, as it indexes the table directly.
int DaysInMonth(int y, int m)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}

// The interval texts of DateAdd, DateDiff and DatePart.
enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second, None };
// "m" is the month and "n" the minute. An unknown text gives None, which the callers turn into an
// error.
Interval IntervalOf(const std::string& text)
{
    const std::string t = Lower(text);
    if (t == "yyyy") return Interval::Year;
    if (t == "q") return Interval::Quarter;
    if (t == "m") return Interval::Month;
    if (t == "y") return Interval::DayOfYear;
    if (t == "d") return Interval::Day;
    if (t == "w") return Interval::Weekday;
    if (t == "ww") return Interval::Week;
    if (t == "h") return Interval::Hour;
    if (t == "n") return Interval::Minute;
    if (t == "s") return Interval::Second;
    return Interval::None;
}

// ---- Format

const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// The format of a named date format ("General Date", "Long Time"...); any other format as it is.
std::string ExpandNamedFormat(const Stamp& st, const std::string& format)
{
    const std::string named = Lower(format);
    // The time is left out at midnight, when the value is a plain date.
    if (named == "general date") return st.h || st.mi || st.s ? "m/d/yyyy h:nn:ss AM/PM" : "m/d/yyyy";
    if (named == "long date") return "dddd, mmmm d, yyyy";
    if (named == "medium date") return "dd-mmm-yy";
    if (named == "short date") return "m/d/yyyy";
    if (named == "long time") return "h:nn:ss AM/PM";
    if (named == "medium time") return "hh:nn AM/PM";
    if (named == "short time") return "hh:nn";
    return format;
}

// The text of a run of n letters c (lower case) of a date format. An "m" or "mm" right after the
// hour is the minute.
std::string DatePart(const Stamp& st, char c, size_t n, bool twelve, bool afterHour)
{
    // Zeroed, so a letter without a case gives an empty text.
    char part[64] = {};
    const char* twoDigits = n >= 2 ? "%02d" : "%d";
    switch (c) {
    case 'y':
        // The length of the run decides: "y" is the day of the year, "yy" two digits, and three or
        // more letters the full year.
        if (n >= 3) std::snprintf(part, sizeof part, "%04d", st.y);
        else if (n == 2) std::snprintf(part, sizeof part, "%02d", st.y % 100);
        else std::snprintf(part, sizeof part, "%d", DayOfYear(st));
        break;
    case 'm':
        if (afterHour && n <= 2) std::snprintf(part, sizeof part, twoDigits, st.mi);
        else if (n >= 4) std::snprintf(part, sizeof part, "%s", kMonthNames[st.mo - 1]);
        else if (n == 3) std::snprintf(part, sizeof part, "%.3s", kMonthNames[st.mo - 1]);
        else std::snprintf(part, sizeof part, twoDigits, st.mo);
        break;
    case 'd':
        if (n >= 4) std::snprintf(part, sizeof part, "%s", kDayNames[Weekday(st) - 1]);
        else if (n == 3) std::snprintf(part, sizeof part, "%.3s", kDayNames[Weekday(st) - 1]);
        else std::snprintf(part, sizeof part, twoDigits, st.d);
        break;
    // On the twelve-hour clock 0 and 12 both show as 12, and 13 as 1.
    case 'h': std::snprintf(part, sizeof part, twoDigits, twelve ? (st.h % 12 == 0 ? 12 : st.h % 12) : st.h); break;
    case 'n': std::snprintf(part, sizeof part, twoDigits, st.mi); break;
    case 's': std::snprintf(part, sizeof part, twoDigits, st.s); break;
    case 'w': std::snprintf(part, sizeof part, "%d", n >= 2 ? (DayOfYear(st) - 1) / 7 + 1 : Weekday(st)); break;
    case 'q': std::snprintf(part, sizeof part, "%d", (st.mo - 1) / 3 + 1); break;
    default: break;
    }
    return part;
}

// Walks the format once from left to right and copies what is not a date part. "m/d h:mm" for 3
// May 14:07 gives "5/3 14:07".
std::string FormatDate(const Stamp& st, std::string format)
{
    format = ExpandNamedFormat(st, format);
    // Has to be known before the walk, because the marker usually stands after the hour it
    // changes.
    const bool twelve = Lower(format).find("am/pm") != std::string::npos;
    std::string out;
    bool afterHour = false;
    for (size_t i = 0; i < format.size();) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(format[i])));
        // Tested ahead of the single letters, or the "m" of the marker would be taken for a month.
        // The marker's first letter in the format decides between small and capital letters.
        if (Lower(format.substr(i, 5)) == "am/pm") {
            out += st.h < 12 ? (format[i] == 'a' ? "am" : "AM") : (format[i] == 'a' ? "pm" : "PM");
            i += 5;
        } else if (std::string("ymdhnswq").find(c) != std::string::npos) {
            size_t n = 1;
            // A quarter is one letter; the other parts take the whole run of their letter.
            while (c != 'q' && i + n < format.size() && std::tolower(static_cast<unsigned char>(format[i + n])) == c) ++n;
            out += DatePart(st, c, n, twelve, afterHour);
            // Literals leave this as it is, so the colon in "h:mm" does not break the link between
            // hour and minute; the next date part clears it.
            afterHour = c == 'h';
            i += n;
        } else if (format[i] == '\\' && i + 1 < format.size()) {
            // A backslash makes the next character a literal, even when it is a date letter.
            out += format[i + 1];
            i += 2;
        } else if (format[i] == '"') {
            const size_t end = format.find('"', i + 1);
            // Quoted text is copied without its quotes; when the closing quote is absent, it runs
            // to the end of the format.
            out += format.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            i = end == std::string::npos ? format.size() : end + 1;
        } else {
            out += format[i++];
        }
    }
    return out;
}

// Expects bare digits without sign or point. A comma goes in where the digits left are a multiple
// of three: "1234567" gets one with 6 left and one with 3 left, "1,234,567". The test of i
// prevents a leading comma.
std::string GroupThousands(const std::string& digits)
{
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// The span from the first to the last 0 or # is the pattern; what stands before and after it is
// copied as it is. With "$#,##0.00" the value 1234.5 has the pattern "#,##0.00" and becomes
// "$1,234.50".
std::string FormatNumber(double value, std::string format)
{
    const std::string named = Lower(format);
    if (named == "general number") return TextOfNumber(value);
    if (named == "currency") format = "$#,##0.00";
    else if (named == "fixed") format = "0.00";
    else if (named == "standard") format = "#,##0.00";
    else if (named == "percent") format = "0.00%";
    else if (named == "yes/no") return value != 0 ? "Yes" : "No";
    else if (named == "true/false") return value != 0 ? "True" : "False";
    else if (named == "on/off") return value != 0 ? "On" : "Off";
    else if (named == "scientific") {
        char text[64];
        std::snprintf(text, sizeof text, "%.2E", value);
        return text;
    }
    // A section for negative numbers, when given, takes their absolute value.
    const size_t semicolon = format.find(';');
    if (semicolon != std::string::npos) {
        // Zero takes the first section. With "0;(0)" the value -5 becomes 5 under "(0)" and shows
        // as "(5)", without a minus sign.
        if (value < 0) {
            format = format.substr(semicolon + 1);
            value = -value;
        } else {
            format = format.substr(0, semicolon);
        }
    }
    const size_t first = format.find_first_of("0#");
    // A section without digit places is given back as literal text, whatever the value.
    if (first == std::string::npos) return format;
    size_t last = format.find_last_of("0#");
    // Takes a closing point into the pattern, so "0." keeps its point.
    if (last + 1 < format.size() && format[last + 1] == '.') ++last;
    const std::string pattern = format.substr(first, last - first + 1);
    // A percent sign anywhere in the section scales the value, so 0.25 with "0.00%" gives
    // "25.00%".
    if (format.find('%') != std::string::npos) value *= 100;
    const size_t point = pattern.find('.');
    const std::string whole = pattern.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : pattern.substr(point + 1);
    const int decimals = static_cast<int>(fraction.size());
    char text[512];
    // The printing does the rounding to the decimals of the pattern. The sign is left out here and
    // decided at the end, when it is known what the rounding left.
    std::snprintf(text, sizeof text, "%.*f", decimals, std::fabs(value));
    std::string digits = text;
    std::string frac;
    if (const size_t dot = digits.find('.'); dot != std::string::npos) {
        frac = digits.substr(dot + 1);
        digits = digits.substr(0, dot);
    }
    // Optional decimals (#) drop trailing zeros.
    const size_t required = fraction.find_last_of('0') == std::string::npos ? 0 : fraction.find_last_of('0') + 1;
    while (frac.size() > required && frac.back() == '0') frac.pop_back();
    // The zeros in the whole part are the least number of digits: 7 with "000" becomes "007".
    const size_t minWhole = static_cast<size_t>(std::count(whole.begin(), whole.end(), '0'));
    // With no 0 before the point a lone zero disappears: 0.5 with "#.00" shows as ".50".
    if (digits == "0" && minWhole == 0) digits.clear();
    while (digits.size() < minWhole) digits = "0" + digits;
    // A comma anywhere in the whole part turns on grouping, after the padding, so 7 with "0,000"
    // gives "0,007".
    if (whole.find(',') != std::string::npos) digits = GroupThousands(digits);
    std::string number = digits + (point != std::string::npos && (!frac.empty() || required) ? "." + frac : "");
    // The point stays even when all optional decimals have been dropped: 3 with "0.##" gives "3.".
    if (point != std::string::npos && frac.empty() && !required) number = digits + ".";
    // Tests the rounded digits, so that -0.001 with "0.00" shows "0.00" and not "-0.00".
    const bool negative = value < 0 && std::stod(text) != 0;
    return format.substr(0, first) + (negative ? "-" : "") + number + format.substr(last + 1);
}

// ---- the functions

void Concat(sqlite3_context* c, int, Args a)
{
    // NULL results just when both sides are NULL; a single NULL joins as an empty text. This is
    // where it differs from jet_add, which gives NULL for either.
    if (IsNull(a[0]) && IsNull(a[1])) return sqlite3_result_null(c);
    ResultText(c, TextOf(a[0]) + TextOf(a[1]));
}

void Add(sqlite3_context* c, int, Args a)
{
    if (IsNull(a[0]) || IsNull(a[1])) return sqlite3_result_null(c);
    // Two texts are joined, so "1" and "2" give "12", while a text beside a number is read as a
    // number: "1" and 2 give 3.
    if (!IsNumber(a[0]) && !IsNumber(a[1])) return ResultText(c, Text(a[0]) + Text(a[1]));
    auto x = Number(c, a[0]);
    if (!x) return;
    auto y = Number(c, a[1]);
    if (!y) return;
    // Two integers are added as integers, because a double holds whole numbers exactly just up to
    // 2^53.
    if (sqlite3_value_type(a[0]) == SQLITE_INTEGER && sqlite3_value_type(a[1]) == SQLITE_INTEGER)
        return sqlite3_result_int64(c, sqlite3_value_int64(a[0]) + sqlite3_value_int64(a[1]));
    ResultNumber(c, *x + *y);
}

// Two number arguments; false (with the result set) for a null or a mismatch.
bool Numbers(sqlite3_context* c, Args a, double& x, double& y)
{
    if (IsNull(a[0]) || IsNull(a[1])) {
        sqlite3_result_null(c);
        return false;
    }
    auto first = Number(c, a[0]);
    if (!first) return false;
    auto second = Number(c, a[1]);
    if (!second) return false;
    x = *first;
    y = *second;
    return true;
}

void Divide(sqlite3_context* c, int, Args a)
{
    double x = 0, y = 0;
    if (!Numbers(c, a, x, y)) return;
    // Raises an error where SQLite's own division would quietly give NULL.
    if (y == 0) return sqlite3_result_error(c, "Division by zero", -1);
    // The result stays a double even when it is whole, unlike the results that pass through
    // ResultNumber.
    sqlite3_result_double(c, x / y);
}

void IntegerDivide(sqlite3_context* c, int, Args a)
{
    double x = 0, y = 0;
    if (!Numbers(c, a, x, y)) return;
    // Both operands are rounded before the division, halves to the even neighbour under the
    // default rounding mode. 7.5 by 2 is therefore 8 / 2 = 4, and a divisor of 0.4 counts as zero.
    // The quotient is cut towards zero: -7 by 2 gives -3.
    const long long divisor = std::llrint(y);
    if (divisor == 0) return sqlite3_result_error(c, "Division by zero", -1);
    sqlite3_result_int64(c, std::llrint(x) / divisor);
}

void Modulo(sqlite3_context* c, int, Args a)
{
    double x = 0, y = 0;
    if (!Numbers(c, a, x, y)) return;
    const long long divisor = std::llrint(y);
    if (divisor == 0) return sqlite3_result_error(c, "Division by zero", -1);
    // The remainder takes the sign of the dividend: -7 and 3 give -1.
    sqlite3_result_int64(c, std::llrint(x) % divisor);
}

void Power(sqlite3_context* c, int, Args a)
{
    double x = 0, y = 0;
    if (Numbers(c, a, x, y)) ResultNumber(c, std::pow(x, y));
}

// Whether the pattern's element at i (one that is not "*") matches the character ch; next gets the
// position after the element.
bool MatchesOne(const std::vector<std::string>& p, size_t i, const std::string& ch, size_t& next)
{
    const std::string& pc = p[i];
    next = i + 1;
    if (pc == "?") return true;
    // The size test confines this to single-byte characters, so the byte is a whole character.
    if (pc == "#") return ch.size() == 1 && std::isdigit(static_cast<unsigned char>(ch[0]));
    if (pc != "[") return Lower(pc) == Lower(ch);
    // From here on an element spans several entries of the pattern, from "[" to "]", yet it still
    // takes one character of the text.
    size_t k = i + 1;
    const bool negate = k < p.size() && p[k] == "!";
    if (negate) ++k;
    bool found = false;
    const std::string lower = Lower(ch);
    for (; k < p.size() && p[k] != "]"; ++k) {
        // A "-" makes a range when another character of the set follows it; in "[a-]" it is a
        // plain member. For "[a-c]" and "B", "b" lies between "a" and "c", and k moves on to "]".
        if (k + 2 < p.size() && p[k + 1] == "-" && p[k + 2] != "]") {
            found = found || (Lower(p[k]) <= lower && lower <= Lower(p[k + 2]));
            k += 2;
        } else {
            found = found || Lower(p[k]) == lower;
        }
    }
    if (k >= p.size()) return false;  // an open set matches nothing
    next = k + 1;
    // A set opened with "!" matches when no member was found.
    return found != negate;
}

// Jet's LIKE: * any run, ? one character, # one digit, [a-c] and [!x] sets; letter case ignored.
// Every element but * takes one character, so on a mismatch the last * takes one character more
// and the rest is tried again from there: no recursion, whatever the pattern.
bool Matches(const std::vector<std::string>& p, const std::vector<std::string>& s)
{
    // i walks the pattern and j the text; afterStar and starAt remember where to resume. "a*c" on
    // "abcc": the star first takes nothing, then "b", then "bc", and the last "c" ends both. Going
    // back to the latest star is enough, because what stands before it has already matched at the
    // earliest place.
    constexpr size_t kNone = static_cast<size_t>(-1);
    size_t i = 0, j = 0, afterStar = kNone, starAt = 0;
    while (j < s.size()) {
        size_t next = 0;
        if (i < p.size() && p[i] == "*") {
            afterStar = ++i;
            starAt = j;
        } else if (i < p.size() && MatchesOne(p, i, s[j], next)) {
            i = next;
            ++j;
        } else if (afterStar != kNone) {
            i = afterStar;
            j = ++starAt;
        } else {
            return false;
        }
    }
    while (i < p.size() && p[i] == "*") ++i;
    // Stars left over match nothing at all; other elements left over mean that the text was too
    // short.
    return i == p.size();
}

void Like(sqlite3_context* c, int, Args a)
{
    if (IsNull(a[0]) || IsNull(a[1])) return sqlite3_result_null(c);
    // SQLite passes the pattern as the first argument and the text as the second when it runs X
    // LIKE Y through this function.
    sqlite3_result_int(c, Matches(Characters(Text(a[0])), Characters(TextOf(a[1]))) ? 1 : 0);
}

void Iif(sqlite3_context* c, int, Args a)
{
    // A NULL condition counts as false. Both values are already computed when the call arrives, so
    // an error in the branch not chosen is still raised.
    const bool condition = !IsNull(a[0]) && sqlite3_value_double(a[0]) != 0;
    sqlite3_result_value(c, a[condition ? 1 : 2]);
}

void Nz(sqlite3_context* c, int n, Args a)
{
    if (!IsNull(a[0])) return sqlite3_result_value(c, a[0]);
    if (n > 1) return sqlite3_result_value(c, a[1]);
    ResultText(c, "");
}

void Len(sqlite3_context* c, int, Args a)
{
    if (IsNull(a[0])) return sqlite3_result_null(c);
    // Counts characters, not bytes, and takes a number by its text: 12.5 has length 4.
    sqlite3_result_int64(c, static_cast<sqlite3_int64>(Characters(TextOf(a[0])).size()));
}

// A count argument of Left, Right, Mid: a whole number from 0; an invalid one is Jet's error.
std::optional<long long> Count(sqlite3_context* c, sqlite3_value* v, long long least)
{
    auto n = Number(c, v);
    if (!n) return std::nullopt;
    // The limit is tested before rounding: a start of 0.6 is refused although it would round to 1.
    if (*n < least) {
        sqlite3_result_error(c, "Invalid procedure call", -1);
        return std::nullopt;
    }
    return std::llrint(*n);
}

void Left(sqlite3_context* c, int, Args a)
{
    if (IsNull(a[0])) return sqlite3_result_null(c);
    auto n = Count(c, a[1], 0);
    if (n) ResultText(c, Join(Characters(TextOf(a[0])), 0, static_cast<size_t>(*n)));
}

void Right(sqlite3_context* c, int, Args a)
{
    if (IsNull(a[0])) return sqlite3_result_null(c);
    auto n = Count(c, a[1], 0);
    if (!n) return;
    const auto chars = Characters(TextOf(a[0]));
    // Limited to the length first, as the subtraction below would otherwise wrap around for a
    // count longer than the text.
    const size_t count = std::min(chars.size(), static_cast<size_t>(*n));
    ResultText(c, Join(chars, chars.size() - count, count));
}

void Mid(sqlite3_context* c, int n, Args a)
{
    if (IsNull(a[0])) return sqlite3_result_null(c);
    auto start = Count(c, a[1], 1);
    if (!start) return;
    // Stands for "to the end"; half the range leaves room for Join to add the start without
    // overflow.
    std::optional<long long> length = std::numeric_limits<long long>::max() / 2;
    if (n > 2 && !(length = Count(c, a[2], 0))) return;
    const auto chars = Characters(TextOf(a[0]));
    // The start counts from 1: Mid of "abcdef" from 2 with length 3 takes the characters at 1, 2
    // and 3, "bcd". A start past the end gives an empty text.
    ResultText(c, Join(chars, static_cast<size_t>(*start - 1), static_cast<size_t>(*length)));
}

// Strips blanks alone, not tabs or line ends. The comparison of from and to lets a text of blanks
// end as an empty one.
std::string TrimText(const std::string& text, bool left, bool right)
{
    size_t from = 0, to = text.size();
    while (left && from < to && text[from] == ' ') ++from;
    while (right && to > from && text[to - 1] == ' ') --to;
    return text.substr(from, to - from);
}
void Trim(sqlite3_context* c, int, Args a)
{
    if (IsNull(a[0])) return sqlite3_result_null(c);
    ResultText(c, TrimText(TextOf(a[0]), true, true));
}
void LTrim(sqlite3_context* c, int, Args a)
{
    if (IsNull(a[0])) return sqlite3_result_null(c);
    ResultText(c, TrimText(TextOf(a[0]), true, false));
}
void RTrim(sqlite3_context* c, int, Args a)
{
    if (IsNull(a[0])) return sqlite3_result_null(c);
    ResultText(c, TrimText(TextOf(a[0]), false, true));
}

// InStr([start,] text, sought): the 1-based position, 0 when absent; letter case ignored.
void InStr(sqlite3_context* c, int n, Args a)
{
    long long start = 1;
    if (n == 3) {
        auto s = Count(c, a[0], 1);
        if (!s) return;
        start = *s;
        // Moves past the start argument, so the text and the sought text are at 0 and 1 in both
        // forms.
        ++a;
    }
    if (IsNull(a[0]) || IsNull(a[1])) return sqlite3_result_null(c);
    const auto text = Characters(Lower(TextOf(a[0])));
    const auto sought = Characters(Lower(TextOf(a[1])));
    // Adding on the left side avoids an unsigned subtraction that would wrap when the sought text
    // is the longer one. The position found counts from the beginning of the text, not from the
    // start: "a" in "abcabc" from 3 gives 4.
    for (size_t i = static_cast<size_t>(start - 1); i + sought.size() <= text.size(); ++i) {
        bool same = true;
        for (size_t k = 0; k < sought.size() && same; ++k) same = text[i + k] == sought[k];
        if (same) return sqlite3_result_int64(c, static_cast<sqlite3_int64>(i + 1));
    }
    sqlite3_result_int(c, 0);
}

// Val: the number at the start of a text, blanks ignored; 0 when there is none.
void Val(sqlite3_context* c, int, Args a)
{
    if (IsNull(a[0])) return sqlite3_result_null(c);
    if (IsNumber(a[0])) return sqlite3_result_value(c, a[0]);
    // Blanks are dropped wherever they stand, so "1 2 3 km" reads as 123.
    std::string digits;
    for (char ch : Text(a[0]))
        if (ch != ' ' && ch != '\t') digits += ch;
    ResultNumber(c, std::strtod(digits.c_str(), nullptr));
}

void CStr(sqlite3_context* c, int, Args a)
{
    // Conversions refuse NULL, where the text functions above pass it on.
    if (IsNull(a[0])) return sqlite3_result_error(c, "Invalid use of Null", -1);
    ResultText(c, TextOf(a[0]));
}

void Format(sqlite3_context* c, int n, Args a)
{
    if (IsNull(a[0])) return sqlite3_result_null(c);
    const std::string format = n > 1 && !IsNull(a[1]) ? Text(a[1]) : "";
    if (format.empty()) return ResultText(c, TextOf(a[0]));
    if (IsNumber(a[0])) {
        const std::string named = Lower(format);
        static const char* const kNumberNames[] = {"general number", "currency", "fixed", "standard", "percent",
                                                   "scientific", "yes/no", "true/false", "on/off"};
        bool named_number = false;
        for (const char* n : kNumberNames) named_number = named_number || named == n;
        // A number is treated as a date when the format has date letters, no digit places and no
        // number format's name. The names have to be ruled out because they contain date letters
        // too, such as the "y" of "currency". 1.5 with "yyyy" is thus read as a day number and
        // gives "1899".
        const bool dateFormat = !named_number && format.find_first_of("0#") == std::string::npos &&
                                named.find_first_of("ymdhnsqw") != std::string::npos;
        if (!dateFormat) return ResultText(c, FormatNumber(sqlite3_value_double(a[0]), format));
    } else if (auto number = NumberOf(Text(a[0])); number && CJetSql::StoredDate(Text(a[0])).empty()) {
        // A text that reads as a number and not as a date is formatted like a number.
        return ResultText(c, FormatNumber(*number, format));
    }
    // A text that is neither number nor date comes back unchanged instead of raising the mismatch
    // that DateOf would set.
    if (CJetSql::StoredDate(TextOf(a[0])).empty() && !IsNumber(a[0])) return ResultText(c, Text(a[0]));
    auto st = DateOf(c, a[0]);
    if (st) ResultText(c, FormatDate(*st, format));
}

// The part is a template argument, so one body serves year, month, day, hour, minute and second,
// and each instance still has the plain signature that SQLite calls.
template <int Stamp::*Part>
void DatePartOf(sqlite3_context* c, int, Args a)
{
    if (IsNull(a[0])) return sqlite3_result_null(c);
    if (auto st = DateOf(c, a[0])) sqlite3_result_int(c, (*st).*Part);
}

void WeekdayOf(sqlite3_context* c, int, Args a)
{
    if (IsNull(a[0])) return sqlite3_result_null(c);
    if (auto st = DateOf(c, a[0])) sqlite3_result_int(c, Weekday(*st));
}

void NowFunction(sqlite3_context* c, int, Args) { ResultText(c, Stored(Now())); }
void DateFunction(sqlite3_context* c, int, Args)
{
    Stamp st = Now();
    st.h = st.mi = st.s = 0;
    ResultText(c, Stored(st));
}
void TimeFunction(sqlite3_context* c, int, Args)
{
    const Stamp now = Now();
    Stamp st;
    // The date stays at the default 1899-12-30, which marks a value that is a time of day alone.
    st.h = now.h, st.mi = now.mi, st.s = now.s;
    ResultText(c, Stored(st));
}

void DateValue(sqlite3_context* c, int, Args a)
{
    if (IsNull(a[0])) return sqlite3_result_null(c);
    if (auto st = DateOf(c, a[0])) ResultText(c, Stored(*st));
}

void DateAdd(sqlite3_context* c, int, Args a)
{
    if (IsNull(a[1]) || IsNull(a[2])) return sqlite3_result_null(c);
    const Interval interval = IntervalOf(Text(a[0]));
    auto number = Number(c, a[1]);
    if (!number) return;
    auto st = DateOf(c, a[2]);
    if (!st) return;
    // A fraction is cut off, not rounded: 1.9 months adds one.
    const long long n = static_cast<long long>(std::trunc(*number));
    Stamp out = *st;
    switch (interval) {
    case Interval::Year:
    case Interval::Quarter:
    case Interval::Month: {
        const long long months = n * (interval == Interval::Year ? 12 : interval == Interval::Quarter ? 3 : 1);
        // Counting in months from year 0 carries over the year. 2024-01-31 plus one month: 24288 +
        // 0 + 1 = 24289, which is year 2024 and month 2, and the day drops from 31 to 29.
        long long total = out.y * 12LL + (out.mo - 1) + months;
        out.y = static_cast<int>(total / 12);
        out.mo = static_cast<int>(total % 12) + 1;
        out.d = std::min(out.d, DaysInMonth(out.y, out.mo));  // the last day of a shorter month
        break;
    }
    case Interval::DayOfYear:
    case Interval::Day:
    case Interval::Weekday: out = FromSeconds(Seconds(out) + n * 86400); break;
    case Interval::Week: out = FromSeconds(Seconds(out) + n * 7 * 86400); break;
    case Interval::Hour: out = FromSeconds(Seconds(out) + n * 3600); break;
    case Interval::Minute: out = FromSeconds(Seconds(out) + n * 60); break;
    case Interval::Second: out = FromSeconds(Seconds(out) + n); break;
    case Interval::None: return sqlite3_result_error(c, "Invalid procedure call", -1);
    }
    // Years outside 100 to 9999 are refused, which also keeps the year of the stored text at four
    // digits.
    if (out.y < 100 || out.y > 9999) return sqlite3_result_error(c, "Invalid procedure call", -1);
    ResultText(c, Stored(out));
}

// DateDiff counts the boundaries crossed between the two dates, as Jet does.
void DateDiff(sqlite3_context* c, int, Args a)
{
    if (IsNull(a[1]) || IsNull(a[2])) return sqlite3_result_null(c);
    const Interval interval = IntervalOf(Text(a[0]));
    auto first = DateOf(c, a[1]);
    if (!first) return;
    auto second = DateOf(c, a[2]);
    if (!second) return;
    const auto days = [](const Stamp& st) { return DaysFromCivil(st.y, static_cast<unsigned>(st.mo), static_cast<unsigned>(st.d)); };
    // Counted from the first date to the second, so it is negative when the second is earlier.
    // From 2023-12-31 to 2024-01-01 year, quarter, month and day all give 1, however little time
    // lies between.
    long long diff = 0;
    switch (interval) {
    case Interval::Year: diff = second->y - first->y; break;
    case Interval::Quarter: diff = (second->y * 4LL + (second->mo - 1) / 3) - (first->y * 4LL + (first->mo - 1) / 3); break;
    case Interval::Month: diff = (second->y * 12LL + second->mo) - (first->y * 12LL + first->mo); break;
    case Interval::DayOfYear:
    case Interval::Day: diff = days(*second) - days(*first); break;
    // Whole weeks between the dates, not boundaries: 10 days give 1.
    case Interval::Weekday: diff = (days(*second) - days(*first)) / 7; break;
    case Interval::Week: {
        // Sundays crossed.
        const auto sunday = [&](const Stamp& st) { return (days(st) + 4) / 7; };
        diff = sunday(*second) - sunday(*first);
        break;
    }
    case Interval::Hour: diff = (Seconds(*second) / 3600) - (Seconds(*first) / 3600); break;
    case Interval::Minute: diff = (Seconds(*second) / 60) - (Seconds(*first) / 60); break;
    case Interval::Second: diff = Seconds(*second) - Seconds(*first); break;
    case Interval::None: return sqlite3_result_error(c, "Invalid procedure call", -1);
    }
    sqlite3_result_int64(c, diff);
}

void DatePart(sqlite3_context* c, int, Args a)
{
    if (IsNull(a[1])) return sqlite3_result_null(c);
    const Interval interval = IntervalOf(Text(a[0]));
    auto st = DateOf(c, a[1]);
    if (!st) return;
    int value = 0;
    switch (interval) {
    case Interval::Year: value = st->y; break;
    case Interval::Quarter: value = (st->mo - 1) / 3 + 1; break;
    case Interval::Month: value = st->mo; break;
    case Interval::DayOfYear: value = DayOfYear(*st); break;
    case Interval::Day: value = st->d; break;
    case Interval::Weekday: value = Weekday(*st); break;
    case Interval::Week: {
        Stamp jan1 = *st;
        jan1.mo = 1, jan1.d = 1;
        // Weeks begin on Sunday and week 1 is the one with January 1st. In 2024 that day is a
        // Monday, weekday 2, so January 6th gives (6 + 2 - 2) / 7 + 1 = 1 and Sunday the 7th gives
        // 2.
        value = (DayOfYear(*st) + Weekday(jan1) - 2) / 7 + 1;
        break;
    }
    case Interval::Hour: value = st->h; break;
    case Interval::Minute: value = st->mi; break;
    case Interval::Second: value = st->s; break;
    case Interval::None: return sqlite3_result_error(c, "Invalid procedure call", -1);
    }
    sqlite3_result_int(c, value);
}

void CInt(sqlite3_context* c, int, Args a)
{
    if (IsNull(a[0])) return sqlite3_result_error(c, "Invalid use of Null", -1);
    if (auto n = Number(c, a[0])) sqlite3_result_int64(c, std::llrint(*n));  // to the even neighbour, as Jet rounds
}
void CDbl(sqlite3_context* c, int, Args a)
{
    if (IsNull(a[0])) return sqlite3_result_error(c, "Invalid use of Null", -1);
    // Stays a double even for a whole value, which is why ResultNumber is not used.
    if (auto n = Number(c, a[0])) sqlite3_result_double(c, *n);
}
void IntFunction(sqlite3_context* c, int, Args a)
{
    if (IsNull(a[0])) return sqlite3_result_null(c);
    // Rounds down, so -2.5 gives -3, where Fix below cuts towards zero and gives -2.
    if (auto n = Number(c, a[0])) ResultNumber(c, std::floor(*n));
}
void Fix(sqlite3_context* c, int, Args a)
{
    if (IsNull(a[0])) return sqlite3_result_null(c);
    if (auto n = Number(c, a[0])) ResultNumber(c, std::trunc(*n));
}
void Round(sqlite3_context* c, int n, Args a)
{
    if (IsNull(a[0])) return sqlite3_result_null(c);
    auto value = Number(c, a[0]);
    if (!value) return;
    int places = 0;
    if (n > 1) {
        auto p = Number(c, a[1]);
        if (!p) return;
        places = static_cast<int>(*p);
    }
    const double scale = std::pow(10.0, places);
    // Halves go to the even neighbour under the default rounding mode: 2.5 gives 2, 3.5 gives 4,
    // and 0.125 to two places gives 0.12.
    ResultNumber(c, std::nearbyint(*value * scale) / scale);
}
// -1 is Jet's True.
void IsNullFunction(sqlite3_context* c, int, Args a) { sqlite3_result_int(c, IsNull(a[0]) ? -1 : 0); }
void Space(sqlite3_context* c, int, Args a)
{
    // The cap at 65535 limits the memory that a huge count could ask for.
    if (auto n = Count(c, a[0], 0)) ResultText(c, std::string(static_cast<size_t>(std::min(*n, 65535LL)), ' '));
}
void Replace(sqlite3_context* c, int, Args a)
{
    if (IsNull(a[0])) return sqlite3_result_null(c);
    std::string text = TextOf(a[0]);
    const std::string find = TextOf(a[1]), with = TextOf(a[2]);
    // An empty sought text would be found at every position without moving on, and the loop below
    // would not end.
    if (find.empty()) return ResultText(c, text);
    // Found in the lowered copy but cut from the original, which keeps the letter case of the
    // rest. The positions serve both texts, so lowering has to keep every byte in its place.
    // "aXbx" with "x" replaced by "-" gives "a-b-".
    std::string lower = Lower(text), lowerFind = Lower(find), out;
    size_t at = 0;
    for (size_t hit; (hit = lower.find(lowerFind, at)) != std::string::npos; at = hit + find.size())
        out += text.substr(at, hit - at) + with;
    ResultText(c, out + text.substr(at));
}
void StrComp(sqlite3_context* c, int n, Args a)
{
    if (IsNull(a[0]) || IsNull(a[1])) return sqlite3_result_null(c);
    // Only an explicit 0 as the third argument compares by exact bytes; otherwise letter case is
    // ignored.
    const bool binary = n > 2 && sqlite3_value_int(a[2]) == 0;
    std::string x = TextOf(a[0]), y = TextOf(a[1]);
    if (!binary) x = Lower(x), y = Lower(y);
    sqlite3_result_int(c, x < y ? -1 : x > y ? 1 : 0);
}
void Asc(sqlite3_context* c, int, Args a)
{
    const std::string text = TextOf(a[0]);
    if (text.empty()) return sqlite3_result_error(c, "Invalid procedure call", -1);
    sqlite3_result_int(c, static_cast<unsigned char>(text[0]));
}
void Chr(sqlite3_context* c, int, Args a)
{
    auto n = Count(c, a[0], 0);
    if (!n) return;
    if (*n > 255) return sqlite3_result_error(c, "Invalid procedure call", -1);
    ResultText(c, std::string(1, static_cast<char>(*n)));
}
void Sqr(sqlite3_context* c, int, Args a)
{
    if (IsNull(a[0])) return sqlite3_result_null(c);
    auto n = Number(c, a[0]);
    if (!n) return;
    // Refused here, as the square root of a negative number would be NaN.
    if (*n < 0) return sqlite3_result_error(c, "Invalid procedure call", -1);
    ResultNumber(c, std::sqrt(*n));
}

// First and Last: the value of the group's first and last row.
void FirstStep(sqlite3_context* c, int, Args a)
{
    auto** kept = static_cast<sqlite3_value**>(sqlite3_aggregate_context(c, sizeof(sqlite3_value*)));
    // SQLite zeroes the context on a group's first row, so a null pointer marks that row. The
    // value is duplicated because the argument is valid only during the call. A NULL in the first
    // row is kept as a value too, so later rows do not replace it.
    if (kept && !*kept) *kept = sqlite3_value_dup(a[0]);
}
void LastStep(sqlite3_context* c, int, Args a)
{
    auto** kept = static_cast<sqlite3_value**>(sqlite3_aggregate_context(c, sizeof(sqlite3_value*)));
    if (!kept) return;
    // Releases the copy of the row before; on the first row the pointer is null, which this call
    // accepts.
    sqlite3_value_free(*kept);
    *kept = sqlite3_value_dup(a[0]);
}
void KeptFinal(sqlite3_context* c)
{
    // Size 0 asks for the context without creating one, so a group without rows gives NULL.
    auto** kept = static_cast<sqlite3_value**>(sqlite3_aggregate_context(c, 0));
    if (!kept || !*kept) return sqlite3_result_null(c);
    sqlite3_result_value(c, *kept);
    // Freed after the result has been set, since SQLite copies the value from it.
    sqlite3_value_free(*kept);
}

using Scalar = void (*)(sqlite3_context*, int, Args);
// One SQL function with its number of arguments. A deterministic one gives the same result for the
// same arguments, which lets SQLite compute it once for constant arguments.
struct Registered {
    const char* name;
    int args;
    Scalar function;
    bool deterministic;
};

int JetNoCase(void*, int n1, const void* p1, int n2, const void* p2)
{
    // SQLite passes lengths with texts that need not end in a zero byte, so they go on as views.
    return CompareTextNoCase({static_cast<const char*>(p1), static_cast<size_t>(n1)},
                             {static_cast<const char*>(p2), static_cast<size_t>(n2)});
}

}  // namespace

std::string TextOfNumber(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

// Registration belongs to the one connection given, so it must run on each connection before a
// statement there uses these names.
void RegisterJetFunctions(sqlite3* db)
{
    // A function with an optional argument has one row per argument count, both with the same
    // callback, which tells the forms apart by its count. "like" with two arguments takes the
    // place of SQLite's own, so the LIKE operator follows Jet's wildcards. The three clock
    // functions are not deterministic, because their result changes between calls.
    static const Registered kScalars[] = {
        {"jet_concat", 2, Concat, true},       {"jet_add", 2, Add, true},
        {"jet_div", 2, Divide, true},          {"jet_idiv", 2, IntegerDivide, true},
        {"jet_mod", 2, Modulo, true},          {"jet_pow", 2, Power, true},
        {"like", 2, Like, true},               {"jet_iif", 3, Iif, true},
        {"jet_nz", 1, Nz, true},               {"jet_nz", 2, Nz, true},
        {"jet_len", 1, Len, true},             {"jet_left", 2, Left, true},
        {"jet_right", 2, Right, true},         {"jet_mid", 2, Mid, true},
        {"jet_mid", 3, Mid, true},             {"jet_trim", 1, Trim, true},
        {"jet_ltrim", 1, LTrim, true},         {"jet_rtrim", 1, RTrim, true},
        {"jet_instr", 2, InStr, true},         {"jet_instr", 3, InStr, true},
        {"jet_val", 1, Val, true},             {"jet_cstr", 1, CStr, true},
        {"jet_format", 1, Format, true},       {"jet_format", 2, Format, true},
        {"jet_year", 1, DatePartOf<&Stamp::y>, true},     {"jet_month", 1, DatePartOf<&Stamp::mo>, true},
        {"jet_day", 1, DatePartOf<&Stamp::d>, true},      {"jet_hour", 1, DatePartOf<&Stamp::h>, true},
        {"jet_minute", 1, DatePartOf<&Stamp::mi>, true},  {"jet_second", 1, DatePartOf<&Stamp::s>, true},
        {"jet_weekday", 1, WeekdayOf, true},   {"jet_now", 0, NowFunction, false},
        {"jet_date", 0, DateFunction, false},  {"jet_time", 0, TimeFunction, false},
        {"jet_datevalue", 1, DateValue, true}, {"jet_dateadd", 3, DateAdd, true},
        {"jet_datediff", 3, DateDiff, true},   {"jet_datepart", 2, DatePart, true},
        {"jet_cint", 1, CInt, true},           {"jet_cdbl", 1, CDbl, true},
        {"jet_int", 1, IntFunction, true},     {"jet_fix", 1, Fix, true},
        {"jet_round", 1, Round, true},         {"jet_round", 2, Round, true},
        {"jet_isnull", 1, IsNullFunction, true}, {"jet_space", 1, Space, true},
        {"jet_replace", 3, Replace, true},     {"jet_strcomp", 2, StrComp, true},
        {"jet_strcomp", 3, StrComp, true},     {"jet_asc", 1, Asc, true},
        {"jet_chr", 1, Chr, true},             {"jet_sqr", 1, Sqr, true},
    };
    for (const Registered& f : kScalars)
        sqlite3_create_function_v2(db, f.name, f.args, SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0), nullptr,
                                   f.function, nullptr, nullptr, nullptr);
    // An aggregate passes a step and a final function in place of the scalar one. Which row is
    // first or last depends on the order in which SQLite delivers the rows of the group.
    sqlite3_create_function_v2(db, "jet_first", 1, SQLITE_UTF8, nullptr, nullptr, FirstStep, KeptFinal, nullptr);
    sqlite3_create_function_v2(db, "jet_last", 1, SQLITE_UTF8, nullptr, nullptr, LastStep, KeptFinal, nullptr);
    sqlite3_create_collation_v2(db, kJetNoCase, SQLITE_UTF8, nullptr, JetNoCase, nullptr);
}
