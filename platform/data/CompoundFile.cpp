/*
 * Wraps one stream in a compound file and takes it out again. For writing, FrameFor works out all
 * the surrounding bytes from the stream's name and length, and Write joins them around the stream.
 * The layout is fixed: stream from sector 0, one directory sector, the allocation table (FAT),
 * then its extension (DIFAT). For reading, a Reader collects the FAT first, then follows chains
 * through it to the directory and to the named stream; a sector out of bounds or met twice in a
 * chain throws CEngineError.
 */
#include "platform/data/CompoundFile.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/data/EngineError.h"

namespace {

// The top values of the number range are marks in the tables, not sectors that can be read.
constexpr uint32_t kFreeSector = 0xFFFFFFFF;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFatSector = 0xFFFFFFFD;
constexpr uint32_t kDifatSector = 0xFFFFFFFC;
constexpr uint32_t kNoStream = 0xFFFFFFFF;
constexpr size_t kSector = 512;
constexpr size_t kIdsPerSector = kSector / 4;
// FAT sector numbers that fit in the header, from byte 76 to its end: 76 + 4 * 109 = 512. Further
// ones need DIFAT sectors.
constexpr size_t kHeaderDifat = 109;
const unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

void Put16(std::string& out, size_t at, uint16_t v)
{
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>(v >> 8);
}
void Put32(std::string& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
uint32_t Get32(const std::string& in, size_t at)
{
    uint32_t v = 0;
    // Numbers are stored lowest byte first. The cast keeps a byte from 0x80 up from spreading its
    // sign over the higher bits.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(in[at + i]);
    return v;
}
uint16_t Get16(const std::string& in, size_t at)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(in[at]) | static_cast<unsigned char>(in[at + 1]) << 8);
}

size_t Ceil(size_t n, size_t d) { return (n + d - 1) / d; }

// One directory entry of 128 bytes; an empty name makes an unused entry.
std::string DirectoryEntry(const std::string& name, uint8_t type, uint32_t child, uint32_t start, uint32_t size)
{
    std::string entry(128, '\0');
    for (size_t i = 0; i < name.size(); ++i) entry[2 * i] = name[i];
    // The length is in bytes and counts the ending zero: "Root Entry" gives 2 * 11 = 22. The name
    // field has 64 bytes, so a name can have at most 31 characters.
    Put16(entry, 64, name.empty() ? 0 : static_cast<uint16_t>(2 * (name.size() + 1)));
    entry[66] = static_cast<char>(type);
    entry[67] = name.empty() ? 0 : 1;  // black
    Put32(entry, 68, kNoStream);
    Put32(entry, 72, kNoStream);
    Put32(entry, 76, child);
    Put32(entry, 116, start);
    Put32(entry, 120, size);
    return entry;
}

[[noreturn]] void Damaged() { throw CEngineError("External table is not in the expected format."); }

class Reader {
public:
    explicit Reader(const std::string& file) : m_file(file)
    {
        if (file.size() < kSector || !std::equal(std::begin(kSignature), std::end(kSignature), file.begin(),
                                                 [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); }))
            Damaged();
        const uint16_t shift = Get16(file, 30);
        if (shift != 9 && shift != 12) Damaged();
        m_sector = size_t{1} << shift;
        // The header takes the room of one sector and is not counted, nor is a partial sector at
        // the end: 5632 bytes with 512-byte sectors give 10. The min keeps the subtraction from
        // wrapping when the file is shorter than one 4096-byte sector.
        m_sectors = (file.size() - std::min(file.size(), m_sector)) / m_sector;
        ReadFat();
        // Needs m_fat, so it comes after ReadFat. SIZE_MAX asks for the whole chain, as no
        // directory length is at hand.
        m_directory = ReadChain(Get32(file, 48), SIZE_MAX);
    }

    std::optional<std::string> Stream(const std::string& name) const
    {
        for (size_t at = 0; at + 128 <= m_directory.size(); at += 128) {
            if (m_directory[at + 66] != 2 || !NameIs(at, name)) continue;
            const uint32_t size = Get32(m_directory, at + 120);
            // A stream this short lies in the mini stream, where its start number does not count
            // ordinary sectors, so following the FAT would return wrong bytes.
            if (size < CCompoundFile::kMiniStreamCutoff) return std::nullopt;
            return ReadChain(Get32(m_directory, at + 116), size);
        }
        return std::nullopt;
    }

