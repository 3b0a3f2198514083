/*
 * Lays out the little-endian records that commands and links send to their host window. Words and
 * wide texts are written byte by byte at fixed offsets. Element fields carry a 32-bit value that a
 * small process-wide ring maps back to the element. WriteRecordHead fills the head both records
 * share. Records must come zero-filled, because the text writer leaves the unused tail of each
 * field as it finds it.
 */
#include "behaviors/host_records.h"

#include <algorithm>
#include <utility>

namespace kestrune::behaviors {

void WriteRecordWord(unsigned char* record, std::size_t offset, std::uint32_t value) {
  // Low byte first whatever the machine's order, so 0x464 becomes the bytes 64 04 00 00.
  for (std::size_t i = 0; i < 4; ++i) {
    record[offset + i] = static_cast<unsigned char>(value >> (8 * i));
  }
}

void WriteRecordText(unsigned char* record, std::size_t offset, std::u16string_view text) {
  // A 3000-unit text writes 2047 units, or 4094 bytes, so the field's last two bytes stay zero in
  // a zero-filled record.
  const std::size_t units = std::min(text.size(), kRecordTextUnits - 1);
  for (std::size_t i = 0; i < units; ++i) {
    record[offset + 2 * i] = static_cast<unsigned char>(text[i] & 0xFF);
    record[offset + 2 * i + 1] = static_cast<unsigned char>(text[i] >> 8);
  }
}

namespace {

// The elements of the last records, each with the value its records carry; the handles keep
// them alive, so a value never comes to name another element while it is here.
struct RecordElements {
  std::array<std::pair<std::uint32_t, engine::ElementHandle>, kRememberedRecordElements> slots{};
  std::size_t next = 0;
  std::uint32_t lastNumber = 0;
};

RecordElements& Remembered() {
  static RecordElements remembered;
  return remembered;
}

std::uint32_t FieldValueFor(const engine::ElementHandle& element) {
  RecordElements& remembered = Remembered();
  // A remembered element gets back the value it had before, so one element keeps one value across
  // records.
  for (const auto& [value, held] : remembered.slots) {
    if (held == element) return value;
  }
  std::uint32_t value = 0;
  if constexpr (sizeof(html::HELEMENT) <= sizeof(std::uint32_t)) {
    value = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(element.get()));
  } else {
    // Four billion records before a number comes round again; zero is never one.
    if (++remembered.lastNumber == 0) ++remembered.lastNumber;
    value = remembered.lastNumber;
  }
  // This overwrites the oldest slot; after 32 writes next wraps to 0, and the handle dropped there
  // stops keeping its element alive.
  remembered.slots[remembered.next] = {value, element};
  remembered.next = (remembered.next + 1) % remembered.slots.size();
  return value;
}

}  // namespace

void WriteRecordElement(unsigned char* record, std::size_t offset,
                        const engine::ElementHandle& element) {
  WriteRecordWord(record, offset, element ? FieldValueFor(element) : 0);
}

engine::ElementHandle ElementOfRecordField(std::uint32_t value) {
  // Empty slots hold value 0, so zero must find nothing before the search reaches them.
  if (value == 0) return {};
  for (const auto& [held, element] : Remembered().slots) {
    if (held == value && element) return element;
  }
  return {};
}

void WriteRecordHead(unsigned char* record, const engine::ElementHandle& element,
                     std::uint32_t code) {
  std::uint32_t handle = 0;
  std::uint32_t controlId = 0;
  html::HTMLayoutGetHostWindowIds(element.Window(), &handle, &controlId);
  WriteRecordWord(record, 0, handle);
  WriteRecordWord(record, 4, controlId);
  WriteRecordWord(record, 8, code);
}

void SendToHostWindow(const engine::ElementHandle& element, std::uintptr_t kind,
                      const unsigned char* record, std::size_t size) {
  html::HTMLayoutSendHostMessage(element.Window(), kBehaviorHostMessage, kind, record, size);
}

}  // namespace kestrune::behaviors
