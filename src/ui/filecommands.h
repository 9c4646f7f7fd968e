#pragma once

#include "samfs/document.h"

class DirectoryView;
class TOKBottomDlg2;
class WindowBoxes;

// The commands on the disk name and on the files of the image: change the disk name, extract,
// add, rename and delete.
class FileCommands {
 public:
  FileCommands(pk::Document& doc, DirectoryView& view, WindowBoxes& boxes, TOKBottomDlg2& nameDialog)
      : m_doc(doc), m_view(view), m_boxes(boxes), m_nameDialog(nameDialog) {}

  void Changediskname1Click();
  void ExtractFile1Click();
  void AddFile1Click();
  void RenameFile1Click();
  void DeleteFile1Click();

  // The name dialog, prepared by the caller; true when closed with OK.
  bool ExecuteRenameDialog();

 private:
  pk::Document& m_doc;
  DirectoryView& m_view;
  WindowBoxes& m_boxes;
  TOKBottomDlg2& m_nameDialog;
};
