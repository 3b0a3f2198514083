#include "behaviors/host_records.h"

#include <algorithm>

namespace kestrune::behaviors {

void WriteRecordWord(unsigned char* record, std::size_t offset, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) {
    record[offset + i] = static_cast<unsigned char>(value >> (8 * i));
  }
}

void WriteRecordText(unsigned char* record, std::size_t offset, std::u16string_view text) {
  const std::size_t units = std::min(text.size(), kRecordTextUnits - 1);
  for (std::size_t i = 0; i < units; ++i) {
    record[offset + 2 * i] = static_cast<unsigned char>(text[i] & 0xFF);
    record[offset + 2 * i + 1] = static_cast<unsigned char>(text[i] >> 8);
  }
}

void WriteRecordElement(unsigned char* record, std::size_t offset,
                        const engine::ElementHandle& element) {
  WriteRecordWord(record, offset,
                  static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(element.get())));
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
