/*
 * Builds .xls workbooks as BIFF8 records inside a compound file, and reads back those that carry
 * this program's mark. The workbook stream is a globals part, listing each sheet's name and
 * offset, followed by the sheets in the same order. Save composes the whole file in memory. The
 * Writer instead adds one sheet piece by piece: Begin, then AppendCell per cell, then End, whose
 * patches fill in what was unknown at the start. Both ways share the same record helpers, so a
 * change to a record's layout must be matched in StreamReader.
 */
#include "platform/data/XlsWorkbook.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/base/ProductName.h"
#include "platform/data/CompoundFile.h"
#include "platform/data/EngineError.h"

namespace {

enum : uint16_t {
    kBof = 0x0809,
    kEof = 0x000A,
    kWriteAccess = 0x005C,
    kCodePage = 0x0042,
    kDateMode = 0x0022,
    kWindow1 = 0x003D,
    kFont = 0x0031,
    kXf = 0x00E0,
    kStyle = 0x0293,
    kBoundSheet = 0x0085,
    kDimensions = 0x0200,
    kWindow2 = 0x023E,
    kNumber = 0x0203,
    // Holds its text in the cell record itself, so the workbook needs no table of shared strings.
    kLabel = 0x0204,
};
enum : uint16_t { kGlobals = 0x0005, kWorksheet = 0x0010 };
// The cell formats after the 15 style formats: general, date, date and time.
enum : uint16_t { kXfGeneral = 15, kXfDate = 16, kXfDateTime = 17 };
const char kStreamName[] = "Workbook";
// The workbook's author is the program's product name: it marks a workbook that the engine can add a
// sheet to.
constexpr size_t kAuthorRecordSize = 112;

// Collects little-endian fields for a record. The wider writers are made of the narrower ones, low
// half first, so U32(0x01020304) appends 04 03 02 01; each returns the builder to allow chaining.
class Bytes {
public:
    Bytes& U8(uint8_t v)
    {
        m_out += static_cast<char>(v);
        return *this;
    }
    Bytes& U16(uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
    Bytes& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    Bytes& F64(double v)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return U32(static_cast<uint32_t>(bits)).U32(static_cast<uint32_t>(bits >> 32));
    }
    Bytes& Raw(const std::string& s)
    {
        m_out += s;
        return *this;
    }
    // A reference into the builder: copy it if it must outlive the builder, as the
    // string-returning helpers do.
    const std::string& str() const { return m_out; }

private:
    std::string m_out;
};

// Does no bounds check, so callers test the size first. The unsigned casts keep a byte of 0x80 or
// more from being sign-extended over the other half.
uint16_t Get16(const std::string& in, size_t at)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(in[at]) | static_cast<unsigned char>(in[at + 1]) << 8);
}
uint32_t Get32(const std::string& in, size_t at) { return Get16(in, at) | static_cast<uint32_t>(Get16(in, at + 2)) << 16; }

// Type, payload length, payload. The length leaves out the 4 header bytes and has 16 bits, so a
// payload must stay below 65,536 bytes; an empty kEof record is 0A 00 00 00.
std::string Record(uint16_t type, const std::string& payload)
{
    return Bytes().U16(type).U16(static_cast<uint16_t>(payload.size())).Raw(payload).str();
}

// UTF-8 to UTF-16 code units; a byte that starts no character stands for U+FFFD.
std::u16string Utf16(std::string_view text)
{
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length; 0 marks a continuation byte or
        // another byte that cannot start a character. E2 82 AC has length 3 and builds 0x2, 0x82,
        // then 0x20AC.
        const size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        char32_t code = length == 1 ? c : length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
        // Tested before the loop below, so that a sequence cut off by the end of the text is not
        // read past it.
        bool valid = length != 0 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) {
            valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        // Skips just one byte, so the bytes after a bad lead are tried afresh: E2 41 becomes
        // U+FFFD followed by "A".
        if (!valid || code > 0x10FFFF) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        // Beyond 16 bits a character takes two units: for 0x1F600 the remainder 0xF600 splits into
        // 0x3D and 0x200, giving D83D DE00.
        if (code >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
        i += length;
    }
    return out;
}

