/*
 * Builds the URL-encoded form text used both as a GET query and as a POST body. Each name and
 * value is encoded to UTF-8; letters, digits and "-_.~" stay as they are, a space becomes "+", and
 * every other byte becomes "%" with two upper-case hex digits. Pairs are written "name=value" and
 * joined with "&".
 */
#include "platform/http.h"

#include "base/utf.h"

namespace kestrune::platform {
namespace {

void AppendEncoded(const std::u16string& text, std::string& out) {
  static const char kHex[] = "0123456789ABCDEF";
  for (char byte : base::EncodeUtf8(text)) {
    const auto c = static_cast<unsigned char>(byte);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      // The high nibble comes first, so "é" (UTF-8 bytes C3 A9) becomes "%C3%A9".
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
}

}  // namespace

std::string EncodeForm(const std::vector<std::pair<std::u16string, std::u16string>>& parameters) {
  std::string out;
  for (const auto& [name, value] : parameters) {
    if (!out.empty()) out.push_back('&');
    AppendEncoded(name, out);
    out.push_back('=');
    AppendEncoded(value, out);
  }
  return out;
}

std::u16string UrlWithQuery(const HttpRequest& request) {
  // A POST sends its parameters in the body, so its URL is left as given. If the URL already has a
  // "?", the query has begun and the parameters are joined to it with "&".
  if (request.post || request.parameters.empty()) return request.url;
  const std::string query = EncodeForm(request.parameters);
  return request.url + (request.url.find(u'?') == std::u16string::npos ? u'?' : u'&') +
         base::DecodeUtf8(query);
}

}  // namespace kestrune::platform
