#include "platform/data/DbaseFile.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace {
unsigned Word(const std::string& s, size_t at)
{
    return static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8;
}
unsigned Long(const std::string& s, size_t at) { return Word(s, at) | Word(s, at + 2) << 16; }

std::string ReadAll(const CString& path, bool& found)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    found = static_cast<bool>(in);
    return found ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
}

// The language driver byte of the header names the code page; 0 names none.
const char* CodePageOf(unsigned char driver)
{
    switch (driver) {
    case 0x02: return "CP850";
    case 0x03: case 0x57: case 0x58: case 0x59: return "CP1252";
    case 0x64: return "CP852";
    case 0x65: return "CP865";
    case 0x66: return "CP866";
    case 0xC8: return "CP1250";
    case 0xC9: return "CP1251";
    default: return "CP437";
    }
}

bool IsUtf8(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const size_t length = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        // The second byte's range excludes overlong forms, surrogates and what lies beyond U+10FFFF.
        const unsigned char low = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
        for (size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if (k == 1 ? next < low || next > high : (next & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

// A byte that code page 437 shows as a letter or a sign a name or a note may hold: its accented
// letters and currency signs (0x80-0xAF), sharp s, micro, plus-minus, degree, middle dot, squared, blank.
bool IsCommonIn437(unsigned char c)
{
    return (c >= 0x80 && c <= 0xAF) || c == 0xE1 || c == 0xE6 || c == 0xF1 || c == 0xF8 || c == 0xFA || c == 0xFD ||
           c == 0xFF;
}
// Windows-1252 leaves five bytes undefined.
bool IsDefinedIn1252(unsigned char c) { return c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D; }

// A file that names no code page was written by a DOS-era program in code page 437, or by a later
// tool in UTF-8 or Windows-1252; its texts tell which. Valid UTF-8 is UTF-8. Texts with a byte that
// 437 draws as a line, a block or a mathematical sign (never in a name or a note: in 1252 these are
// the accented letters) are 1252 when 1252 defines all their bytes. Everything else stays 437.
const char* CodePageOfTexts(const std::string& texts)
{
    bool high = false, all437 = true, all1252 = true;
    for (char byte : texts) {
        const unsigned char c = static_cast<unsigned char>(byte);
        if (c < 0x80) continue;
        high = true;
        all437 = all437 && IsCommonIn437(c);
        all1252 = all1252 && IsDefinedIn1252(c);
    }
    if (high && IsUtf8(texts)) return "UTF-8";
    return !all437 && all1252 ? "CP1252" : "CP437";
}

class Converter {
public:
    explicit Converter(const char* codePage) : m_cd(iconv_open("UTF-8", codePage)) {}
    ~Converter()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1)) iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    std::string operator()(std::string text) const
    {
        bool plain = true;
        for (unsigned char c : text) plain = plain && c < 0x80;
        if (plain || m_cd == reinterpret_cast<iconv_t>(-1)) return text;
        std::string out(text.size() * 4, '\0');
        char* in = text.data();
        char* to = out.data();
        size_t inLeft = text.size(), outLeft = out.size();
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        while (inLeft > 0 && iconv(m_cd, &in, &inLeft, &to, &outLeft) == static_cast<size_t>(-1)) {
            // A byte the code page does not define becomes "?"; nothing else is lost.
            ++in;
            --inLeft;
            *to++ = '?';
            --outLeft;
        }
        out.resize(out.size() - outLeft);
        return out;
    }

private:
    iconv_t m_cd;
};

std::string TrimRight(std::string s)
{
    size_t end = s.find_last_not_of(" \0", std::string::npos, 2);
    s.erase(end == std::string::npos ? 0 : end + 1);
    return s;
}
std::string Trim(const std::string& s)
{
    size_t begin = s.find_first_not_of(' ');
    return begin == std::string::npos ? std::string() : TrimRight(s.substr(begin));
}

bool IsDigits(const std::string& s)
{
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return !s.empty();
}

CEngineError Damaged(const CString& path, const std::string& why)
{
    return CEngineError("'" + path.str() + "' is not a readable dBase III table: " + why, "HY000");
}

// The version bytes of the dBase and FoxPro tables whose header and rows this reader knows: dBase III
// and IV with and without memo, FoxPro with memo.
bool IsKnownVersion(unsigned char version)
{
    for (unsigned char known : {0x03, 0x04, 0x05, 0x83, 0x8B, 0xF5})
        if (version == known) return true;
    return false;
}

bool IsKnownType(char type) { return type != '\0' && std::strchr("CDNFLM", type) != nullptr; }

// A number as a number field holds it: blanks around a sign, digits with at most one point, and an
// exponent in a floating field.
bool IsNumberText(const std::string& text, char type)
{
    size_t at = text[0] == '+' || text[0] == '-' ? 1 : 0;
    bool point = false, digits = false;
    for (; at < text.size(); ++at) {
        if (text[at] >= '0' && text[at] <= '9') digits = true;
        else if (text[at] == '.' && !point) point = true;
        else break;
    }
    if (!digits) return false;
    if (at < text.size() && type == 'F' && (text[at] == 'E' || text[at] == 'e')) {
        size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        at = exponent;
        if (at == text.size()) return false;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    }
    return at == text.size();
}

// dBase III memo blocks of 512 bytes; a text ends at its first 0x1A. A blank block number is no memo;
// a number of no block of the memo file is damage.
CEngineValue Memo(const std::string& memo, const std::string& field, const Converter& convert, const CString& path)
{
    const std::string block = Trim(field);
    if (block.empty() || block.find_first_not_of('0') == std::string::npos) return std::nullopt;
    size_t number = 0;
    const auto parsed = std::from_chars(block.data(), block.data() + block.size(), number);
    if (!IsDigits(block) || parsed.ec != std::errc() || parsed.ptr != block.data() + block.size() ||
        number >= memo.size() / 512 + 1 || number * 512 >= memo.size())
        throw Damaged(path, "a memo field names no block of its memo file");
    const size_t at = number * 512;
    size_t end = memo.find('\x1A', at);
    return convert(TrimRight(memo.substr(at, (end == std::string::npos ? memo.size() : end) - at)));
}

CEngineValue Value(const CDbaseFile::Field& field, const std::string& raw, const std::string& memo,
                   const Converter& convert, const CString& path)
{
    switch (field.type) {
    case 'C': return convert(TrimRight(raw));
    case 'D': {
        std::string date = Trim(raw);
        if (date.size() != 8 || !IsDigits(date)) return std::nullopt;  // blank (or unreadable) date
        return date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2) + " 00:00:00";
    }
    case 'N': case 'F': {
        std::string number = Trim(raw);
        if (number.empty()) return std::nullopt;
        if (!IsNumberText(number, field.type))
            throw Damaged(path, "the number field " + field.name.str() + " holds \"" + number + "\", which is no number");
        return number;
    }
    case 'L': {
        char c = raw.empty() ? '?' : raw[0];
        if (std::strchr("TtYy", c)) return std::string("Y");
        if (std::strchr("FfNn", c)) return std::string("N");
        return std::nullopt;
    }
    default: return Memo(memo, raw, convert, path);  // 'M': the types are checked with the header
    }
}

CString MemoPath(const CString& path)
{
    std::string p = path.str();
    size_t dot = p.find_last_of('.');
    if (dot == std::string::npos || p.find('/', dot) != std::string::npos) return CString((p + ".dbt").c_str());
    bool upper = p[dot + 1] == 'D';
    return CString((p.substr(0, dot) + (upper ? ".DBT" : ".dbt")).c_str());
}
}  // namespace

