// The main window's commands on the disk name and on the files of the image.
#include "ui/filecommands.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <algorithm>

#include "host/addpcfile.h"
#include "host/pcfiles.h"
#include "host/pcnames.h"
#include "platform/paths.h"
#include "samfs/direntry.h"
#include "samfs/diskname.h"
#include "samfs/files.h"
#include "samfs/samfile.h"
#include "samfs/text.h"
#include "ui/directoryview.h"
#include "ui/messages.h"
#include "ui/qtstrings.h"
#include "ui/rename.h"
#include "ui/typeddialogs.h"
#include "ui/windowboxes.h"

namespace {

// How many protected files a question names before it says "...".
constexpr int kNamesInQuestion = 5;

}  // namespace

// The dialog is shared by the disk name and the file rename, so the caller sets title, length
// limit and text before each call; only the focus is reset here.
bool FileCommands::ExecuteRenameDialog() {
  m_nameDialog->Edit1->setFocus();
  return m_boxes.ExecCentred(*m_nameDialog);
}

// Without a checkable action set, files are extracted without their header.
bool FileCommands::KeepHeader() const {
  return m_keepHeader && m_keepHeader->isChecked();
}

// The typed name is checked before the SAM-DOS question, so nobody is asked to convert a disk for
// a name that is then refused. Until ChangeDiskName runs, each way out leaves the document as it
// was.
void FileCommands::Changediskname1Click() {
  pk::Document& doc = m_doc;
  m_nameDialog->setWindowTitle(QCoreApplication::translate("FileCommands", "Change disk name"));
  // Set before the text: QLineEdit cuts a new text to the limit in force, and the shared dialog
  // may still hold the one for file names.
  m_nameDialog->Edit1->setMaxLength(pk::DiskNameMaxLength(doc));
  m_nameDialog->Edit1->setText(FromDisk(pk::TrimName(doc.DiskName)));
  if (!ExecuteRenameDialog()) return;
  const std::string typed = ToDisk(m_nameDialog->Edit1->text());
  // A name the disk would not show is refused here, as in the new disk's dialog.
  if (const pk::Outcome<> checked = pk::CheckDiskName(doc.DosFormat, typed); !checked) {
    m_boxes.ShowRefusal(checked.Message());
    return;
  }
  // A SAM-DOS disk holds no name: naming it changes its directory's kind, which is said first.
  if (doc.DosFormat == pk::kSamDos) {
    const QString question =
        QCoreApplication::translate("FileCommands",
                                    "A SAM-DOS disk has no name: naming it \"%1\" makes it a MasterDOS disk.\r\n"
                                    "Its files stay as they are. Make it MasterDOS ?")
            .arg(FromDisk(typed));
    if (m_boxes.Ask(MessageBoxSpec::Buttons::YesNo, question, m_boxes.MessageWidth(question, 247)) != BoxAnswer::Yes)
      return;
  }
  if (const pk::Outcome<> named = pk::ChangeDiskName(doc, typed); !named) {
    m_boxes.ShowRefusal(named.Message());
    return;
  }
  m_view.UpdateStatusBar();
}

// Damaged files are written all the same, for recovery; the user must know what they hold.
void FileCommands::ReportDamagedExtracts(const std::vector<int>& slots) {
  // The core's words for the damage, in sentences of the user's language.
  QStringList lines;
  // The slots are directory entries counted from 0, while CurrentFileName wants a row of the
  // listing, so each slot is looked up in FileSlots; it must be listed there. The message counts
  // from 1: slot 0 is "File 1".
  for (const int slot : slots) {
    const std::string damage = pk::ChainDamage(m_doc, slot);
    if (damage.empty()) continue;
    const auto at = std::find(m_doc.FileSlots.begin(), m_doc.FileSlots.end(), slot);
    const int row = static_cast<int>(at - m_doc.FileSlots.begin());
    // Name and damage go in with a single arg call, so that a "%3" inside a file name is not taken
    // for a place to fill.
    lines << QCoreApplication::translate("FileCommands", "File %1 (%2) is damaged: %3.")
                 .arg(slot + 1)
                 .arg(FromDisk(pk::CurrentFileName(m_doc, row)), FromDisk(damage));
  }
  if (lines.isEmpty()) return;
  // The wording follows the number of files extracted, not of those damaged: one damaged file out
  // of three gets the plural sentence.
  lines << (slots.size() == 1
                ? QCoreApplication::translate("FileCommands", "It was written anyway, with zeros where the chain ends.")
                : QCoreApplication::translate("FileCommands",
                                              "Damaged files were written anyway, with zeros where the chain ends."));
  m_boxes.ShowRefusal(ToDisk(lines.join(QLatin1Char('\n'))));
}