std::string Utf8(const std::u16string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        // Joins a surrogate pair into one character and steps over its second unit: D83D DE00
        // becomes 0x1F600, written below as the four bytes F0 9F 98 80.
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | code >> 6);
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | code >> 12);
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | code >> 18);
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

// A text cut to the limit without splitting a surrogate pair.
std::u16string Cut(std::u16string text, size_t limit)
{
    if (text.size() <= limit) return text;
    // With a limit of 31, a high surrogate in the 31st place would lose its partner, so only 30
    // units are kept.
    size_t length = limit;
    if (text[length - 1] >= 0xD800 && text[length - 1] < 0xDC00) --length;
    return text.substr(0, length);
}

// The characters of a string after its length: one byte each when all fit, else two.
Bytes& UnicodeChars(Bytes& out, const std::u16string& text)
{
    // Decided for the string as a whole: "é" (0xE9) still fits one byte, but a single "€" (0x20AC)
    // makes every character take two. ReadString tests this flag to choose its step.
    const bool wide = std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 0xFF; });
    out.U8(wide ? 1 : 0);
    for (char16_t c : text) wide ? out.U16(c) : out.U8(static_cast<uint8_t>(c));
    return out;
}

// The count is in UTF-16 units, not bytes, and takes two bytes; the flag byte and the characters
// follow.
std::string LongString(const std::u16string& text)
{
    Bytes out;
    out.U16(static_cast<uint16_t>(text.size()));
    return UnicodeChars(out, text).str();
}

// As LongString but with a one-byte count, so the text may have at most 255 units. Sheet names and
// the font name use this form.
std::string ShortString(const std::u16string& text)
{
    Bytes out;
    out.U8(static_cast<uint8_t>(text.size()));
    return UnicodeChars(out, text).str();
}

// The version 0x0600 and the kind come first because ExpectBof checks these two. The record's size
// is the same for both kinds, and Writer::Begin relies on it to find the record that follows.
std::string Bof(uint16_t kind) { return Record(kBof, Bytes().U16(0x0600).U16(kind).U16(0x0DBB).U16(0x07CC).U32(0).U32(0x06).str()); }

std::string Xf(uint16_t font, uint16_t format, bool style)
{
    Bytes out;
    out.U16(font).U16(format).U16(style ? 0xFFF5 : 0x0001).U8(0x20).U8(0).U8(0);
    out.U8(style ? 0xF4 : (format ? 0x04 : 0)).U32(0).U32(0).U16(0x20C0);
    return Record(kXf, out.str());
}

// The offsets run parallel to the sheet names and are written as fixed 4-byte fields, so their
// values do not change the size of the result. GlobalsBefore depends on this.
std::string Globals(const std::vector<std::string>& sheets, const std::vector<uint32_t>& offsets)
{
    std::string author = LongString(Utf16(tav::base::ProductName()));
    // Padded with spaces to a fixed size. The length in front still counts the name alone, so the
    // reader gets it back without the padding.
    author.resize(kAuthorRecordSize, ' ');
    std::string out = Bof(kGlobals) + Record(kWriteAccess, author) + Record(kCodePage, Bytes().U16(1200).str()) +
                      Record(kDateMode, Bytes().U16(0).str()) +
                      Record(kWindow1, Bytes().U16(0x0168).U16(0x001E).U16(0x3A5C).U16(0x23BE).U16(0x0038).U16(0).U16(0).U16(1).U16(0x0258).str());
    const std::string font = Bytes().U16(200).U16(0).U16(0x7FFF).U16(400).U16(0).U8(0).U8(0).U8(0).U8(0).Raw(ShortString(u"Arial")).str();
    for (int i = 0; i < 4; ++i) out += Record(kFont, font);
    // Cells refer to formats by position: these 15 take indices 0 to 14, and the three below
    // become kXfGeneral, kXfDate and kXfDateTime. Adding or reordering formats means changing
    // those constants too.
    for (uint16_t i = 0; i < kXfGeneral; ++i) out += Xf(i == 0 ? 0 : 1, 0, true);
    out += Xf(0, 0, false) + Xf(0, 14, false) + Xf(0, 22, false);
    out += Record(kStyle, Bytes().U16(0x8000).U8(0).U8(0xFF).str());
    for (size_t i = 0; i < sheets.size(); ++i)
        out += Record(kBoundSheet, Bytes().U32(offsets[i]).U8(0).U8(0).Raw(ShortString(Utf16(sheets[i]))).str());
    return out + Record(kEof, "");
}