private:
    size_t Offset(uint32_t sector) const
    {
        if (sector >= m_sectors) Damaged();
        return m_sector * (size_t{sector} + 1);
    }

    // The offset of a sector that has not been read before: a chain or table that comes back to a
    // sector is damaged, so nothing read grows beyond the file's size.
    size_t FirstRead(uint32_t sector, std::vector<bool>& read) const
    {
        const size_t at = Offset(sector);
        if (read[sector]) Damaged();
        read[sector] = true;
        return at;
    }

    void ReadFat()
    {
        // Shared by the DIFAT and FAT passes, so a sector cannot serve twice or in both roles.
        std::vector<bool> read(m_sectors, false);
        std::vector<uint32_t> fatSectors;
        for (size_t i = 0; i < kHeaderDifat; ++i) fatSectors.push_back(Get32(m_file, 76 + 4 * i));
        for (uint32_t difat = Get32(m_file, 68); difat != kEndOfChain && difat != kFreeSector;) {
            const size_t at = FirstRead(difat, read);
            // The last number in a DIFAT sector links to the next one, which leaves 127 FAT sector
            // numbers in 512 bytes.
            for (size_t i = 0; i + 1 < m_sector / 4; ++i) fatSectors.push_back(Get32(m_file, at + 4 * i));
            difat = Get32(m_file, at + m_sector - 4);
        }
        for (uint32_t sector : fatSectors) {
            if (sector == kFreeSector) continue;
            const size_t at = FirstRead(sector, read);
            for (size_t i = 0; i < m_sector / 4; ++i) m_fat.push_back(Get32(m_file, at + 4 * i));
        }
    }

    std::string ReadChain(uint32_t sector, size_t size) const
    {
        std::vector<bool> read(m_sectors, false);
        std::string out;
        while (sector != kEndOfChain && out.size() < size) {
            // Free and table marks met inside a chain are far beyond the table's end and so count
            // as damage too.
            if (sector >= m_fat.size()) Damaged();
            out.append(m_file, FirstRead(sector, read), m_sector);
            sector = m_fat[sector];
        }
        if (size != SIZE_MAX) {
            // Whole sectors were read, so the excess is cut: for 5000 bytes, ten sectors give 5120
            // and 120 go. A chain that ends early is damage.
            if (out.size() < size) Damaged();
            out.resize(size);
        }
        return out;
    }

    bool NameIs(size_t at, const std::string& name) const
    {
        const size_t length = Get16(m_directory, at + 64);
        if (length != 2 * (name.size() + 1)) return false;
        for (size_t i = 0; i < name.size(); ++i)
            if (Get16(m_directory, at + 2 * i) != static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(name[i]))) &&
                Get16(m_directory, at + 2 * i) != static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(name[i]))))
                return false;
        return true;
    }

    // Only a reference, so the file's bytes must outlive the Reader.
    const std::string& m_file;
    size_t m_sector = kSector;
    size_t m_sectors = 0;
    std::vector<uint32_t> m_fat;
    std::string m_directory;
};

}  // namespace

std::string CCompoundFile::Write(const std::string& streamName, const std::string& stream)
{
    const Frame frame = FrameFor(streamName, stream.size());
    return frame.header + stream + frame.trailer;
}