// One selected row asks for a file name, several ask for a folder. Both ways turn rows into slots,
// write through ExtractToPcFile and end with the damage report for what was written.
void FileCommands::ExtractFile1Click() {
  const std::vector<int> rows = m_view.SelectedRows();
  if (rows.empty()) return;
  const bool header = KeepHeader();
  // The suffix marks files that keep their header; without the header it is empty and adds nothing
  // to the names.
  const std::string_view suffix = header ? pk::kSamFileSuffix : std::string_view();
  if (rows.size() == 1) {
    const int row = rows.front();
    FileDialogSpec spec;
    spec.mode = FileDialogSpec::Mode::Save;
    // The proposal comes from the disk: it must not lead into another folder.
    spec.proposed = PathToQString(pk::PcFileName(pk::CurrentFileName(m_doc, row)) + std::string(suffix));
    spec.confirmOverwrite = false;
    const FileDialogResult result = m_boxes.AskFile(spec, "extract");
    if (!result.accepted || result.files.isEmpty()) return;
    const int slot = m_doc.FileSlots[std::size_t(row)];
    pk::ExtractToPcFile(m_doc, slot, QStringToPath(result.files.first()), header);
    ReportDamagedExtracts({slot});
    return;
  }

  // Several files go into one folder, under the names `get --all` gives them.
  FileDialogSpec spec;
  spec.mode = FileDialogSpec::Mode::Folder;
  spec.title = QCoreApplication::translate("FileCommands", "Extract %1 files into folder").arg(rows.size());
  const FileDialogResult result = m_boxes.AskFile(spec, "extract");
  if (!result.accepted || result.files.isEmpty()) return;
  const QString folder = result.files.first();
  std::vector<int> slots;
  for (const int row : rows) slots.push_back(m_doc.FileSlots[std::size_t(row)]);
  // From here on targets, chosen and slots run in parallel: index i is the same file in all three.
  const std::vector<std::string> targets = pk::ExtractionTargets(m_doc, slots, QStringToPath(folder), suffix);
  // Starts with every target, so that a free name picked for one file cannot be the name of
  // another still to be written. With "a.bin" in the folder and "a_2.bin" also a target, the first
  // is kept as "a_3.bin".
  std::vector<std::string> chosen = targets;
  // Counted ahead of the loop, because the very first question must know whether to offer an
  // answer for all: it does so only when more than one target exists.
  int existing = 0;
  for (const std::string& target : targets) existing += QFileInfo::exists(PathToQString(target)) ? 1 : 0;
  // A file there already is a question: replace it, keep both (the new one under a free name) or
  // skip it; one answer may do for all of them.
  std::optional<BoxAnswer> all;
  // Skipped files stay out of this list, so the report does not say they were written.
  std::vector<int> written;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const QString target = PathToQString(targets[i]);
    if (QFileInfo::exists(target)) {
      // Needed even when an answer for all is known, since keeping both takes a new free name for
      // each file.
      const QString kept = FreePcName(target, chosen);
      BoxAnswer answer;
      if (all) {
        answer = *all;
      } else {
        const QString question =
            QCoreApplication::translate("FileCommands",
                                        "%1 exists already in %2.\r\nReplace it, keep both (the new one as %3), "
                                        "or skip this file ?")
                .arg(QFileInfo(target).fileName(), QDir::toNativeSeparators(folder), QFileInfo(kept).fileName());
        bool toAll = false;
        answer = m_boxes.Ask(MessageBoxSpec::Buttons::ReplaceKeepSkip, question, m_boxes.MessageWidth(question, 247),
                             existing > 1 ? &toAll : nullptr);
        if (toAll) all = answer;
      }
      // Cancel skips this file only, and the loop goes on. Yes leaves chosen[i] at the target, so
      // the file there is replaced; No moves it to the free name, which later calls of FreePcName
      // then see as taken.
      if (answer == BoxAnswer::Cancel) continue;
      if (answer == BoxAnswer::No) chosen[i] = QStringToPath(kept);
    }
    pk::ExtractToPcFile(m_doc, slots[i], chosen[i], header);
    written.push_back(slots[i]);
  }
  ReportDamagedExtracts(written);
}

