#include "ui/unit1.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "image/fileerror.h"
#include "image/imagefile.h"
#include "ui/about.h"
#include "ui/icons.h"
#include "ui/newdisk.h"
#include "ui/rename.h"
#include "ui/texts.h"

const QString TForm1::kApplicationTitle = QStringLiteral("SAM Coupé Platterkin");

namespace {

constexpr int kStatusBarHeight = 20;
constexpr int kPanelWidths[5] = {120, 192, 56, 98, 65};

struct Column {
  const char* caption;
  int width;
};
constexpr Column kColumns[6] = {{"File #", 40},  {"Filename", 112}, {"Size", 46},
                                {"Type", 80},    {"Details", 128},  {"Date stamp", 112}};

bool HasImageExtension(const QString& path) {
  const std::string extension = pk::UpperAscii(pk::FileExtension(QStringToPath(path)));
  return extension == ".DSK" || extension == ".SAD";
}

}  // namespace

TForm1::TForm1(UserDialogs& dialogs, InstanceStarter& starter, QStringList arguments, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint),
      m_doc(std::make_unique<pk::Document>()),
      m_dialogs(dialogs),
      m_starter(starter),
      m_arguments(std::move(arguments)) {
  icons::InitResources();
  setObjectName(QStringLiteral("Form1"));
  setWindowIcon(icons::AppIcon(QStringLiteral("mainicon")));
  setAcceptDrops(true);

  CreateMenu();
  auto* client = new QWidget(this);
  client->setFixedSize(kClientWidth, kClientHeight);
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CreateListing();
  CreateStatusBar();
  layout->addWidget(ListView1);
  layout->addWidget(StatusBar1);
  setCentralWidget(client);
  // The frame follows the fixed client area: no resizing, no maximising.
  this->layout()->setSizeConstraint(QLayout::SetFixedSize);

  OKBottomDlg1 = new TOKBottomDlg1(this);
  OKBottomDlg2 = new TOKBottomDlg2(this);

  m_doc->ImageLoaded = false;
  m_doc->ImageUntitled = false;
  InitDiskImage();
}

TForm1::~TForm1() = default;

QAction* TForm1::AddCommand(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut,
                            void (TForm1::*handler)()) {
  auto* action = new QAction(caption, this);
  action->setObjectName(QString::fromLatin1(name));
  action->setShortcut(shortcut);
  action->setShortcutContext(Qt::WindowShortcut);
  if (menu) menu->addAction(action);
  if (handler) {
    connect(action, &QAction::triggered, this, [this, handler] { RunCommand([this, handler] { (this->*handler)(); }); });
  }
  return action;
}

void TForm1::CreateMenu() {
  QMenuBar* bar = menuBar();
  File1 = bar->addMenu(QStringLiteral("&File"));
  File1->setObjectName(QStringLiteral("File1"));
  Opendiskimage1 = AddCommand(File1, "Opendiskimage1", QStringLiteral("&Open diskimage"), QKeySequence(Qt::CTRL | Qt::Key_O),
                              &TForm1::Opendiskimage1Click);
  Savediskimage1 = AddCommand(File1, "Savediskimage1", QStringLiteral("&Save diskimage"), QKeySequence(Qt::CTRL | Qt::Key_S),
                              &TForm1::Savediskimage1Click);
  Savediskimageas1 = AddCommand(File1, "Savediskimageas1", QStringLiteral("Save diskimage &as ..."),
                                QKeySequence(Qt::Key_F12), &TForm1::Savediskimageas1Click);
  Newdiskimage1 = AddCommand(File1, "Newdiskimage1", QStringLiteral("&New diskimage"), QKeySequence(Qt::CTRL | Qt::Key_N),
                             nullptr);
  Changediskname1 = AddCommand(File1, "Changediskname1", QStringLiteral("&Change diskname"),
                               QKeySequence(Qt::CTRL | Qt::Key_C), nullptr);
  File1->addSeparator();
  ExtractFile1 = AddCommand(File1, "ExtractFile1", QStringLiteral("&Extract File"), QKeySequence(Qt::CTRL | Qt::Key_E),
                            nullptr);
  ViewFile1 = AddCommand(File1, "ViewFile1", QStringLiteral("&View File"), QKeySequence(Qt::CTRL | Qt::Key_V), nullptr);
  AddFile1 = AddCommand(File1, "AddFile1", QStringLiteral("&Add File"), QKeySequence(Qt::CTRL | Qt::Key_A), nullptr);
  RenameFile1 = AddCommand(File1, "RenameFile1", QStringLiteral("&Rename File"), QKeySequence(Qt::CTRL | Qt::Key_R),
                           nullptr);
  DeleteFile1 = AddCommand(File1, "DeleteFile1", QStringLiteral("&Delete File"), QKeySequence(Qt::Key_Delete), nullptr);
  File1->addSeparator();
  Exit1 = AddCommand(File1, "Exit1", QStringLiteral("E&xit"), QKeySequence(), &TForm1::Exit1Click);

  SAMdisk1 = bar->addMenu(QStringLiteral("&SAM disk"));
  SAMdisk1->setObjectName(QStringLiteral("SAMdisk1"));
  Load1 = AddCommand(SAMdisk1, "Load1", QStringLiteral("&Load"), QKeySequence(), nullptr);
  Save1 = AddCommand(SAMdisk1, "Save1", QStringLiteral("&Save"), QKeySequence(), nullptr);
  Format1 = AddCommand(SAMdisk1, "Format1", QStringLiteral("&Format"), QKeySequence(), nullptr);
  Format1->setVisible(false);

  // These two act when clicked on the menu bar itself.
  Options1 = AddCommand(nullptr, "Options1", QStringLiteral("&Options"), QKeySequence(), nullptr);
  bar->addAction(Options1);
  about1 = AddCommand(nullptr, "about1", QStringLiteral("&About"), QKeySequence(), &TForm1::about1Click);
  bar->addAction(about1);
}

