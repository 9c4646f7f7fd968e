#include "ui/mainwindow.h"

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
#include <QProxyStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "image/imagefile.h"
#include "platform/paths.h"
#include "samfs/directory.h"
#include "samfs/listing.h"
#include "samfs/summary.h"
#include "ui/about.h"
#include "ui/apptitle.h"
#include "ui/icons.h"
#include "ui/newdisk.h"
#include "ui/options.h"
#include "ui/progbar.h"
#include "ui/qtstrings.h"
#include "ui/rename.h"

namespace {

constexpr int kStatusBarHeight = 20;
constexpr int kPanelWidths[5] = {120, 192, 56, 98, 65};

struct Column {
  const char* caption;
  int width;
};
constexpr Column kColumns[6] = {{"File #", 40}, {"Filename", 112}, {"Size", 46},
                                {"Type", 80},   {"Details", 128},  {"Date stamp", 112}};

// Narrower cell margins for the listing, so its fixed columns keep room for their texts.
class ListingStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_FocusFrameHMargin) return 1;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

// The fixed column and panel widths were made for a narrower font than the platform's: a text
// that runs over has its letters set up to one pixel closer rather than being cut.
QFont FittingFont(QFont font, const QString& text, int room) {
  const int width = QFontMetrics(font).horizontalAdvance(text);
  if (text.isEmpty() || width <= room) return font;
  font.setLetterSpacing(QFont::AbsoluteSpacing, qMax<qreal>(-1.0, qreal(room - width) / qreal(text.size())));
  return font;
}

bool HasImageExtension(const QString& path) {
  return pk::IsImageFileName(QStringToPath(path));
}

}  // namespace

TForm1::TForm1(UserDialogs& dialogs, InstanceStarter& starter, QStringList arguments, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint),
      m_dialogs(dialogs),
      m_starter(starter),
      m_arguments(std::move(arguments)),
      Form2(new TForm2(this)),
      OKBottomDlg1(new TOKBottomDlg1(this)),
      OKBottomDlg2(new TOKBottomDlg2(this)),
      OKBottomDlg(new TOKBottomDlg(dialogs, this)),
      m_boxes(*this, dialogs),
      m_documents(m_doc, *this, m_boxes, *OKBottomDlg1),
      m_files(m_doc, *this, m_boxes, *OKBottomDlg2),
      m_typed(m_doc, *this, m_boxes, this),
      m_floppyCommands(m_doc, *this, m_boxes, m_documents, *Form2),
      m_options(*OKBottomDlg),
      m_view(m_doc, *this, dialogs, *this) {
  icons::InitResources();
  setObjectName(QStringLiteral("Form1"));
  setWindowIcon(icons::AppIcon(QStringLiteral("mainicon")));
  setAcceptDrops(true);
  // The platform's font family at the size the layout was made for (8 points), so that the fixed
  // column and panel widths hold their texts; dialogs and boxes of this window follow it.
  setAttribute(Qt::WA_WindowPropagation);
  QFont small = font();
  small.setPointSize(8);
  setFont(small);

  CreateMenu();
  auto* client = new QWidget(this);
  client->setFixedSize(kClientWidth, kClientHeight);
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CreateListing();
  CreateStatusBar();
  // One line under the listing when the image does not look like a SAM disk at all.
  DiskWarning = new QLabel(client);
  DiskWarning->setObjectName(QStringLiteral("DiskWarning"));
  DiskWarning->setTextFormat(Qt::PlainText);
  DiskWarning->setContentsMargins(4, 2, 4, 2);
  DiskWarning->setStyleSheet(QStringLiteral("color: #a00000"));
  DiskWarning->hide();
  layout->addWidget(ListView1);
  layout->addWidget(DiskWarning);
  layout->addWidget(StatusBar1);
  setCentralWidget(client);
  // The frame follows the fixed client area: no resizing, no maximising.
  this->layout()->setSizeConstraint(QLayout::SetFixedSize);

  m_doc.ImageUntitled = false;
  InitDiskImage();
}

TForm1::~TForm1() = default;

template <typename Handler>
QAction* TForm1::AddCommand(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut,
                            Handler handler) {
  auto* action = new QAction(caption, this);
  action->setObjectName(QString::fromLatin1(name));
  action->setShortcut(shortcut);
  action->setShortcutContext(Qt::WindowShortcut);
  if (menu) menu->addAction(action);
  connect(action, &QAction::triggered, this, [this, handler] { m_boxes.RunCommand(handler); });
  return action;
}

