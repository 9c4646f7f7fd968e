#pragma once

#include <QObject>
#include <QString>
#include <QUndoStack>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "samfs/document.h"

// The sectors one change to the image touched, as they were before it and after it.
struct SectorPatch {
  std::vector<std::uint16_t> sectors;  // ascending sector numbers (offset / 512)
  std::vector<std::uint8_t> before;    // 512 bytes per sector, in that order
  std::vector<std::uint8_t> after;

  bool empty() const { return sectors.empty(); }
  std::size_t bytesHeld() const { return before.capacity() + after.capacity() + sectors.capacity() * 2; }
};

// The sectors of `after` that differ from `before` (two whole images).
SectorPatch DiffImages(const std::uint8_t* before, const std::uint8_t* after);
// Puts the patch's `after` sectors (forward) or its `before` sectors into `image`.
void ApplyPatch(std::uint8_t* image, const SectorPatch& patch, bool forward);

// The undo history of the window's one document. Every command runs freely on the image; after it
// the history compares the image with the copy it keeps of the last recorded state and makes one
// named step of the sectors that changed, so that nothing that changes the image can escape it.
// Whatever replaces the whole image (a load, a new disk, a floppy read) starts the history anew.
class ImageHistory : public QObject {
  Q_OBJECT
 public:
  // `refresh` shows the document again after an undo or redo, with the slots of the entries the
  // step touched.
  ImageHistory(pk::Document& doc, std::function<void(const std::vector<int>& slots)> refresh,
               QObject* parent = nullptr);

  QUndoStack& Stack() { return m_stack; }

  // The image is about to be replaced, or is gone: the history ends with it.
  void Forget();
  // After a command: the change it made becomes a step named "`verb` "NAME"" (or "`verb` N
  // files", or `verb` alone when no file entry changed); a save makes the present step the saved
  // one. Does nothing while an undo or redo is showing itself.
  void Record(const QString& verb);

  // What the steps and the copy of the image take in memory.
  std::size_t BytesHeld() const;
  bool Applying() const { return m_applying; }

 private:
  class Step;
  // Puts a step's sectors in (or back) on the way to stack index `index`.
  void Apply(const SectorPatch& patch, bool forward, int index, const std::vector<int>& slots);
  QString Subject(const SectorPatch& patch, std::vector<int>& slots) const;

  pk::Document& m_doc;
  std::function<void(const std::vector<int>&)> m_refresh;
  QUndoStack m_stack;
  std::unique_ptr<std::uint8_t[]> m_shadow;  // the image as the last step left it; null: none yet
  bool m_modifiedAtClean = false;            // whether the saved state itself was unsaved (a new disk)
  bool m_applying = false;
};
