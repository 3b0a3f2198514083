/*
 * Records the desktop's beeps and turns the behaviors' command and link messages into JSON call
 * lines, while the clock reads the system's local time. A record is a fixed-size byte buffer read
 * only when its size matches its kind: text fields as little-endian UTF-16 units, numbers as
 * little-endian 32-bit words.
 */
#include "app/headless/recording_desktop.h"

#include <ctime>

#include "behaviors/host_records.h"

namespace kestrune::app::headless {

namespace {

// A text field of a record: UTF-16LE units up to the first zero, within the field.
std::u16string RecordText(const std::vector<unsigned char>& record, std::size_t offset) {
  std::u16string text;
  for (std::size_t i = 0; i < behaviors::kRecordTextUnits; ++i) {
    const std::size_t at = offset + 2 * i;
    // A unit whose second byte would lie past the record's end ends the text.
    if (at + 1 >= record.size()) break;
    const auto unit = static_cast<char16_t>(record[at] | (record[at + 1] << 8));
    if (unit == 0) break;
    text += unit;
  }
  return text;
}

// Little-endian: bytes 01 02 00 00 give 513, and bytes past the record's end count as zero.
std::uint32_t RecordWord(const std::vector<unsigned char>& record, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4 && offset + i < record.size(); ++i)
    value |= static_cast<std::uint32_t>(record[offset + i]) << (8 * i);
  return value;
}

}  // namespace

void RecordingDesktop::Beep(unsigned type) {
  services_.Record("{\"call\": \"beep\", \"type\": " + std::to_string(type) + "}");
}

platform::LocalTime RecordingDesktop::Now() const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's own struct, so a call on another thread does not overwrite it.
  localtime_r(&now, &local);
  return {local.tm_hour, local.tm_min, local.tm_sec};
}

std::string HostMessageCall(const html::host::HeadlessHost::HostMessage& message) {
  // Any other message, or a record of the wrong size, gives empty text, which the hook drops.
  if (message.message != behaviors::kBehaviorHostMessage) return {};
  if (message.wParam == behaviors::kCommandNotification &&
      message.record.size() == behaviors::command_record::kSize) {
    return "{\"call\": \"command\", \"id\": " +
           JsonString(RecordText(message.record, behaviors::command_record::kId)) + "}";
  }
  if (message.wParam == behaviors::kLinkNotification &&
      message.record.size() == behaviors::link_record::kSize) {
    namespace link = behaviors::link_record;
    return "{\"call\": \"link\", \"reason\": " +
           std::to_string(RecordWord(message.record, link::kReason)) +
           ", \"href\": " + JsonString(RecordText(message.record, link::kHref)) +
           ", \"target\": " + JsonString(RecordText(message.record, link::kTarget)) + "}";
  }
  return {};
}

}  // namespace kestrune::app::headless
