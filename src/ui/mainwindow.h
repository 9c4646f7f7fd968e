#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <vector>

#include "samfs/document.h"
#include "ui/directoryview.h"
#include "ui/documentcommands.h"
#include "ui/filecommands.h"
#include "ui/floppycommands.h"
#include "ui/imagehistory.h"
#include "ui/lazydialog.h"
#include "ui/optionscommands.h"
#include "ui/typeddialogs.h"
#include "ui/userdialogs.h"
#include "ui/viewcommands.h"
#include "ui/windowboxes.h"

class CheckWindow;
class QAction;
class QDockWidget;
class FreeSpacePanel;
class QScrollArea;
class QMimeData;
class QTemporaryDir;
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
}

// The main window: the form that builds and holds the widgets (menu, listing, status bar and the
// dialogs, these when first wanted, under the design's names, which tests find by object name),
// shows the one document it owns, and hands each menu command to the command class that does it.
// The commands see only the display (DirectoryView), the boxes and the dialogs they need.
class TForm1 : public QMainWindow, public DirectoryView {
  Q_OBJECT
 public:
  static constexpr int kClientWidth = 538;
  static constexpr int kClientHeight = 319;

  // `arguments` are the command-line arguments without the program's own path.
  TForm1(UserDialogs& dialogs, InstanceStarter& starter, QStringList arguments = {}, QWidget* parent = nullptr);
  ~TForm1() override;

  pk::Document& Document() { return m_doc; }
  WindowBoxes& Boxes() { return m_boxes; }
  DocumentCommands& Documents() { return m_documents; }
  FloppyCommands& Floppy() { return m_floppyCommands; }
  ImageHistory& History() { return m_history; }
  // The dialogs of the window, made the first time they are wanted.
  TOKBottomDlg1& NewDiskDialog() { return *OKBottomDlg1; }
  TOKBottomDlg2& NameDialog() { return *OKBottomDlg2; }
  TOKBottomDlg& OptionsDialog() { return *OKBottomDlg; }

  // DirectoryView.
  void InitDiskImage() override;
  void ShowTitle() override;
  void AddDirEntry(int row, const pk::ListingRow& listing) override;
  void ListAgain(const std::vector<pk::ListingRow>& rows) override;
  void RemoveFileRow(int slot) override;
  void ShowFileName(int slot, const std::string& name) override;
  void UpdateStatusBar() override;
  int SelectedRow() const override;
  std::vector<int> SelectedRows() const override;

  // Handles the command line once, after the window was first shown (a single image that opens
  // without a word has been opened as the window was about to show).
  void ColdStart();
  void setVisible(bool visible) override;
  // Files dropped on the window, in the order the file manager gave them.
  void DropFiles(const QStringList& paths);
  // What was dropped on the listing of a loaded image: rows of another Platterkin window are
  // copied whole; PC files are added (a .samfile restored), an image file after asking whether
  // to open it instead.
  void DropOnListing(const QStringList& paths, const QByteArray& samFiles, const QByteArray& damage,
                     bool fromThisWindow);
  // The drag data of the files of these slots: file URLs of PC files written into a temporary
  // folder as Extract writes them, and the files whole (kSamFilesMimeType) for other windows.
  QMimeData* DragData(const std::vector<int>& slots);

  // Rows dragged between Platterkin windows: their .samfile forms, one after the other.
  static constexpr const char* kSamFilesMimeType = "application/x-platterkin-samfiles";
  // Which window a drag came from (process and window), so a window ignores its own rows.
  static constexpr const char* kSourceMimeType = "application/x-platterkin-source";
  // How each of those files was damaged in the window it came from (one line each, empty when
  // sound): the form does not keep it, and a damaged file must not arrive looking sound.
  static constexpr const char* kDamageMimeType = "application/x-platterkin-damage";

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;

