/*
 * Assembles little-endian tagged records. Each record is a header holding its four-letter tag at
 * offset 0, its header length at 4 and a total length at 8, followed by its children.
 * RecordBuilder fills header fields by offset and collects children in order. ByLength or AsList
 * then produces the final bytes, which differ in whether a child count is stored. The mhod helpers
 * build records with a 24-byte header directly.
 */
#include "mkipod/record_builder.h"

#include <algorithm>
#include <stdexcept>

#include "base/bytes.h"
#include "base/utf.h"

namespace kestrune::mkipod {

RecordBuilder::RecordBuilder(std::string_view tag, std::uint32_t headerLength)
    : header_(headerLength) {
  // Any shorter header could not hold the tag, the header length and the field at offset 8.
  if (tag.size() != 4 || headerLength < 12)
    throw std::invalid_argument("bad record tag or header length");
  for (std::size_t i = 0; i < 4; ++i) header_[i] = static_cast<unsigned char>(tag[i]);
  base::StoreU32Le(header_.data() + 4, headerLength);
}

RecordBuilder& RecordBuilder::U8(std::size_t offset, std::uint8_t value) {
  // at() throws out_of_range past the header, matching the explicit checks in the wider setters.
  header_.at(offset) = value;
  return *this;
}

RecordBuilder& RecordBuilder::U16(std::size_t offset, std::uint16_t value) {
  if (offset + 2 > header_.size()) throw std::out_of_range("field outside the header");
  base::StoreU16Le(header_.data() + offset, value);
  return *this;
}

RecordBuilder& RecordBuilder::U32(std::size_t offset, std::uint32_t value) {
  if (offset + 4 > header_.size()) throw std::out_of_range("field outside the header");
  base::StoreU32Le(header_.data() + offset, value);
  return *this;
}

RecordBuilder& RecordBuilder::U64(std::size_t offset, std::uint64_t value) {
  // The low half is stored first, so the eight bytes form one little-endian value.
  U32(offset, static_cast<std::uint32_t>(value));
  return U32(offset + 4, static_cast<std::uint32_t>(value >> 32));
}

RecordBuilder& RecordBuilder::Child(const Bytes& child) {
  // Children are kept in call order, and each call counts as one child.
  Append(children_, child);
  ++childCount_;
  return *this;
}

Bytes RecordBuilder::ByLength() const {
  Bytes record = header_;
  // The total length counts the header plus all children; a 12-byte header with two 24-byte
  // children gives 60.
  base::StoreU32Le(record.data() + 8,
                   static_cast<std::uint32_t>(header_.size() + children_.size()));
  Append(record, children_);
  return record;
}

Bytes RecordBuilder::AsList(std::size_t countOffset) const {
  if (countOffset + 4 > header_.size()) throw std::out_of_range("count outside the header");
  Bytes record = header_;
  // When the count goes at offset 8, it takes the place of the total length; otherwise both are
  // stored.
  if (countOffset != 8) {
    base::StoreU32Le(record.data() + 8,
                     static_cast<std::uint32_t>(header_.size() + children_.size()));
  }
  base::StoreU32Le(record.data() + countOffset, static_cast<std::uint32_t>(childCount_));
  Append(record, children_);
  return record;
}

Bytes StringMhod(std::uint32_t type, std::u16string_view text, StringEncoding encoding,
                 bool extraByte) {
  Bytes encoded;
  if (encoding == StringEncoding::kUtf8) {
    const std::string utf8 = base::EncodeUtf8(text);
    encoded.assign(utf8.begin(), utf8.end());
  } else {
    for (char16_t unit : text) {
      encoded.push_back(static_cast<unsigned char>(unit));
      encoded.push_back(static_cast<unsigned char>(unit >> 8));
    }
  }
  // The extra byte is placed after the text and is counted in the stored text length.
  if (extraByte) encoded.push_back(0x7A);
  // The body stores the encoding, the encoded byte count and a 1, leaves a zero word, then appends
  // the text; UTF-16 units go in low byte first.
  Bytes body(16);
  base::StoreU32Le(body.data(), static_cast<std::uint32_t>(encoding));
  base::StoreU32Le(body.data() + 4, static_cast<std::uint32_t>(encoded.size()));
  base::StoreU32Le(body.data() + 8, 1);
  Append(body, encoded);
  return RawMhod(type, body);
}

Bytes RawMhod(std::uint32_t type, const Bytes& body) {
  // Made at its full size: appending to a 24-byte vector makes GCC 12 at -O3 warn of a copy
  // out of bounds in the reallocation it inlines.
  Bytes record(24 + body.size());
  std::copy(body.begin(), body.end(), record.begin() + 24);
  const char tag[] = "mhod";
  for (std::size_t i = 0; i < 4; ++i) record[i] = static_cast<unsigned char>(tag[i]);
  // The header length is always 24, the total length sits at 8 and the type at 12, and bytes 16 to
  // 23 stay zero.
  base::StoreU32Le(record.data() + 4, 24);
  base::StoreU32Le(record.data() + 8, static_cast<std::uint32_t>(24 + body.size()));
  base::StoreU32Le(record.data() + 12, type);
  return record;
}

Bytes PositionMhod(std::uint32_t position) {
  // The position fills the first four bytes of a zeroed 20-byte body, sent as type 100.
  Bytes body(20);
  base::StoreU32Le(body.data(), position);
  return RawMhod(100, body);
}

void Append(Bytes& to, const Bytes& bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

}  // namespace kestrune::mkipod
