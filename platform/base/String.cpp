#include "platform/base/String.h"

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/base/CLocale.h"

namespace {
constexpr const char* kWhitespace = " \t\r\n\v\f";

bool IsAscii(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A letter beyond ASCII whose other case is an ASCII letter ("ı", "ſ", "İ", the Kelvin sign) keeps its
// case: a text beyond ASCII never turns into an ASCII text, which the engine's NOCASE compares apart
// from it, so that a name put in capitals still finds its own row and no other.
template <typename Map>
uint MappedLetter(uint cp, Map map)
{
    const uint mapped = static_cast<uint>(map(static_cast<char32_t>(cp)));
    return cp >= 0x80 && mapped < 0x80 ? cp : mapped;
}

// Maps each letter on its own, so that a letter never turns into two (Windows keeps "ß" as it is).
// Text that is not UTF-8 (Windows-1252 bytes, say) has only its ASCII letters mapped; every other
// byte stays as it is.
template <typename Map>
std::string MapLetters(const std::string& s, Map map)
{
    const auto asciiOnly = [&] {
        std::string mapped = s;
        for (char& c : mapped)
            if (static_cast<unsigned char>(c) < 0x80) c = static_cast<char>(map(static_cast<char32_t>(c)));
        return mapped;
    };
    if (IsAscii(s))
        return asciiOnly();
    const QString wide = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    if (wide.toUtf8() != QByteArray::fromStdString(s))
        return asciiOnly();
    const QList<uint> points = wide.toUcs4();
    QList<uint> mapped;
    mapped.reserve(points.size());
    for (uint cp : points)
        mapped.push_back(MappedLetter(cp, map));
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(mapped.constData()), mapped.size()).toStdString();
}
}  // namespace

CString::CString(const char* text, int length)
{
    if (text && length > 0)
        m_s.assign(text, strnlen(text, static_cast<size_t>(length)));
}

CString::CString(char ch, int repeat)
{
    if (repeat > 0)
        m_s.assign(static_cast<size_t>(repeat), ch);
}

CString& CString::operator=(const char* text)
{
    m_s = text ? text : "";
    return *this;
}

CString& CString::operator=(char ch)
{
    m_s.assign(1, ch);
    return *this;
}

CString& CString::operator=(const std::string& text)
{
    m_s = text;
    return *this;
}

char CString::GetAt(int index) const
{
    return (index >= 0 && index < GetLength()) ? m_s[static_cast<size_t>(index)] : '\0';
}

void CString::SetAt(int index, char ch)
{
    if (index >= 0 && index < GetLength())
        m_s[static_cast<size_t>(index)] = ch;
}

char* CString::GetBuffer(int minLength)
{
    if (minLength > GetLength())
        m_s.resize(static_cast<size_t>(minLength), '\0');
    return m_s.data();
}

char* CString::GetBufferSetLength(int length)
{
    m_s.resize(static_cast<size_t>(std::max(0, length)), '\0');
    return m_s.data();
}

void CString::ReleaseBuffer(int newLength)
{
    if (newLength < 0)
        m_s.resize(strnlen(m_s.c_str(), m_s.size()));
    else
        m_s.resize(std::min(static_cast<size_t>(newLength), m_s.size()));
}

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    m_s = tav::FormatV(format, args);
    va_end(args);
}

void CString::FormatV(const char* format, va_list args)
{
    m_s = tav::FormatV(format, args);
}

void CString::AppendFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    m_s += tav::FormatV(format, args);
    va_end(args);
}

int CString::Compare(const char* text) const
{
    int r = std::strcmp(m_s.c_str(), text ? text : "");
    return (r > 0) - (r < 0);
}

// As the engine's comparison with a text beyond ASCII compares, so that an entry the program put in
// capitals is the same person, respirator or row for both.
int CString::CompareNoCase(const char* a, const char* b) { return CompareTextNoCase(a ? a : "", b ? b : ""); }

