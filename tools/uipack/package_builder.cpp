/*
 * Packs a folder's files into one compound file. CollectUiFiles reads every regular file below the
 * folder, except README.md at the top, into entries named with '/' separators and sorted by name.
 * BuildUiPackage maps each name to a stream name, passes the file's bytes through EncipherFile for
 * that stream's content, and writes the compound file. If two files map to the same stream name,
 * the build stops with invalid_argument.
 */
#include "uipack/package_builder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

#include "base/paths.h"
#include "base/utf.h"
#include "compoundfile/writer.h"
#include "ui/package/packaged_file.h"
#include "ui/package/stream_name.h"

namespace kestrune::uipack {
namespace {

std::vector<unsigned char> ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + base::EncodeUtf8(base::TextFromPath(path)));
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

std::vector<UiFile> CollectUiFiles(const std::filesystem::path& folder) {
  std::vector<UiFile> files;
  for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
    if (!item.is_regular_file()) continue;
    const std::filesystem::path relative = item.path().lexically_relative(folder);
    // The whole relative path is compared, so only the top-level README.md is skipped.
    if (relative == "README.md") continue;
    std::u16string name = base::TextFromPath(relative);
    // Separators become '/' so names do not depend on the platform.
    std::replace(name.begin(), name.end(), base::kPathSeparator, u'/');
    files.push_back({std::move(name), ReadWholeFile(item.path())});
  }
  // Sorting makes the package order independent of the order in which directory entries are
  // visited.
  std::sort(files.begin(), files.end(),
            [](const UiFile& a, const UiFile& b) { return a.name < b.name; });
  return files;
}

std::vector<unsigned char> BuildUiPackage(std::span<const UiFile> files) {
  std::map<std::u16string, std::u16string> requestByStream;
  std::vector<compoundfile::NamedStream> streams;
  for (const UiFile& file : files) {
    std::u16string streamName = ui::StreamNameFor(file.name);
    // The map keeps the first file claiming each stream name, so the error can name both files.
    const auto [taken, added] = requestByStream.emplace(streamName, file.name);
    if (!added) {
      throw std::invalid_argument(base::EncodeUtf8(
          u"\"" + taken->second + u"\" and \"" + file.name + u"\" are requested by the same name"));
    }
    streams.push_back({std::move(streamName), ui::EncipherFile(file.bytes)});
  }
  return compoundfile::WriteCompoundFile(streams);
}

}  // namespace kestrune::uipack