CCompoundFile::Frame CCompoundFile::FrameFor(const std::string& streamName, size_t written)
{
    const size_t streamSize = std::max(written, kMiniStreamCutoff);
    const size_t streamSectors = Ceil(streamSize, kSector);
    size_t fat = 1, difat = 0;
    // The FAT must also cover its own sectors and the DIFAT's, so the counts are raised until they
    // agree. With 127 stream sectors, one FAT sector would have to map 129 sectors, so two are
    // needed; those map 130, which still fits, and the loop ends.
    for (;;) {
        const size_t needFat = Ceil(streamSectors + 1 + fat + difat, kIdsPerSector);
        const size_t needDifat = needFat > kHeaderDifat ? Ceil(needFat - kHeaderDifat, kIdsPerSector - 1) : 0;
        if (needFat == fat && needDifat == difat) break;
        fat = needFat;
        difat = needDifat;
    }
    const uint32_t directorySector = static_cast<uint32_t>(streamSectors);
    const uint32_t firstFat = directorySector + 1;
    const uint32_t firstDifat = firstFat + static_cast<uint32_t>(fat);

    std::string header(kSector, '\0');
    std::copy(std::begin(kSignature), std::end(kSignature), header.begin());
    Put16(header, 24, 0x003E);
    Put16(header, 26, 0x0003);
    Put16(header, 28, 0xFFFE);
    Put16(header, 30, 9);
    Put16(header, 32, 6);
    Put32(header, 44, static_cast<uint32_t>(fat));
    Put32(header, 48, directorySector);
    Put32(header, 56, static_cast<uint32_t>(kMiniStreamCutoff));
    Put32(header, 60, kEndOfChain);
    Put32(header, 68, difat ? firstDifat : kEndOfChain);
    Put32(header, 72, static_cast<uint32_t>(difat));
    for (size_t i = 0; i < kHeaderDifat; ++i) Put32(header, 76 + 4 * i, i < fat ? firstFat + static_cast<uint32_t>(i) : kFreeSector);

    // After the stream: zeros up to the end of its last sector, then the directory sector, the
    // allocation table and its extension; `Sector(n)` is where sector n starts in it.
    const size_t padding = kSector * streamSectors - written;
    std::string trailer(padding + kSector * (1 + fat + difat), '\0');
    // Valid from the directory sector on. A stream of 1000 bytes is padded to 8 sectors, so
    // padding is 3096 and Sector(8) is 3096.
    auto Sector = [&](size_t n) { return padding + kSector * (n - streamSectors); };
    // The entry records the padded size, which keeps it at or above the cutoff; a short stream
    // therefore reads back with its zeros. Four entries of 128 bytes fill the directory sector,
    // and the root's child 1 is the stream.
    const std::string entries = DirectoryEntry("Root Entry", 5, 1, kEndOfChain, 0) +
                                DirectoryEntry(streamName, 2, kNoStream, 0, static_cast<uint32_t>(streamSize)) +
                                DirectoryEntry("", 0, kNoStream, 0, 0) + DirectoryEntry("", 0, kNoStream, 0, 0);
    std::copy(entries.begin(), entries.end(), trailer.begin() + static_cast<std::ptrdiff_t>(Sector(directorySector)));

    std::vector<uint32_t> table(fat * kIdsPerSector, kFreeSector);
    // Each stream sector points to the one after it and the last ends the chain; slots beyond the
    // file's last sector stay free.
    for (size_t i = 0; i < streamSectors; ++i) table[i] = i + 1 < streamSectors ? static_cast<uint32_t>(i + 1) : kEndOfChain;
    table[directorySector] = kEndOfChain;
    for (size_t i = 0; i < fat; ++i) table[firstFat + i] = kFatSector;
    for (size_t i = 0; i < difat; ++i) table[firstDifat + i] = kDifatSector;
    for (size_t i = 0; i < table.size(); ++i) Put32(trailer, Sector(firstFat) + 4 * i, table[i]);

    for (size_t d = 0; d < difat; ++d) {
        const size_t at = Sector(firstDifat + d);
        for (size_t i = 0; i + 1 < kIdsPerSector; ++i) {
            // Numbering goes on where the header stopped: the first DIFAT sector starts at index
            // 109, the second at 109 + 127 = 236.
            const size_t index = kHeaderDifat + d * (kIdsPerSector - 1) + i;
            Put32(trailer, at + 4 * i, index < fat ? firstFat + static_cast<uint32_t>(index) : kFreeSector);
        }
        Put32(trailer, at + kSector - 4, d + 1 < difat ? firstDifat + static_cast<uint32_t>(d + 1) : kEndOfChain);
    }
    return {header, trailer};
}

std::optional<std::string> CCompoundFile::ReadStream(const std::string& file, const std::string& streamName)
{
    return Reader(file).Stream(streamName);
}