namespace {
unsigned AsciiLower(unsigned c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// Byte by byte with the ASCII letters folded, as SQLite's NOCASE collation compares.
int CompareAsciiFolded(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned x = AsciiLower(static_cast<unsigned char>(a[i])), y = AsciiLower(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return (a.size() > b.size()) - (a.size() < b.size());
}

// The code points of a UTF-8 text; FALSE when the text is not UTF-8.
bool CodePoints(std::string_view s, QList<uint>& points)
{
    const QString wide = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    if (wide.toUtf8() != QByteArray(s.data(), static_cast<qsizetype>(s.size()))) return false;
    points = wide.toUcs4();
    return true;
}

uint FoldedLetter(uint cp)
{
    return cp < 0x80 ? AsciiLower(cp) : MappedLetter(cp, [](char32_t c) { return QChar::toUpper(c); });
}
}  // namespace

int CompareTextNoCase(std::string_view a, std::string_view b)
{
    QList<uint> x, y;
    if ((IsAscii(a) && IsAscii(b)) || !CodePoints(a, x) || !CodePoints(b, y)) return CompareAsciiFolded(a, b);
    const qsizetype n = std::min(x.size(), y.size());
    for (qsizetype i = 0; i < n; ++i) {
        const uint p = FoldedLetter(x[i]), q = FoldedLetter(y[i]);
        if (p != q) return p < q ? -1 : 1;
    }
    return (x.size() > y.size()) - (x.size() < y.size());
}

int CString::Clamp(int index) const
{
    return std::clamp(index, 0, GetLength());
}

CString CString::Mid(int first) const
{
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const
{
    first = Clamp(first);
    count = std::clamp(count, 0, GetLength() - first);
    return CString(m_s.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const
{
    return Mid(0, count);
}

namespace {
bool ContinuesCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Where the count characters from the position end: a character is its lead byte and the
// continuation bytes after it (at most three).
size_t AfterChars(const std::string& s, size_t at, int count)
{
    for (int n = 0; n < count && at < s.size(); ++n) {
        const size_t lead = at++;
        while (at < s.size() && at - lead < 4 && ContinuesCharacter(s[at])) ++at;
    }
    return at;
}
}  // namespace

int CString::GetCharCount() const
{
    int count = 0;
    for (size_t at = 0; at < m_s.size(); ++count) at = AfterChars(m_s, at, 1);
    return count;
}

CString CString::LeftChars(int count) const { return CString(m_s.substr(0, AfterChars(m_s, 0, count))); }

CString CString::Right(int count) const
{
    count = Clamp(count);
    return Mid(GetLength() - count, count);
}

CString CString::SpanIncluding(const char* charSet) const
{
    return Left(static_cast<int>(std::strspn(m_s.c_str(), charSet ? charSet : "")));
}

CString CString::SpanExcluding(const char* charSet) const
{
    return Left(static_cast<int>(std::strcspn(m_s.c_str(), charSet ? charSet : "")));
}

namespace {
// Maps the ASCII letters from..to of s in place, in one pass up to the first byte that is not
// ASCII; FALSE when there is one (the letters before it are mapped already, which mapping the whole
// text leaves as they are).
bool MapAsciiInPlace(std::string& s, char from, char to, int shift)
{
    for (char& c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
        if (c >= from && c <= to) c = static_cast<char>(c + shift);
    }
    return true;
}
}  // namespace

// ASCII text, the common case, has its letters mapped in place.
CString& CString::MakeUpper()
{
    if (!MapAsciiInPlace(m_s, 'a', 'z', 'A' - 'a')) m_s = MapLetters(m_s, [](char32_t cp) { return QChar::toUpper(cp); });
    return *this;
}

CString& CString::MakeLower()
{
    if (!MapAsciiInPlace(m_s, 'A', 'Z', 'a' - 'A')) m_s = MapLetters(m_s, [](char32_t cp) { return QChar::toLower(cp); });
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_s.begin(), m_s.end());
    return *this;
}

int CString::Find(char ch, int start) const
{
    if (start < 0 || start >= GetLength())
        return -1;
    size_t pos = m_s.find(ch, static_cast<size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(const char* sub, int start) const
{
    if (!sub || start < 0 || start > GetLength())
        return -1;
    size_t pos = m_s.find(sub, static_cast<size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char ch) const
{
    size_t pos = m_s.rfind(ch);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::FindOneOf(const char* charSet) const
{
    size_t pos = m_s.find_first_of(charSet ? charSet : "");
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char target) { return TrimRight(target).TrimLeft(target); }
CString& CString::Trim(const char* targets) { return TrimRight(targets).TrimLeft(targets); }
CString& CString::TrimLeft() { return TrimLeft(kWhitespace); }
CString& CString::TrimLeft(char target)
{
    const char set[2] = {target, '\0'};
    return TrimLeft(set);
}
CString& CString::TrimLeft(const char* targets)
{
    size_t pos = m_s.find_first_not_of(targets ? targets : "");
    m_s.erase(0, pos == std::string::npos ? m_s.size() : pos);
    return *this;
}
CString& CString::TrimRight() { return TrimRight(kWhitespace); }
CString& CString::TrimRight(char target)
{
    const char set[2] = {target, '\0'};
    return TrimRight(set);
}
CString& CString::TrimRight(const char* targets)
{
    size_t pos = m_s.find_last_not_of(targets ? targets : "");
    m_s.erase(pos == std::string::npos ? 0 : pos + 1);
    return *this;
}

int CString::Replace(char oldCh, char newCh)
{
    int count = 0;
    for (char& c : m_s) {
        if (c == oldCh) {
            c = newCh;
            ++count;
        }
    }
    return count;
}

int CString::Replace(const char* oldText, const char* newText)
{
    if (!oldText || !*oldText)
        return 0;
    const std::string from(oldText);
    const std::string to(newText ? newText : "");
    int count = 0;
    std::string out;
    size_t pos = 0;
    for (size_t hit; (hit = m_s.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
        out.append(m_s, pos, hit - pos);
        out += to;
        ++count;
    }
    if (count) {
        out.append(m_s, pos, std::string::npos);
        m_s.swap(out);
    }
    return count;
}

int CString::Remove(char ch)
{
    const size_t before = m_s.size();
    m_s.erase(std::remove(m_s.begin(), m_s.end(), ch), m_s.end());
    return static_cast<int>(before - m_s.size());
}

int CString::Insert(int index, char ch)
{
    m_s.insert(static_cast<size_t>(Clamp(index)), 1, ch);
    return GetLength();
}

int CString::Insert(int index, const char* text)
{
    m_s.insert(static_cast<size_t>(Clamp(index)), text ? text : "");
    return GetLength();
}

int CString::Delete(int index, int count)
{
    if (index < 0)
        index = 0;
    if (count > 0 && index < GetLength())
        m_s.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

CString CString::Tokenize(const char* tokens, int& start) const
{
    const std::string set(tokens ? tokens : "");
    if (start < 0 || start >= GetLength()) {
        start = -1;
        return CString();
    }
    size_t from = m_s.find_first_not_of(set, static_cast<size_t>(start));
    if (from == std::string::npos) {
        start = -1;
        return CString();
    }
    size_t to = m_s.find_first_of(set, from);
    if (to == std::string::npos)
        to = m_s.size();
    start = static_cast<int>(std::min(to + 1, m_s.size()));
    return CString(m_s.substr(from, to - from));
}

void CStringArray::InsertAt(int index, const CString& value, int count)
{
    if (index < 0 || count <= 0)
        return;
    if (static_cast<size_t>(index) > m_items.size())
        m_items.resize(static_cast<size_t>(index));
    m_items.insert(m_items.begin() + index, static_cast<size_t>(count), value);
}

void CStringArray::RemoveAt(int index, int count)
{
    if (index < 0 || count <= 0 || static_cast<size_t>(index) >= m_items.size())
        return;
    const size_t last = std::min(m_items.size(), static_cast<size_t>(index) + static_cast<size_t>(count));
    m_items.erase(m_items.begin() + index, m_items.begin() + static_cast<std::ptrdiff_t>(last));
}
