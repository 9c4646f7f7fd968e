// The document commands of the main window: open, save, save as, new image, exit, about.
#include <QLineEdit>
#include <QRadioButton>

#include "image/imagefile.h"
#include "platform/displayname.h"
#include "platform/paths.h"
#include "samfs/newimage.h"
#include "samfs/summary.h"
#include "ui/about.h"
#include "ui/newdisk.h"
#include "ui/texts.h"
#include "ui/unit1.h"

// ---------------------------------------------------------------------------------------------
// Loading and saving

void TForm1::LoadDiskImage() {
  pk::Document& doc = *m_doc;
  doc.ImageLoaded = false;
  InitDiskImage();
  doc.OpenFileName = pk::DisplayFileName(doc.OpenFileName);
  const pk::LoadOutcome outcome = pk::LoadDiskImage(doc);
  if (outcome) {
    InitDiskImage();
    return;
  }
  if (outcome.problem.empty()) {
    ShowError(QStringLiteral("\rInvalid diskimage"), 161);
  } else {
    // What is wrong goes on a line of its own, and the box grows to hold it.
    const QString text = QStringLiteral("\rInvalid diskimage\r") + QString::fromStdString(outcome.problem);
    ShowError(text, MessageWidth(text, 161));
  }
  doc.OpenFileName.clear();
}

bool TForm1::SaveChanges() {
  pk::Document& doc = *m_doc;
  if (!doc.ImageModified) return true;
  switch (Ask(MessageBoxSpec::Buttons::YesNoCancel, QStringLiteral("Save changes to diskimage ?"), 267)) {
    case BoxAnswer::Yes: {
      const bool askedForName = doc.ImageUntitled;
      if (askedForName && !SaveDiskimageDialog()) return false;
      pk::SaveDiskImage(doc);
      if (askedForName) ShowTitle();
      return true;
    }
    case BoxAnswer::No:
      return true;
    default:
      return false;
  }
}

bool TForm1::SaveDiskimageDialog() {
  pk::Document& doc = *m_doc;
  const std::string previous = doc.ImageFileName;

  FileDialogSpec spec;
  spec.mode = FileDialogSpec::Mode::Save;
  spec.title = QStringLiteral("Save diskimage as ...");
  spec.filters = {QStringLiteral("DSK diskimage (*.dsk)"),
                  QStringLiteral("SAD diskimage (*.sad)"),
                  QStringLiteral("MGT diskimage (*.mgt)"),
                  QStringLiteral("Compressed DSK diskimage (*.dsk.gz)"),
                  QStringLiteral("Compressed SAD diskimage (*.sad.gz)"),
                  QStringLiteral("Compressed MGT diskimage (*.mgt.gz)")};
  spec.typeSuffixes = {QStringLiteral("dsk"),    QStringLiteral("sad"),    QStringLiteral("mgt"),
                       QStringLiteral("dsk.gz"), QStringLiteral("sad.gz"), QStringLiteral("mgt.gz")};
  // The type the image would be saved as under its present name.
  int type = 1;
  switch (pk::ContainerForSave(previous)) {
    case pk::Container::Dsk:
      type = 0;
      break;
    case pk::Container::Mgt:
      type = 2;
      break;
    default:
      break;
  }
  spec.selectedFilter = type + (pk::HasGzSuffix(previous) ? 3 : 0);
  spec.confirmOverwrite = true;
  // Propose the name without its extension (and ".gz"); a dot in a folder's name is no extension.
  std::string proposed(pk::WithoutGzSuffix(previous));
  const std::size_t mark = proposed.find_last_of("/.");
  if (mark != std::string::npos && proposed[mark] == '.') proposed.erase(mark);
  spec.proposed = PathToQString(proposed);

  const FileDialogResult result = m_dialogs.fileDialog(this, spec);
  if (!result.accepted || result.files.isEmpty()) {
    doc.ImageFileName = previous;
    return false;
  }
  doc.ImageFileName = QStringToPath(result.files.first());
  return true;
}

void TForm1::Opendiskimage1Click() {
  if (!SaveChanges()) return;
  FileDialogSpec spec;
  spec.mode = FileDialogSpec::Mode::OpenOne;
  spec.title = QStringLiteral("Open diskimage");
  spec.filters = {QStringLiteral("Disk images (*.dsk *.sad *.mgt *.dsk.gz *.sad.gz *.mgt.gz)"),
                  QStringLiteral("All files (*)")};
  spec.typeSuffixes = {QStringLiteral("dsk")};
  spec.selectedFilter = 0;
  spec.proposed = PathToQString(m_doc->OpenFileName);
  const FileDialogResult result = m_dialogs.fileDialog(this, spec);
  if (!result.accepted || result.files.isEmpty()) return;
  m_doc->OpenFileName = QStringToPath(result.files.first());
  LoadDiskImage();
}

void TForm1::Savediskimage1Click() {
  const bool askedForName = m_doc->ImageUntitled;
  if (askedForName && !SaveDiskimageDialog()) return;
  pk::SaveDiskImage(*m_doc);
  if (askedForName) ShowTitle();
}

void TForm1::Savediskimageas1Click() {
  if (!SaveDiskimageDialog()) return;
  pk::SaveDiskImage(*m_doc);
  ShowTitle();
}

// ---------------------------------------------------------------------------------------------
// New image

bool TForm1::ExecuteNewDiskDialog() {
  OKBottomDlg1->Edit1->clear();
  OKBottomDlg1->RadioButtons[OKBottomDlg1->ItemIndex()]->setFocus();
  CentreOverWindow(*OKBottomDlg1);
  return m_dialogs.execDialog(*OKBottomDlg1);
}

void TForm1::Newdiskimage1Click() {
  MakeNewDiskImage();
}

void TForm1::MakeNewDiskImage() {
  if (!ExecuteNewDiskDialog()) return;
  const int dosFormat = OKBottomDlg1->ItemIndex();
  const std::string name = dosFormat == pk::kSamDos ? std::string() : ToDisk(OKBottomDlg1->Edit1->text());
  if (const std::string problem = pk::DiskNameProblem(dosFormat, name); !problem.empty()) {
    ShowError(FromDisk(problem), MessageWidth(FromDisk(problem), 0));
    return;
  }
  if (!SaveChanges()) return;
  pk::Document& doc = *m_doc;
  doc.ImageLoaded = false;
  InitDiskImage();
  pk::NewDiskImage(doc, dosFormat, name);
  InitDiskImage();
  ShowTitle();
  // The display reset clears the flag; a new disk has not been saved yet.
  doc.ImageModified = true;
}

void TForm1::Exit1Click() {
  close();
}

void TForm1::about1Click() {
  TAboutBox box(this);
  box.move(frameGeometry().center() - box.rect().center());
  m_dialogs.execDialog(box);
}
