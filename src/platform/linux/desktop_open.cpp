/*
 * Turns a target into a URI and hands it to GIO's default application for that URI. Text that
 * begins with a scheme is passed on unchanged; any other text is treated as a file name and
 * converted to a file URI.
 */
#include <gio/gio.h>

#include "base/utf.h"
#include "platform/linux/desktop_services.h"

namespace kestrune::platform {

namespace {

// "scheme:" as RFC 3986 writes it, at least two letters so that nothing else is mistaken for one.
bool HasScheme(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon < 2) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    const char c = text[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool other = i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.');
    if (!letter && !other) return false;
  }
  return true;
}

}  // namespace

std::string DesktopUri(std::u16string_view target) {
  const std::string utf8 = base::EncodeUtf8(target);
  if (HasScheme(utf8)) return utf8;
  // GLib produces a file URI only for an absolute path; on failure the result is empty, and
  // OpenWithDesktop reports false.
  gchar* uri = g_filename_to_uri(utf8.c_str(), nullptr, nullptr);
  if (uri == nullptr) return {};
  std::string result = uri;
  g_free(uri);
  return result;
}

bool OpenWithDesktop(std::u16string_view target) {
  const std::string uri = DesktopUri(target);
  if (uri.empty()) return false;
  GError* error = nullptr;
  const bool opened = g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error);
  // Only the success flag is reported, so the error details are freed unread.
  if (error != nullptr) g_error_free(error);
  return opened;
}

}  // namespace kestrune::platform