void TForm1::CreateMenu() {
  QMenuBar* bar = menuBar();
  File1 = bar->addMenu(QStringLiteral("&File"));
  File1->setObjectName(QStringLiteral("File1"));
  DocumentCommands& documents = m_documents;
  FileCommands& files = m_files;
  Opendiskimage1 = AddCommand(File1, "Opendiskimage1", QStringLiteral("&Open diskimage"),
                              QKeySequence(Qt::CTRL | Qt::Key_O), [&documents] { documents.Opendiskimage1Click(); });
  Savediskimage1 = AddCommand(File1, "Savediskimage1", QStringLiteral("&Save diskimage"),
                              QKeySequence(Qt::CTRL | Qt::Key_S), [&documents] { documents.Savediskimage1Click(); });
  Savediskimageas1 = AddCommand(File1, "Savediskimageas1", QStringLiteral("Save diskimage &as ..."),
                                QKeySequence(Qt::Key_F12), [&documents] { documents.Savediskimageas1Click(); });
  Newdiskimage1 = AddCommand(File1, "Newdiskimage1", QStringLiteral("&New diskimage"),
                             QKeySequence(Qt::CTRL | Qt::Key_N), [&documents] { documents.Newdiskimage1Click(); });
  Changediskname1 = AddCommand(File1, "Changediskname1", QStringLiteral("&Change diskname"),
                               QKeySequence(Qt::CTRL | Qt::Key_C), [&files] { files.Changediskname1Click(); });
  File1->addSeparator();
  ExtractFile1 = AddCommand(File1, "ExtractFile1", QStringLiteral("&Extract File"), QKeySequence(Qt::CTRL | Qt::Key_E),
                            [&files] { files.ExtractFile1Click(); });
  ViewFile1 = AddCommand(File1, "ViewFile1", QStringLiteral("&View File"), QKeySequence(Qt::CTRL | Qt::Key_V),
                         [this] { m_view.ViewFile1Click(); });
  AddFile1 = AddCommand(File1, "AddFile1", QStringLiteral("&Add File"), QKeySequence(Qt::CTRL | Qt::Key_A),
                        [&files] { files.AddFile1Click(); });
  RenameFile1 = AddCommand(File1, "RenameFile1", QStringLiteral("&Rename File"), QKeySequence(Qt::CTRL | Qt::Key_R),
                           [&files] { files.RenameFile1Click(); });
  DeleteFile1 = AddCommand(File1, "DeleteFile1", QStringLiteral("&Delete File"), QKeySequence(Qt::Key_Delete),
                           [&files] { files.DeleteFile1Click(); });
  TypedCommands& typed = m_typed;
  AddAs1 = AddCommand(File1, "AddAs1", QStringLiteral("Add a&s..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A),
                      [&typed] { typed.AddAsClick(); });
  Properties1 = AddCommand(File1, "Properties1", QStringLiteral("&Properties..."),
                           QKeySequence(Qt::ALT | Qt::Key_Return), [&typed] { typed.PropertiesClick(); });
  MakeBootable1 = AddCommand(File1, "MakeBootable1", QStringLiteral("Make &bootable..."), QKeySequence(),
                             [&typed] { typed.MakeBootableClick(); });
  File1->addSeparator();
  Exit1 = AddCommand(File1, "Exit1", QStringLiteral("E&xit"), QKeySequence(), [this] { Exit1Click(); });

  SAMdisk1 = bar->addMenu(QStringLiteral("&SAM disk"));
  SAMdisk1->setObjectName(QStringLiteral("SAMdisk1"));
  FloppyCommands& floppy = m_floppyCommands;
  Load1 = AddCommand(SAMdisk1, "Load1", QStringLiteral("&Load"), QKeySequence(), [&floppy] { floppy.LOAD1Click(); });
  Save1 = AddCommand(SAMdisk1, "Save1", QStringLiteral("&Save"), QKeySequence(), [&floppy] { floppy.Save1Click(); });
  // Until an image has been opened, read or made there is nothing worth writing to a floppy.
  Save1->setEnabled(false);
  Format1 = AddCommand(SAMdisk1, "Format1", QStringLiteral("&Format"), QKeySequence(), [] {});
  Format1->setVisible(false);

  // These two act when clicked on the menu bar itself.
  Options1 = AddCommand(nullptr, "Options1", QStringLiteral("&Options"), QKeySequence(),
                        [this] { m_options.Options1Click(); });
  bar->addAction(Options1);
  about1 = AddCommand(nullptr, "about1", QStringLiteral("&About"), QKeySequence(), [this] { about1Click(); });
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
  auto* style = new ListingStyle;
  style->setParent(ListView1);
  ListView1->setStyle(style);
  ListView1->setSortingEnabled(false);
  // Viewing needs a selected row; a double click on a row views it.
  connect(ListView1, &QTreeWidget::itemSelectionChanged, this, [this] { ViewFile1->setEnabled(SelectedRow() >= 0); });
  connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (ViewFile1->isEnabled()) ViewFile1->trigger();
  });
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
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setContentsMargins(2, 0, 2, 0);
    panel->setIndent(0);  // a framed label would otherwise indent by half an "x"
    panel->setTextFormat(Qt::PlainText);
    if (i < 4) {
      panel->setFixedSize(kPanelWidths[i], kStatusBarHeight);
    } else {
      // The last panel reaches the right edge, as the status bars of the platform the layout
      // comes from draw it.
      panel->setMinimumWidth(kPanelWidths[i]);
      panel->setFixedHeight(kStatusBarHeight);
    }
    StatusPanels[i] = panel;
    layout->addWidget(panel, i < 4 ? 0 : 1);
  }
}

