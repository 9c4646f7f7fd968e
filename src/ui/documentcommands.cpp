// The document commands of the main window: open, save, save as, new image.
#include "ui/documentcommands.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <optional>

#include "image/containers.h"
#include "image/imagefile.h"
#include "platform/displayname.h"
#include "platform/paths.h"
#include "samfs/diskname.h"
#include "samfs/newimage.h"
#include "ui/directoryview.h"
#include "ui/messages.h"
#include "ui/newdisk.h"
#include "ui/qtstrings.h"
#include "ui/windowboxes.h"

// ---------------------------------------------------------------------------------------------
// Loading and saving

void DocumentCommands::CloseDocument() {
  pk::CloseImage(m_doc);
  m_imageFile.Forget();
  m_format.reset();
  m_view.InitDiskImage();
}

bool DocumentCommands::Load(bool sayWhy) {
  pk::Document& doc = m_doc;
  // The file is read aside first: a file that is refused, or cannot be read, leaves the open
  // image as it was. With none open (a window's first image) it is read straight into the
  // document, whose bytes mean nothing until an image has loaded.
  std::optional<pk::Document> aside;
  if (doc.ImageLoaded) aside.emplace();
  pk::Document& target = aside ? *aside : doc;
  const std::string given = doc.OpenFileName;
  const std::string openName = pk::DisplayFileName(given);
  target.OpenFileName = openName;
  pk::ImageFileGuard guard;
  const pk::LoadOutcome outcome = [&] {
    try {
      return guard.Load(target);
    } catch (...) {
      doc.OpenFileName = given;  // as it was, as for a file read aside
      throw;
    }
  }();
  if (!outcome) {
    if (!sayWhy) return false;
    // What is wrong, and with which file, goes on lines of their own, and the box grows to hold it.
    const QString text = boxes::Text(boxes::kInvalidImage) + QStringLiteral("\r") +
                         PathToQString(std::string(pk::LastComponent(openName))) + QStringLiteral(": ") +
                         QString::fromStdString(outcome.Message());
    m_boxes.ShowError(text, m_boxes.MessageWidth(text, boxes::kInvalidImage.width));
    doc.OpenFileName.clear();
    return false;
  }
  const std::string fileName = target.ImageFileName;
  CloseDocument();
  if (aside) std::copy_n(aside->DiskImage.data(), pk::ImageBuffer::size(), doc.DiskImage.data());
  pk::MarkLoadedFromFile(doc, fileName);
  doc.OpenFileName = openName;
  m_imageFile = std::move(guard);
  m_format = *outcome;
  m_readFrom = doc.ImageFileName;
  m_view.InitDiskImage();
  return true;
}

bool DocumentCommands::SaveChanges() {
  pk::Document& doc = m_doc;
  if (!doc.ImageModified) return true;
  // Which image: with several windows open, the question must say.
  const QString question = boxes::SaveChangesText(PathToQString(std::string(pk::LastComponent(doc.ImageFileName))));
  switch (m_boxes.Ask(MessageBoxSpec::Buttons::YesNoCancel, question,
                      m_boxes.MessageWidth(question, boxes::kSaveChanges.width))) {
    case BoxAnswer::Yes: {
      if (!doc.ImageUntitled) {
        switch (AskKeepingContainer()) {
          case BoxAnswer::Yes:
            return SaveDiskImage();
          case BoxAnswer::No:
            break;  // under another name
          default:
            return false;
        }
      }
      const std::string previous = doc.ImageFileName;
      if (!SaveDiskimageDialog()) return false;
      return SaveUnderConfirmedName(previous);
    }
    case BoxAnswer::No:
      return true;
    default:
      return false;
  }
}