QString FileCommands::FreePcName(const QString& path, const std::vector<std::string>& taken) {
  // "name_2.ext", "name_3.ext", ...: neither in the folder nor another file's target.
  const QFileInfo info(path);
  const QString name = info.fileName();
  // Only the last dot splits the name: "a.b.txt" becomes "a.b_2.txt". A leading dot starts no
  // extension, so ".abc" becomes ".abc_2", and a name without a dot gets the number at its end.
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const QString stem = dot > 0 ? name.left(dot) : name;
  const QString extension = dot > 0 ? name.mid(dot) : QString();
  // Leaves only with a name that passes both tests; counting starts at 2 because the file already
  // there counts as the first.
  for (int n = 2;; ++n) {
    const QString candidate = info.dir().filePath(QStringLiteral("%1_%2%3").arg(stem).arg(n).arg(extension));
    if (QFileInfo::exists(candidate)) continue;
    if (std::find(taken.begin(), taken.end(), QStringToPath(candidate)) != taken.end()) continue;
    return candidate;
  }
}

void FileCommands::AddFile1Click() {
  FileDialogSpec spec;
  spec.mode = FileDialogSpec::Mode::OpenMany;
  spec.title = QCoreApplication::translate("FileCommands", "Add file");
  spec.filters = {QCoreApplication::translate("FileCommands", "All files (*)")};
  const FileDialogResult result = m_boxes.AskFile(spec, "add");
  if (!result.accepted) return;
  AddPcFiles(result.files);
}

// An answer given for all is returned before any question is built. The callers act on the result:
// Yes deletes the old file first, No renames the new one, Cancel goes on to the next file.
BoxAnswer FileCommands::AskConflict(Conflicts& conflicts, int row, const std::string& freeName) {
  if (conflicts.all) return *conflicts.all;
  // The file on the disk, as the listing shows it.
  const QString shown = FromDisk(pk::TrimName(pk::CurrentFileName(m_doc, row)));
  // Shown counting from 1, as in the damage report.
  const int slot = m_doc.FileSlots[std::size_t(row)] + 1;
  const QString question =
      freeName.empty()
          ? QCoreApplication::translate(
                "FileCommands",
                "There is a file named \"%1\" already (file %2), and no free name beside it.\r\n"
                "Replace it, or skip this file ?")
                .arg(shown, QString::number(slot))
          : QCoreApplication::translate(
                "FileCommands",
                "There is a file named \"%1\" already (file %2).\r\nReplace it, keep both (the new one "
                "named \"%3\"), or skip this file ?")
                .arg(shown, QString::number(slot), FromDisk(freeName));  // in one pass: a name may hold "%"
  bool toAll = false;
  // The choice for all is offered only when the command brings more than one file.
  BoxAnswer answer = m_boxes.Ask(MessageBoxSpec::Buttons::ReplaceKeepSkip, question,
                                 m_boxes.MessageWidth(question, 247), conflicts.several ? &toAll : nullptr);
  // The box has its keep-both button even when the question offers no free name; pressing it then
  // counts as a skip, as there is nothing to call the new file.
  if (answer == BoxAnswer::No && freeName.empty()) answer = BoxAnswer::Cancel;
  if (toAll) conflicts.all = answer;
  return answer;
}

bool FileCommands::RemoveForReplacement(int row) {
  // Read before the deletion, which takes the row out of FileSlots; the view is told the slot, not
  // the row.
  const int slot = m_doc.FileSlots[std::size_t(row)];
  if (const pk::Outcome<> deleted = pk::DeleteSamFile(m_doc, row); !deleted) {
    m_boxes.ShowRefusal(deleted.Message());
    return false;
  }
  m_view.RemoveFileRow(slot);
  return true;
}

