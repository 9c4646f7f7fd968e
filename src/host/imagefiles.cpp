#include "host/imagefiles.h"

#include <cstring>
#include <optional>

#include "image/imagefile.h"
#include "platform/fileerror.h"

namespace pk {

namespace {

// A 64-bit hash of the image's bytes, eight at a time (a byte at a time cost the window's start
// a few milliseconds): enough to notice another program's change, not a defence against one that
// wants to hide it. The disk's bytes are compared, not the file's, so a file that another tool
// rewrote with the same disk in another container counts as unchanged.
std::uint64_t DiskHash(const ImageBuffer& image) {
  std::uint64_t h = 0xCBF29CE484222325ull;
  for (std::size_t i = 0; i < ImageBuffer::size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, image.data() + i, 8);
    h = (h ^ word) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  }
  return h;
}

}  // namespace

void ImageFileGuard::HoldLock(const std::string& path) {
  m_held = std::make_unique<FileLock>(path);
}

LoadOutcome ImageFileGuard::Load(Document& doc) {
  std::optional<FileLock> lock;
  // A reader's lock: other readers may read along, a change waits until the whole file is read.
  if (!m_held || m_held->path() != doc.OpenFileName) lock.emplace(doc.OpenFileName, LockKind::Shared);
  Forget();
  LoadOutcome outcome = LoadDiskImage(doc);
  if (!outcome) return outcome;
  m_path = doc.OpenFileName;
  m_diskHash = DiskHash(doc.DiskImage);
  return outcome;
}

bool ImageFileGuard::ChangedSinceNoted(const std::string& path) const {
  ImageBuffer now;
  try {
    if (!ReadImageFile(path, now)) return true;  // no longer an image at all
  } catch (const FileError& e) {
    if (e.code() == std::errc::no_such_file_or_directory) return false;
    throw;
  }
  return DiskHash(now) != m_diskHash;
}

Outcome<> ImageFileGuard::Save(Document& doc, bool replaceChanged) {
  const std::string path = doc.ImageFileName;
  std::optional<FileLock> lock;
  if (!m_held || m_held->path() != path) lock.emplace(path);
  if (!replaceChanged && !m_path.empty() && path == m_path && ChangedSinceNoted(path)) return Refuse(kChangedOnDisk);
  SaveDiskImage(doc);
  m_path = path;
  m_diskHash = DiskHash(doc.DiskImage);
  return Done();
}

void ImageFileGuard::Forget() {
  m_path.clear();
  m_diskHash = 0;
}

}  // namespace pk
