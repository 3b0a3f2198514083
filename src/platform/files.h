#pragma once

#include <cstdint>
#include <filesystem>
#include <system_error>

namespace kestrune::platform {

// The file operations of an export.
class Files {
 public:
  virtual ~Files() = default;

  // True when a file or a folder stands at the path.
  virtual bool FileExists(const std::filesystem::path& path) const = 0;

  // The size of the file at the path; 0 when it is no file or its status cannot be read, so
  // that a folder never passes for an earlier copy.
  virtual std::uint64_t FileSizeOf(const std::filesystem::path& path) const = 0;

  // Creates the folder and every missing parent; no error when the folder is there afterwards,
  // else why it is not (a file in the way, no permission ...).
  virtual std::error_code CreateFolderPath(const std::filesystem::path& path) = 0;

  // Copies the bytes of `source` to `target`, replacing a file there. The copy is written in the
  // target's folder without a name where the file system allows (Linux), else under a temporary
  // name, and gets the target's name only once it is whole, so a copy that fails half-way (disk
  // full, device gone) leaves nothing at the target. The copy is an ordinary file its owner can
  // write, whatever flags or mode the source has.
  virtual std::error_code CopyFileReplacing(const std::filesystem::path& source,
                                            const std::filesystem::path& target) = 0;

  // Removes the temporary files of copies of this program that ended without cleaning up (the
  // process was killed) from `folder`. Files of copies still under way, and every other file, stay.
  virtual void RemoveStaleTemporaryFiles(const std::filesystem::path& folder) = 0;

  // Makes the file an ordinary writable one: earlier copies of the device's files may be
  // read-only or hidden, as the device's files often are.
  virtual void SetNormalAttributes(const std::filesystem::path& path) = 0;
};

// Removes the temporary file of the copy under way in this process, if any, so that a process
// about to end on a signal leaves no half-written file. Safe to call from a signal handler.
void RemoveCopyInProgress();

}  // namespace kestrune::platform
