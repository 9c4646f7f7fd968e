#pragma once

#include <string>

namespace pk {

// The few file and folder operations the shortcuts need. None of them throws: a failure is
// reported as false and the options pass over it.
class FilesAndFolders {
 public:
  virtual ~FilesAndFolders() = default;

  // True when `path` names an existing file; a folder does not count.
  virtual bool FileExists(const std::string& path) = 0;
  // Deletes a file; false when it did not exist or could not be deleted.
  virtual bool RemoveFile(const std::string& path) = 0;
  virtual bool FolderExists(const std::string& path) = 0;
  // Creates one folder whose parent exists.
  virtual bool MakeFolder(const std::string& path) = 0;
  // Removes a folder; refused while it holds anything.
  virtual bool RemoveFolder(const std::string& path) = 0;
};

}  // namespace pk