bool DocumentCommands::SaveDiskimageDialog() {
  pk::Document& doc = m_doc;
  const std::string previous = doc.ImageFileName;

  FileDialogSpec spec;
  spec.mode = FileDialogSpec::Mode::Save;
  spec.title = QCoreApplication::translate("DocumentCommands", "Save diskimage as ...");
  // One filter per form a save writes, and the type the image would be saved as under its
  // present name chosen.
  const pk::SaveForm present = pk::SaveFormFor(previous);
  const std::vector<pk::SaveForm> forms = pk::SaveForms();
  for (std::size_t i = 0; i < forms.size(); ++i) {
    const QString suffix = QString::fromStdString(pk::SaveFormSuffix(forms[i]));
    spec.filters << QString::fromStdString(pk::SaveFormCaption(forms[i])) + QStringLiteral(" (*.") + suffix +
                        QLatin1Char(')');
    spec.typeSuffixes << suffix;
    if (forms[i] == present) spec.selectedFilter = int(i);
  }
  spec.confirmOverwrite = true;
  // Propose the name without its extension (and ".gz"); a dot in a folder's name is no extension.
  std::string proposed(pk::WithoutGzSuffix(previous));
  const std::size_t mark = proposed.find_last_of("/.");
  if (mark != std::string::npos && proposed[mark] == '.') proposed.erase(mark);
  spec.proposed = PathToQString(proposed);

  const FileDialogResult result = m_boxes.AskFile(spec, "saveimage");
  if (!result.accepted || result.files.isEmpty()) {
    doc.ImageFileName = previous;
    return false;
  }
  doc.ImageFileName = QStringToPath(result.files.first());
  return true;
}

bool DocumentCommands::SaveDiskImage() {
  pk::Document& doc = m_doc;
  if (m_imageFile.Save(doc)) {
    NoteSavedForm();
    return true;
  }
  const QString name = PathToQString(std::string(pk::LastComponent(doc.ImageFileName)));
  const QString question = QStringLiteral("\r") + name + boxes::Text(boxes::kReplaceChanged);
  if (m_boxes.Ask(MessageBoxSpec::Buttons::YesNo, question, boxes::kReplaceChanged.width) != BoxAnswer::Yes)
    return false;
  // The user agreed to replace the changed file: nothing is left to refuse.
  static_cast<void>(m_imageFile.Save(doc, true));
  NoteSavedForm();
  return true;
}

void DocumentCommands::NoteSavedForm() {
  const pk::SaveForm form = pk::SaveFormFor(m_doc.ImageFileName);
  m_format = pk::ImageFormat{form.container, form.compressed};
  m_readFrom = m_doc.ImageFileName;
}

bool DocumentCommands::SaveUnderConfirmedName(const std::string& previousName) {
  bool saved = false;
  try {
    saved = SaveDiskImage();
  } catch (...) {
    // The title still shows the previous name: the next plain save must not go elsewhere.
    m_doc.ImageFileName = previousName;
    throw;
  }
  if (!saved) {
    m_doc.ImageFileName = previousName;
    return false;
  }
  m_view.ShowTitle();
  return true;
}

void DocumentCommands::Opendiskimage1Click() {
  if (!SaveChanges()) return;
  const QString path = AskImageToOpen();
  if (path.isEmpty()) return;
  m_doc.OpenFileName = QStringToPath(path);
  LoadDiskImage();
}

QString DocumentCommands::AskImageToOpen() {
  FileDialogSpec spec;
  spec.mode = FileDialogSpec::Mode::OpenOne;
  spec.title = QCoreApplication::translate("DocumentCommands", "Open diskimage");
  // Every kind of image file, compressed or not.
  QStringList patterns;
  for (const bool compressed : {false, true}) {
    for (std::string_view extension : pk::ImageExtensions()) {
      patterns << QStringLiteral("*") + QString::fromLatin1(extension.data(), qsizetype(extension.size())) +
                      (compressed ? QString::fromLatin1(pk::kGzipExtension.data(), qsizetype(pk::kGzipExtension.size()))
                                  : QString());
    }
  }
  spec.filters = {
      QCoreApplication::translate("DocumentCommands", "Disk images (%1)").arg(patterns.join(QLatin1Char(' '))),
      QCoreApplication::translate("DocumentCommands", "All files (*)")};
  spec.typeSuffixes = {QString::fromStdString(pk::SaveFormSuffix({pk::Container::Dsk, false}))};
  spec.selectedFilter = 0;
  spec.proposed = PathToQString(m_doc.OpenFileName);
  const FileDialogResult result = m_boxes.AskFile(spec, "openimage");
  if (!result.accepted || result.files.isEmpty()) return QString();
  return result.files.first();
}

