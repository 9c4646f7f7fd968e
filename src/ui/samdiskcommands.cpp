// The "&SAM disk" commands of the main window: a whole floppy into the image and back.
#include <QEventLoop>
#include <QProgressBar>
#include <exception>
#include <thread>

#include "floppy/floppydrive.h"
#include "floppy/samdisk.h"
#include "samfs/text.h"
#include "ui/progbar.h"
#include "ui/samdisk.h"
#include "ui/texts.h"
#include "ui/unit1.h"

std::optional<QString> TakeFloppyOption(QStringList& arguments) {
  static const QString kOption = QStringLiteral("--floppy");
  std::optional<QString> device;
  for (qsizetype i = 0; i < arguments.size();) {
    const QString& argument = arguments.at(i);
    if (argument == QLatin1String("--")) break;
    if (argument == kOption) {
      device = i + 1 < arguments.size() ? arguments.at(i + 1) : QString();
      arguments.remove(i, qMin<qsizetype>(2, arguments.size() - i));
    } else if (argument.startsWith(kOption + QLatin1Char('='))) {
      device = argument.mid(kOption.size() + 1);
      arguments.remove(i);
    } else {
      ++i;
    }
  }
  return device;
}

std::string FloppyImageFileName(const std::string& diskName) {
  const std::string name = pk::TrimName(diskName);
  if (name.empty()) return "Untitled.dsk";
  // A disk name is outside data: it must not lead a save into another folder.
  return QStringToPath(FromDisk(pk::SafePcFileName(name))) + ".dsk";
}

namespace {

QString WithReason(const char* message, const std::string& reason) {
  QString text = QString::fromLatin1(message);
  if (!reason.empty()) text += QStringLiteral("\r\n") + QString::fromLocal8Bit(reason);
  return text;
}

}  // namespace

void TForm1::SetFloppyDrive(std::unique_ptr<pk::FloppyDrive> drive) {
  m_floppy = std::move(drive);
}

pk::TransferResult TForm1::RunFloppyTransfer(bool writing) {
  Form2->setWindowTitle(writing ? QStringLiteral("Saving SAM disk ...") : QStringLiteral("Loading SAM disk ..."));
  Form2->StepTo(0);
  CentreOverWindow(*Form2);
  Form2->show();
  Form2->ProgressBar1->repaint();

  // A real floppy takes tens of seconds: the transfer runs on a thread of its own while this one
  // keeps the windows painted. The progress window is modal, so no command can touch the image
  // meanwhile; the thread alone uses it until it has ended.
  pk::FloppyChannel& channel = m_floppy->Channel();
  pk::ImageBuffer& image = m_doc->DiskImage;
  pk::TransferResult result;
  QEventLoop loop;
  TForm2* window = Form2;
  const pk::TransferProgress progress = [window](int done) {
    QMetaObject::invokeMethod(
        window, [window, done] { window->StepTo(done); }, Qt::QueuedConnection);
  };
  m_transferRunning = true;
  std::thread transfer([&] {
    try {
      result = writing ? pk::WriteSamDisk(channel, image, progress) : pk::ReadSamDisk(channel, image, progress);
    } catch (const std::exception& error) {
      result = pk::TransferResult{false, 0, 0, 0, error.what()};
    }
    QMetaObject::invokeMethod(
        &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });
  loop.exec();
  transfer.join();
  m_transferRunning = false;

  Form2->hide();
  return result;
}

bool TForm1::ReadSamDisk() {
  const pk::TransferResult result = RunFloppyTransfer(false);
  if (!result.ok) ShowError(WithReason("\r\nDisk Loading Error", result.reason), 167);
  return result.ok;
}

bool TForm1::WriteSamDisk() {
  const pk::TransferResult result = RunFloppyTransfer(true);
  if (!result.ok) ShowError(WithReason("\r\nDisk write Error", result.reason), 151);
  return result.ok;
}

void TForm1::LOAD1Click() {
  if (!SaveChanges()) return;
  pk::Document& doc = *m_doc;
  // The image open until now is closed whatever the floppy brings.
  doc.ImageLoaded = false;
  InitDiskImage();
  doc.ImageLoaded = ReadSamDisk();
  if (!doc.ImageLoaded) return;
  InitDiskImage();
  doc.ImageFileName = FloppyImageFileName(doc.DiskName);
  ShowTitle();
  // Read from a floppy, the image has no file yet: closing asks to save, saving asks for a name.
  doc.ImageModified = true;
  doc.ImageUntitled = true;
}

void TForm1::Save1Click() {
  // The floppy is overwritten without a question; the document stays as it is.
  WriteSamDisk();
}
