/*
 * Converts between UTF-16 program text and filesystem paths and opens files for reading in byte
 * mode. Windows copies UTF-16 units one to one into wide strings, and Linux goes through the
 * file-name byte encoding.
 */
#include "base/paths.h"

#include "base/utf.h"

namespace kestrune::base {

std::filesystem::path PathFromText(std::u16string_view text) {
#ifdef _WIN32
  // Each UTF-16 unit becomes one wchar_t, which is 16 bits on Windows, so no conversion takes
  // place.
  return std::filesystem::path(std::wstring(text.begin(), text.end()));
#else
  return std::filesystem::path(EncodeFileNameBytes(text));
#endif
}

std::u16string TextFromPath(const std::filesystem::path& path) {
#ifdef _WIN32
  const std::wstring& wide = path.native();
  return std::u16string(wide.begin(), wide.end());
#else
  // The inverse of EncodeFileNameBytes, so bytes that are not UTF-8 come back as the same text.
  return DecodeFileNameBytes(path.native());
#endif
}

FileHandle OpenForReading(const std::filesystem::path& path) {
#ifdef _WIN32
  // _wfopen takes the wide path; a file that cannot be opened gives a null and so an empty handle.
  return FileHandle(_wfopen(path.c_str(), L"rb"));
#else
  return FileHandle(std::fopen(path.c_str(), "rb"));
#endif
}

}  // namespace kestrune::base
