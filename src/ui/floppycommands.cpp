// The "&SAM disk" commands of the main window: a whole floppy into the image and back.
#include "ui/floppycommands.h"

#include <QCoreApplication>
#include <QAction>
#include <QDir>
#include <QEventLoop>
#include <algorithm>
#include <QProgressBar>
#include <exception>
#include <thread>

#include "floppy/floppydrive.h"
#include "floppy/wholedisk.h"
#include "host/pcnames.h"
#include "ui/directoryview.h"
#include "ui/documentcommands.h"
#include "ui/messages.h"
#include "ui/progbar.h"
#include "ui/windowboxes.h"

namespace {

QString WithReason(const BoxText& box, const std::string& reason) {
  QString text = boxes::Text(box);
  if (!reason.empty()) text += QStringLiteral("\r\n") + QString::fromLocal8Bit(reason);
  return text;
}

}  // namespace

FloppyCommands::FloppyCommands(pk::Document& doc, DirectoryView& view, WindowBoxes& boxes, DocumentCommands& documents,
                               TForm2& progress)
    : m_doc(doc),
      m_view(view),
      m_boxes(boxes),
      m_documents(documents),
      m_progress(progress),
      m_floppy(std::make_unique<pk::FloppyDrive>(pk::FloppyDevicePath())) {}

FloppyCommands::~FloppyCommands() = default;

void FloppyCommands::SetFloppyDrive(std::unique_ptr<pk::FloppyDrive> drive) {
  m_floppy = std::move(drive);
}

pk::Outcome<> FloppyCommands::RunFloppyTransfer(bool writing, pk::ImageBuffer& image) {
  m_progress.setWindowTitle(writing ? QCoreApplication::translate("FloppyCommands", "Saving SAM disk ...")
                                    : QCoreApplication::translate("FloppyCommands", "Loading SAM disk ..."));
  m_progress.StepTo(0);
  m_boxes.CentreOverWindow(m_progress);
  m_progress.show();
  m_progress.ProgressBar1->repaint();

  // A real floppy takes tens of seconds: the transfer runs on a thread of its own while this one
  // keeps the windows painted. The progress window is modal, so no command can touch the image
  // meanwhile; the thread alone uses it until it has ended.
  pk::FloppyChannel& channel = m_floppy->Channel();
  pk::Outcome<> result = pk::Done();
  QEventLoop loop;
  TForm2* window = &m_progress;
  const pk::TransferProgress progress = [window](int done) {
    QMetaObject::invokeMethod(
        window, [window, done] { window->StepTo(done); }, Qt::QueuedConnection);
  };
  m_transferRunning = true;
  std::thread transfer([&] {
    try {
      result = writing ? pk::WriteSamDisk(channel, image, progress) : pk::ReadSamDisk(channel, image, progress);
    } catch (const std::exception& error) {
      result = pk::Refuse(error.what());
    }
    QMetaObject::invokeMethod(
        &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });
  loop.exec();
  transfer.join();
  m_transferRunning = false;

  m_progress.hide();
  return result;
}

bool FloppyCommands::ReadSamDisk(pk::ImageBuffer& image) {
  const pk::Outcome<> result = RunFloppyTransfer(false, image);
  if (!result)
    m_boxes.ShowError(WithReason(boxes::kDiskLoadingError, result.Message()), boxes::kDiskLoadingError.width);
  return bool(result);
}

bool FloppyCommands::WriteSamDisk() {
  const pk::Outcome<> result = RunFloppyTransfer(true, m_doc.DiskImage);
  if (!result) m_boxes.ShowError(WithReason(boxes::kDiskWriteError, result.Message()), boxes::kDiskWriteError.width);
  return bool(result);
}

void FloppyCommands::LOAD1Click() {
  if (!m_documents.SaveChanges()) return;
  // The floppy is read aside: a failed read leaves the open image as it was.
  pk::ImageBuffer read;
  if (!ReadSamDisk(read)) return;
  m_documents.CloseDocument();
  std::copy_n(read.data(), pk::ImageBuffer::size(), m_doc.DiskImage.data());
  // Read from a floppy, the image has no file yet: closing asks to save, saving asks for a name,
  // which the disk name proposes.
  pk::MarkReadFromFloppy(m_doc, "Untitled.dsk");
  m_view.InitDiskImage();
  m_doc.ImageFileName = pk::FloppyImageFileName(m_doc.DiskName);
  m_view.ShowTitle();
}

QString FloppyCommands::DriveName() const {
  return QDir::toNativeSeparators(QString::fromLocal8Bit(m_floppy->Device()));
}

void FloppyCommands::Save1Click() {
  // The whole floppy is overwritten: asked once, unless the user turned the question off.
  if (!m_askOption || m_askOption->isChecked()) {
    const QString question = QCoreApplication::translate("FloppyCommands", "Overwrite the whole disk in %1?").arg(DriveName());
    if (m_boxes.Ask(MessageBoxSpec::Buttons::YesNo, question, m_boxes.MessageWidth(question, 247)) != BoxAnswer::Yes)
      return;
  }
  // The document stays as it is.
  WriteSamDisk();
}