// Each file goes through the name question, the add and the listing before the next one starts. A
// refused file is reported and passed over, and the rest are still tried.
void FileCommands::AddPcFiles(const QStringList& paths) {
  std::vector<std::string> notes;
  // Lives for the whole command, so an answer for all holds for the later files but not for the
  // next command.
  Conflicts conflicts{paths.size() > 1, std::nullopt};
  for (const QString& path : paths) {
    pk::AddRequest request;
    request.pcPath = QStringToPath(path);
    // A name the disk has already is a question (a .samfile brings its own name, which the add
    // checks).
    if (!path.endsWith(QString::fromLatin1(pk::kSamFileSuffix.data(), qsizetype(pk::kSamFileSuffix.size())),
                       Qt::CaseInsensitive)) {
      const std::string name = pk::SamNameOfPcFile(QFileInfo(path).fileName().toStdString());
      // Looked up anew for each file, since earlier adds and replacements change the rows; a
      // negative row means the name is free.
      if (const int row = pk::RowNamed(m_doc, name); row >= 0) {
        const std::string freeName = pk::FreeFileName(m_doc, name);
        const BoxAnswer answer = AskConflict(conflicts, row, freeName);
        if (answer == BoxAnswer::Cancel) continue;
        if (answer == BoxAnswer::Yes && !RemoveForReplacement(row)) continue;
        // Only keeping both sets a name in the request; otherwise the add is left to work from the
        // path.
        if (answer == BoxAnswer::No) request.name = FromDisk(freeName).toStdString();
      }
    }
    // A file that cannot be read ends the whole command (the error reaches RunCommand).
    const pk::Outcome<pk::AddedPcFile> added = pk::AddPcFile(m_doc, request);
    if (!added) {
      m_boxes.ShowRefusal(added.Message());
      continue;
    }
    m_view.ShowAddedFile(added->result);
    const std::string shown = QFileInfo(path).fileName().toStdString();
    // The notes are gathered under their PC file names and shown together after the last file,
    // instead of one box per file.
    for (const std::string& note : added->notes) notes.push_back(shown + ": " + note);
  }
  ShowNotes(m_boxes, QCoreApplication::translate("FileCommands", "Add file"), notes);
}

void FileCommands::AddSamFileCopies(const QByteArray& samFiles, const QByteArray& damage) {
  const auto bytes =
      std::span(reinterpret_cast<const std::uint8_t*>(samFiles.constData()), std::size_t(samFiles.size()));
  std::vector<pk::SamFileCopy> files = pk::DecodeSamFiles(bytes);
  // The source window's word on each file's damage: a damaged one is refused with the reason.
  const QList<QByteArray> damages = damage.split('\n');
  // Line i of the damage text belongs to file i. Files beyond the last line keep what
  // DecodeSamFiles gave them, so the default empty text marks none as damaged.
  for (std::size_t i = 0; i < files.size() && i < std::size_t(damages.size()); ++i)
    files[i].damage = damages[qsizetype(i)].toStdString();
  Conflicts conflicts{files.size() > 1, std::nullopt};
  for (pk::SamFileCopy& file : files) {
    // The name is the entry's whole fixed-length field, padding included, not a string ended by a
    // zero.
    const std::string name(reinterpret_cast<const char*>(file.entry.data()) + pk::entry::kFileName,
                           pk::entry::kFileNameLength);
    // A damaged copy raises no name question: the add will refuse it, so no listed file may be
    // deleted to make room for it.
    if (const int row = pk::RowNamed(m_doc, name); row >= 0 && file.damage.empty()) {
      const std::string freeName = pk::FreeFileName(m_doc, name);
      const BoxAnswer answer = AskConflict(conflicts, row, freeName);
      if (answer == BoxAnswer::Cancel) continue;
      if (answer == BoxAnswer::Yes && !RemoveForReplacement(row)) continue;
      if (answer == BoxAnswer::No) {
        // Padded with spaces to the full field, so that the copy leaves no tail of the longer old
        // name behind a shorter new one.
        std::string padded = freeName;
        padded.resize(pk::entry::kFileNameLength, ' ');
        std::copy(padded.begin(), padded.end(), file.entry.begin() + pk::entry::kFileName);
      }
    }
    const pk::Outcome<pk::AddResult> added = pk::AddSamFileCopy(m_doc, file);
    if (!added) {
      m_boxes.ShowRefusal(added.Message());
      continue;
    }
    m_view.ShowAddedFile(*added);
  }
}

