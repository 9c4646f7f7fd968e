#pragma once

#include <QString>
#include <optional>
#include <string>

#include "host/imagefiles.h"
#include "samfs/document.h"
#include "ui/lazydialog.h"
#include "ui/userdialogs.h"

class DirectoryView;
class TOKBottomDlg1;
class WindowBoxes;

// The commands on the document as a whole: open, save, save as, new image, and the question
// before anything replaces an unsaved image. They own the tie between the document and its file.
class DocumentCommands {
 public:
  DocumentCommands(pk::Document& doc, DirectoryView& view, WindowBoxes& boxes, LazyDialog<TOKBottomDlg1>& newDiskDialog)
      : m_doc(doc), m_view(view), m_boxes(boxes), m_newDiskDialog(newDiskDialog) {}

  void Opendiskimage1Click();
  // The open dialog; the image file chosen, or "".
  QString AskImageToOpen();
  void Savediskimage1Click();
  void Savediskimageas1Click();
  void Newdiskimage1Click();
  // Reads the image's file again, after asking, dropping every change since it was saved.
  void Revert1Click();

  // Loads OpenFileName; a rejected file is reported here. Throws pk::FileError.
  void LoadDiskImage() { Load(true); }
  // The same with nothing said: false, and the open image as it was, when the file is rejected
  // (OpenFileName is left as the caller set it). Throws pk::FileError.
  bool LoadDiskImageQuietly() { return Load(false); }
  // True when the caller may go on; may save (and throw pk::FileError).
  bool SaveChanges();
  // True when the user confirmed a name, which is then ImageFileName.
  bool SaveDiskimageDialog();
  // Writes the image to ImageFileName, asking first when that file has been changed on disk since
  // it was opened; gives false when the user keeps that file and nothing was written. Throws
  // pk::FileError.
  bool SaveDiskImage();
  // The new-image dialog; true when closed with OK.
  bool ExecuteNewDiskDialog();
  void MakeNewDiskImage();

  // The document goes to the no-image state and the display with it: the first step of anything
  // that replaces the whole image (a load, a new image, a floppy read).
  void CloseDocument();

 private:
  bool Load(bool sayWhy);
  // SaveDiskImage under a name just confirmed in the save dialog; when nothing is saved, the
  // previous name is put back and the title stays as it is.
  bool SaveUnderConfirmedName(const std::string& previousName);
  // Before a plain save over the file the image came from: Yes when it may be written in the
  // form its name gives (asking first when it came in a kind that is only read), No to save it
  // under another name, Cancel to save nothing.
  BoxAnswer AskKeepingContainer();
  void NoteSavedForm();

  pk::Document& m_doc;
  DirectoryView& m_view;
  WindowBoxes& m_boxes;
  LazyDialog<TOKBottomDlg1>& m_newDiskDialog;
  pk::ImageFileGuard m_imageFile;           // the file the image was read from or last saved to
  std::optional<pk::ImageFormat> m_format;  // how that file holds it; none: no file
  std::string m_readFrom;                   // that file's name
};