// Rows and columns are counts, one more than the last index used. All fields have a fixed width,
// so Writer::End can overwrite a record of zeros with the real one without moving any byte.
std::string Dimensions(uint32_t rows, uint16_t columns)
{
    return Record(kDimensions, Bytes().U32(0).U32(rows).U16(0).U16(columns).U16(0).str());
}

// The records of a sheet before its cells.
std::string SheetStart(uint32_t rows, uint16_t columns, bool first)
{
    // The dimensions must directly follow the Bof, since Writer::Begin computes their position
    // from the Bof's size alone.
    return Bof(kWorksheet) + Dimensions(rows, columns) +
           Record(kWindow2, Bytes().U16(first ? 0x06B6 : 0x00B6).U16(0).U16(0).U16(64).U16(0).U16(0).U16(0).U16(0).U16(0).str());
}

// Returns the position after the value, which lets calls nest to write consecutive fields.
char* Put16(char* at, uint16_t v)
{
    at[0] = static_cast<char>(v & 0xFF);
    at[1] = static_cast<char>(v >> 8);
    return at + 2;
}

char* PutF64(char* at, double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) *at++ = static_cast<char>(bits >> (8 * i));
    return at;
}

// A label's text as a long string, cut at the cell's limit: a text whose first characters are all
// ASCII is copied as it is (one byte a character), any other goes through UTF-16.
char* PutLabelText(char* at, std::string_view text)
{
    // The limit is counted in bytes here, which is right for the ASCII path because there one byte
    // is one UTF-16 unit. If a wider character occurs within this head, the whole text is
    // converted before it is cut.
    const size_t head = std::min(text.size(), CXlsWorkbook::kMaxText);
    if (std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(head),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        at = Put16(at, static_cast<uint16_t>(head));
        *at++ = 0;
        std::memcpy(at, text.data(), head);
        return at + head;
    }
    const std::string string = LongString(Cut(Utf16(text), CXlsWorkbook::kMaxText));
    std::memcpy(at, string.data(), string.size());
    return at + string.size();
}

// A cell's record, made in place and appended whole.
void AppendCellRecord(std::string& out, const CXlsWorkbook::CellView& cell)
{
    // Room for the largest record: 4 header bytes, then 9 for row, column, format, text length and
    // flag, then two bytes for each unit of a text at the limit. A new field in the label must
    // enlarge this.
    char record[4 + 9 + 2 * CXlsWorkbook::kMaxText];
    const bool text = cell.kind == CXlsWorkbook::Kind::Text;
    const uint16_t format = cell.kind == CXlsWorkbook::Kind::Date       ? kXfDate
                            : cell.kind == CXlsWorkbook::Kind::DateTime ? kXfDateTime
                                                                        : kXfGeneral;
    // Starts 4 bytes in, because the record's length is known only once the text or number has
    // been written; the header is then filled in below.
    char* at = Put16(Put16(Put16(record + 4, cell.row), cell.column), format);
    at = text ? PutLabelText(at, cell.text) : PutF64(at, cell.number);
    Put16(Put16(record, text ? kLabel : kNumber), static_cast<uint16_t>(at - record - 4));
    out.append(record, static_cast<size_t>(at - record));
}

std::string SheetStream(const CXlsWorkbook::Sheet& sheet, bool first)
{
    uint32_t rows = 0;
    uint16_t columns = 0;
    // The extent stands before the cells in the stream, so a first pass finds it. A last cell at
    // row 9, column 2 gives 10 rows and 3 columns; a sheet without cells gives 0 and 0.
    for (const CXlsWorkbook::Cell& cell : sheet.cells) {
        rows = std::max<uint32_t>(rows, cell.row + 1u);
        columns = std::max<uint16_t>(columns, static_cast<uint16_t>(cell.column + 1));
    }
    std::string out = SheetStart(rows, columns, first);
    for (const CXlsWorkbook::Cell& cell : sheet.cells) AppendCellRecord(out, {cell.row, cell.column, cell.kind, cell.text, cell.number});
    return out + Record(kEof, "");
}

