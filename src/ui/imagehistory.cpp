/*
 * Keeps undo and redo for a disk image by comparing bytes, so no command has to describe its own
 * change. Record, called after a command, compares the document's image with a shadow copy, stores
 * the differing sectors as a step on the stack and brings the shadow up to date. Undo and redo
 * write a step's sectors through Apply into image and shadow alike, so the next comparison finds
 * only new changes. The first Record for an image just takes the shadow. The stack's clean index
 * stands for the saved state.
 */
#include "ui/imagehistory.h"

#include <QCoreApplication>
#include <QUndoCommand>
#include <algorithm>
#include <cstring>

#include "image/diskimage.h"
#include "samfs/direntry.h"
#include "ui/qtstrings.h"

// The sectors come out in ascending order, which the binary search in Subject relies on; block i
// of `before` and `after` belongs to sectors[i].
SectorPatch DiffImages(const std::uint8_t* before, const std::uint8_t* after) {
  SectorPatch patch;
  for (int sector = 0; sector < pk::kImageSectors; ++sector) {
    const std::size_t offset = std::size_t(sector) * pk::kSectorSize;
    if (std::memcmp(before + offset, after + offset, pk::kSectorSize) == 0) continue;
    patch.sectors.push_back(std::uint16_t(sector));
    patch.before.insert(patch.before.end(), before + offset, before + offset + pk::kSectorSize);
    patch.after.insert(patch.after.end(), after + offset, after + offset + pk::kSectorSize);
  }
  patch.sectors.shrink_to_fit();
  patch.before.shrink_to_fit();
  patch.after.shrink_to_fit();
  return patch;
}

// Stored blocks follow the order of the sector list, not their places on the disk: with sectors
// {4, 9}, block 1 goes to sector 9.
void ApplyPatch(std::uint8_t* image, const SectorPatch& patch, bool forward) {
  const std::vector<std::uint8_t>& bytes = forward ? patch.after : patch.before;
  for (std::size_t i = 0; i < patch.sectors.size(); ++i) {
    std::memcpy(image + std::size_t(patch.sectors[i]) * pk::kSectorSize, bytes.data() + i * pk::kSectorSize,
                pk::kSectorSize);
  }
}

namespace {

// Whether the file part of two entries differs; entry 0's disk-level fields (the disk name and
// its flavour marks) belong to the disk, not to its first file.
bool FileEntryDiffers(const std::uint8_t* a, const std::uint8_t* b, int slot) {
  if (slot != 0) return std::memcmp(a, b, pk::entry::kSize) != 0;
  for (int i = 0; i < pk::entry::kSize; ++i) {
    const bool diskField =
        (i >= pk::entry::kDiskNameHead && i < pk::entry::kDiskNameHead + pk::entry::kDiskNameHeadLength) ||
        (i >= pk::entry::kBdosSignature && i < pk::entry::kBdosSignature + 4) || i >= pk::entry::kDiskNameTail;
    if (!diskField && a[i] != b[i]) return true;
  }
  return false;
}

QString EntryName(const std::uint8_t* e) {
  QString name =
      FromDisk(std::string_view(reinterpret_cast<const char*>(e + pk::entry::kFileName), pk::entry::kFileNameLength));
  // Cut at the zero first, so that spaces standing before it are trimmed as well.
  const qsizetype zero = name.indexOf(QChar(0));
  if (zero >= 0) name.truncate(zero);
  while (name.endsWith(QLatin1Char(' '))) name.chop(1);
  return name;
}

}  // namespace

class ImageHistory::Step : public QUndoCommand {
 public:
  Step(ImageHistory& history, const QString& text, SectorPatch patch, std::vector<int> slots)
      : QUndoCommand(text), m_history(history), m_patch(std::move(patch)), m_slots(std::move(slots)) {}

  // QUndoStack moves its index only after this returns, so the index about to be reached is
  // passed: undoing from 3 passes 2, redoing from 3 passes 4.
  void undo() override { m_history.Apply(m_patch, false, m_history.m_stack.index() - 1, m_slots); }
  void redo() override {
    // Pushing a step runs it once: the command has done that already.
    if (m_done) {
      m_history.Apply(m_patch, true, m_history.m_stack.index() + 1, m_slots);
    }
    m_done = true;
  }
  std::size_t bytesHeld() const { return sizeof(*this) + m_patch.bytesHeld() + m_slots.capacity() * sizeof(int); }

