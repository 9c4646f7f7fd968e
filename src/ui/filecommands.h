#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "samfs/document.h"
#include "ui/lazydialog.h"
#include "ui/userdialogs.h"

class DirectoryView;
class QAction;
class TOKBottomDlg2;
class WindowBoxes;

// The commands on the disk name and on the files of the image: change the disk name, extract,
// add, rename and delete. Extract and delete act on every selected row; rename (and view) on the
// current one.
class FileCommands {
 public:
  FileCommands(pk::Document& doc, DirectoryView& view, WindowBoxes& boxes, LazyDialog<TOKBottomDlg2>& nameDialog)
      : m_doc(doc), m_view(view), m_boxes(boxes), m_nameDialog(nameDialog) {}

  // The option "keep SAM header" of Extract (a checkable action of the window), if any.
  void SetKeepHeaderOption(const QAction* option) { m_keepHeader = option; }

  void Changediskname1Click();
  void ExtractFile1Click();
  void AddFile1Click();
  void RenameFile1Click();
  void DeleteFile1Click();

  // Adds the PC files as Add File does (a .samfile restored whole), one after the other.
  void AddPcFiles(const QStringList& paths);
  // Adds the files whole, as the samfs form holds them one after the other.
  void AddSamFileCopies(const QByteArray& samFiles, const QByteArray& damage = {});
  // The question Delete asks for these listing rows.
  QString DeleteQuestion(const std::vector<int>& rows) const;

  // The name dialog, prepared by the caller; true when closed with OK.
  bool ExecuteRenameDialog();

 private:
  // What to do with a file whose name the disk has already: one question each, or one answer for
  // all of a command's files once the user said so.
  struct Conflicts {
    bool several = false;
    std::optional<BoxAnswer> all;
  };
  // Replace (Yes) the file of listing row `row`, keep both, the new one under `freeName` (No), or
  // skip the new one (Cancel).
  BoxAnswer AskConflict(Conflicts& conflicts, int row, const std::string& freeName);
  // A free PC name beside `path` for keeping both: "name_2.ext", and so on.
  static QString FreePcName(const QString& path, const std::vector<std::string>& taken);
  // Deletes the listed file of that row, for a replacement; false when the disk refused.
  bool RemoveForReplacement(int row);
  void ReportDamagedExtracts(const std::vector<int>& slots);
  bool KeepHeader() const;

  pk::Document& m_doc;
  DirectoryView& m_view;
  WindowBoxes& m_boxes;
  LazyDialog<TOKBottomDlg2>& m_nameDialog;
  const QAction* m_keepHeader = nullptr;
};