// The globals and the sheets' streams of a workbook whose sheets come after the globals in order,
// the last of them (a sheet not yet written) of the given size.
std::string GlobalsBefore(const std::vector<std::string>& names, const std::vector<std::string>& streams)
{
    std::vector<uint32_t> offsets(names.size(), 0);
    // A first build with zero offsets only measures the globals. If they take 1,000 bytes and the
    // first sheet 300, the sheets start at 1,000 and 1,300, and the second build writes those
    // values.
    uint32_t offset = static_cast<uint32_t>(Globals(names, offsets).size());
    for (size_t i = 0; i < names.size(); ++i) {
        offsets[i] = offset;
        // There may be one name more than there are streams: the sheet still to be written needs
        // its start, but not its size.
        if (i < streams.size()) offset += static_cast<uint32_t>(streams[i].size());
    }
    return Globals(names, offsets);
}

// Reads the records of the workbook stream, refusing what the engine does not write.
CEngineError NotWrittenHere(const std::string& path)
{
    return CEngineError("The workbook '" + path + "' was not written by this program; a sheet can only be added to a "
                        "workbook that it wrote. Export into a new file or overwrite this one.");
}

// Walks the stream record by record with a position that the methods pass along and advance.
// Broken structure ends in Damaged, while readable content that the writing code would not produce
// ends in NotOurs. Both throw, so no partly read workbook is returned.
class StreamReader {
public:
    StreamReader(const std::string& stream, const std::string& path) : m_stream(stream), m_path(path) {}

    CXlsWorkbook Read()
    {
        size_t at = 0;
        ExpectBof(at, kGlobals);
        bool marked = false;
        std::vector<std::pair<uint32_t, std::string>> sheets;
        for (;;) {
            auto [type, body] = Next(at);
            if (type == kEof) break;
            // The mark is the product name in the author record; a workbook without it is refused
            // once the globals have been read.
            if (type == kWriteAccess) marked = ReadString(body, 0, 2).first == tav::base::ProductName();
            // The name follows the 4-byte offset and two single-byte fields, hence position 6.
            // Other record types in the globals are passed over.
            if (type == kBoundSheet && body.size() >= 8) sheets.emplace_back(Get32(body, 0), ReadString(body, 6, 1).first);
        }
        if (!marked) NotOurs();
        // The sheets follow the globals one after the other, as they are written: each record of the
        // stream is read once, so the cells never outnumber what the file holds.
        CXlsWorkbook workbook;
        for (const auto& [offset, name] : sheets) {
            // The position is already past the previous sheet's end, so an offset that repeats or
            // goes back is refused, while a gap is accepted.
            if (offset < at) NotOurs();
            at = offset;
            workbook.AddSheet(ReadSheet(at, name));
        }
        return workbook;
    }

private:
    [[noreturn]] void NotOurs() const { throw NotWrittenHere(m_path); }
    [[noreturn]] void Damaged() const { throw CEngineError("External table is not in the expected format."); }

    std::pair<uint16_t, std::string> Next(size_t& at) const
    {
        // Both the 4-byte header and the body it announces must lie within the stream; the
        // position moves only after both tests.
        if (at + 4 > m_stream.size()) Damaged();
        const uint16_t type = Get16(m_stream, at), length = Get16(m_stream, at + 2);
        if (at + 4 + length > m_stream.size()) Damaged();
        std::string body = m_stream.substr(at + 4, length);
        at += 4 + length;
        return {type, body};
    }

    void ExpectBof(size_t& at, uint16_t kind) const
    {
        auto [type, body] = Next(at);
        // A wrong or short first record counts as damage; a proper one with another version or
        // kind counts as a workbook written elsewhere.
        if (type != kBof || body.size() < 4) Damaged();
        if (Get16(body, 0) != 0x0600 || Get16(body, 2) != kind) NotOurs();
    }