BoxAnswer DocumentCommands::AskKeepingContainer() {
  if (!m_format || m_doc.ImageFileName != m_readFrom) return BoxAnswer::Yes;
  const pk::ContainerKind& kind = pk::KindOf(m_format->container);
  if (kind.saveCaption) return BoxAnswer::Yes;  // a kind that is written back as it came
  const pk::ContainerKind& written = pk::KindOf(pk::ContainerForSave(m_doc.ImageFileName));
  const QString name = PathToQString(std::string(pk::LastComponent(m_doc.ImageFileName)));
  const QString question =
      QStringLiteral("\r") +
      QCoreApplication::translate(
          "DocumentCommands",
          "%1 is a CPC emulator's disk file (%2), which this program reads but does not write.\r\n"
          "Replace it with a plain %3 image of %4 ?\r\nNo saves it under another name.")
          .arg(name, QString::fromLatin1(kind.name), QString::fromLatin1(written.name),
               QString::fromStdString(pk::BytesText(written.fileSize ? written.fileSize : pk::kImageSize)));
  return m_boxes.Ask(MessageBoxSpec::Buttons::YesNoCancel, question, m_boxes.MessageWidth(question, 380));
}

void DocumentCommands::Savediskimage1Click() {
  if (!m_doc.ImageUntitled) {
    switch (AskKeepingContainer()) {
      case BoxAnswer::Yes:
        SaveDiskImage();
        return;
      case BoxAnswer::No:
        Savediskimageas1Click();
        return;
      default:
        return;
    }
  }
  const std::string previous = m_doc.ImageFileName;
  if (SaveDiskimageDialog()) SaveUnderConfirmedName(previous);
}

void DocumentCommands::Savediskimageas1Click() {
  const std::string previous = m_doc.ImageFileName;
  if (SaveDiskimageDialog()) SaveUnderConfirmedName(previous);
}

void DocumentCommands::Revert1Click() {
  if (!m_doc.ImageLoaded || m_doc.ImageUntitled) return;
  const QString name = PathToQString(std::string(pk::LastComponent(m_doc.ImageFileName)));
  if (m_doc.ImageModified) {
    const QString question =
        QCoreApplication::translate("DocumentCommands",
                                    "Revert to the saved %1 ?\r\nEvery change since it was saved is lost.")
            .arg(name);
    if (m_boxes.Ask(MessageBoxSpec::Buttons::YesNo, question, m_boxes.MessageWidth(question, 247)) != BoxAnswer::Yes)
      return;
  }
  m_doc.OpenFileName = m_doc.ImageFileName;
  LoadDiskImage();
}

// ---------------------------------------------------------------------------------------------
// New image

bool DocumentCommands::ExecuteNewDiskDialog() {
  m_newDiskDialog->Edit1->clear();
  m_newDiskDialog->RadioButtons[m_newDiskDialog->ItemIndex()]->setFocus();
  return m_boxes.ExecCentred(*m_newDiskDialog);
}

void DocumentCommands::Newdiskimage1Click() {
  MakeNewDiskImage();
}

void DocumentCommands::MakeNewDiskImage() {
  // The question about the present image first: the new one's dialog is about what comes after.
  if (!SaveChanges()) return;
  if (!ExecuteNewDiskDialog()) return;
  const int dosFormat = m_newDiskDialog->ItemIndex();
  const std::string name = dosFormat == pk::kSamDos ? std::string() : ToDisk(m_newDiskDialog->Edit1->text());
  if (const pk::Outcome<> checked = pk::CheckDiskName(dosFormat, name); !checked) {
    m_boxes.ShowRefusal(checked.Message());
    return;
  }
  CloseDocument();
  // The name was checked above: the new image cannot be refused.
  static_cast<void>(pk::NewDiskImage(m_doc, dosFormat, name));
  m_view.InitDiskImage();
}