CDbaseFile CDbaseFile::Read(const CString& path)
{
    bool found = false;
    std::string data = ReadAll(path, found);
    auto damaged = [&](const std::string& why) { return Damaged(path, why); };
    if (!found) throw CEngineError("Could not find file '" + path.str() + "'.", "42S02");
    if (data.size() < 33) throw damaged("the header is cut short");
    size_t rowCount = Long(data, 4), headerLength = Word(data, 8), rowLength = Word(data, 10);
    if (headerLength < 33 || headerLength > data.size() || rowLength < 1) throw damaged("the header is damaged");
    if (!IsKnownVersion(static_cast<unsigned char>(data[0]))) {
        char version[8];
        std::snprintf(version, sizeof version, "0x%02X", static_cast<unsigned char>(data[0]));
        throw damaged(std::string("its version byte ") + version + " names no dBase table");
    }

    CDbaseFile file;
    file.m_codePage = CodePageOf(static_cast<unsigned char>(data[29]));
    size_t offset = 1;  // the deletion mark comes first
    size_t at = 32;
    for (; at + 32 <= headerLength && data[at] != '\x0D'; at += 32) {
        Field field;
        std::string name(data.data() + at, 11);
        field.name = name.substr(0, name.find('\0')).c_str();
        field.type = static_cast<char>(std::toupper(static_cast<unsigned char>(data[at + 11])));
        field.length = static_cast<unsigned char>(data[at + 16]);
        field.decimals = static_cast<unsigned char>(data[at + 17]);
        if (field.type == 'C') field.length |= field.decimals << 8;  // long text fields
        bool plain = !field.name.IsEmpty();
        for (char c : field.name.str()) plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
        if (!plain || field.length == 0) throw damaged("a field description is damaged");
        if (!IsKnownType(field.type))
            throw damaged("the field " + field.name.str() + " has the type \"" + std::string(1, field.type) +
                          "\", which is no dBase III type");
        offset += field.length;
        file.m_fields.push_back(field);
    }
    if (at >= headerLength || data[at] != '\x0D') throw damaged("the field descriptions are not ended by 0x0D");
    if (file.m_fields.empty() || offset != rowLength) throw damaged("the field descriptions do not match the row length");

    std::string memo;
    for (const Field& field : file.m_fields)
        if (field.type == 'M') {
            memo = ReadAll(MemoPath(path), found);
            break;
        }
    // The rows: as many as the header names, unless the end-of-file mark comes first. A file that
    // holds fewer is damaged (cut short): none of it is read, so that no table is taken for whole.
    std::vector<size_t> rows;
    for (size_t at = headerLength; rows.size() < rowCount && at + rowLength <= data.size() && data[at] != '\x1A';
         at += rowLength)
        rows.push_back(at);
    if (rows.size() < rowCount)
        throw CEngineError("'" + path.str() + "' is damaged: its header names " + std::to_string(rowCount) +
                               " rows, but only " + std::to_string(rows.size()) + " of them could be read.",
                           "HY000");
    if (data[29] == 0) {
        std::string texts;
        for (size_t at : rows) {
            size_t field = at + 1;
            for (const Field& f : file.m_fields) {
                if (f.type == 'C') texts += data.substr(field, f.length);
                field += f.length;
            }
        }
        file.m_codePage = CodePageOfTexts(texts);
    }
    Converter convert(file.m_codePage.c_str());
    for (size_t at : rows) {
        if (data[at] == '*') continue;  // deleted
        std::vector<CEngineValue> row;
        size_t field = at + 1;
        for (const Field& f : file.m_fields) {
            row.push_back(Value(f, data.substr(field, f.length), memo, convert, path));
            field += f.length;
        }
        file.m_rows.push_back(std::move(row));
    }
    return file;
}

