#pragma once

#include <QString>
#include <memory>

#include "base/outcome.h"
#include "samfs/document.h"

class DirectoryView;
class QAction;
class DocumentCommands;
class TForm2;
class WindowBoxes;
namespace pk {
class FloppyDrive;
}  // namespace pk

// The "&SAM disk" commands: the whole floppy into the image as a new untitled document, and the
// image onto the floppy. A transfer runs on a thread of its own behind the modal progress window.
class FloppyCommands {
 public:
  FloppyCommands(pk::Document& doc, DirectoryView& view, WindowBoxes& boxes, DocumentCommands& documents,
                 TForm2& progress);
  ~FloppyCommands();

  void LOAD1Click();
  void Save1Click();
  // Show the progress window while the transfer runs and report a failure; true when the whole
  // disk was done. A read goes into `image`, not the open document.
  bool ReadSamDisk(pk::ImageBuffer& image);
  bool WriteSamDisk();

  // The drive of "&Load" and "&Save"; until set, the one that pk::FloppyDevicePath() names.
  void SetFloppyDrive(std::unique_ptr<pk::FloppyDrive> drive);
  // The drive as the menu and the questions name it: "/dev/fd0", "A:".
  QString DriveName() const;
  // The option "ask before overwriting a disk" (a checkable action of the window), if any.
  void SetAskOption(const QAction* option) { m_askOption = option; }
  // True while a transfer's thread is using the image: nothing else may touch it then.
  bool TransferRunning() const { return m_transferRunning; }

 private:
  pk::Outcome<> RunFloppyTransfer(bool writing, pk::ImageBuffer& image);

  pk::Document& m_doc;
  DirectoryView& m_view;
  WindowBoxes& m_boxes;
  DocumentCommands& m_documents;
  TForm2& m_progress;
  std::unique_ptr<pk::FloppyDrive> m_floppy;
  bool m_transferRunning = false;
  const QAction* m_askOption = nullptr;
};
