#include "ui/unit1.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProxyStyle>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "desktop/registry.h"
#include "floppy/floppydrive.h"
#include "image/imagefile.h"
#include "platform/fileerror.h"
#include "platform/paths.h"
#include "samfs/directory.h"
#include "samfs/listing.h"
#include "samfs/summary.h"
#include "ui/icons.h"
#include "ui/newdisk.h"
#include "ui/options.h"
#include "ui/progbar.h"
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
      m_doc(std::make_unique<pk::Document>()),
      m_dialogs(dialogs),
      m_starter(starter),
      m_arguments(std::move(arguments)),
      m_floppy(std::make_unique<pk::FloppyDrive>(pk::FloppyDevicePath())) {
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
  layout->addWidget(ListView1);
  layout->addWidget(StatusBar1);
  setCentralWidget(client);
  // The frame follows the fixed client area: no resizing, no maximising.
  this->layout()->setSizeConstraint(QLayout::SetFixedSize);

  Form2 = new TForm2(this);
  OKBottomDlg1 = new TOKBottomDlg1(this);
  OKBottomDlg2 = new TOKBottomDlg2(this);
  OKBottomDlg = new TOKBottomDlg(m_dialogs, this);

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
    connect(action, &QAction::triggered, this,
            [this, handler] { RunCommand([this, handler] { (this->*handler)(); }); });
  }
  return action;
}

