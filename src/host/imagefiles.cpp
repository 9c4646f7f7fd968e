/*
 * Loads and saves disk images so that one program's save does not silently overwrite another's.
 * Load and Save share a noted path and disk hash: both set them on success, and Save checks them
 * before writing. Each locks the file for the call unless HoldLock already covers that path.
 */
#include "host/imagefiles.h"

#include <cstring>
#include <optional>

#include "image/imagefile.h"
#include "platform/fileerror.h"

namespace pk {

void ImageFileGuard::HoldLock(const std::string& path) {
  m_held = std::make_unique<FileLock>(path);
}

LoadOutcome ImageFileGuard::Load(Document& doc) {
  std::optional<FileLock> lock;
  // A reader's lock: other readers may read along, a change waits until the whole file is read.
  if (!m_held || m_held->path() != doc.OpenFileName) lock.emplace(doc.OpenFileName, LockKind::Shared);
  // Cleared first, so that a refused or throwing load leaves no old hash for Save to compare.
  Forget();
  LoadOutcome outcome = LoadDiskImage(doc);
  if (!outcome) return outcome;
  m_path = doc.OpenFileName;
  m_diskHash = DiskContentHash(doc.DiskImage);
  return outcome;
}

bool ImageFileGuard::ChangedSinceNoted(const std::string& path) const {
  ImageBuffer now;
  try {
    if (!ReadImageFile(path, now)) return true;  // no longer an image at all
  } catch (const FileError& e) {
    // A missing file has no work to lose, so Save goes on to write it; other errors stop the save.
    if (e.code() == std::errc::no_such_file_or_directory) return false;
    throw;
  }
  return DiskContentHash(now) != m_diskHash;
}

Outcome<> ImageFileGuard::Save(Document& doc, bool replaceChanged) {
  const std::string path = doc.ImageFileName;
  std::optional<FileLock> lock;
  if (!m_held || m_held->path() != path) lock.emplace(path);
  if (!replaceChanged && !m_path.empty() && path == m_path && ChangedSinceNoted(path)) return Refuse(kChangedOnDisk);
  SaveDiskImage(doc);
  // Reached only when the write did not throw, so a failed save keeps the earlier note.
  m_path = path;
  m_diskHash = DiskContentHash(doc.DiskImage);
  return Done();
}

void ImageFileGuard::Forget() {
  m_path.clear();
  m_diskHash = {};
}

}  // namespace pk