 private:
  ImageHistory& m_history;
  SectorPatch m_patch;
  std::vector<int> m_slots;
  bool m_done = false;
};

ImageHistory::ImageHistory(pk::Document& doc, std::function<void(const std::vector<int>&)> refresh, QObject* parent)
    : QObject(parent), m_doc(doc), m_refresh(std::move(refresh)) {}

// Without a shadow, the next Record starts a new history instead of comparing with the old image.
void ImageHistory::Forget() {
  m_stack.clear();
  m_shadow.reset();
}

QString ImageHistory::Subject(const SectorPatch& patch, std::vector<int>& slots) const {
  const int entries = std::clamp(m_doc.DirEntryCount, int(pk::entry::kStandardSlots), int(pk::entry::kMaxSlots));
  QStringList names;
  for (int slot = 0; slot < entries; ++slot) {
    const long offset = pk::entry::EntryOffset(slot);
    const auto at =
        std::lower_bound(patch.sectors.begin(), patch.sectors.end(), std::uint16_t(offset / pk::kSectorSize));
    if (at == patch.sectors.end() || *at != offset / pk::kSectorSize) continue;
    // The entry is located by its sector's place in the patch: in the third stored sector it
    // starts at 2 * kSectorSize plus its offset inside the sector.
    const std::size_t base =
        std::size_t(at - patch.sectors.begin()) * pk::kSectorSize + std::size_t(offset % pk::kSectorSize);
    const std::uint8_t* before = patch.before.data() + base;
    const std::uint8_t* after = patch.after.data() + base;
    if (!FileEntryDiffers(before, after, slot)) continue;
    slots.push_back(slot);
    // A deleted file's entry is free afterwards, so its name is taken from before.
    names << EntryName(pk::entry::IsFree(after) ? before : after);
  }
  if (names.size() == 1) return QStringLiteral("\"%1\"").arg(names.front());
  if (names.size() > 1) return QCoreApplication::translate("ImageHistory", "%1 files").arg(names.size());
  return QString();
}

void ImageHistory::Record(const QString& verb) {
  if (m_applying) return;
  if (!m_doc.ImageLoaded) {
    Forget();
    return;
  }
  const bool saved = !m_doc.ImageModified;
  if (!m_shadow) {
    // A new image: its present state is where the history starts.
    m_shadow = std::make_unique_for_overwrite<std::uint8_t[]>(pk::kImageSize);
    std::memcpy(m_shadow.get(), m_doc.DiskImage.data(), pk::kImageSize);
    m_stack.clear();
    // An image first seen modified has no saved state here, so undoing back to this point must
    // still mark it modified.
    m_modifiedAtClean = m_doc.ImageModified;
    m_stack.setClean();
    return;
  }
  SectorPatch patch = DiffImages(m_shadow.get(), m_doc.DiskImage.data());
  if (!patch.empty()) {
    std::vector<int> slots;
    const QString subject = Subject(patch, slots);
    // Must come before the patch is moved into the step.
    ApplyPatch(m_shadow.get(), patch, true);
    auto* step = new Step(*this, subject.isEmpty() ? verb : verb + QLatin1Char(' ') + subject, std::move(patch),
                          std::move(slots));
    m_stack.push(step);
  }
  // Done after the push, so that the clean index includes the step just recorded.
  if (saved) {
    m_modifiedAtClean = false;
    m_stack.setClean();
  }
}

// `index` is where the stack will stand afterwards. The flag keeps a Record called during the
// refresh from taking the undo for a new command.
void ImageHistory::Apply(const SectorPatch& patch, bool forward, int index, const std::vector<int>& slots) {
  m_applying = true;
  ApplyPatch(m_doc.DiskImage.data(), patch, forward);
  if (m_shadow) ApplyPatch(m_shadow.get(), patch, forward);
  // Back at the saved state the image is its file's again.
  if (index == m_stack.cleanIndex() && !m_modifiedAtClean) {
    pk::MarkBackAtSaved(m_doc);
  } else {
    pk::MarkModified(m_doc);
  }
  m_refresh(slots);
  m_applying = false;
}

std::size_t ImageHistory::BytesHeld() const {
  std::size_t bytes = m_shadow ? std::size_t(pk::kImageSize) : 0;
  for (int i = 0; i < m_stack.count(); ++i) bytes += static_cast<const Step*>(m_stack.command(i))->bytesHeld();
  return bytes;
}