// ---------------------------------------------------------------------------------------------
// The display of the document

void TForm1::InitDiskImage() {
  const bool loaded = m_doc.ImageLoaded;
  Savediskimage1->setEnabled(loaded);
  Savediskimageas1->setEnabled(loaded);
  Changediskname1->setEnabled(loaded);
  AddFile1->setEnabled(loaded);
  AddAs1->setEnabled(loaded);
  MakeBootable1->setEnabled(loaded);
  if (loaded) Save1->setEnabled(true);
  ListView1->clear();
  SetFileCommandsEnabled(false);
  // Empties the directory state in every case; lists the files only with an image loaded.
  const std::vector<pk::ListingRow> rows = pk::ScanDirectory(m_doc);
  ShowTitle();
  if (!loaded) {
    EmptyStatusPanels();
    return;
  }
  for (std::size_t i = 0; i < rows.size(); ++i) AddDirEntry(int(i), rows[i]);
  if (ListView1->topLevelItemCount() > 0) ListView1->setCurrentItem(ListView1->topLevelItem(0));
  UpdateStatusBar();
}

void TForm1::SetFileCommandsEnabled(bool enabled) {
  ExtractFile1->setEnabled(enabled);
  RenameFile1->setEnabled(enabled);
  DeleteFile1->setEnabled(enabled);
  Properties1->setEnabled(enabled);
  ViewFile1->setEnabled(enabled && SelectedRow() >= 0);
}

void TForm1::AddDirEntry(int row, const pk::ListingRow& listing) {
  auto* item = new QTreeWidgetItem;
  item->setText(0, FromDisk(listing.number));
  item->setIcon(0, icons::ListingIcon(listing.rowIcon));
  item->setText(1, FromDisk(listing.name));
  item->setIcon(1, icons::ListingIcon(listing.typeIcon));
  item->setText(2, FromDisk(listing.size));
  item->setText(3, FromDisk(listing.type));
  item->setText(4, FromDisk(listing.details));
  item->setText(5, FromDisk(listing.date));
  for (int column = 0; column < 6; ++column) FitCellText(item, column);
  ListView1->insertTopLevelItem(row, item);
  SetFileCommandsEnabled(true);
}

void TForm1::ListAgain(const std::vector<pk::ListingRow>& rows) {
  ListView1->clear();
  for (std::size_t i = 0; i < rows.size(); ++i) AddDirEntry(int(i), rows[i]);
}

void TForm1::RemoveRow(int row) {
  delete ListView1->takeTopLevelItem(row);
  ListView1->clearSelection();
  if (m_doc.FileSlots.empty()) SetFileCommandsEnabled(false);
}

void TForm1::ShowFileName(int row, const std::string& name) {
  QTreeWidgetItem* item = ListView1->topLevelItem(row);
  item->setText(1, FromDisk(name));
  FitCellText(item, 1);
}