void TForm1::CreateMenu() {
  QMenuBar* bar = menuBar();
  File1 = bar->addMenu(QStringLiteral("&File"));
  File1->setObjectName(QStringLiteral("File1"));
  Opendiskimage1 = AddCommand(File1, "Opendiskimage1", QStringLiteral("&Open diskimage"),
                              QKeySequence(Qt::CTRL | Qt::Key_O), &TForm1::Opendiskimage1Click);
  Savediskimage1 = AddCommand(File1, "Savediskimage1", QStringLiteral("&Save diskimage"),
                              QKeySequence(Qt::CTRL | Qt::Key_S), &TForm1::Savediskimage1Click);
  Savediskimageas1 = AddCommand(File1, "Savediskimageas1", QStringLiteral("Save diskimage &as ..."),
                                QKeySequence(Qt::Key_F12), &TForm1::Savediskimageas1Click);
  Newdiskimage1 = AddCommand(File1, "Newdiskimage1", QStringLiteral("&New diskimage"),
                             QKeySequence(Qt::CTRL | Qt::Key_N), &TForm1::Newdiskimage1Click);
  Changediskname1 = AddCommand(File1, "Changediskname1", QStringLiteral("&Change diskname"),
                               QKeySequence(Qt::CTRL | Qt::Key_C), &TForm1::Changediskname1Click);
  File1->addSeparator();
  ExtractFile1 = AddCommand(File1, "ExtractFile1", QStringLiteral("&Extract File"), QKeySequence(Qt::CTRL | Qt::Key_E),
                            &TForm1::ExtractFile1Click);
  ViewFile1 = AddCommand(File1, "ViewFile1", QStringLiteral("&View File"), QKeySequence(Qt::CTRL | Qt::Key_V),
                         &TForm1::ViewFile1Click);
  AddFile1 = AddCommand(File1, "AddFile1", QStringLiteral("&Add File"), QKeySequence(Qt::CTRL | Qt::Key_A),
                        &TForm1::AddFile1Click);
  RenameFile1 = AddCommand(File1, "RenameFile1", QStringLiteral("&Rename File"), QKeySequence(Qt::CTRL | Qt::Key_R),
                           &TForm1::RenameFile1Click);
  DeleteFile1 = AddCommand(File1, "DeleteFile1", QStringLiteral("&Delete File"), QKeySequence(Qt::Key_Delete),
                           &TForm1::DeleteFile1Click);
  File1->addSeparator();
  Exit1 = AddCommand(File1, "Exit1", QStringLiteral("E&xit"), QKeySequence(), &TForm1::Exit1Click);

  SAMdisk1 = bar->addMenu(QStringLiteral("&SAM disk"));
  SAMdisk1->setObjectName(QStringLiteral("SAMdisk1"));
  Load1 = AddCommand(SAMdisk1, "Load1", QStringLiteral("&Load"), QKeySequence(), &TForm1::LOAD1Click);
  Save1 = AddCommand(SAMdisk1, "Save1", QStringLiteral("&Save"), QKeySequence(), &TForm1::Save1Click);
  // Until an image has been opened, read or made there is nothing worth writing to a floppy.
  Save1->setEnabled(false);
  Format1 = AddCommand(SAMdisk1, "Format1", QStringLiteral("&Format"), QKeySequence(), nullptr);
  Format1->setVisible(false);

  // These two act when clicked on the menu bar itself.
  Options1 = AddCommand(nullptr, "Options1", QStringLiteral("&Options"), QKeySequence(), &TForm1::Options1Click);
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
// Display reset and title

void TForm1::InitDiskImage() {
  pk::Document& doc = *m_doc;
  doc.ImageModified = false;
  const bool loaded = doc.ImageLoaded;
  Savediskimage1->setEnabled(loaded);
  Savediskimageas1->setEnabled(loaded);
  Changediskname1->setEnabled(loaded);
  AddFile1->setEnabled(loaded);
  if (loaded) Save1->setEnabled(true);
  ListView1->clear();
  SetFileCommandsEnabled(false);
  // Empties the directory state in every case; lists the files only with an image loaded.
  const std::vector<pk::ListingRow> rows = pk::ScanDirectory(doc);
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

void TForm1::FitCellText(QTreeWidgetItem* item, int column) const {
  item->setData(column, Qt::FontRole, QVariant());
  const int margins = 6 + (column < 2 ? 20 : 0);  // cell margins, and the picture in the first two
  const QFont font = FittingFont(ListView1->font(), item->text(column), ListView1->columnWidth(column) - margins);
  if (font != ListView1->font()) item->setFont(column, font);
}

void TForm1::UpdateStatusBar() {
  const pk::StatusTexts texts = pk::UpdateStatusBar(*m_doc);
  for (int i = 0; i < 5; ++i) {
    // A name holding a zero byte shows up to it.
    const std::string& text = texts[std::size_t(i)];
    QLabel* panel = StatusPanels[i];
    panel->setText(FromDisk(std::string_view(text).substr(0, text.find('\0'))));
    panel->setFont(FittingFont(font(), panel->text(), panel->contentsRect().width()));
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

BoxAnswer TForm1::Ask(MessageBoxSpec::Buttons buttons, const QString& text, int width) {
  MessageBoxSpec spec;
  spec.icon = MessageBoxSpec::Icon::Question;
  spec.buttons = buttons;
  spec.title = QStringLiteral("Confirm");
  spec.text = text;
  spec.width = width;
  return ShowMessage(spec);
}

int TForm1::MessageWidth(const QString& text, int minimum) const {
  // The widest line, and room for the icon and the margins of the platform's boxes.
  int widest = 0;
  for (const QString& line : DisplayedMessageText(text).split(QLatin1Char('\n')))
    widest = qMax(widest, fontMetrics().horizontalAdvance(line));
  return qMax(minimum, widest + 76);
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
  } catch (const pk::RegistryError& error) {
    // The options could not write a registry value: the same box, naming the value.
    MessageBoxSpec spec;
    spec.icon = MessageBoxSpec::Icon::Error;
    spec.buttons = MessageBoxSpec::Buttons::Ok;
    spec.title = kApplicationTitle;
    spec.text = QString::fromUtf8(error.what());
    m_dialogs.messageBox(this, spec);
    return false;
  }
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

void TForm1::StartInstance(const QString& path) {
  m_starter.startInstance(path);
}

void TForm1::ColdStart() {
  if (m_coldStartDone) return;
  if (m_transferRunning) {
    // Not while a floppy transfer uses the image: after it.
    QTimer::singleShot(100, this, &TForm1::ColdStart);
    return;
  }
  m_coldStartDone = true;
  RunCommand([this] {
    const qsizetype n = m_arguments.size();
    for (qsizetype i = 0; i < n; ++i) {
      const QString& argument = m_arguments.at(i);
      if (!QFileInfo(argument).isFile()) continue;
      m_doc->OpenFileName = QStringToPath(argument);
      if (i == n - 1) {
        // Asks only when a floppy read got in first (the image is unchanged at start-up).
        if (SaveChanges()) LoadDiskImage();
      } else {
        StartInstance(argument);
      }
    }
  });
}

void TForm1::DropFiles(const QStringList& paths) {
  if (m_transferRunning) {
    QTimer::singleShot(100, this, [this, paths] { DropFiles(paths); });
    return;
  }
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
  if (m_transferRunning) {
    event->ignore();
    return;
  }
  bool mayClose = false;
  RunCommand([this, &mayClose] { mayClose = SaveChanges(); });
  if (mayClose) {
    event->accept();
  } else {
    event->ignore();
  }
}

void TForm1::CentreOverWindow(QWidget& dialog) const {
  const QRect frame = frameGeometry();
  dialog.move(frame.left() + (frame.width() - dialog.width()) / 2,
              frame.top() + (frame.height() - dialog.height()) / 2);
}
