#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "image/imagefile.h"
#include "platform/filelock.h"
#include "samfs/document.h"
#include "samfs/hashes.h"

namespace pk {

// Why a save was refused: another program changed the image since it was read, and nothing was
// written.
inline constexpr char kChangedOnDisk[] = "changed on disk since it was opened; not saved";

// The one way both front ends load and save the image files they change. Loads wait for the
// shared lock on the file (FileLock), so that they never read a change half-done; saves wait for
// the exclusive one, so that two programs saving one image take turns; and a save writes nothing when another program
// has changed the disk in that file since this guard read or wrote it: that program's work would otherwise be lost
// unseen.
class ImageFileGuard {
 public:
  // For a whole read-modify-write (the command-line tool): holds the lock on `path` from now until
  // the guard ends, so that no other program's save can fall between the load and the save.
  void HoldLock(const std::string& path);

  // LoadDiskImage under the shared lock (or the one HoldLock holds); notes the file and the disk
  // it held.
  LoadOutcome Load(Document& doc);

  // SaveDiskImage to ImageFileName under the lock. When ImageFileName is the file this guard last
  // read or wrote and the disk in it has changed since, writes nothing and refuses
  // (kChangedOnDisk), unless `replaceChanged` (the user agreed to replace that file). A file that
  // is gone is simply written. Throws FileError with the document still counting as unsaved.
  Outcome<> Save(Document& doc, bool replaceChanged = false);

  // The document no longer comes from a file (a new image, a floppy read).
  void Forget();

 private:
  bool ChangedSinceNoted(const std::string& path) const;

  std::string m_path;  // the file last read or written; empty when none
  // The disk it held then, by its content hash: the disk's bytes, not the file's, so that a file
  // another tool rewrote with the same disk in another container counts as unchanged.
  ContentHash m_diskHash{};
  std::unique_ptr<FileLock> m_held;
};

}  // namespace pk
