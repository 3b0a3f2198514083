#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/element_handle.h"

namespace kestrune::behaviors {

// The message a command or a link sends to its element's window (the window-user base plus
// 100); its parameter word tells which record its pointer parameter points at.
inline constexpr unsigned kBehaviorHostMessage = 0x464;
inline constexpr std::uintptr_t kCommandNotification = 1;
inline constexpr std::uintptr_t kLinkNotification = 2;

enum LinkReason : std::uint32_t { kLinkEntered = 1, kLinkLeft = 2, kLinkActivated = 3 };

// The two records, byte for byte as a 32-bit host reads them (little-endian, zero-filled).
namespace command_record {
inline constexpr std::size_t kWindow = 0, kControlId = 4, kCode = 8, kId = 12, kElement = 4108;
inline constexpr std::size_t kSize = 4112;
}  // namespace command_record
namespace link_record {
inline constexpr std::size_t kWindow = 0, kControlId = 4, kCode = 8, kReason = 12, kHref = 16,
                             kTarget = 4112, kElement = 8208;
inline constexpr std::size_t kSize = 8212;
}  // namespace link_record
// Each text field holds 2048 wide units; the text is cut to 2047 so that it always ends in a
// zero and a host reading up to the zero never runs into the next field.
inline constexpr std::size_t kRecordTextUnits = 2048;

using CommandRecord = std::array<unsigned char, command_record::kSize>;
using LinkRecord = std::array<unsigned char, link_record::kSize>;

// Fills the head shared by both records: the element's window handle and control id and the
// notification code.
void WriteRecordHead(unsigned char* record, const engine::ElementHandle& element,
                     std::uint32_t code);
void WriteRecordWord(unsigned char* record, std::size_t offset, std::uint32_t value);
void WriteRecordText(unsigned char* record, std::size_t offset, std::u16string_view text);
// The element field is 32 bits wide. A 32-bit program writes the element handle itself, as
// hosts of 32-bit programs read it. A 64-bit handle does not fit, and its low half could name
// another element or none at all, so a 64-bit program writes a number of its own instead: never
// zero, the same for an element while it is remembered, never given to another element.
// Either way ElementOfRecordField finds the element back, for the elements of the last
// kRememberedRecordElements records written (UI thread only); any other value finds nothing.
inline constexpr std::size_t kRememberedRecordElements = 32;
void WriteRecordElement(unsigned char* record, std::size_t offset,
                        const engine::ElementHandle& element);
engine::ElementHandle ElementOfRecordField(std::uint32_t value);

// Sends the message with the record to the element's window, at once.
void SendToHostWindow(const engine::ElementHandle& element, std::uintptr_t kind,
                      const unsigned char* record, std::size_t size);

}  // namespace kestrune::behaviors