void TForm1::FitCellText(QTreeWidgetItem* item, int column) const {
  item->setData(column, Qt::FontRole, QVariant());
  const int margins = 6 + (column < 2 ? 20 : 0);  // cell margins, and the picture in the first two
  const QFont font = FittingFont(ListView1->font(), item->text(column), ListView1->columnWidth(column) - margins);
  if (font != ListView1->font()) item->setFont(column, font);
}

void TForm1::UpdateStatusBar() {
  const pk::StatusTexts texts = pk::UpdateStatusBar(m_doc);
  for (int i = 0; i < 5; ++i) {
    // A name holding a zero byte shows up to it.
    const std::string& text = texts[std::size_t(i)];
    QLabel* panel = StatusPanels[i];
    panel->setText(FromDisk(std::string_view(text).substr(0, text.find('\0'))));
    panel->setFont(FittingFont(font(), panel->text(), panel->contentsRect().width()));
  }
  const std::string warning = pk::NotSamDiskText(m_doc);
  DiskWarning->setText(FromDisk(warning));
  DiskWarning->setVisible(!warning.empty());
}

void TForm1::EmptyStatusPanels() {
  for (QLabel* panel : StatusPanels) panel->clear();
  DiskWarning->clear();
  DiskWarning->hide();
}

void TForm1::ShowTitle() {
  if (m_doc.ImageLoaded) {
    setWindowTitle(kApplicationTitle + QStringLiteral(" - ") +
                   PathToQString(std::string(pk::LastComponent(m_doc.ImageFileName))));
  } else {
    setWindowTitle(kApplicationTitle + QStringLiteral(" - No diskimage loaded"));
  }
}

int TForm1::SelectedRow() const {
  const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
  return selected.isEmpty() ? -1 : ListView1->indexOfTopLevelItem(selected.first());
}

// ---------------------------------------------------------------------------------------------
// Commands of the window itself

void TForm1::Exit1Click() {
  close();
}

void TForm1::about1Click() {
  TAboutBox box(this);
  box.move(frameGeometry().center() - box.rect().center());
  m_dialogs.execDialog(box);
}

// ---------------------------------------------------------------------------------------------
// Window life: start, command line, dropped files, close

void TForm1::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // The command line waits for the first activation: by then the window manager has placed the
  // window, so that the boxes a load may show are centred on it.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) QueueColdStart();
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // A desktop that never activates the new window (no window manager, or one that keeps the focus
  // elsewhere) still gets its files opened, a moment later.
  QTimer::singleShot(1000, this, &TForm1::QueueColdStart);
}

void TForm1::QueueColdStart() {
  if (m_coldStartQueued) return;
  m_coldStartQueued = true;
  QTimer::singleShot(0, this, &TForm1::ColdStart);
}

void TForm1::ColdStart() {
  if (m_coldStartDone) return;
  if (m_floppyCommands.TransferRunning()) {
    // Not while a floppy transfer uses the image: after it.
    QTimer::singleShot(100, this, &TForm1::ColdStart);
    return;
  }
  m_coldStartDone = true;
  m_boxes.RunCommand([this] {
    const qsizetype n = m_arguments.size();
    for (qsizetype i = 0; i < n; ++i) {
      const QString& argument = m_arguments.at(i);
      if (!QFileInfo(argument).isFile()) continue;
      m_doc.OpenFileName = QStringToPath(argument);
      if (i == n - 1) {
        // Asks only when a floppy read got in first (the image is unchanged at start-up).
        if (m_documents.SaveChanges()) m_documents.LoadDiskImage();
      } else {
        m_starter.startInstance(argument);
      }
    }
  });
}

void TForm1::DropFiles(const QStringList& paths) {
  if (m_floppyCommands.TransferRunning()) {
    QTimer::singleShot(100, this, [this, paths] { DropFiles(paths); });
    return;
  }
  raise();
  activateWindow();
  m_boxes.RunCommand([this, &paths] {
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
        if (m_documents.SaveChanges()) {
          m_doc.OpenFileName = QStringToPath(path);
          m_documents.LoadDiskImage();
        }
      } else {
        m_starter.startInstance(path);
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
  if (m_floppyCommands.TransferRunning()) {
    event->ignore();
    return;
  }
  bool mayClose = false;
  m_boxes.RunCommand([this, &mayClose] { mayClose = m_documents.SaveChanges(); });
  if (mayClose) {
    event->accept();
  } else {
    event->ignore();
  }
}
