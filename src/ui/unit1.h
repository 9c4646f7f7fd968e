#pragma once

#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>

#include "samfs/document.h"
#include "ui/userdialogs.h"

class QAction;
class QLabel;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class TForm2;
class TOKBottomDlg;
class TOKBottomDlg1;
class TOKBottomDlg2;
namespace pk {
struct ListingRow;
class FloppyDrive;
struct TransferResult;
}  // namespace pk

// The main window: owns the one document, shows its directory and status, and hosts every
// command. Everything it asks a person goes through the UserDialogs seam.
class TForm1 : public QMainWindow {
  Q_OBJECT
 public:
  static constexpr int kClientWidth = 538;
  static constexpr int kClientHeight = 319;
  static constexpr int kMessageBoxHeight = 122;

  // `arguments` are the command-line arguments without the program's own path.
  TForm1(UserDialogs& dialogs, InstanceStarter& starter, QStringList arguments = {}, QWidget* parent = nullptr);
  ~TForm1() override;

  pk::Document& Document() { return *m_doc; }

  // Resets the display for the current ImageLoaded and, with an image, lists it again.
  void InitDiskImage();
  void ShowTitle();
  // Loads OpenFileName; a rejected file is reported here. Throws pk::FileError.
  void LoadDiskImage();
  // True when the caller may go on; may save (and throw pk::FileError).
  bool SaveChanges();
  // True when the user confirmed a name, which is then ImageFileName.
  bool SaveDiskimageDialog();

  // Fills listing row `row` (just inserted at its place) and enables the file commands.
  void AddDirEntry(int row, const pk::ListingRow& listing);
  // Writes the five status panels from the directory state; rebuilds DiskName.
  void UpdateStatusBar();
  // The name dialog, prepared by the caller; true when closed with OK.
  bool ExecuteRenameDialog();
  // The new-image dialog; true when closed with OK.
  bool ExecuteNewDiskDialog();
  void MakeNewDiskImage();

  // Handles the command line once, after the window was first shown.
  void ColdStart();
  // Files dropped on the window, in the order the file manager gave them.
  void DropFiles(const QStringList& paths);

  // Runs a command; a file error ends it and is shown in the application's error box.
  bool RunCommand(const std::function<void()>& command);
  // Top-left corner of a message box of width w, centred on this window by the box rule.
  QPoint MessageBoxPosition(int width) const;
  // Index of the selected listing row, or -1.
  int SelectedRow() const;

  // Command handlers.
  void Opendiskimage1Click();
  void Savediskimage1Click();
  void Savediskimageas1Click();
  void Newdiskimage1Click();
  void Changediskname1Click();
  void ExtractFile1Click();
  // Opens a viewer window on the selected row's file.
  void ViewFile1Click();
  void AddFile1Click();
  void RenameFile1Click();
  void DeleteFile1Click();
  void Exit1Click();
  void Options1Click();
  void about1Click();

  // "&SAM disk": the whole floppy into the image as a new untitled document, and the image onto
  // the floppy. ReadSamDisk and WriteSamDisk show the progress window while the transfer runs
  // and report a failure; true when the whole disk was done.
  void LOAD1Click();
  void Save1Click();
  bool ReadSamDisk();
  bool WriteSamDisk();
  // The drive of "&Load" and "&Save"; until set, the one that pk::FloppyDevicePath() names.
  void SetFloppyDrive(std::unique_ptr<pk::FloppyDrive> drive);

  // Menu.
  QMenu* File1;
  QAction* Opendiskimage1;
  QAction* Savediskimage1;
  QAction* Savediskimageas1;
  QAction* Newdiskimage1;
  QAction* Changediskname1;
  QAction* ExtractFile1;
  QAction* ViewFile1;
  QAction* AddFile1;
  QAction* RenameFile1;
  QAction* DeleteFile1;
  QAction* Exit1;
  QMenu* SAMdisk1;
  QAction* Load1;
  QAction* Save1;
  QAction* Format1;
  QAction* Options1;
  QAction* about1;

  QTreeWidget* ListView1;
  QWidget* StatusBar1;
  QLabel* StatusPanels[5];

  TForm2* Form2;
  TOKBottomDlg1* OKBottomDlg1;
  TOKBottomDlg2* OKBottomDlg2;
  TOKBottomDlg* OKBottomDlg;

  static const QString kApplicationTitle;

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void QueueColdStart();
  void CreateMenu();
  void CreateListing();
  void CreateStatusBar();
  QAction* AddCommand(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut,
                      void (TForm1::*handler)());
  void EmptyStatusPanels();
  BoxAnswer ShowMessage(MessageBoxSpec spec);
  BoxAnswer Ask(MessageBoxSpec::Buttons buttons, const QString& text, int width);  // a "Confirm" box, no beep
  void ShowError(const QString& text, int width);                                  // beep, then the "Error" box
  // A box width for a text of the program's own that has no width of its own: its widest line
  // and the box's icon and margins, at least `minimum`.
  int MessageWidth(const QString& text, int minimum) const;
  void StartInstance(const QString& path);
  void CentreOverWindow(QWidget& dialog) const;
  void SetFileCommandsEnabled(bool enabled);
  void FitCellText(QTreeWidgetItem* item, int column) const;
  pk::TransferResult RunFloppyTransfer(bool writing);

  std::unique_ptr<pk::Document> m_doc;
  UserDialogs& m_dialogs;
  InstanceStarter& m_starter;
  QStringList m_arguments;
  bool m_coldStartQueued = false;
  bool m_coldStartDone = false;
  std::unique_ptr<pk::FloppyDrive> m_floppy;
  bool m_transferRunning = false;  // a floppy transfer's thread is using the image
};