    // A string whose length takes lengthBytes bytes, and the offset after it.
    std::pair<std::string, size_t> ReadString(const std::string& body, size_t at, size_t lengthBytes) const
    {
        if (at + lengthBytes + 1 > body.size()) Damaged();
        const size_t count = lengthBytes == 1 ? static_cast<unsigned char>(body[at]) : Get16(body, at);
        const bool wide = body[at + lengthBytes] & 1;
        at += lengthBytes + 1;
        // The text must lie wholly within this record, at two bytes a character when the flag is
        // set.
        if (at + count * (wide ? 2 : 1) > body.size()) Damaged();
        std::u16string text;
        for (size_t i = 0; i < count; ++i, at += wide ? 2 : 1)
            text += wide ? static_cast<char16_t>(Get16(body, at)) : static_cast<char16_t>(static_cast<unsigned char>(body[at]));
        return {Utf8(text), at};
    }

    // The sheet whose records start at the offset; the offset moves past its end.
    CXlsWorkbook::Sheet ReadSheet(size_t& at, const std::string& name) const
    {
        CXlsWorkbook::Sheet sheet{name, {}};
        ExpectBof(at, kWorksheet);
        for (;;) {
            auto [type, body] = Next(at);
            if (type == kEof) return sheet;
            // Nothing is kept from these, because SheetStream computes the extent and the window
            // record anew on writing.
            if (type == kDimensions || type == kWindow2) continue;
            // Cells are all that a sheet keeps, so any other record would be lost when the
            // workbook is written again; the file is refused instead.
            if ((type != kLabel && type != kNumber) || body.size() < 6) NotOurs();
            CXlsWorkbook::Cell cell;
            cell.row = Get16(body, 0);
            cell.column = Get16(body, 2);
            const uint16_t xf = Get16(body, 4);
            if (type == kLabel) {
                if (xf != kXfGeneral) NotOurs();
                cell.text = ReadString(body, 6, 2).first;
            } else {
                // A number needs 14 bytes: row, column and format take 6 and the value 8. The
                // format must be one of the three cell formats, as it alone tells a date from a
                // plain number.
                if (body.size() < 14 || xf < kXfGeneral || xf > kXfDateTime) NotOurs();
                uint64_t bits = Get32(body, 6) | static_cast<uint64_t>(Get32(body, 10)) << 32;
                std::memcpy(&cell.number, &bits, sizeof bits);
                cell.kind = xf == kXfDate ? CXlsWorkbook::Kind::Date
                                          : xf == kXfDateTime ? CXlsWorkbook::Kind::DateTime : CXlsWorkbook::Kind::Number;
            }
            sheet.cells.push_back(std::move(cell));
        }
    }

    // References, so the stream and the path must outlive the reader; Load uses it within a single
    // expression.
    const std::string& m_stream;
    const std::string& m_path;
};

// Days from 1970-01-01 in the Gregorian calendar, negative before it. Years are counted from
// March, which puts the leap day last. For 1970-01-01 the year becomes 1969: era 4, year of era
// 369, day 306, so 584388 + 135080 - 719468 = 0.
long DaysFromCivil(long year, long month, long day)
{
    year -= month <= 2;
    // Rounds down for negative years too, which keeps the year of era between 0 and 399.
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long yoe = year - era * 400;
    // Turns March into 0 and February into 11; the division then gives the days before the month,
    // for example 31 for April.
    const long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

}  // namespace

CXlsWorkbook CXlsWorkbook::Load(const std::string& bytes, const std::string& path)
{
    std::optional<std::string> stream = CCompoundFile::ReadStream(bytes, kStreamName);
    // The second name is tried only when the first is absent; its content must pass the same
    // version and mark checks.
    if (!stream) stream = CCompoundFile::ReadStream(bytes, "Book");
    if (!stream) throw NotWrittenHere(path);
    return StreamReader(*stream, path).Read();
}

