/*
 * Packs files into a stream made of two little-endian 32-bit lengths, plain then stored, followed
 * by the stored bytes. The stored bytes are the file, zero-padded to a multiple of 8 and
 * enciphered with Blowfish under the package key. EncipherFile builds that stream, ReadStoredFile
 * reads and checks one from a package stream, and DecipherStoredFile turns the result back into
 * the file.
 */
#include "ui/package/packaged_file.h"

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

#include "base/bytes.h"
#include "ui/package/blowfish.h"

namespace kestrune::ui {
namespace {

constexpr std::size_t kLengthsSize = 8;

void SetPackageKey(BlowfishCipher& cipher) {
  // Each 16-bit unit of the package key becomes two key bytes, low byte first.
  std::vector<unsigned char> key(2 * kPackageKey.size());
  for (std::size_t i = 0; i < kPackageKey.size(); ++i)
    base::StoreU16Le(key.data() + 2 * i, kPackageKey[i]);
  cipher.SetKey(key);
}

}  // namespace

std::vector<unsigned char> EncipherFile(std::span<const unsigned char> file) {
  // The limit keeps plain + 7 below from overflowing 32 bits.
  if (file.size() > std::numeric_limits<std::uint32_t>::max() - 7) {
    throw std::length_error("a packaged file must be smaller than 4 GB");
  }
  const auto plain = static_cast<std::uint32_t>(file.size());
  // Example: a 13-byte file gives stored 16 and a 24-byte stream, with three zero bytes enciphered
  // along with the file.
  const std::uint32_t stored = (plain + 7) / 8 * 8;
  std::vector<unsigned char> stream(kLengthsSize + stored, 0);
  base::StoreU32Le(stream.data(), plain);
  base::StoreU32Le(stream.data() + 4, stored);
  std::copy(file.begin(), file.end(), stream.begin() + kLengthsSize);
  unsigned char* blocks = stream.data() + kLengthsSize;
  BlowfishCipher cipher;
  SetPackageKey(cipher);
  cipher.Encipher(blocks, blocks, stored);
  return stream;
}

std::optional<StoredFile> ReadStoredFile(platform::PackageStream& stream) {
  const std::uint64_t streamSize = stream.Size();
  unsigned char lengths[kLengthsSize];
  // A stream shorter than the header yields nothing.
  if (stream.Read(lengths, kLengthsSize) != kLengthsSize) return std::nullopt;
  StoredFile file;
  file.plainLength = base::LoadU32Le(lengths);
  const std::uint32_t stored = base::LoadU32Le(lengths + 4);
  // Stored must be whole blocks for Decipher and at least the plain length, so the final resize
  // only trims padding.
  if (stored % 8 != 0 || stored < file.plainLength) return std::nullopt;
  // The stored length is checked against what the stream holds before it sizes the buffer, so a
  // damaged header cannot ask for a large allocation. The first test keeps the subtraction from
  // wrapping.
  if (streamSize < kLengthsSize || stored > streamSize - kLengthsSize) return std::nullopt;
  file.enciphered.resize(stored);
  if (stream.Read(file.enciphered.data(), stored) != stored) return std::nullopt;
  return file;
}

std::vector<unsigned char> DecipherStoredFile(StoredFile stored) {
  std::vector<unsigned char> bytes = std::move(stored.enciphered);
  BlowfishCipher cipher;
  SetPackageKey(cipher);
  cipher.Decipher(bytes.data(), bytes.data(), bytes.size());
  // Drops the zero padding that rounding up to 8 added.
  bytes.resize(stored.plainLength);
  return bytes;
}

}  // namespace kestrune::ui
