#pragma once
// Hand-built zip archives for the archive tests and the fuzz seeds: stored entries with
// chosen names and attributes, written byte by byte from the zip format (no library).
#include <cstdint>
#include <string>
#include <vector>

namespace twk::test {

struct TRawZipEntry {
    std::string Name;
    std::string Data;
    bool UnixLink = false; // external attributes of a Unix symbolic link
    // Data is a raw deflate stream (method 8) instead of stored bytes.
    bool Deflated = false;
    // The uncompressed size the headers declare instead of the data's (hostile archives);
    // the CRC is then that of Data.
    std::int64_t DeclaredSize = -1;
};

inline std::uint32_t Crc32(const std::string &data) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void Put16(std::string &out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string &out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Entries stored (or deflated, see TRawZipEntry) in their order.
inline std::string BuildStoredZip(const std::vector<TRawZipEntry> &entries) {
    std::string out;
    std::string central;
    for (const TRawZipEntry &e : entries) {
        const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
        const std::uint32_t crc = Crc32(e.Data);
        const auto packed = static_cast<std::uint32_t>(e.Data.size());
        const auto size = e.DeclaredSize >= 0 ? static_cast<std::uint32_t>(e.DeclaredSize) : packed;
        const std::uint32_t method = e.Deflated ? 8 : 0;
        const auto nameLength = static_cast<std::uint32_t>(e.Name.size());
        out += std::string("PK\x03\x04", 4);
        Put16(out, 10); // version needed
        Put16(out, 0);  // flags
        Put16(out, method);
        Put16(out, 0);  // time
        Put16(out, 0x21); // date 1980-01-01
        Put32(out, crc);
        Put32(out, packed);
        Put32(out, size);
        Put16(out, nameLength);
        Put16(out, 0);
        out += e.Name;
        out += e.Data;

        central += std::string("PK\x01\x02", 4);
        Put16(central, e.UnixLink ? 0x031E : 0x0014); // made by: Unix 3.0 or MS-DOS 2.0
        Put16(central, 10);
        Put16(central, 0);
        Put16(central, method);
        Put16(central, 0);
        Put16(central, 0x21);
        Put32(central, crc);
        Put32(central, packed);
        Put32(central, size);
        Put16(central, nameLength);
        Put16(central, 0); // extra
        Put16(central, 0); // comment
        Put16(central, 0); // disk
        Put16(central, 0); // internal attributes
        Put32(central, e.UnixLink ? 0xA1FF0000u : 0u);
        Put32(central, offset);
        central += e.Name;
    }
    const auto centralOffset = static_cast<std::uint32_t>(out.size());
    out += central;
    out += std::string("PK\x05\x06", 4);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<std::uint32_t>(entries.size()));
    Put16(out, static_cast<std::uint32_t>(entries.size()));
    Put32(out, static_cast<std::uint32_t>(central.size()));
    Put32(out, centralOffset);
    Put16(out, 0);
    return out;
}

} // namespace twk::test