std::string CXlsWorkbook::Save() const
{
    // The sheets are built before the globals, whose offsets need their sizes, and are then
    // appended in the order of the names.
    std::vector<std::string> names, streams;
    for (size_t i = 0; i < m_sheets.size(); ++i) {
        names.push_back(m_sheets[i].name);
        streams.push_back(SheetStream(m_sheets[i], i == 0));
    }
    std::string workbook = GlobalsBefore(names, streams);
    for (const std::string& stream : streams) workbook += stream;
    return CCompoundFile::Write(kStreamName, workbook);
}

CXlsWorkbook::Writer::Writer(const CXlsWorkbook& workbook, std::string sheetName)
    : m_workbook(workbook), m_name(std::move(sheetName))
{
}

std::string CXlsWorkbook::Writer::Begin()
{
    std::vector<std::string> names, streams;
    for (size_t i = 0; i < m_workbook.m_sheets.size(); ++i) {
        names.push_back(m_workbook.m_sheets[i].name);
        streams.push_back(SheetStream(m_workbook.m_sheets[i], i == 0));
    }
    names.push_back(m_name);
    // Offsets count from the start of the workbook stream, while positions in the output also
    // include this header. Its length must therefore not depend on the stream's size, as End
    // replaces it in place.
    std::string out = CCompoundFile::FrameFor(kStreamName, 0).header + GlobalsBefore(names, streams);  // header: a place holder
    for (const std::string& stream : streams) out += stream;
    // Taken before SheetStart is appended, so it points at the dimensions record just after the
    // new sheet's Bof.
    m_dimensionsAt = out.size() + Bof(kWorksheet).size();
    out += SheetStart(0, 0, streams.empty());
    m_written = out.size();
    return out;
}

void CXlsWorkbook::Writer::AppendCell(std::string& out, const CellView& cell)
{
    const size_t before = out.size();
    AppendCellRecord(out, cell);
    // Counts only the growth, so the caller may pass a buffer that was emptied since the last call
    // or still holds earlier cells.
    m_written += out.size() - before;
    m_rows = std::max<uint32_t>(m_rows, cell.row + 1u);
    m_columns = std::max<uint16_t>(m_columns, static_cast<uint16_t>(cell.column + 1));
}

// Call once, after the last cell. The returned bytes go at the end of the output; the patches must
// be written over the given positions, counted from the start of what Begin returned.
std::string CXlsWorkbook::Writer::End(Patches& patches)
{
    std::string out = Record(kEof, "");
    m_written += out.size();
    const size_t header = CCompoundFile::FrameFor(kStreamName, 0).header.size();
    // The frame describes the workbook stream alone, so the header bytes counted by Begin are
    // taken off; the closing kEof is already included.
    CCompoundFile::Frame frame = CCompoundFile::FrameFor(kStreamName, m_written - header);
    patches = {{0, std::move(frame.header)}, {m_dimensionsAt, Dimensions(m_rows, m_columns)}};
    return out + frame.trailer;
}

std::string CXlsWorkbook::SheetName(const std::string& name)
{
    std::u16string text = Cut(Utf16(name), 31);
    // "Q1/2024" becomes "Q1_2024". The test below 0x80 comes before the narrowing cast, which
    // would turn U+015B into "["; the test for 0 is needed because strchr also finds the
    // terminating null.
    for (char16_t& c : text)
        if (c < 0x80 && std::strchr("[]:*?/\\", static_cast<char>(c)) && c != 0) c = u'_';
    return Utf8(text);
}

bool CXlsWorkbook::HasSheet(const std::string& name) const
{
    // Lowers both names byte by byte, so "Data" matches "DATA". The name is compared as given,
    // without the cutting and replacing that SheetName does.
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    return std::any_of(m_sheets.begin(), m_sheets.end(), [&](const Sheet& sheet) { return lower(sheet.name) == lower(name); });
}

double CXlsWorkbook::DateSerial(int year, int month, int day, int hour, int minute, int second)
{
    // Day 0 is 1899-12-30 and the time is the fraction of a day: 1970-01-01 12:00:00 gives
    // 25569.5. The parts are not range-checked.
    return static_cast<double>(DaysFromCivil(year, month, day) - DaysFromCivil(1899, 12, 30)) +
           (hour * 3600 + minute * 60 + second) / 86400.0;
}