void TForm1::CreateListing() {
  ListView1 = new QTreeWidget(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->setColumnCount(6);
  QStringList captions;
  for (const Column& column : kColumns) captions << QString::fromLatin1(column.caption);
  ListView1->setHeaderLabels(captions);
  for (int i = 0; i < 6; ++i) ListView1->setColumnWidth(i, kColumns[i].width);
  ListView1->header()->setStretchLastSection(false);
  ListView1->header()->setSectionsMovable(false);
  ListView1->setRootIsDecorated(false);
  ListView1->setItemsExpandable(false);
  ListView1->setUniformRowHeights(true);
  ListView1->setAllColumnsShowFocus(true);
  ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView1->setIconSize(QSize(16, 16));
  ListView1->setSortingEnabled(false);
  // Drops go to the window, not to the list.
  ListView1->setAcceptDrops(false);
  ListView1->viewport()->setAcceptDrops(false);
}

void TForm1::CreateStatusBar() {
  StatusBar1 = new QWidget(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setFixedHeight(kStatusBarHeight);
  auto* layout = new QHBoxLayout(StatusBar1);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (int i = 0; i < 5; ++i) {
    auto* panel = new QLabel(StatusBar1);
    panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    panel->setFixedSize(kPanelWidths[i], kStatusBarHeight);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setContentsMargins(2, 0, 2, 0);
    panel->setTextFormat(Qt::PlainText);
    StatusPanels[i] = panel;
    layout->addWidget(panel);
  }
  layout->addStretch(1);
}

// ---------------------------------------------------------------------------------------------
// Display reset and title

void TForm1::InitDiskImage() {
  pk::Document& doc = *m_doc;
  doc.ImageModified = false;
  const bool loaded = doc.ImageLoaded;
  Savediskimage1->setEnabled(loaded);
  Savediskimageas1->setEnabled(loaded);
  Changediskname1->setEnabled(loaded);
  AddFile1->setEnabled(loaded);
  ListView1->clear();
  doc.FileSlots.clear();
  doc.FileBroken.clear();
  ExtractFile1->setEnabled(false);
  ViewFile1->setEnabled(false);
  RenameFile1->setEnabled(false);
  DeleteFile1->setEnabled(false);
  doc.UsedSectors = 0;
  doc.CorruptedCount = 0;
  ShowTitle();
  if (!loaded) {
    EmptyStatusPanels();
    return;
  }
}

void TForm1::EmptyStatusPanels() {
  for (QLabel* panel : StatusPanels) panel->clear();
}

void TForm1::ShowTitle() {
  if (m_doc->ImageLoaded) {
    setWindowTitle(kApplicationTitle + QStringLiteral(" - ") +
                   PathToQString(std::string(pk::LastComponent(m_doc->ImageFileName))));
  } else {
    setWindowTitle(kApplicationTitle + QStringLiteral(" - No diskimage loaded"));
  }
}

int TForm1::SelectedRow() const {
  const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
  return selected.isEmpty() ? -1 : ListView1->indexOfTopLevelItem(selected.first());
}

// ---------------------------------------------------------------------------------------------
// Messages

QPoint TForm1::MessageBoxPosition(int width) const {
  const QRect frame = frameGeometry();
  return QPoint(frame.left() + (frame.width() - width) / 2, frame.top() + (frame.height() - kMessageBoxHeight) / 2);
}

BoxAnswer TForm1::ShowMessage(MessageBoxSpec spec) {
  spec.topLeft = MessageBoxPosition(spec.width);
  return m_dialogs.messageBox(this, spec);
}

void TForm1::ShowError(const QString& text, int width) {
  m_dialogs.beep();
  MessageBoxSpec spec;
  spec.icon = MessageBoxSpec::Icon::Error;
  spec.buttons = MessageBoxSpec::Buttons::Ok;
  spec.title = QStringLiteral("Error");
  spec.text = text;
  spec.width = width;
  ShowMessage(spec);
}

bool TForm1::RunCommand(const std::function<void()>& command) {
  try {
    command();
    return true;
  } catch (const pk::FileError& error) {
    MessageBoxSpec spec;
    spec.icon = MessageBoxSpec::Icon::Error;
    spec.buttons = MessageBoxSpec::Buttons::Ok;
    spec.title = kApplicationTitle;
    spec.text = QString::fromLocal8Bit(error.description());
    m_dialogs.messageBox(this, spec);
    return false;
  }
}

// ---------------------------------------------------------------------------------------------
// Loading and saving

void TForm1::LoadDiskImage() {
  pk::Document& doc = *m_doc;
  doc.ImageLoaded = false;
  InitDiskImage();
  if (pk::LoadDiskImage(doc)) {
    InitDiskImage();
    return;
  }
  ShowError(QStringLiteral("\rInvalid diskimage"), 161);
  doc.OpenFileName.clear();
}

bool TForm1::SaveChanges() {
  pk::Document& doc = *m_doc;
  if (!doc.ImageModified) return true;
  MessageBoxSpec spec;
  spec.icon = MessageBoxSpec::Icon::Question;
  spec.buttons = MessageBoxSpec::Buttons::YesNoCancel;
  spec.title = QStringLiteral("Confirm");
  spec.text = QStringLiteral("Save changes to diskimage ?");
  spec.width = 267;
  switch (ShowMessage(spec)) {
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
  spec.filters = {QStringLiteral("DSK diskimage (*.dsk)"), QStringLiteral("SAD diskimage (*.sad)")};
  spec.typeSuffixes = {QStringLiteral("dsk"), QStringLiteral("sad")};
  spec.selectedFilter = pk::UpperAscii(pk::FileExtension(previous)) == ".DSK" ? 0 : 1;
  spec.confirmOverwrite = true;
  // Propose the name without its extension; a dot in a folder's name is no extension.
  std::string proposed = previous;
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
  spec.filters = {QStringLiteral("Disk images (*.dsk *.sad)"), QStringLiteral("All files (*)")};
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
// Window life: start, command line, dropped files, close

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!m_coldStartQueued) {
    m_coldStartQueued = true;
    QTimer::singleShot(0, this, &TForm1::ColdStart);
  }
}

void TForm1::StartInstance(const QString& path) { m_starter.startInstance(path); }

void TForm1::ColdStart() {
  if (m_coldStartDone) return;
  m_coldStartDone = true;
  RunCommand([this] {
    const qsizetype n = m_arguments.size();
    for (qsizetype i = 0; i < n; ++i) {
      const QString& argument = m_arguments.at(i);
      if (!QFileInfo(argument).isFile()) continue;
      m_doc->OpenFileName = QStringToPath(argument);
      if (i == n - 1) {
        LoadDiskImage();
      } else {
        StartInstance(argument);
      }
    }
  });
}

void TForm1::DropFiles(const QStringList& paths) {
  raise();
  activateWindow();
  RunCommand([this, &paths] {
    const qsizetype n = paths.size();
    for (qsizetype i = 0; i < n; ++i) {
      const QString& path = paths.at(i);
      if (!HasImageExtension(path)) {
        m_dialogs.beep();
        continue;
      }
      if (i == n - 1) {
        raise();
        activateWindow();
        if (SaveChanges()) {
          m_doc->OpenFileName = QStringToPath(path);
          LoadDiskImage();
        }
      } else {
        StartInstance(path);
      }
    }
  });
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  const QMimeData* data = event->mimeData();
  if (data && data->hasUrls()) {
    for (const QUrl& url : data->urls()) {
      if (url.isLocalFile()) {
        event->acceptProposedAction();
        return;
      }
    }
  }
}

void TForm1::dropEvent(QDropEvent* event) {
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) paths << url.toLocalFile();
  }
  event->acceptProposedAction();
  // Finish the drag first: the save question and the load must not run inside the drop.
  QTimer::singleShot(0, this, [this, paths] { DropFiles(paths); });
}

void TForm1::closeEvent(QCloseEvent* event) {
  bool mayClose = false;
  RunCommand([this, &mayClose] { mayClose = SaveChanges(); });
  if (mayClose) {
    event->accept();
  } else {
    event->ignore();
  }
}

void TForm1::Exit1Click() { close(); }

void TForm1::about1Click() {
  TAboutBox box(this);
  box.move(frameGeometry().center() - box.rect().center());
  m_dialogs.execDialog(box);
}
