// The main window's commands on the disk name and on the files of the image.
#include <QLineEdit>
#include <QTreeWidget>

#include "host/pcfiles.h"
#include "platform/fileio.h"
#include "samfs/direntry.h"
#include "samfs/files.h"
#include "samfs/summary.h"
#include "samfs/text.h"
#include "ui/rename.h"
#include "ui/texts.h"
#include "ui/unit1.h"
#include "ui/viewer.h"

// ---------------------------------------------------------------------------------------------
// Disk name and file commands

bool TForm1::ExecuteRenameDialog() {
  OKBottomDlg2->Edit1->setFocus();
  CentreOverWindow(*OKBottomDlg2);
  return m_dialogs.execDialog(*OKBottomDlg2);
}

void TForm1::Changediskname1Click() {
  pk::Document& doc = *m_doc;
  OKBottomDlg2->setWindowTitle(QStringLiteral("Change disk name"));
  OKBottomDlg2->Edit1->setMaxLength(pk::DiskNameMaxLength(doc));
  OKBottomDlg2->Edit1->setText(FromDisk(pk::TrimName(doc.DiskName)));
  if (!ExecuteRenameDialog()) return;
  if (const std::string problem = pk::ChangeDiskName(doc, ToDisk(OKBottomDlg2->Edit1->text())); !problem.empty()) {
    ShowError(FromDisk(problem), MessageWidth(FromDisk(problem), 0));
    return;
  }
  UpdateStatusBar();
}

void TForm1::ExtractFile1Click() {
  const int row = SelectedRow();
  if (row < 0) return;
  // The proposal comes from the disk: it must not lead into another folder.
  const QString shown = ListView1->topLevelItem(row)->text(1);
  FileDialogSpec spec;
  spec.mode = FileDialogSpec::Mode::Save;
  spec.proposed = FromDisk(pk::PcFileNameFor(ToDisk(shown)));
  spec.confirmOverwrite = false;
  const FileDialogResult result = m_dialogs.fileDialog(this, spec);
  if (!result.accepted || result.files.isEmpty()) return;
  const std::vector<std::uint8_t> content = pk::ExtractSamFile(*m_doc, m_doc->FileSlots[std::size_t(row)]);
  pk::WriteFileAtomically(QStringToPath(result.files.first()), content);
}

void TForm1::ViewFile1Click() {
  const int row = SelectedRow();
  if (row < 0) return;
  const QString name = FromDisk(pk::CurrentFileName(*m_doc, row));
  // The window keeps its own copy of the file: it stays as it was while the image changes.
  auto* viewer = new ViewerWindow(m_dialogs, name, pk::ViewSamFile(*m_doc, m_doc->FileSlots[std::size_t(row)]), this);
  viewer->show();
  viewer->raise();
  viewer->activateWindow();
}

void TForm1::AddFile1Click() {
  FileDialogSpec spec;
  spec.mode = FileDialogSpec::Mode::OpenMany;
  spec.title = QStringLiteral("Add file");
  spec.filters = {QStringLiteral("All files (*)")};
  const FileDialogResult result = m_dialogs.fileDialog(this, spec);
  if (!result.accepted) return;
  for (const QString& path : result.files) {
    // A file that cannot be read ends the whole command (the error reaches RunCommand).
    const pk::AddResult added = pk::SaveSamFile(*m_doc, QStringToPath(path));
    switch (added.outcome) {
      case pk::AddOutcome::Added:
        AddDirEntry(added.row, added.listing);
        UpdateStatusBar();
        break;
      case pk::AddOutcome::DirectoryFull:
        ShowError(QString::fromLatin1(pk::AddOutcomeMessage(added.outcome)), 141);
        break;
      case pk::AddOutcome::NotEnoughSpace:
        ShowError(QString::fromLatin1(pk::AddOutcomeMessage(added.outcome)), 226);
        break;
    }
  }
}

void TForm1::DeleteFile1Click() {
  const int row = SelectedRow();
  if (row < 0) return;
  if (Ask(MessageBoxSpec::Buttons::YesNo, QStringLiteral("Delete this file from diskimage ?"), 247) != BoxAnswer::Yes)
    return;
  pk::DeleteSamFile(*m_doc, row);
  delete ListView1->takeTopLevelItem(row);
  ListView1->clearSelection();
  if (m_doc->FileSlots.empty()) SetFileCommandsEnabled(false);
  UpdateStatusBar();
}

void TForm1::RenameFile1Click() {
  const int row = SelectedRow();
  if (row < 0) return;
  OKBottomDlg2->Edit1->setText(FromDisk(pk::CurrentFileName(*m_doc, row)));
  OKBottomDlg2->setWindowTitle(QStringLiteral("Rename file"));
  OKBottomDlg2->Edit1->setMaxLength(pk::entry::kFileNameLength);
  if (!ExecuteRenameDialog()) return;
  const std::string shown = pk::RenameSamFile(*m_doc, row, ToDisk(OKBottomDlg2->Edit1->text()));
  ListView1->topLevelItem(row)->setText(1, FromDisk(shown));
  FitCellText(ListView1->topLevelItem(row), 1);
}
