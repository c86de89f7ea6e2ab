#include "platform/data/DbaseFile.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {
unsigned Word(const std::string& s, size_t at)
{
    return static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8;
}
unsigned Long(const std::string& s, size_t at) { return Word(s, at) | Word(s, at + 2) << 16; }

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
// The texts are given one after another, as they follow each other in the file.
class TextSurvey {
public:
    void Add(std::string_view text)
    {
        for (char byte : text) {
            const unsigned char c = static_cast<unsigned char>(byte);
            if (m_utf8) Utf8Byte(c);
            if (c < 0x80) continue;
            m_high = true;
            m_all437 = m_all437 && IsCommonIn437(c);
            m_all1252 = m_all1252 && IsDefinedIn1252(c);
        }
    }
    const char* CodePage() const
    {
        if (m_high && m_utf8 && m_need == 0) return "UTF-8";
        return !m_all437 && m_all1252 ? "CP1252" : "CP437";
    }

private:
    void Utf8Byte(unsigned char c)
    {
        if (m_need == 0) {
            if (c < 0x80) return;
            const int length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
            m_utf8 = length != 0;
            m_need = length > 0 ? length - 1 : 0;
            // The second byte's range excludes overlong forms, surrogates and what lies beyond U+10FFFF.
            m_low = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
            m_highest = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
            return;
        }
        m_utf8 = c >= m_low && c <= m_highest;
        --m_need;
        m_low = 0x80;
        m_highest = 0xBF;
    }

    bool m_high = false, m_all437 = true, m_all1252 = true, m_utf8 = true;
    int m_need = 0;  // continuation bytes still to come
    unsigned char m_low = 0x80, m_highest = 0xBF;
};

