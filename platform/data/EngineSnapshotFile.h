#pragma once
// The rows a snapshot keeps outside memory: a temporary file of this process that no other can open
// and that goes when it is closed, however the process ends. Each row is appended as its packed bytes
// (the values as stored: NULL, texts, numbers, blobs); only where each row begins is held in memory,
// 8 bytes a row. A row is read back by its position, with the rows around it in one read, so that a
// walk forward or back reads the file once for many rows.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/data/EngineDatabase.h"

class CEngineRowFile {
public:
    // Makes the file in the temporary folder. Throws CEngineError when it cannot.
    CEngineRowFile();
    ~CEngineRowFile();
    CEngineRowFile(const CEngineRowFile&) = delete;
    CEngineRowFile& operator=(const CEngineRowFile&) = delete;

    // Keeps `row` as row Size(). Throws CEngineError when the file cannot be written: every row kept
    // before stays readable.
    void Append(const CEngineRow& row);
    size_t Size() const { return m_starts.size() - 1; }
    // Row i, of `fields` fields, into `row`, unless it is the row read last. Throws CEngineError.
    void Read(size_t i, size_t fields, CEngineRow& row);

private:
    // Writes the bytes appended since the last write.
    void Flush();
    // The bytes of the file from `start` on, `bytes` long, and some around them.
    std::string_view ReadAround(std::uint64_t start, size_t bytes, bool back);
    [[noreturn]] void Fail(const char* doing, int error) const;

    int m_fd = -1;
    std::string m_folder;
    std::vector<std::uint64_t> m_starts{0};  // where each row begins, and the end of the last
    std::uint64_t m_written = 0;             // the bytes in the file; the later ones wait in m_pending
    std::string m_pending;
    std::string m_block;                     // the bytes read last from the file
    std::uint64_t m_blockStart = 0;          // where they begin
    size_t m_current = SIZE_MAX;             // the row read last
};