void CDbaseFile::Write(const CString& path, const std::vector<Field>& fields, const std::vector<Record>& records,
                       unsigned char languageDriver)
{
    size_t rowLength = 1;
    for (const Field& field : fields) rowLength += static_cast<size_t>(field.length);
    const size_t headerLength = 32 + 32 * fields.size() + 1;
    std::string out(32, '\0');
    auto put = [&](size_t at, unsigned value, int bytes) {
        for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
    };
    out[0] = 0x03;
    out[1] = 126, out[2] = 12, out[3] = 14;  // the date of the last update: 14 December 2026
    put(4, static_cast<unsigned>(records.size()), 4);
    put(8, static_cast<unsigned>(headerLength), 2);
    put(10, static_cast<unsigned>(rowLength), 2);
    out[29] = static_cast<char>(languageDriver);
    for (const Field& field : fields) {
        std::string descriptor(32, '\0');
        descriptor.replace(0, std::min<size_t>(field.name.GetLength(), 10), field.name.str().substr(0, 10));
        descriptor[11] = field.type;
        descriptor[16] = static_cast<char>(field.length & 0xFF);
        descriptor[17] = static_cast<char>(field.type == 'C' ? field.length >> 8 : field.decimals);
        out += descriptor;
    }
    out += '\x0D';
    for (const Record& record : records) {
        out += record.deleted ? '*' : ' ';
        for (size_t i = 0; i < fields.size(); ++i) {
            std::string value = i < record.values.size() ? record.values[i] : std::string();
            value.resize(static_cast<size_t>(fields[i].length), ' ');
            out += value;
        }
    }
    out += '\x1A';
    std::ofstream file(path.c_str(), std::ios::binary | std::ios::trunc);
    if (!(file << out) || !file.flush()) throw CEngineError("Could not write '" + path.str() + "'.");
}
