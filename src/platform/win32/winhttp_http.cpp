/*
 * Sends an HTTP GET or form-encoded POST with WinHTTP and reads the whole body. The URL with its
 * query is cracked into host, port, path and extra parts. Then a session, a connection and a
 * request handle are opened in that order, each closed automatically. A failing step returns a
 * response that carries the step name and system error and has an empty body.
 */
#include <windows.h>
#include <winhttp.h>

#include <string>

#include "base/utf.h"
#include "platform/http.h"

namespace kestrune::platform {
namespace {

std::wstring Wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

// Closes any non-null WinHTTP handle when its owning pointer is dropped.
struct HandleCloser {
  void operator()(HINTERNET handle) const {
    if (handle) WinHttpCloseHandle(handle);
  }
};
using Handle = std::unique_ptr<void, HandleCloser>;

class WinHttpClient final : public HttpClient {
 public:
  HttpResponse Fetch(const HttpRequest& request) override {
    HttpResponse response;
    const std::wstring url = Wide(UrlWithQuery(request));
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof(parts);
    wchar_t host[256] = {};
    wchar_t path[4096] = {};
    parts.lpszHostName = host;
    // Buffer lengths are in characters; a component longer than its buffer makes cracking fail.
    parts.dwHostNameLength = 256;
    parts.lpszUrlPath = path;
    parts.dwUrlPathLength = 2048;
    wchar_t extra[2048] = {};
    parts.lpszExtraInfo = extra;
    parts.dwExtraInfoLength = 2048;
    if (!WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts)) {
      response.error = "malformed URL";
      return response;
    }
    // The session uses the system's default proxy settings.
    Handle session(WinHttpOpen(L"Kestrune", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                               WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session) return Failed(response, "WinHttpOpen");
    // Resolve and connect time out after 15 seconds, send and receive after 60 seconds.
    WinHttpSetTimeouts(session.get(), 15000, 15000, 60000, 60000);
    // Declared after the session, so it is closed before the session on every return path.
    Handle connection(WinHttpConnect(session.get(), host, parts.nPort, 0));
    if (!connection) return Failed(response, "WinHttpConnect");
    // The request object is the path followed by the query or fragment part.
    const std::wstring object = std::wstring(path) + extra;
    const DWORD flags = parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0;
    Handle call(WinHttpOpenRequest(connection.get(), request.post ? L"POST" : L"GET",
                                   object.c_str(), nullptr, WINHTTP_NO_REFERER,
                                   WINHTTP_DEFAULT_ACCEPT_TYPES, flags));
    if (!call) return Failed(response, "WinHttpOpenRequest");
    // Only a POST carries a body, namely the encoded parameters.
    std::string form = request.post ? EncodeForm(request.parameters) : std::string();
    const wchar_t* headers = request.post ? L"Content-Type: application/x-www-form-urlencoded\r\n"
                                          : WINHTTP_NO_ADDITIONAL_HEADERS;
    // A header length of -1 tells WinHTTP the headers are zero-terminated.
    if (!WinHttpSendRequest(call.get(), headers, request.post ? static_cast<DWORD>(-1L) : 0,
                            form.empty() ? WINHTTP_NO_REQUEST_DATA : form.data(),
                            static_cast<DWORD>(form.size()), static_cast<DWORD>(form.size()), 0) ||
        !WinHttpReceiveResponse(call.get(), nullptr)) {
      return Failed(response, "request");
    }
    DWORD status = 0;
    DWORD size = sizeof(status);
    // If the status cannot be read it stays 0.
    WinHttpQueryHeaders(call.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                        WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
    // The loop ends when no more data is available, which marks the end of the body.
    for (;;) {
      DWORD available = 0;
      if (!WinHttpQueryDataAvailable(call.get(), &available)) return Failed(response, "read");
      if (available == 0) break;
      const std::size_t at = response.body.size();
      response.body.resize(at + available);
      DWORD read = 0;
      if (!WinHttpReadData(call.get(), response.body.data() + at, available, &read))
        return Failed(response, "read");
      // Trimmed to the bytes actually read, which may be fewer than were available.
      response.body.resize(at + read);
    }
    response.completed = true;
    response.status = status;
    return response;
  }

 private:
  // GetLastError is read first, before anything else can change it, and a partial body is
  // discarded.
  static HttpResponse& Failed(HttpResponse& response, const char* step) {
    response.error = std::string(step) + " failed with error " + std::to_string(GetLastError());
    response.body.clear();
    return response;
  }
};

}  // namespace

// Holds no state, so each call gives an independent client.
std::unique_ptr<HttpClient> MakeSystemHttpClient() { return std::make_unique<WinHttpClient>(); }

}  // namespace kestrune::platform