QString FileCommands::DeleteQuestion(const std::vector<int>& rows) const {
  const auto name = [this](int row) {
    return QStringLiteral("\"") + FromDisk(pk::CurrentFileName(m_doc, row)) + QStringLiteral("\"");
  };
  // Protection is read from the directory entry itself, which is found by slot and not by row.
  const auto isProtected = [this](int row) {
    return pk::DirEntry::Read(pk::entry::At(m_doc, m_doc.FileSlots[std::size_t(row)])).protect;
  };
  if (rows.size() == 1) {
    return (isProtected(rows.front())
                ? QCoreApplication::translate("FileCommands", "Delete the protected file %1 from diskimage ?")
                : QCoreApplication::translate("FileCommands", "Delete %1 from diskimage ?"))
        .arg(name(rows.front()));
  }
  QStringList protectedNames;
  for (const int row : rows) {
    if (isProtected(row)) protectedNames << name(row);
  }
  QString text = QCoreApplication::translate("FileCommands", "Delete these %1 files from diskimage ?").arg(rows.size());
  if (protectedNames.size() == 1) {
    text += QStringLiteral("\r\n") +
            QCoreApplication::translate("FileCommands", "%1 is protected.").arg(protectedNames.front());
  } else if (!protectedNames.isEmpty()) {
    // Taken before the list is cut: with seven protected files the question says 7 but shows five
    // names and "...". Exactly five are all named, without the dots.
    const qsizetype count = protectedNames.size();
    if (count > kNamesInQuestion) {
      protectedNames = protectedNames.mid(0, kNamesInQuestion);
      protectedNames << QStringLiteral("...");
    }
    // The names go in last, so that a "%" in one of them is not filled by a later arg.
    text += QStringLiteral("\r\n") + QCoreApplication::translate("FileCommands", "%1 of them are protected: %2")
                                         .arg(count)
                                         .arg(protectedNames.join(QStringLiteral(", ")));
  }
  return text;
}

void FileCommands::DeleteFile1Click() {
  // The loop below needs these rows in ascending order, as it walks them backwards.
  const std::vector<int> rows = m_view.SelectedRows();
  if (rows.empty()) return;
  const QString question = DeleteQuestion(rows);
  if (m_boxes.Ask(MessageBoxSpec::Buttons::YesNo, question, m_boxes.MessageWidth(question, boxes::kDeleteFile.width)) !=
      BoxAnswer::Yes)
    return;
  // From the last row up, so that the earlier rows keep their places in FileSlots.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    // Fetched while the row still exists; after the deletion this place in FileSlots no longer
    // stands for the file.
    const int slot = m_doc.FileSlots[std::size_t(*it)];
    if (const pk::Outcome<> deleted = pk::DeleteSamFile(m_doc, *it); !deleted) {
      m_boxes.ShowRefusal(deleted.Message());
      // A refusal ends the command: files deleted so far stay deleted, the remaining ones are not
      // tried, and the status bar is still brought up to date.
      break;
    }
    m_view.RemoveFileRow(slot);
  }
  m_view.UpdateStatusBar();
}

void FileCommands::RenameFile1Click() {
  const int row = m_view.SelectedRow();
  if (row < 0) return;
  // The SAM's £ and © (0x60, 0x7F) are offered as themselves, as they are typed.
  m_nameDialog->Edit1->setText(QString::fromStdString(pk::FileNameForEditing(pk::CurrentFileName(m_doc, row))));
  m_nameDialog->setWindowTitle(QCoreApplication::translate("FileCommands", "Rename file"));
  m_nameDialog->Edit1->setMaxLength(pk::entry::kFileNameLength);
  if (!ExecuteRenameDialog()) return;
  // Turns the typed text into a name for the disk, or refuses it before the document is touched.
  const pk::Outcome<std::string> typed = pk::TypedFileName(m_nameDialog->Edit1->text().toStdString());
  if (!typed) {
    m_boxes.ShowRefusal(typed.Message());
    return;
  }
  const pk::Outcome<std::string> renamed = pk::RenameSamFile(m_doc, row, *typed);
  if (!renamed) {
    m_boxes.ShowRefusal(renamed.Message());
    return;
  }
  // The listing gets the name that RenameSamFile returned rather than the text as typed.
  m_view.ShowFileName(m_doc.FileSlots[std::size_t(row)], *renamed);
}
