/*
 * Builds a PNG in memory without compression: the signature, an IHDR chunk, one IDAT chunk holding
 * a zlib stream of stored deflate blocks over the rows, and an IEND chunk. Each chunk is its
 * big-endian length, its type, its data and a CRC-32 over the type and data.
 */
#include "platform/png_writer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kestrune::platform {
namespace {

std::uint32_t Crc32(const unsigned char* data, std::size_t size, std::uint32_t crc = 0) {
  // The table is built once, on the first call; the crc argument lets a checksum continue over
  // several pieces.
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void PutWord(std::vector<unsigned char>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<unsigned char>(value >> shift));
}

void PutChunk(std::vector<unsigned char>& out, std::string_view type,
              const std::vector<unsigned char>& data) {
  PutWord(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  // The CRC starts at start, so it covers the type and data but not the length word.
  PutWord(out, Crc32(out.data() + start, out.size() - start));
}

// The zlib stream of `raw` in stored blocks.
std::vector<unsigned char> Stored(const std::vector<unsigned char>& raw) {
  // A zlib header for deflate with no preset dictionary; its two bytes, read as a 16-bit number,
  // are a multiple of 31, as zlib requires.
  std::vector<unsigned char> z{0x78, 0x01};
  std::size_t at = 0;
  do {
    const std::size_t length = std::min<std::size_t>(raw.size() - at, 0xFFFF);
    const bool last = at + length == raw.size();
    // Each stored block is a byte with the final-block bit, then the length and its ones'
    // complement, both low byte first, then up to 65535 raw bytes; a 256x256 image gives 262400
    // raw bytes and so five blocks.
    z.push_back(last ? 1 : 0);
    z.push_back(static_cast<unsigned char>(length & 0xFF));
    z.push_back(static_cast<unsigned char>(length >> 8));
    z.push_back(static_cast<unsigned char>(~length & 0xFF));
    z.push_back(static_cast<unsigned char>((~length >> 8) & 0xFF));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
             raw.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  } while (at < raw.size());
  // The Adler-32 checksum of the uncompressed bytes ends the zlib stream, high half first.
  std::uint32_t a = 1, b = 0;
  for (unsigned char byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutWord(z, (b << 16) | a);
  return z;
}

}  // namespace

std::vector<unsigned char> EncodePng(int width, int height,
                                     const std::vector<unsigned char>& rgba) {
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    return {};
  }
  std::vector<unsigned char> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<unsigned char> header;
  PutWord(header, static_cast<std::uint32_t>(width));
  PutWord(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
  PutChunk(png, "IHDR", header);
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<unsigned char> raw;
  raw.reserve((row + 1) * static_cast<std::size_t>(height));
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
    // Each row starts with filter type 0, so a 16x16 icon gives 16 rows of 65 bytes.
    raw.push_back(0);  // no filter
    raw.insert(raw.end(), rgba.begin() + static_cast<std::ptrdiff_t>(y * row),
               rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * row));
  }
  PutChunk(png, "IDAT", Stored(raw));
  PutChunk(png, "IEND", {});
  return png;
}

}  // namespace kestrune::platform