class Converter {
public:
    explicit Converter(const char* codePage) : m_cd(iconv_open("UTF-8", codePage)) {}
    ~Converter()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1)) iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // The text in UTF-8: the text itself when it needs no change, else its conversion written into `out`.
    std::string_view operator()(std::string_view text, std::string& out) const
    {
        bool plain = true;
        for (unsigned char c : text) plain = plain && c < 0x80;
        if (plain || m_cd == reinterpret_cast<iconv_t>(-1)) return text;
        out.resize(text.size() * 4);
        char* in = const_cast<char*>(text.data());  // iconv only reads it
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

// Without trailing blanks and NULs (a loop: find_last_not_of looks up every byte in the set).
std::string_view TrimRight(std::string_view s)
{
    size_t end = s.size();
    while (end > 0 && (s[end - 1] == ' ' || s[end - 1] == '\0')) --end;
    return s.substr(0, end);
}
std::string_view Trim(std::string_view s)
{
    size_t begin = s.find_first_not_of(' ');
    return begin == std::string_view::npos ? std::string_view() : TrimRight(s.substr(begin));
}

bool IsDigits(std::string_view s)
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
bool IsNumberText(std::string_view text, char type)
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

// A date field holds "YYYYMMDD", blank for no date. A text that is no day of the years a date of
// the database holds (100 to 9999) is noted, as "20090230", "00000000" or "99999999".
bool IsDate(std::string_view date)
{
    if (date.size() != 8 || !IsDigits(date)) return false;
    const auto number = [&](size_t at, size_t length) {
        int value = 0;
        std::from_chars(date.data() + at, date.data() + at + length, value);
        return value;
    };
    const int year = number(0, 4), month = number(4, 2), day = number(6, 2);
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return year >= 100 && month >= 1 && month <= 12 && day >= 1 &&
           day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// What a field holds that reads as empty and is noted: a number too large for its field (dBase fills
// the field with asterisks), a date that is no date. Null for a value read as it is.
const char* EmptiedValue(const CDbaseFile::Field& field, std::string_view raw)
{
    const std::string_view text = Trim(raw);
    if ((field.type == 'N' || field.type == 'F') && text.find('*') != std::string_view::npos &&
        text.find_first_not_of("*.") == std::string_view::npos)
        return "a number too large for its field";
    if (field.type == 'D' && !text.empty() && !IsDate(text)) return "which is no date";
    return nullptr;
}

CEngineError FewerRows(const CString& path, size_t named, size_t read)
{
    return CEngineError("'" + path.str() + "' is damaged: its header names " + std::to_string(named) + " rows, but only " +
                            std::to_string(read) + " of them could be read.",
                        "HY000");
}

size_t SizeOf(std::ifstream& in)
{
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0);
    return size > 0 ? static_cast<size_t>(size) : 0;
}

// The dBase III memo file: blocks of 512 bytes, each read when a row names it.
class MemoFile {
public:
    void Open(const CString& path)
    {
        m_path = path;
        m_in.open(path.c_str(), std::ios::binary);
        if (m_in) m_size = SizeOf(m_in);
    }

    // A text ends at its first 0x1A. A blank block number is no memo; a number of no block of the
    // memo file is damage, told with the field and the memo file.
    std::optional<std::string_view> Text(const CDbaseFile::Field& field, std::string_view raw, std::string& out,
                                         const Converter& convert, const CString& path)
    {
        const std::string_view block = Trim(raw);
        if (block.empty() || block.find_first_not_of('0') == std::string_view::npos) return std::nullopt;
        const std::string memo =
            "the memo field " + field.name.str() + " names a block of its memo file '" + m_path.str() + "'";
        if (!m_in.is_open()) {
            std::error_code error;
            const bool there = std::filesystem::exists(m_path.str(), error);
            throw Damaged(path, memo + (there ? ", which cannot be read" : ", which is missing"));
        }
        size_t number = 0;
        const auto parsed = std::from_chars(block.data(), block.data() + block.size(), number);
        if (!IsDigits(block) || parsed.ec != std::errc() || parsed.ptr != block.data() + block.size() ||
            number >= m_size / 512 + 1 || number * 512 >= m_size)
            throw Damaged(path, memo + ", which has no block " + std::string(block));
        m_text.clear();
        m_in.clear();
        m_in.seekg(static_cast<std::streamoff>(number * 512));
        char piece[512];
        while (m_in.read(piece, sizeof piece) || m_in.gcount() > 0) {
            const std::string_view read(piece, static_cast<size_t>(m_in.gcount()));
            const size_t end = read.find('\x1A');
            m_text.append(read.substr(0, end));
            if (end != std::string_view::npos) break;
        }
        const std::string_view text = convert(TrimRight(m_text), out);
        if (text.data() != out.data()) out.assign(text);
        return std::string_view(out);
    }

private:
    CString m_path;
    std::ifstream m_in;
    size_t m_size = 0;
    std::string m_text;
};

std::optional<std::string_view> Value(const CDbaseFile::Field& field, std::string_view raw, std::string& out,
                                      MemoFile& memo, const Converter& convert, const CString& path)
{
    switch (field.type) {
    case 'C': return convert(TrimRight(raw), out);
    case 'D': {
        const std::string_view date = Trim(raw);
        if (date.empty()) return std::nullopt;  // EmptiedValue notes what is no date
        out.assign(date.substr(0, 4)).append("-").append(date.substr(4, 2)).append("-").append(date.substr(6, 2));
        return std::string_view(out.append(" 00:00:00"));
    }
    case 'N': case 'F': {
        const std::string_view number = Trim(raw);
        if (number.empty()) return std::nullopt;
        if (!IsNumberText(number, field.type))
            throw Damaged(path, "the number field " + field.name.str() + " holds \"" + std::string(number) +
                                    "\", which is no number");
        return number;
    }
    case 'L': {
        char c = raw.empty() ? '?' : raw[0];
        if (std::strchr("TtYy", c)) return std::string_view("Y");
        if (std::strchr("FfNn", c)) return std::string_view("N");
        return std::nullopt;
    }
    default: return memo.Text(field, raw, out, convert, path);  // 'M': the types are checked with the header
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

struct CDbaseFile::Reader::Files {
    std::ifstream dbf;
    MemoFile memo;
    std::unique_ptr<Converter> convert;  // made at the first row, once the code page is known
    char buffer[1 << 16];
};

CDbaseFile::Reader::Reader(const CString& path) : m_path(path), m_files(std::make_unique<Files>())
{
    auto damaged = [&](const std::string& why) { return Damaged(path, why); };
    std::ifstream& in = m_files->dbf;
    in.rdbuf()->pubsetbuf(m_files->buffer, sizeof m_files->buffer);
    in.open(path.c_str(), std::ios::binary);
    if (!in) throw CEngineError("Could not find file '" + path.str() + "'.", "42S02");
    const size_t size = SizeOf(in);
    if (size < 33) throw damaged("the header is cut short");
    std::string data(32, '\0');
    in.read(data.data(), 32);
    m_rowCount = Long(data, 4), m_headerLength = Word(data, 8), m_rowLength = Word(data, 10);
    if (m_headerLength < 33 || m_headerLength > size || m_rowLength < 1) throw damaged("the header is damaged");
    if (!IsKnownVersion(static_cast<unsigned char>(data[0]))) {
        char version[8];
        std::snprintf(version, sizeof version, "0x%02X", static_cast<unsigned char>(data[0]));
        throw damaged(std::string("its version byte ") + version + " names no dBase table");
    }
    data.resize(m_headerLength);
    in.read(data.data() + 32, static_cast<std::streamsize>(m_headerLength - 32));

    m_codePage = data[29] ? CodePageOf(static_cast<unsigned char>(data[29])) : "";
    size_t offset = 1;  // the deletion mark comes first
    size_t at = 32;
    for (; at + 32 <= m_headerLength && data[at] != '\x0D'; at += 32) {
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
        m_offsets.push_back(offset);
        offset += field.length;
        m_fields.push_back(field);
    }
    if (at >= m_headerLength || data[at] != '\x0D') throw damaged("the field descriptions are not ended by 0x0D");
    if (m_fields.empty() || offset != m_rowLength) throw damaged("the field descriptions do not match the row length");
    m_values.resize(m_fields.size());
    m_read.resize(m_fields.size());
    m_readFor.assign(m_fields.size(), 0);
    for (const Field& field : m_fields)
        if (field.type == 'M') {
            m_files->memo.Open(MemoPath(path));
            break;
        }
    // A file cut short is damaged before any of its rows is read, so that no table is taken for whole;
    // the rows that could be read are those before the end of the file or its end-of-file mark.
    const size_t whole = (size - m_headerLength) / m_rowLength;
    if (whole < m_rowCount) {
        size_t readable = 0;
        for (char mark = 0; readable < whole; ++readable) {
            in.seekg(static_cast<std::streamoff>(m_headerLength + readable * m_rowLength));
            if (!in.get(mark) || mark == '\x1A') break;
        }
        throw FewerRows(path, m_rowCount, readable);
    }
    NoteRowsAfterTheNamedOnes(whole);
    in.seekg(static_cast<std::streamoff>(m_headerLength));
}

// The rows after those the header names, up to the end-of-file mark or what is no row.
void CDbaseFile::Reader::NoteRowsAfterTheNamedOnes(size_t wholeRows)
{
    std::ifstream& in = m_files->dbf;
    size_t rows = m_rowCount;
    for (char mark = 0; rows < wholeRows; ++rows) {
        in.seekg(static_cast<std::streamoff>(m_headerLength + rows * m_rowLength));
        if (!in.get(mark) || (mark != ' ' && mark != '*')) break;
    }
    in.clear();
    if (rows == m_rowCount) return;
    const std::string after = " after row " + std::to_string(m_rowCount);
    m_notes.push_back("'" + m_path.str() + "' holds " + std::to_string(rows) + " rows, but its header names " +
                      std::to_string(m_rowCount) + ": " +
                      (rows - m_rowCount == 1 ? "the row" + after + " was"
                                              : "the " + std::to_string(rows - m_rowCount) + " rows" + after + " were") +
                      " not read.");
}

void CDbaseFile::Reader::NoteEmptied(size_t i, std::string_view raw, const char* what)
{
    const char* kind = m_fields[i].type == 'D' ? "date" : "number";
    m_notes.push_back("Row " + std::to_string(m_next) + " of '" + m_path.str() + "': the " + kind + " field " +
                      m_fields[i].name.str() + " holds \"" + std::string(Trim(raw)) + "\", " + what +
                      "; it was read as empty.");
}

CDbaseFile::Reader::~Reader() = default;

bool CDbaseFile::Reader::ReadRow(size_t index)
{
    m_row.resize(m_rowLength);
    if (index >= m_rowCount || !m_files->dbf.read(m_row.data(), static_cast<std::streamsize>(m_rowLength))) return false;
    return m_row[0] != '\x1A';
}

// A header that names no code page: the texts of every row tell it.
void CDbaseFile::Reader::FindCodePage()
{
    TextSurvey survey;
    for (size_t index = 0; ReadRow(index); ++index)
        for (size_t i = 0; i < m_fields.size(); ++i)
            if (m_fields[i].type == 'C') survey.Add(std::string_view(m_row).substr(m_offsets[i], m_fields[i].length));
    m_codePage = survey.CodePage();
    m_files->dbf.clear();
    m_files->dbf.seekg(static_cast<std::streamoff>(m_headerLength));
}

bool CDbaseFile::Reader::Next()
{
    if (!m_files->convert) {
        if (m_codePage.empty()) FindCodePage();
        m_files->convert = std::make_unique<Converter>(m_codePage.c_str());
    }
    while (m_next < m_rowCount) {
        if (!ReadRow(m_next)) throw FewerRows(m_path, m_rowCount, m_next);
        ++m_next;
        if (m_row[0] != '*') return true;  // else deleted
    }
    return false;
}

std::optional<std::string_view> CDbaseFile::Reader::Value(size_t i)
{
    if (m_readFor[i] == m_next) return m_read[i];
    const std::string_view raw = std::string_view(m_row).substr(m_offsets[i], m_fields[i].length);
    if (const char* what = EmptiedValue(m_fields[i], raw)) {
        NoteEmptied(i, raw, what);
        m_read[i] = std::nullopt;
    } else {
        m_read[i] = ::Value(m_fields[i], raw, m_values[i], m_files->memo, *m_files->convert, m_path);
    }
    m_readFor[i] = m_next;
    return m_read[i];
}

CDbaseFile CDbaseFile::Read(const CString& path)
{
    Reader reader(path);
    CDbaseFile file;
    file.m_fields = reader.Fields();
    while (reader.Next()) {
        std::vector<CEngineValue> row;
        row.reserve(file.m_fields.size());
        for (size_t i = 0; i < file.m_fields.size(); ++i) {
            const std::optional<std::string_view> value = reader.Value(i);
            row.push_back(value ? CEngineValue(std::string(*value)) : std::nullopt);
        }
        file.m_rows.push_back(std::move(row));
    }
    file.m_codePage = reader.CodePage();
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
