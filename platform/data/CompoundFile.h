#pragma once
// A compound document (the container of an .xls workbook) holding one stream: written whole into
// bytes, and read back from bytes. Sectors of 512 bytes; a stream is kept in ordinary sectors, so a
// written stream is padded with zeros to at least the size below which readers look for a mini stream.
#include <optional>
#include <string>

class CCompoundFile {
public:
    static constexpr size_t kMiniStreamCutoff = 4096;

    // The bytes of a compound file with the stream under the name (plain ASCII).
    static std::string Write(const std::string& streamName, const std::string& stream);
    // What stands around a stream of that size in the file Write makes: the header before it, and the
    // padding, the directory and the tables of sectors after it.
    struct Frame {
        std::string header;
        std::string trailer;
    };
    static Frame FrameFor(const std::string& streamName, size_t streamSize);
    // The stream of that name (compared without regard to case), when the bytes are a sound compound
    // file that keeps it in ordinary sectors. Throws CEngineError when the bytes are no compound file
    // or a damaged one; nullopt when the stream is missing or in a mini stream.
    static std::optional<std::string> ReadStream(const std::string& file, const std::string& streamName);
};
