#pragma once

#include <functional>
#include <memory>

#include "platform/system.h"

namespace kestrune::test {

// The system's files, counting the copies asked for and telling `beforeCopy` of each (with its
// number from 1) before it is made; folders can be made to fail with a chosen error.
class ObservedFiles : public platform::Files {
 public:
  bool FileExists(const std::filesystem::path& path) const override {
    return real_->FileExists(path);
  }
  std::uint64_t FileSizeOf(const std::filesystem::path& path) const override {
    return real_->FileSizeOf(path);
  }
  std::error_code CreateFolderPath(const std::filesystem::path& path) override {
    if (folderError) return folderError;
    return real_->CreateFolderPath(path);
  }
  std::error_code CopyFileReplacing(const std::filesystem::path& source,
                                    const std::filesystem::path& target) override {
    ++copies;
    if (beforeCopy) beforeCopy(copies);
    return real_->CopyFileReplacing(source, target);
  }
  void RemoveStaleTemporaryFiles(const std::filesystem::path& folder) override {
    real_->RemoveStaleTemporaryFiles(folder);
  }
  void SetNormalAttributes(const std::filesystem::path& path) override {
    real_->SetNormalAttributes(path);
  }

  int copies = 0;
  std::function<void(int)> beforeCopy;
  // When set, no folder is made and this is the reason given (a root can pass any permission, so
  // tests cannot rely on the system refusing one).
  std::error_code folderError;

 private:
  std::unique_ptr<platform::Files> real_ = platform::MakeSystemFiles();
};

}  // namespace kestrune::test
