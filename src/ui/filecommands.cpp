// The main window's commands on the disk name and on the files of the image.
#include "ui/filecommands.h"

#include <QLineEdit>

#include "host/pcfiles.h"
#include "host/pcnames.h"
#include "samfs/direntry.h"
#include "samfs/diskname.h"
#include "samfs/files.h"
#include "samfs/text.h"
#include "ui/directoryview.h"
#include "ui/messages.h"
#include "ui/qtstrings.h"
#include "ui/rename.h"
#include "ui/windowboxes.h"

bool FileCommands::ExecuteRenameDialog() {
  m_nameDialog.Edit1->setFocus();
  return m_boxes.ExecCentred(m_nameDialog);
}

void FileCommands::Changediskname1Click() {
  pk::Document& doc = m_doc;
  m_nameDialog.setWindowTitle(QStringLiteral("Change disk name"));
  m_nameDialog.Edit1->setMaxLength(pk::DiskNameMaxLength(doc));
  m_nameDialog.Edit1->setText(FromDisk(pk::TrimName(doc.DiskName)));
  if (!ExecuteRenameDialog()) return;
  if (const pk::Outcome<> named = pk::ChangeDiskName(doc, ToDisk(m_nameDialog.Edit1->text())); !named) {
    m_boxes.ShowRefusal(named.Message());
    return;
  }
  m_view.UpdateStatusBar();
}

void FileCommands::ExtractFile1Click() {
  const int row = m_view.SelectedRow();
  if (row < 0) return;
  FileDialogSpec spec;
  spec.mode = FileDialogSpec::Mode::Save;
  // The proposal comes from the disk: it must not lead into another folder.
  spec.proposed = PathToQString(pk::PcFileName(pk::CurrentFileName(m_doc, row)));
  spec.confirmOverwrite = false;
  const FileDialogResult result = m_boxes.Dialogs().fileDialog(&m_boxes.Window(), spec);
  if (!result.accepted || result.files.isEmpty()) return;
  const int slot = m_doc.FileSlots[std::size_t(row)];
  pk::ExtractToPcFile(m_doc, slot, QStringToPath(result.files.first()));
  // Written for recovery all the same; the user must know what the file holds.
  if (const std::string damage = pk::ChainDamage(m_doc, slot); !damage.empty())
    m_boxes.ShowRefusal("File " + std::to_string(slot + 1) + " (" + pk::CurrentFileName(m_doc, row) +
                        ") is damaged: " + damage + ".\nIt was written anyway, with zeros where the chain ends.");
}

void FileCommands::AddFile1Click() {
  FileDialogSpec spec;
  spec.mode = FileDialogSpec::Mode::OpenMany;
  spec.title = QStringLiteral("Add file");
  spec.filters = {QStringLiteral("All files (*)")};
  const FileDialogResult result = m_boxes.Dialogs().fileDialog(&m_boxes.Window(), spec);
  if (!result.accepted) return;
  for (const QString& path : result.files) {
    // A file that cannot be read ends the whole command (the error reaches RunCommand).
    const pk::Outcome<pk::AddResult> added = pk::SaveSamFile(m_doc, QStringToPath(path));
    if (!added) {
      m_boxes.ShowRefusal(added.Message());
      continue;
    }
    if (added->relisted) {
      // Entries after the new file's slot came to light: the whole listing is new.
      m_view.ListAgain(added->rows);
    } else {
      m_view.AddDirEntry(added->row, added->listing);
    }
    m_view.UpdateStatusBar();
  }
}

void FileCommands::DeleteFile1Click() {
  const int row = m_view.SelectedRow();
  if (row < 0) return;
  if (m_boxes.Ask(MessageBoxSpec::Buttons::YesNo, QString::fromLatin1(boxes::kDeleteFile.text),
                  boxes::kDeleteFile.width) != BoxAnswer::Yes)
    return;
  if (const pk::Outcome<> deleted = pk::DeleteSamFile(m_doc, row); !deleted) {
    m_boxes.ShowRefusal(deleted.Message());
    return;
  }
  m_view.RemoveRow(row);
  m_view.UpdateStatusBar();
}

void FileCommands::RenameFile1Click() {
  const int row = m_view.SelectedRow();
  if (row < 0) return;
  // The SAM's £ and © (0x60, 0x7F) are offered as themselves, as they are typed.
  m_nameDialog.Edit1->setText(QString::fromStdString(pk::FileNameForEditing(pk::CurrentFileName(m_doc, row))));
  m_nameDialog.setWindowTitle(QStringLiteral("Rename file"));
  m_nameDialog.Edit1->setMaxLength(pk::entry::kFileNameLength);
  if (!ExecuteRenameDialog()) return;
  const pk::Outcome<std::string> typed = pk::TypedFileName(m_nameDialog.Edit1->text().toStdString());
  if (!typed) {
    m_boxes.ShowRefusal(typed.Message());
    return;
  }
  const pk::Outcome<std::string> renamed = pk::RenameSamFile(m_doc, row, *typed);
  if (!renamed) {
    m_boxes.ShowRefusal(renamed.Message());
    return;
  }
  m_view.ShowFileName(row, *renamed);
}