 private:
  void CreateMenu();
  void CreateListing();
  void CreateStatusBar();
  template <typename Handler>
  QAction* AddCommand(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut,
                      Handler handler);
  void Exit1Click();
  void OpenInNewWindow1Click();
  void OpenRecentFile(const QString& path);
  void FillRecentMenu();
  void ShowEmptyHint();
  void about1Click();
  void QueueColdStart();
  void OpenCommandLineImageEarly();
  // An image opened is a recent file; while the first paint is held up by nothing else, the
  // write of the recent files waits for it.
  void RememberRecentFile(const QString& path);
  void ReleaseRecentFile();
  void GiveWindowIcon();
  void EmptyStatusPanels();
  void SetFileCommandsEnabled(bool enabled);
  void FitCellText(QTreeWidgetItem* item, int column) const;
  QTreeWidgetItem* ItemOfSlot(int slot) const;
  int RowOfItem(const QTreeWidgetItem* item) const;
  void UpdateSelectionCommands();
  void ShowSelection();
  void ShowListMenu(const QPoint& position);
  void ShowModified();
  void RestoreWindowSettings();
  void SaveWindowSettings() const;
  // Gives the preview pane its width beside the listing, widening the window when it must.
  void FitPreviewPane();
  // Shares the status bar's width between the design's panels and the selection's.
  void FitStatusPanels();
  void CheckDisk1Click();
  void FollowWithCheckWindow();
  void SelectAll1Click();
  void ShowDriveInMenu();
  // The preview pane shows the current file, as View File would, a moment after it changed.
  void QueuePreview();
  void ShowPreview();
  void FocusListing();
  // After a command: what it changed becomes an undo step named `verb` and the file it touched.
  void RecordChange(const QString& verb);
  // The display after an undo or redo, with the rows of the files it touched selected.
  void ShowUndoneChange(const std::vector<int>& slots);
  static QString StepVerb(const QAction* action);

  QByteArray SourceId() const;
  bool IsOverListing(const QPoint& windowPosition) const;

  pk::Document m_doc;
  std::unique_ptr<QTemporaryDir> m_dragFolder;  // what rows dragged out were written to
  int m_drags = 0;
  UserDialogs& m_dialogs;
  InstanceStarter& m_starter;
  QStringList m_arguments;
  bool m_coldStartQueued = false;
  bool m_coldStartDone = false;
  bool m_everShown = false;       // shown once: until then the empty hint and the status panels wait
  bool m_holdRecentFile = false;  // until the first paint after opening the command line's image
  bool m_iconPending = true;      // the window's icon is given once the window has first been painted
  QString m_heldRecentFile;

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
  QAction* KeepSamHeader1;
  QAction* CheckDisk1;
  QAction* AddAs1;
  QAction* Properties1;
  QAction* MakeBootable1;
  QAction* Revert1;
  QAction* OpenInNewWindow1;
  QMenu* RecentFiles1;
  QAction* NewWindow1;
  QAction* Close1;
  QAction* Exit1;
  QMenu* Edit1;
  QAction* Undo1;
  QAction* Redo1;
  QAction* SelectAll1;
  QMenu* View1;
  QAction* ShowPreview1;
  QDockWidget* PreviewPane = nullptr;
  QScrollArea* PreviewArea = nullptr;
  bool m_previewQueued = false;
  int m_previewSlot = -1;  // the slot shown in the preview, -1: none
  std::vector<std::uint8_t> m_previewContent;
  int m_previewWidth = 0;  // the pane's width when last open, 0: never opened
  QMenu* SAMdisk1;
  QAction* Load1;
  QAction* Save1;
  QAction* Format1;
  QAction* AskBeforeDiskSave1;
  QAction* Options1;
  QAction* about1;

  QPointer<CheckWindow> m_checkWindow;  // Check disk's window, while it is open
  QMenu* ListMenu1;                     // the rows' context menu
  QTreeWidget* ListView1;
  QWidget* StatusBar1;
  QLabel* StatusPanels[5];
  QLabel* SelectionPanel = nullptr;                                     // "2 selected, 3,100 bytes"
  QString m_selectionText, m_selectionShortText, m_selectionCountText;  // in full, shorter, shortest
  FreeSpacePanel* FreeSpaceBar = nullptr;                               // StatusPanels[4]
  QLabel* DiskWarning = nullptr;
  QLabel* EmptyHint = nullptr;  // over the empty listing: what to do, and the recent files  // "This does not look like
                                // a SAM disk: ...", hidden otherwise

  TForm2* Form2;
  LazyDialog<TOKBottomDlg1> OKBottomDlg1;
  LazyDialog<TOKBottomDlg2> OKBottomDlg2;
  LazyDialog<TOKBottomDlg> OKBottomDlg;

  ImageHistory m_history;

  // The commands, over the parts of the window each needs.
  WindowBoxes m_boxes;
  DocumentCommands m_documents;
  FileCommands m_files;
  TypedCommands m_typed;
  FloppyCommands m_floppyCommands;
  OptionsCommands m_options;
  ViewCommands m_view;
};
