#include "ui/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QShortcut>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <optional>
#include <utility>

#include "host/pcfiles.h"
#include "image/imagefile.h"
#include "platform/paths.h"
#include "samfs/directory.h"
#include "samfs/direntry.h"
#include "samfs/files.h"
#include "samfs/listing.h"
#include "samfs/samfile.h"
#include "samfs/summary.h"
#include "ui/about.h"
#include "ui/apptitle.h"
#include "ui/checkwindow.h"
#include "ui/icons.h"
#include "ui/messages.h"
#include "ui/newdisk.h"
#include "ui/options.h"
#include "ui/palettecolours.h"
#include "ui/progbar.h"
#include "ui/qtstrings.h"
#include "ui/rename.h"
#include "ui/settings.h"
#include "ui/viewer.h"
#include "view/view.h"

namespace {

constexpr int kStatusBarHeight = 20;
constexpr int kPanelWidths[5] = {120, 192, 56, 98, 65};

struct Column {
  const char* caption;
  int width;
};
constexpr Column kColumns[6] = {
    {QT_TRANSLATE_NOOP("TForm1", "File #"), 40},   {QT_TRANSLATE_NOOP("TForm1", "Filename"), 112},
    {QT_TRANSLATE_NOOP("TForm1", "Size"), 46},     {QT_TRANSLATE_NOOP("TForm1", "Type"), 80},
    {QT_TRANSLATE_NOOP("TForm1", "Details"), 128}, {QT_TRANSLATE_NOOP("TForm1", "Date stamp"), 112}};

// Narrower cell margins for the listing, so its fixed columns keep room for their texts.
class ListingStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_FocusFrameHMargin) return 1;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

// Whether `text` fits in `room` pixels for certain, without laying the whole text out: the sum of
// its letters' own advances, with a quarter pixel to spare at each letter for what kerning might
// add, is within it. Laying out (shaping) every cell of a full listing to measure it costs more
// than the rest of filling the listing, and most texts are far from their column's edge.
bool SurelyFits(const QFont& font, const QString& text, int room) {
  // The advances of the first 256 characters in the last font asked about (-1: not yet known).
  static QFont known;
  static std::array<qreal, 256> advances;
  static bool any = false;
  if (!any || !(font == known) || font.resolveMask() != known.resolveMask()) {
    known = font;
    advances.fill(-1);
    any = true;
  }
  std::optional<QFontMetricsF> metrics;
  qreal width = 0;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x20 || u > 0xFF || u == 0x7F || (u >= 0x80 && u < 0xA0)) return false;  // measured as a whole
    qreal& advance = advances[u];
    if (advance < 0) {
      if (!metrics) metrics.emplace(font);
      advance = metrics->horizontalAdvance(c);
    }
    width += advance + 0.25;
    if (width > room) return false;
  }
  return std::ceil(width) <= room;
}

// The fixed column and panel widths were made for a narrower font than the platform's: a text
// that runs over has its letters set up to one pixel closer rather than being cut.
QFont FittingFont(QFont font, const QString& text, int room) {
  if (SurelyFits(font, text, room)) return font;
  const int width = QFontMetrics(font).horizontalAdvance(text);
  if (text.isEmpty() || width <= room) return font;
  font.setLetterSpacing(QFont::AbsoluteSpacing, qMax<qreal>(-1.0, qreal(room - width) / qreal(text.size())));
  return font;
}

bool HasImageExtension(const QString& path) {
  return pk::IsImageFileName(QStringToPath(path));
}

// Each cell carries what its column sorts by, and the row the slot it shows.
constexpr int kSortRole = Qt::UserRole + 1;
constexpr int kSlotRole = Qt::UserRole + 2;

// The date stamp as the core decodes it, as a number that sorts by time; -1 for no date, which
// sorts first.
qlonglong DateKey(const pk::DirEntry& e) {
  pk::StampTime t;
  if (!pk::ReadDateStamp(e.stamp.data(), t)) return -1;
  return (((((qlonglong(t.year) * 100 + t.month) * 100 + t.day) * 100 + t.hour) * 100 + t.minute) * 100) + t.second;
}

// What the numbers of the Details column are, for its tooltip.
QString DetailsTip(const pk::DirEntry& e) {
  switch (e.type) {
    case pk::entry::kCodeType:
      return QCoreApplication::translate("TForm1", "Load address %1, length %2 bytes, %3")
          .arg(e.load)
          .arg(e.length)
          .arg(e.exec ? QCoreApplication::translate("TForm1", "execution address %1").arg(*e.exec)
                      : QCoreApplication::translate("TForm1", "no execution address"));
    case pk::entry::kZxCodeType:
      return QCoreApplication::translate("TForm1", "ZX Spectrum code: start address %1, length %2 bytes")
          .arg(e.zxStart)
          .arg(e.zxLength);
    case pk::entry::kBasicType:
      return e.autorunLine ? QCoreApplication::translate("TForm1", "Runs from line %1 when loaded").arg(*e.autorunLine)
                           : QString();
    case pk::entry::kZxBasicType:
      return e.zxAutostartLine
                 ? QCoreApplication::translate("TForm1", "Runs from line %1 when loaded").arg(*e.zxAutostartLine)
                 : QString();
    default:
      return QString();
  }
}

// Texts as people read them: a run of digits counts by its value, so "9" comes before "10"; letter
// case aside. Qt's collator in numeric mode, as file managers sort.
const QCollator& NameCollator() {
  static const QCollator collator = [] {
    // The C locale has no numeric collation: English then, whose order plain ASCII names follow.
    const QLocale system = QLocale::system();
    QCollator c(system.language() == QLocale::C ? QLocale(QLocale::English) : system);
    c.setNumericMode(true);
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
  }();
  return collator;
}

// What the row pictures mean, for their tooltips.
QString RowIconTip(int icon) {
  switch (icon) {
    case pk::kIconProtected:
      return QCoreApplication::translate("TForm1", "Protected");
    case pk::kIconHidden:
      return QCoreApplication::translate("TForm1", "Hidden");
    case pk::kIconHiddenProtected:
      return QCoreApplication::translate("TForm1", "Hidden and protected");
    case pk::kIconBroken:
      return QCoreApplication::translate("TForm1", "Damaged: the file's sector chain is broken");
    default:
      return QString();
  }
}

QString TypeIconTip(int icon, const QString& type) {
  switch (icon) {
    case pk::kIconBasicAutostart:
      return QCoreApplication::translate("TForm1", "SAM BASIC program that runs when loaded");
    case pk::kIconCodeExec:
      return QCoreApplication::translate("TForm1", "SAM CODE that runs when loaded");
    case pk::kIconCodeSignature:
      return QCoreApplication::translate("TForm1", "SAM CODE that begins with the bootable code sequence");
    default:
      return type;
  }
}

// A row that sorts by its cells' sort keys, and by slot where they are equal, so that every
// order is stable and "File #" gives the disk's own order. The keys and the tooltips are made when
// asked for (a sort, a hover) from the entry as it was listed, not for every row as it is filled.
class ListingItem : public QTreeWidgetItem {
 public:
  ListingItem(int slot, int rowIcon, int typeIcon, pk::DirEntry entry, qlonglong sizeKey)
      : m_slot(slot), m_rowIcon(rowIcon), m_typeIcon(typeIcon), m_entry(std::move(entry)), m_sizeKey(sizeKey) {}

  QVariant data(int column, int role) const override {
    if (role == kSortRole) return SortKey(column);
    if (role == kSlotRole && column == 0) return m_slot;
    if (role == Qt::ToolTipRole) {
      switch (column) {
        case 0:
          return RowIconTip(m_rowIcon);
        case 1:
          return TypeIconTip(m_typeIcon, text(3));
        case 4:
          return DetailsTip(m_entry);
        default:
          break;
      }
    }
    return QTreeWidgetItem::data(column, role);
  }

  bool operator<(const QTreeWidgetItem& other) const override {
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    const QVariant mine = data(column, kSortRole);
    const QVariant theirs = other.data(column, kSortRole);
    if (mine.typeId() == QMetaType::QString && theirs.typeId() == QMetaType::QString) {
      const int order = NameCollator().compare(mine.toString(), theirs.toString());
      if (order != 0) return order < 0;
    } else {
      const QPartialOrdering order = QVariant::compare(mine, theirs);
      if (order == QPartialOrdering::Less) return true;
      if (order == QPartialOrdering::Greater) return false;
    }
    return data(0, kSlotRole).toInt() < other.data(0, kSlotRole).toInt();
  }

 private:
  // What each column sorts by: the number and size as numbers (the size in sectors, then bytes),
  // the texts without regard to case, the date by time.
  QVariant SortKey(int column) const {
    switch (column) {
      case 0:
        return m_slot;
      case 2:
        return m_sizeKey;
      case 5:
        return DateKey(m_entry);
      default:
        return text(column).toLower();
    }
  }

  int m_slot;
  int m_rowIcon;
  int m_typeIcon;
  pk::DirEntry m_entry;
  qlonglong m_sizeKey;
};

// The listing: rows dragged out carry what the window makes of them.
class ListingView : public QTreeWidget {
 public:
  using QTreeWidget::QTreeWidget;
  std::function<QMimeData*(const std::vector<int>&)> dragData;

 protected:
  QStringList mimeTypes() const override {
    return {QStringLiteral("text/uri-list"), QString::fromLatin1(TForm1::kSamFilesMimeType),
            QString::fromLatin1(TForm1::kSourceMimeType), QString::fromLatin1(TForm1::kDamageMimeType)};
  }
  QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override {
    std::vector<int> slots;
    for (const QTreeWidgetItem* item : items) slots.push_back(item->data(0, kSlotRole).toInt());
    std::sort(slots.begin(), slots.end());
    return dragData ? dragData(slots) : nullptr;
  }
  Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }
};

}  // namespace

// The free-space panel: its text over a bar of the space used, in the highlight colour.
class FreeSpacePanel : public QLabel {
 public:
  using QLabel::QLabel;
  void SetUsed(int used, int room) {
    m_fraction = room > 0 ? qBound(0.0, double(used) / double(room), 1.0) : 0.0;
    update();
  }
  double UsedFraction() const { return m_fraction; }

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (m_fraction > 0) {
      QPainter painter(this);
      const QRect inside = contentsRect();
      QColor fill = palette().color(QPalette::Highlight);
      fill.setAlpha(90);
      painter.fillRect(QRect(inside.left(), inside.top(), int(inside.width() * m_fraction + 0.5), inside.height()),
                       fill);
    }
    QLabel::paintEvent(event);
  }

 private:
  double m_fraction = 0;
};

namespace {

constexpr const char* kPanelTips[5] = {
    QT_TRANSLATE_NOOP("TForm1", "Directory format"), QT_TRANSLATE_NOOP("TForm1", "Disk name"),
    QT_TRANSLATE_NOOP("TForm1", "Number of files"), QT_TRANSLATE_NOOP("TForm1", "Corrupted files"),
    QT_TRANSLATE_NOOP("TForm1", "Free space")};
// What each status panel tells, for screen readers.
constexpr const char* kPanelDescriptions[5] = {
    QT_TRANSLATE_NOOP("TForm1", "The directory format of the disk: SAM-DOS, MasterDOS or B-DOS"),
    QT_TRANSLATE_NOOP("TForm1", "The name of the disk, for the formats that have one"),
    QT_TRANSLATE_NOOP("TForm1", "How many files the disk holds"),
    QT_TRANSLATE_NOOP("TForm1", "How many files are damaged"),
    QT_TRANSLATE_NOOP("TForm1", "How much room is left on the disk, in K")};

}  // namespace

TForm1::TForm1(UserDialogs& dialogs, InstanceStarter& starter, QStringList arguments, QWidget* parent)
    : QMainWindow(parent),
      m_dialogs(dialogs),
      m_starter(starter),
      m_arguments(std::move(arguments)),
      Form2(new TForm2(this)),
      OKBottomDlg1([this] { return new TOKBottomDlg1(this); }),
      OKBottomDlg2([this] { return new TOKBottomDlg2(this); }),
      OKBottomDlg([this, &dialogs] { return new TOKBottomDlg(dialogs, this); }),
      m_history(m_doc, [this](const std::vector<int>& slots) { ShowUndoneChange(slots); }),
      m_boxes(*this, dialogs),
      m_documents(m_doc, *this, m_boxes, OKBottomDlg1),
      m_files(m_doc, *this, m_boxes, OKBottomDlg2),
      m_typed(m_doc, *this, m_boxes, this),
      m_floppyCommands(m_doc, *this, m_boxes, m_documents, *Form2),
      m_options(OKBottomDlg),
      m_view(m_doc, *this, dialogs, *this) {
  icons::InitResources();
  setObjectName(QStringLiteral("Form1"));
  setAcceptDrops(true);
  // The platform's font family at the size the layout was made for (8 points), so that the fixed
  // column and panel widths hold their texts; dialogs and boxes of this window follow it.
  setAttribute(Qt::WA_WindowPropagation);
  QFont small = font();
  small.setPointSize(8);
  setFont(small);

  CreateMenu();
  auto* client = new QWidget(this);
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
  DiskWarning->setStyleSheet(AlertStyleSheet(palette()));
  DiskWarning->setAccessibleName(tr("Disk warning"));
  DiskWarning->setAccessibleDescription(tr("Why the image does not look like a SAM disk"));
  DiskWarning->hide();
  layout->addWidget(ListView1);
  layout->addWidget(DiskWarning);
  layout->addWidget(StatusBar1);
  setCentralWidget(client);
  PreviewPane = new QDockWidget(tr("Preview"), this);
  PreviewPane->setObjectName(QStringLiteral("PreviewPane"));
  PreviewPane->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
  PreviewArea = new QScrollArea(PreviewPane);
  PreviewArea->setObjectName(QStringLiteral("PreviewArea"));
  PreviewArea->setAccessibleName(tr("Preview"));
  PreviewArea->setAccessibleDescription(tr("The selected file as View File shows it"));
  PreviewArea->setWidgetResizable(true);
  PreviewArea->setFrameShape(QFrame::NoFrame);
  PreviewPane->setWidget(PreviewArea);
  addDockWidget(Qt::RightDockWidgetArea, PreviewPane);
  PreviewPane->hide();
  connect(ShowPreview1, &QAction::toggled, this, [this](bool on) {
    if (!on) {
      // Its width as the user left it, for the next time it opens (here or in a later run).
      if (isVisible()) m_previewWidth = PreviewPane->width();
      PreviewPane->hide();
      return;
    }
    PreviewPane->show();
    FitPreviewPane();
    QueuePreview();
  });
  // Closed by its own button: the menu item follows.
  connect(PreviewPane, &QDockWidget::visibilityChanged, this, [this](bool visible) {
    if (!visible && !PreviewPane->isVisible() && isVisible()) ShowPreview1->setChecked(false);
  });
  // The design's size to begin with; the listing takes whatever the user gives the window.
  resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
  RestoreWindowSettings();
  m_files.SetKeepHeaderOption(KeepSamHeader1);
  m_floppyCommands.SetAskOption(AskBeforeDiskSave1);

  m_doc.ImageUntitled = false;
  InitDiskImage();
}

void TForm1::RestoreWindowSettings() {
  QSettings settings;
  const QByteArray geometry = settings.value(QStringLiteral("window/geometry")).toByteArray();
  if (!geometry.isEmpty()) restoreGeometry(geometry);
  const QList<QVariant> widths = settings.value(QStringLiteral("window/columns")).toList();
  if (widths.size() == 6) {
    for (int i = 0; i < 6; ++i) {
      const int width = widths[i].toInt();
      if (width > 0) ListView1->setColumnWidth(i, width);
    }
  }
  KeepSamHeader1->setChecked(settings.value(QStringLiteral("extract/keepSamHeader"), false).toBool());
  AskBeforeDiskSave1->setChecked(settings.value(QStringLiteral("floppy/askBeforeSave"), true).toBool());
  m_previewWidth = settings.value(QStringLiteral("window/previewWidth"), 0).toInt();
  ShowPreview1->setChecked(settings.value(QStringLiteral("window/preview"), false).toBool());
}

void TForm1::SaveWindowSettings() const {
  QSettings settings;
  settings.setValue(QStringLiteral("window/geometry"), saveGeometry());
  QList<QVariant> widths;
  for (int i = 0; i < 6; ++i) widths << ListView1->columnWidth(i);
  settings.setValue(QStringLiteral("window/columns"), widths);
  settings.setValue(QStringLiteral("extract/keepSamHeader"), KeepSamHeader1->isChecked());
  settings.setValue(QStringLiteral("floppy/askBeforeSave"), AskBeforeDiskSave1->isChecked());
  settings.setValue(QStringLiteral("window/preview"), ShowPreview1->isChecked());
  const int previewWidth = PreviewPane->isVisible() ? PreviewPane->width() : m_previewWidth;
  if (previewWidth > 0) settings.setValue(QStringLiteral("window/previewWidth"), previewWidth);
}

void TForm1::FitPreviewPane() {
  // The first time, room for a screen at its own size (256 pixels across) with the pane's
  // margins, or a third of the window when that is more; after that, the width the user left.
  const int margins = 2 * style()->pixelMetric(QStyle::PM_LayoutLeftMargin) +
                      2 * style()->pixelMetric(QStyle::PM_DockWidgetFrameWidth) +
                      style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int wanted = m_previewWidth > 0 ? m_previewWidth : std::max(256 + margins, width() / 3);
  // A window too narrow for it beside the design's listing grows, as far as the screen allows.
  const int needed = kClientWidth + style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent) + wanted;
  if (width() < needed && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
    int widest = needed;
    if (const QScreen* shown = screen())
      widest = shown->availableGeometry().width() - (frameGeometry().width() - geometry().width());
    if (width() < widest) resize(std::min(needed, widest), height());
  }
  resizeDocks({PreviewPane}, {wanted}, Qt::Horizontal);
}

void TForm1::QueuePreview() {
  if (m_previewQueued || !ShowPreview1->isChecked()) return;
  m_previewQueued = true;
  // Once the selection has settled: a drag over many rows shows only the last.
  QTimer::singleShot(0, this, &TForm1::ShowPreview);
}

void TForm1::ShowPreview() {
  m_previewQueued = false;
  if (!ShowPreview1->isChecked()) return;
  const int row = m_doc.ImageLoaded && ExtractFile1->isEnabled() ? SelectedRow() : -1;
  if (row < 0) {
    m_previewSlot = -1;
    m_previewContent.clear();
    auto* none = new QLabel(m_doc.ImageLoaded ? tr("No file selected") : QString());
    none->setObjectName(QStringLiteral("PreviewNone"));
    none->setAlignment(Qt::AlignCenter);
    none->setForegroundRole(QPalette::PlaceholderText);
    PreviewArea->setWidget(none);
    return;
  }
  const int slot = m_doc.FileSlots[std::size_t(row)];
  pk::FileView view = pk::ViewSamFile(m_doc, slot);
  // The same file as shown already: kept as it is, scrolled where the user left it.
  if (slot == m_previewSlot && view.content == m_previewContent && PreviewArea->widget()) return;
  m_previewSlot = slot;
  m_previewContent = view.content;
  auto* viewer = new ViewerWindow(m_dialogs, FromDisk(pk::CurrentFileName(m_doc, row)), std::move(view));
  viewer->setObjectName(QStringLiteral("PreviewViewer"));
  viewer->setWindowFlags(Qt::Widget);
  viewer->setAttribute(Qt::WA_DeleteOnClose, false);
  viewer->FitToPane();
  PreviewArea->setWidget(viewer);
}

void TForm1::ShowDriveInMenu() {
  QString drive = m_floppyCommands.DriveName();
  drive.replace(QLatin1Char('&'), QStringLiteral("&&"));
  Load1->setText(tr("&Load from %1").arg(drive));
  Save1->setText(tr("&Save to %1").arg(drive));
}

TForm1::~TForm1() {
  ReleaseRecentFile();
  // QWidget's destructor hides and deletes the children after this part of the window is gone:
  // the dock's visibility, the listing's selection and the like must no longer reach it.
  for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
}

template <typename Handler>
QAction* TForm1::AddCommand(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut,
                            Handler handler) {
  auto* action = new QAction(caption, this);
  action->setObjectName(QString::fromLatin1(name));
  action->setShortcut(shortcut);
  action->setShortcutContext(Qt::WindowShortcut);
  if (menu) menu->addAction(action);
  connect(action, &QAction::triggered, this, [this, handler, action] {
    m_boxes.RunCommand(handler);
    RecordChange(StepVerb(action));
    ShowModified();
    FocusListing();
    QueuePreview();  // the file may have changed under it
    FollowWithCheckWindow();
  });
  return action;
}

void TForm1::CreateMenu() {
  QMenuBar* bar = menuBar();
  File1 = bar->addMenu(tr("&File"));
  File1->setObjectName(QStringLiteral("File1"));
  DocumentCommands& documents = m_documents;
  FileCommands& files = m_files;
  Opendiskimage1 = AddCommand(File1, "Opendiskimage1", tr("&Open diskimage"), QKeySequence(Qt::CTRL | Qt::Key_O),
                              [&documents] { documents.Opendiskimage1Click(); });
  OpenInNewWindow1 = AddCommand(File1, "OpenInNewWindow1", tr("Open &in new window..."),
                                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), [this] { OpenInNewWindow1Click(); });
  RecentFiles1 = File1->addMenu(tr("Recent &files"));
  RecentFiles1->setObjectName(QStringLiteral("RecentFiles1"));
  RecentFiles1->menuAction()->setObjectName(QStringLiteral("RecentFilesMenu1"));
  connect(RecentFiles1, &QMenu::aboutToShow, this, &TForm1::FillRecentMenu);
  FillRecentMenu();
  Savediskimage1 = AddCommand(File1, "Savediskimage1", tr("&Save diskimage"), QKeySequence(Qt::CTRL | Qt::Key_S),
                              [&documents] { documents.Savediskimage1Click(); });
  Savediskimageas1 = AddCommand(File1, "Savediskimageas1", tr("Save diskimage &as ..."), QKeySequence(Qt::Key_F12),
                                [&documents] { documents.Savediskimageas1Click(); });
  Revert1 = AddCommand(File1, "Revert1", tr("Rever&t"), QKeySequence(), [&documents] { documents.Revert1Click(); });
  Newdiskimage1 = AddCommand(File1, "Newdiskimage1", tr("&New diskimage"), QKeySequence(Qt::CTRL | Qt::Key_N),
                             [&documents] { documents.Newdiskimage1Click(); });
  NewWindow1 = AddCommand(File1, "NewWindow1", tr("Ne&w window"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N),
                          [this] { m_starter.startInstance(QString()); });
  Changediskname1 = AddCommand(File1, "Changediskname1", tr("&Change diskname"), QKeySequence(Qt::CTRL | Qt::Key_C),
                               [&files] { files.Changediskname1Click(); });
  File1->addSeparator();
  ExtractFile1 = AddCommand(File1, "ExtractFile1", tr("&Extract File"), QKeySequence(Qt::CTRL | Qt::Key_E),
                            [&files] { files.ExtractFile1Click(); });
  ViewFile1 = AddCommand(File1, "ViewFile1", tr("&View File"), QKeySequence(Qt::CTRL | Qt::Key_V),
                         [this] { m_view.ViewFile1Click(); });
  AddFile1 = AddCommand(File1, "AddFile1", tr("&Add File"), QKeySequence(Qt::CTRL | Qt::Key_A),
                        [&files] { files.AddFile1Click(); });
  RenameFile1 = AddCommand(File1, "RenameFile1", tr("&Rename File"), QKeySequence(Qt::CTRL | Qt::Key_R),
                           [&files] { files.RenameFile1Click(); });
  RenameFile1->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_R), QKeySequence(Qt::Key_F2)});
  DeleteFile1 = AddCommand(File1, "DeleteFile1", tr("&Delete File"), QKeySequence(Qt::Key_Delete),
                           [&files] { files.DeleteFile1Click(); });
  TypedCommands& typed = m_typed;
  AddAs1 = AddCommand(File1, "AddAs1", tr("Add a&s..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A),
                      [&typed] { typed.AddAsClick(); });
  Properties1 = AddCommand(File1, "Properties1", tr("&Properties..."), QKeySequence(Qt::ALT | Qt::Key_Return),
                           [&typed] { typed.PropertiesClick(); });
  MakeBootable1 = AddCommand(File1, "MakeBootable1", tr("Make &bootable..."), QKeySequence(),
                             [&typed] { typed.MakeBootableClick(); });
  // The names of their undo steps, where the caption does not say it.
  AddFile1->setData(tr("Add"));
  DeleteFile1->setData(tr("Delete"));
  RenameFile1->setData(tr("Rename"));
  Changediskname1->setData(tr("Change disk name"));
  AddAs1->setData(tr("Add as"));
  Properties1->setData(tr("Properties of"));
  File1->addSeparator();
  KeepSamHeader1 = new QAction(tr("&Keep SAM header on extract"), this);
  KeepSamHeader1->setObjectName(QStringLiteral("KeepSamHeader1"));
  KeepSamHeader1->setCheckable(true);
  File1->addAction(KeepSamHeader1);
  CheckDisk1 = AddCommand(File1, "CheckDisk1", tr("C&heck disk"), QKeySequence(), [this] { CheckDisk1Click(); });
  File1->addSeparator();
  Close1 = AddCommand(File1, "Close1", tr("C&lose"), QKeySequence(Qt::CTRL | Qt::Key_W), [this] { close(); });
  Exit1 = AddCommand(File1, "Exit1", tr("E&xit"), QKeySequence(), [this] { Exit1Click(); });

  // Edit: the history of the image, and the selection. Ctrl+A is the design's Add File, so Select
  // All takes the key tree views of other desktops also give it.
  Edit1 = new QMenu(tr("&Edit"), this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  bar->addMenu(Edit1);
  Undo1 = m_history.Stack().createUndoAction(this, tr("&Undo"));
  Undo1->setObjectName(QStringLiteral("Undo1"));
  Undo1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  Redo1 = m_history.Stack().createRedoAction(this, tr("&Redo"));
  Redo1->setObjectName(QStringLiteral("Redo1"));
  Redo1->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  for (QAction* action : {Undo1, Redo1}) {
    action->setShortcutContext(Qt::WindowShortcut);
    Edit1->addAction(action);
  }
  Edit1->addSeparator();
  SelectAll1 = AddCommand(Edit1, "SelectAll1", tr("Select &All"), QKeySequence(Qt::CTRL | Qt::Key_Slash),
                          [this] { SelectAll1Click(); });
  SelectAll1->setEnabled(false);

  // View: the preview pane beside the listing.
  View1 = bar->addMenu(tr("&View"));
  View1->setObjectName(QStringLiteral("View1"));
  ShowPreview1 = new QAction(tr("&Preview pane"), this);
  ShowPreview1->setObjectName(QStringLiteral("ShowPreview1"));
  ShowPreview1->setCheckable(true);
  ShowPreview1->setShortcut(QKeySequence(Qt::Key_F3));
  View1->addAction(ShowPreview1);

  SAMdisk1 = bar->addMenu(tr("&SAM disk"));
  SAMdisk1->setObjectName(QStringLiteral("SAMdisk1"));
  FloppyCommands& floppy = m_floppyCommands;
  Load1 = AddCommand(SAMdisk1, "Load1", tr("&Load"), QKeySequence(), [&floppy] { floppy.LOAD1Click(); });
  Save1 = AddCommand(SAMdisk1, "Save1", tr("&Save"), QKeySequence(), [&floppy] { floppy.Save1Click(); });
  // Until an image has been opened, read or made there is nothing worth writing to a floppy.
  Save1->setEnabled(false);
  Format1 = AddCommand(SAMdisk1, "Format1", tr("&Format"), QKeySequence(), [] {});
  Format1->setVisible(false);
  SAMdisk1->addSeparator();
  AskBeforeDiskSave1 = new QAction(tr("&Ask before overwriting a disk"), this);
  AskBeforeDiskSave1->setObjectName(QStringLiteral("AskBeforeDiskSave1"));
  AskBeforeDiskSave1->setCheckable(true);
  SAMdisk1->addAction(AskBeforeDiskSave1);
  // Which drive they use, as it is when the menu opens.
  connect(SAMdisk1, &QMenu::aboutToShow, this, &TForm1::ShowDriveInMenu);
  ShowDriveInMenu();

  // These two act when clicked on the menu bar itself.
  Options1 = AddCommand(nullptr, "Options1", tr("&Options"), QKeySequence(), [this] { m_options.Options1Click(); });
  bar->addAction(Options1);
  about1 = AddCommand(nullptr, "about1", tr("&About"), QKeySequence(), [this] { about1Click(); });
  bar->addAction(about1);
}

void TForm1::CreateListing() {
  auto* view = new ListingView(this);
  view->dragData = [this](const std::vector<int>& slots) { return DragData(slots); };
  ListView1 = view;
  // Rows are dragged out as files; what is dropped goes to the window.
  ListView1->setDragDropMode(QAbstractItemView::DragOnly);
  ListView1->setDefaultDropAction(Qt::CopyAction);
  ListView1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->setColumnCount(6);
  ListView1->setAccessibleName(tr("Files on the disk"));
  ListView1->setAccessibleDescription(
      tr("The disk's directory: a row for each file, with its number, name, size, type, details and date"));
  QStringList captions;
  for (const Column& column : kColumns) captions << tr(column.caption);
  ListView1->setHeaderLabels(captions);
  // The header's own minimum follows the font (44 px for "File #" with Windows' metrics), which
  // would widen the design's 40 px first column.
  ListView1->header()->setMinimumSectionSize(16);
  for (int i = 0; i < 6; ++i) ListView1->setColumnWidth(i, kColumns[i].width);
  // The last column takes the width the window has; the others keep what the user gave them.
  ListView1->header()->setStretchLastSection(true);
  ListView1->header()->setSectionsMovable(false);
  ListView1->setRootIsDecorated(false);
  ListView1->setItemsExpandable(false);
  ListView1->setUniformRowHeights(true);
  ListView1->setAllColumnsShowFocus(true);
  ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView1->setIconSize(QSize(16, 16));
  auto* style = new ListingStyle;
  style->setParent(ListView1);
  ListView1->setStyle(style);
  // Sorted by clicking a column's header; "File #" always gives the disk's own order.
  ListView1->setSortingEnabled(true);
  ListView1->sortByColumn(0, Qt::AscendingOrder);
  // The disk's own order is the listing's plain state: no arrow in the narrow "File #" header.
  ListView1->header()->setSortIndicatorShown(false);
  connect(ListView1->header(), &QHeaderView::sortIndicatorChanged, this,
          [this](int column, Qt::SortOrder) { ListView1->header()->setSortIndicatorShown(column != 0); });
  // (After the header has turned the order round and the listing has sorted by it.)
  connect(ListView1->header(), &QHeaderView::sectionClicked, this, [this](int column) {
    if (column == 0 && ListView1->header()->sortIndicatorOrder() != Qt::AscendingOrder)
      ListView1->header()->setSortIndicator(0, Qt::AscendingOrder);
  });
  // Texts fitted to a column's width fit again when it changes.
  connect(ListView1->header(), &QHeaderView::sectionResized, this, [this](int column, int, int) {
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) FitCellText(ListView1->topLevelItem(i), column);
  });
  // Viewing needs a current row; a double click on a row, or Enter, views it.
  connect(ListView1, &QTreeWidget::itemSelectionChanged, this, [this] {
    UpdateSelectionCommands();
    ShowSelection();
    QueuePreview();
  });
  connect(ListView1, &QTreeWidget::currentItemChanged, this, [this] {
    UpdateSelectionCommands();
    QueuePreview();
  });
  connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (ViewFile1->isEnabled()) ViewFile1->trigger();
  });
  for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
    auto* shortcut = new QShortcut(QKeySequence(key), ListView1, nullptr, nullptr, Qt::WidgetShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] {
      if (ViewFile1->isEnabled()) ViewFile1->trigger();
    });
  }
  ListMenu1 = new QMenu(this);
  ListMenu1->setObjectName(QStringLiteral("ListMenu1"));
  ListMenu1->addAction(ViewFile1);
  ListMenu1->addAction(ExtractFile1);
  ListMenu1->addAction(RenameFile1);
  ListMenu1->addAction(DeleteFile1);
  ListMenu1->addAction(Properties1);
  ListMenu1->addSeparator();
  ListMenu1->addAction(AddFile1);
  ListMenu1->addAction(AddAs1);
  ListMenu1->addSeparator();
  ListMenu1->addAction(SelectAll1);
  ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ListView1, &QWidget::customContextMenuRequested, this, &TForm1::ShowListMenu);
  // Shift+F10 opens it from the keyboard as the Menu key does, at the current row.
  auto* menuKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), ListView1, nullptr, nullptr, Qt::WidgetShortcut);
  menuKey->setObjectName(QStringLiteral("ListMenuKey"));
  connect(menuKey, &QShortcut::activated, this, [this] {
    QTreeWidgetItem* current = ListView1->currentItem();
    const QRect place = current ? ListView1->visualItemRect(current) : QRect();
    ShowListMenu(current ? QPoint(place.left() + 8, place.center().y()) : QPoint(8, 8));
  });
  EmptyHint = new QLabel(ListView1->viewport());
  EmptyHint->setObjectName(QStringLiteral("EmptyHint"));
  EmptyHint->setAlignment(Qt::AlignCenter);
  EmptyHint->setWordWrap(true);
  EmptyHint->setTextFormat(Qt::RichText);
  EmptyHint->setContentsMargins(12, 12, 12, 12);
  EmptyHint->setForegroundRole(QPalette::PlaceholderText);
  EmptyHint->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  EmptyHint->setAccessibleDescription(tr("How to open a disk image, and the images opened lately"));
  connect(EmptyHint, &QLabel::linkActivated, this, [this](const QString& link) {
    const QStringList recent = EmptyHint->property("recentFiles").toStringList();
    const qsizetype i = link.toInt();
    if (i < 0 || i >= recent.size()) return;
    const QString path = recent[i];
    m_boxes.RunCommand([this, &path] { OpenRecentFile(path); });
    RecordChange(QString());
    ShowModified();
  });
  ListView1->viewport()->installEventFilter(this);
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
    // The free space panel is also a bar of the space the files use.
    QLabel* panel = i == 4 ? FreeSpaceBar = new FreeSpacePanel(StatusBar1) : new QLabel(StatusBar1);
    panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setContentsMargins(2, 0, 2, 0);
    panel->setIndent(0);  // a framed label would otherwise indent by half an "x"
    panel->setTextFormat(Qt::PlainText);
    panel->setToolTip(tr(kPanelTips[i]));
    panel->setAccessibleName(tr(kPanelTips[i]));
    panel->setAccessibleDescription(tr(kPanelDescriptions[i]));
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
  // The selection, in whatever width the window has beyond the design's panels.
  SelectionPanel = new QLabel(StatusBar1);
  SelectionPanel->setObjectName(QStringLiteral("SelectionPanel"));
  SelectionPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  SelectionPanel->setContentsMargins(2, 0, 2, 0);
  SelectionPanel->setIndent(0);
  SelectionPanel->setTextFormat(Qt::PlainText);
  SelectionPanel->setFixedHeight(kStatusBarHeight);
  SelectionPanel->setMinimumWidth(0);
  SelectionPanel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  SelectionPanel->setToolTip(tr("Selected files"));
  SelectionPanel->setAccessibleName(tr("Selected files"));
  SelectionPanel->setAccessibleDescription(tr("How many files are selected, and their length in bytes"));
  SelectionPanel->hide();
  layout->addWidget(SelectionPanel, 3);
  // The bar is never narrower than the design's panels, however much of it the selection takes.
  StatusBar1->setMinimumWidth(std::accumulate(std::begin(kPanelWidths), std::end(kPanelWidths), 0));
  StatusBar1->installEventFilter(this);
}

void TForm1::FitStatusPanels() {
  // Until the window is first shown there is nothing to fit: the bar gets its size in a resize
  // event as it is shown, and is fitted then.
  if (!m_everShown) return;
  int widths[4];
  std::copy_n(kPanelWidths, 4, widths);
  if (!SelectionPanel->isHidden()) {
    const QFontMetrics metrics(font());
    const auto needs = [&](const QLabel* panel, const QString& text) {
      const QMargins margins = panel->contentsMargins();
      return metrics.horizontalAdvance(text) + margins.left() + margins.right() + 2 * panel->frameWidth();
    };
    // The selection's room: first what the window has beyond the design's panels, then what the
    // first four hold beyond their whole texts (the widest spare first), then a shorter text.
    const auto fits = [&](const QString& text) {
      std::copy_n(kPanelWidths, 4, widths);
      int room = StatusBar1->width() - std::accumulate(std::begin(kPanelWidths), std::end(kPanelWidths), 0);
      const int need = needs(SelectionPanel, text);
      for (const int i : {1, 0, 3, 2}) {
        if (room >= need) break;
        const int take = std::clamp(widths[i] - needs(StatusPanels[i], StatusPanels[i]->text()), 0, need - room);
        widths[i] -= take;
        room += take;
      }
      return room >= need;
    };
    // A font wider than the design's (Windows' own, say) may leave room for the count alone.
    const QString* text = &m_selectionText;
    for (const QString* shorter : {&m_selectionShortText, &m_selectionCountText}) {
      if (fits(*text)) break;
      text = shorter;
      if (shorter == &m_selectionCountText) fits(*text);
    }
    const bool whole = text == &m_selectionText;
    SelectionPanel->setText(*text);
    SelectionPanel->setToolTip(whole ? tr("Selected files") : tr("%1: %2").arg(tr("Selected files"), m_selectionText));
  }
  for (int i = 0; i < 4; ++i) StatusPanels[i]->setFixedWidth(widths[i]);
  StatusBar1->layout()->activate();
  for (QLabel* panel :
       {StatusPanels[0], StatusPanels[1], StatusPanels[2], StatusPanels[3], StatusPanels[4], SelectionPanel})
    panel->setFont(FittingFont(font(), panel->text(), panel->contentsRect().width()));
}

void TForm1::ShowSelection() {
  const std::vector<int> rows = m_doc.ImageLoaded ? SelectedRows() : std::vector<int>();
  SelectionPanel->setVisible(!rows.empty());
  if (rows.empty()) {
    SelectionPanel->clear();
    FitStatusPanels();
    return;
  }
  qulonglong bytes = 0;
  for (const int row : rows) bytes += pk::ContentLength(m_doc, m_doc.FileSlots[std::size_t(row)]);
  const QString size = QLocale().toString(bytes);
  const QString kilobytes = QLocale().toString(double(bytes) / 1024.0, 'f', 1);
  m_selectionText =
      rows.size() == 1 ? tr("1 selected, %1 bytes").arg(size) : tr("%1 selected, %2 bytes").arg(rows.size()).arg(size);
  // For a status bar with little room to spare.
  m_selectionShortText =
      rows.size() == 1 ? tr("1 selected, %1K").arg(kilobytes) : tr("%1 selected, %2K").arg(rows.size()).arg(kilobytes);
  m_selectionCountText = tr("%1 selected").arg(rows.size());
  FitStatusPanels();
}

// ---------------------------------------------------------------------------------------------
// The display of the document

void TForm1::InitDiskImage() {
  const bool loaded = m_doc.ImageLoaded;
  Savediskimage1->setEnabled(loaded);
  Savediskimageas1->setEnabled(loaded);
  Revert1->setEnabled(loaded && !m_doc.ImageUntitled);
  SelectAll1->setEnabled(loaded);
  Changediskname1->setEnabled(loaded);
  AddFile1->setEnabled(loaded);
  CheckDisk1->setEnabled(loaded);
  AddAs1->setEnabled(loaded);
  MakeBootable1->setEnabled(loaded);
  if (loaded) Save1->setEnabled(true);
  ListView1->clear();
  SetFileCommandsEnabled(false);
  // Empties the directory state in every case; lists the files only with an image loaded.
  const std::vector<pk::ListingRow> rows = pk::ScanDirectory(m_doc);
  ShowTitle();
  ShowEmptyHint();
  QueuePreview();
  FollowWithCheckWindow();
  if (!loaded) {
    // Whatever comes next replaces the whole image: its history goes with it.
    m_history.Forget();
    EmptyStatusPanels();
    return;
  }
  ListAgain(rows);
  ListView1->setFocus();
  // The first row of the disk's own order.
  if (!rows.empty()) ListView1->setCurrentItem(ItemOfSlot(rows.front().slot));
  UpdateStatusBar();
}

void TForm1::SetFileCommandsEnabled(bool enabled) {
  ExtractFile1->setEnabled(enabled);
  RenameFile1->setEnabled(enabled);
  DeleteFile1->setEnabled(enabled);
  UpdateSelectionCommands();
}

void TForm1::UpdateSelectionCommands() {
  const bool current = ExtractFile1->isEnabled() && SelectedRow() >= 0;
  ViewFile1->setEnabled(current);
  Properties1->setEnabled(current);
}

void TForm1::AddDirEntry(int row, const pk::ListingRow& listing) {
  const std::uint8_t* e = pk::entry::At(m_doc, listing.slot);
  pk::DirEntry decoded = pk::DirEntry::Read(e);
  const qlonglong sizeKey = qlonglong(decoded.sectorCount) << 32 | pk::ContentLength(m_doc, listing.slot);
  auto* item = new ListingItem(listing.slot, listing.rowIcon, listing.typeIcon, std::move(decoded), sizeKey);
  item->setText(0, FromDisk(listing.number));
  item->setIcon(0, icons::ListingIcon(listing.rowIcon));
  item->setText(1, FromDisk(listing.name));
  item->setIcon(1, icons::ListingIcon(listing.typeIcon));
  item->setText(2, FromDisk(listing.size));
  item->setText(3, FromDisk(listing.type));
  item->setText(4, FromDisk(listing.details));
  item->setText(5, FromDisk(listing.date));
  for (int column = 0; column < 6; ++column) FitCellText(item, column);
  // The listing sorts it into its place.
  ListView1->insertTopLevelItem(qBound(0, row, ListView1->topLevelItemCount()), item);
  SetFileCommandsEnabled(true);
}

void TForm1::ListAgain(const std::vector<pk::ListingRow>& rows) {
  ListView1->clear();
  // Filled unsorted and sorted once.
  const int column = ListView1->sortColumn();
  const Qt::SortOrder order = ListView1->header()->sortIndicatorOrder();
  ListView1->setSortingEnabled(false);
  for (std::size_t i = 0; i < rows.size(); ++i) AddDirEntry(int(i), rows[i]);
  ListView1->setSortingEnabled(true);  // which shows the header's arrow again
  ListView1->sortByColumn(column, order);
  ListView1->header()->setSortIndicatorShown(column != 0);
}

QTreeWidgetItem* TForm1::ItemOfSlot(int slot) const {
  for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = ListView1->topLevelItem(i);
    if (item->data(0, kSlotRole).toInt() == slot) return item;
  }
  return nullptr;
}

int TForm1::RowOfItem(const QTreeWidgetItem* item) const {
  if (!item) return -1;
  const auto slot = std::uint16_t(item->data(0, kSlotRole).toInt());
  const auto at = std::lower_bound(m_doc.FileSlots.begin(), m_doc.FileSlots.end(), slot);
  if (at == m_doc.FileSlots.end() || *at != slot) return -1;
  return int(at - m_doc.FileSlots.begin());
}

void TForm1::RemoveFileRow(int slot) {
  delete ItemOfSlot(slot);
  ListView1->clearSelection();
  if (m_doc.FileSlots.empty()) SetFileCommandsEnabled(false);
  UpdateSelectionCommands();
}

void TForm1::ShowFileName(int slot, const std::string& name) {
  QTreeWidgetItem* item = ItemOfSlot(slot);
  if (!item) return;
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
  // The facts the core's status texts give, each said in the user's language (in English just as
  // the core words them).
  const int freeSectors = pk::FreeSectors(m_doc);
  const long halfK = std::labs(long(freeSectors));
  const QString freeK = QStringLiteral("%1%2.%3")
                            .arg(freeSectors < 0 ? QStringLiteral("-") : QString())
                            .arg(halfK / 2)
                            .arg(halfK % 2 ? 5 : 0);
  // A name holding a zero byte shows up to it.
  const std::string shownName = m_doc.DiskName.substr(0, m_doc.DiskName.find('\0'));
  const QString texts[5] = {
      tr("%1 format").arg(QString::fromLatin1(pk::DosFormatNames[std::size_t(std::clamp(m_doc.DosFormat, 0, 2))])),
      m_doc.DiskName.empty() ? tr("Disk has no name") : tr("Disk name: %1").arg(FromDisk(shownName)),
      tr("%1 Files").arg(m_doc.FileSlots.size()), tr("%1 Corrupted files").arg(m_doc.CorruptedCount),
      tr("%1 K free").arg(freeK)};
  for (int i = 0; i < 5; ++i) {
    QLabel* panel = StatusPanels[i];
    panel->setText(texts[i]);
    // A screen reader says the name of a panel: what it tells, then the text it shows.
    panel->setAccessibleName(tr("%1: %2").arg(tr(kPanelTips[i]), panel->text()));
  }
  const int free = pk::FreeSectors(m_doc);
  const int room = free + m_doc.UsedSectors;  // what the files may have, directory aside
  FreeSpaceBar->SetUsed(room - free, room);
  FreeSpaceBar->setToolTip(
      tr("Free space: %1 of %2 K used")
          .arg(QLocale().toString(double(room - free) / 2.0, 'f', 1), QLocale().toString(double(room) / 2.0, 'f', 1)));
  ShowSelection();
  const bool notSam = !pk::NotSamDiskText(m_doc).empty();
  DiskWarning->setText(notSam ? tr("This does not look like a SAM disk: %1 of %2 files are damaged")
                                    .arg(m_doc.CorruptedCount)
                                    .arg(m_doc.FileSlots.size())
                              : QString());
  DiskWarning->setVisible(notSam);
}

void TForm1::EmptyStatusPanels() {
  for (int i = 0; i < 5; ++i) {
    StatusPanels[i]->clear();
    StatusPanels[i]->setAccessibleName(tr(kPanelTips[i]));
  }
  SelectionPanel->clear();
  SelectionPanel->hide();
  FitStatusPanels();
  FreeSpaceBar->SetUsed(0, 0);
  FreeSpaceBar->setToolTip(tr(kPanelTips[4]));
  DiskWarning->clear();
  DiskWarning->hide();
}

void TForm1::ShowTitle() {
  if (m_doc.ImageLoaded) {
    // "[*]" is where the desktop marks unsaved changes (setWindowModified).
    QString name = PathToQString(std::string(pk::LastComponent(m_doc.ImageFileName)));
    name.replace(QStringLiteral("[*]"), QStringLiteral("[[*]]"));  // a literal "[*]" in a name
    setWindowTitle(kApplicationTitle + QStringLiteral(" - ") + name + QStringLiteral("[*]"));
    // An image with a file of its own (opened, or saved under a name) is a recent file.
    if (!m_doc.ImageUntitled) RememberRecentFile(PathToQString(m_doc.ImageFileName));
  } else {
    setWindowTitle(kApplicationTitle + tr(" - No diskimage loaded"));
  }
  ShowModified();
}

void TForm1::ShowModified() {
  setWindowModified(m_doc.ImageLoaded && m_doc.ImageModified);
}

int TForm1::SelectedRow() const {
  QTreeWidgetItem* current = ListView1->currentItem();
  if (current && current->isSelected()) return RowOfItem(current);
  // A selection without a current row (made by the program): its first row in the listing.
  const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
  return selected.isEmpty() ? -1 : RowOfItem(selected.first());
}

std::vector<int> TForm1::SelectedRows() const {
  std::vector<int> rows;
  for (const QTreeWidgetItem* item : ListView1->selectedItems()) {
    const int row = RowOfItem(item);
    if (row >= 0) rows.push_back(row);
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TForm1::ShowListMenu(const QPoint& position) {
  if (!ExtractFile1->isEnabled() && !AddFile1->isEnabled()) return;
  // A click on a row outside the selection acts on that row alone, as file managers do.
  QTreeWidgetItem* item = ListView1->itemAt(position);
  if (item && !item->isSelected())
    ListView1->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  ListMenu1->popup(ListView1->viewport()->mapToGlobal(position));
}

QString TForm1::StepVerb(const QAction* action) {
  if (action->data().typeId() == QMetaType::QString) return action->data().toString();
  QString verb = action->text();
  verb.remove(QLatin1Char('&'));
  if (verb.endsWith(QStringLiteral("..."))) verb.chop(3);
  return verb.trimmed();
}

void TForm1::RecordChange(const QString& verb) {
  m_history.Record(verb);
  Revert1->setEnabled(m_doc.ImageLoaded && !m_doc.ImageUntitled);
}

void TForm1::ShowUndoneChange(const std::vector<int>& slots) {
  InitDiskImage();
  bool first = true;
  for (const int slot : slots) {
    QTreeWidgetItem* item = ItemOfSlot(slot);
    if (!item) continue;
    if (first) ListView1->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    item->setSelected(true);
    first = false;
  }
  ListView1->setFocus();
}

void TForm1::FocusListing() {
  // The keys act on the listing after a load (or any command) that left the focus nowhere.
  QWidget* focus = focusWidget();
  if (m_doc.ImageLoaded && (!focus || focus == this || !focus->isVisible())) ListView1->setFocus();
}

void TForm1::SelectAll1Click() {
  ListView1->selectAll();
  ListView1->setFocus();
}

void TForm1::CheckDisk1Click() {
  // One window, which follows the image.
  if (m_checkWindow) {
    m_checkWindow->ShowFindings(m_doc);
  } else {
    m_checkWindow = new CheckWindow(m_doc, this);
    m_checkWindow->move(frameGeometry().center() - m_checkWindow->rect().center());
  }
  m_checkWindow->show();
  m_checkWindow->raise();
  m_checkWindow->activateWindow();
}

void TForm1::FollowWithCheckWindow() {
  if (!m_checkWindow) return;
  if (m_doc.ImageLoaded) {
    m_checkWindow->ShowFindings(m_doc);
  } else {
    m_checkWindow->close();
  }
}

// ---------------------------------------------------------------------------------------------
// Commands of the window itself

void TForm1::Exit1Click() {
  // Every window, each asking about its own changes; one that is kept open ends the exit.
  QList<TForm1*> windows;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* form = qobject_cast<TForm1*>(widget); form && form != this && form->isVisible()) windows << form;
  }
  windows << this;
  for (const QPointer<TForm1> form : windows) {
    if (form && !form->close()) return;
  }
}

void TForm1::OpenInNewWindow1Click() {
  const QString path = m_documents.AskImageToOpen();
  if (!path.isEmpty()) m_starter.startInstance(path);
}

void TForm1::OpenRecentFile(const QString& path) {
  if (!QFileInfo(path).isFile()) {
    settings::RecentFiles();  // forgets it
    FillRecentMenu();
    ShowEmptyHint();
    const QString text = QStringLiteral("\r") + tr("%1: no such file").arg(path);
    m_boxes.ShowError(text, m_boxes.MessageWidth(text, boxes::kInvalidImage.width));
    return;
  }
  if (!m_documents.SaveChanges()) return;
  m_doc.OpenFileName = QStringToPath(path);
  m_documents.LoadDiskImage();
}

void TForm1::FillRecentMenu() {
  RecentFiles1->clear();
  const QStringList recent = settings::RecentFiles();
  for (qsizetype i = 0; i < recent.size(); ++i) {
    const QString& path = recent[i];
    QString caption = QFileInfo(path).fileName();
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    auto* action = RecentFiles1->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(caption));
    action->setObjectName(QStringLiteral("RecentFile%1").arg(i + 1));
    action->setToolTip(QDir::toNativeSeparators(path));
    action->setStatusTip(QDir::toNativeSeparators(path));
    connect(action, &QAction::triggered, this, [this, path] {
      m_boxes.RunCommand([this, &path] { OpenRecentFile(path); });
      RecordChange(QString());
      ShowModified();
    });
  }
  RecentFiles1->setToolTipsVisible(true);
  if (recent.isEmpty()) {
    RecentFiles1->addAction(tr("(none)"))->setEnabled(false);
    return;
  }
  RecentFiles1->addSeparator();
  auto* clear = RecentFiles1->addAction(tr("&Clear the list"));
  clear->setObjectName(QStringLiteral("ClearRecentFiles1"));
  connect(clear, &QAction::triggered, this, [this] {
    settings::ForgetRecentFiles();
    FillRecentMenu();
    ShowEmptyHint();
  });
}

void TForm1::ShowEmptyHint() {
  if (!EmptyHint) return;
  if (m_doc.ImageLoaded) {
    EmptyHint->hide();
    return;
  }
  if (!m_everShown) return;  // made as the window is first shown, if it is still empty then
  // Links by number: a file's path goes into no markup.
  QString html = QStringLiteral("<p>%1</p>").arg(tr("Drop a disk image here, or use File > Open").toHtmlEscaped());
  const QStringList recent = settings::RecentFiles();
  if (!recent.isEmpty()) {
    html += QStringLiteral("<p>") + tr("Recent files:").toHtmlEscaped();
    for (qsizetype i = 0; i < recent.size(); ++i) {
      html += QStringLiteral("<br><a href=\"%1\">%2</a>").arg(i).arg(QFileInfo(recent[i]).fileName().toHtmlEscaped());
    }
    html += QStringLiteral("</p>");
  }
  EmptyHint->setText(html);
  EmptyHint->setProperty("recentFiles", recent);
  EmptyHint->setGeometry(ListView1->viewport()->rect());
  EmptyHint->show();
}

void TForm1::about1Click() {
  TAboutBox box(this);
  box.move(frameGeometry().center() - box.rect().center());
  m_dialogs.execDialog(box);
}

// ---------------------------------------------------------------------------------------------
// Window life: start, command line, dropped files, close

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (m_holdRecentFile && watched == ListView1->viewport() && event->type() == QEvent::Paint)
    QTimer::singleShot(0, this, &TForm1::ReleaseRecentFile);
  if (m_iconPending && watched == ListView1->viewport() && event->type() == QEvent::Paint)
    QTimer::singleShot(0, this, &TForm1::GiveWindowIcon);
  if (EmptyHint && watched == ListView1->viewport() && event->type() == QEvent::Resize)
    EmptyHint->setGeometry(ListView1->viewport()->rect());
  if (watched == StatusBar1 && event->type() == QEvent::Resize) FitStatusPanels();
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The command line as soon as the window is on the screen (its first paint comes first).
  QueueColdStart();
  // A window shown but never painted (as it starts minimized) gets its icon all the same.
  if (m_iconPending) QTimer::singleShot(500, this, &TForm1::GiveWindowIcon);
}

void TForm1::GiveWindowIcon() {
  if (!m_iconPending) return;
  m_iconPending = false;
  // Given after the first paint, not as the window is built: X11 and Windows read every size of
  // it as soon as it is given (the window made or not), which would hold up the first paint.
  setWindowIcon(icons::AppIconReadWhenShown(QStringLiteral("mainicon")));
}

void TForm1::setVisible(bool visible) {
  if (visible && !isVisible()) {
    if (!m_coldStartDone) OpenCommandLineImageEarly();
    // The hint over an empty listing is made only for a window that is shown without an image.
    m_everShown = true;
    ShowEmptyHint();
  }
  QMainWindow::setVisible(visible);
}

void TForm1::RememberRecentFile(const QString& path) {
  if (m_holdRecentFile) {
    m_heldRecentFile = path;
  } else {
    settings::RememberRecentFile(path);
  }
}

void TForm1::ReleaseRecentFile() {
  if (!m_holdRecentFile) return;
  m_holdRecentFile = false;
  if (!m_heldRecentFile.isEmpty()) settings::RememberRecentFile(std::exchange(m_heldRecentFile, QString()));
}

void TForm1::OpenCommandLineImageEarly() {
  // The one image named on the command line is read before the window is first shown, so that
  // its first paint is the listing rather than an empty window painted again a moment later.
  // Whatever has something to say (a path that names no file, a file refused, images for other
  // windows) waits for ColdStart, once the window is up, as it always did.
  if (m_arguments.size() != 1 || m_floppyCommands.TransferRunning() || m_doc.ImageModified) return;
  const QString& path = m_arguments.front();
  if (!QFileInfo(path).isFile()) return;
  const std::string before = m_doc.OpenFileName;
  m_doc.OpenFileName = QStringToPath(path);
  // The settings file is written after the listing has been painted (or in a second, for a window
  // that is not painted): the write waits for the disk, and the first paint does not need it.
  m_holdRecentFile = true;
  bool loaded = false;
  try {
    loaded = m_documents.LoadDiskImageQuietly();
  } catch (const std::exception&) {
    // ColdStart tries again, and says why in its box.
  }
  if (!loaded) {
    m_doc.OpenFileName = before;
    m_holdRecentFile = false;
    m_heldRecentFile.clear();
    return;
  }
  QTimer::singleShot(1000, this, &TForm1::ReleaseRecentFile);
  m_coldStartDone = true;
  RecordChange(QString());
  ShowModified();
  FocusListing();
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
    // A path that names no file is said, rather than leaving an empty window unexplained.
    QStringList missing;
    for (const QString& argument : m_arguments) {
      const QFileInfo info(argument);
      if (info.isDir()) {
        missing << tr("%1: a folder, not a diskimage file").arg(argument);
      } else if (!info.exists()) {
        missing << tr("%1: no such file").arg(argument);
      }
    }
    if (!missing.isEmpty()) {
      const QString text = QStringLiteral("\r") + missing.join(QLatin1Char('\r'));
      m_boxes.ShowError(text, m_boxes.MessageWidth(text, boxes::kInvalidImage.width));
    }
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
  RecordChange(QString());
  ShowModified();
  FocusListing();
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
  RecordChange(QString());
  ShowModified();
  FocusListing();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  const QMimeData* data = event->mimeData();
  if (data && data->hasFormat(QString::fromLatin1(kSamFilesMimeType))) {
    event->acceptProposedAction();
    return;
  }
  if (data && data->hasUrls()) {
    for (const QUrl& url : data->urls()) {
      if (url.isLocalFile()) {
        event->acceptProposedAction();
        return;
      }
    }
  }
}

void TForm1::dragMoveEvent(QDragMoveEvent* event) {
  // A window's own rows have nowhere to go in its listing.
  const bool own = event->mimeData()->data(QString::fromLatin1(kSourceMimeType)) == SourceId();
  if (own && IsOverListing(event->position().toPoint())) {
    event->ignore();
  } else {
    event->acceptProposedAction();
  }
}

void TForm1::dropEvent(QDropEvent* event) {
  const QMimeData* data = event->mimeData();
  QStringList paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths << url.toLocalFile();
  }
  const QByteArray samFiles = data->data(QString::fromLatin1(kSamFilesMimeType));
  const QByteArray damage = data->data(QString::fromLatin1(kDamageMimeType));
  const bool own = data->data(QString::fromLatin1(kSourceMimeType)) == SourceId();
  const bool onListing = m_doc.ImageLoaded && IsOverListing(event->position().toPoint());
  event->acceptProposedAction();
  // With Ctrl held, images dropped open in windows of their own.
  if ((event->modifiers() & Qt::ControlModifier) && samFiles.isEmpty()) {
    QStringList rest;
    for (const QString& path : paths) {
      if (HasImageExtension(path) && QFileInfo(path).isFile()) {
        m_starter.startInstance(path);
      } else {
        rest << path;
      }
    }
    if (rest.isEmpty()) return;
    paths = rest;
  }
  // Finish the drag first: the questions, the load and the adds must not run inside the drop.
  if (onListing) {
    QTimer::singleShot(0, this, [this, paths, samFiles, damage, own] { DropOnListing(paths, samFiles, damage, own); });
  } else {
    QTimer::singleShot(0, this, [this, paths] { DropFiles(paths); });
  }
}

bool TForm1::IsOverListing(const QPoint& windowPosition) const {
  return ListView1->rect().contains(ListView1->mapFrom(this, windowPosition));
}

QByteArray TForm1::SourceId() const {
  return QByteArray::number(QCoreApplication::applicationPid()) + ':' + QByteArray::number(quintptr(this));
}

void TForm1::DropOnListing(const QStringList& paths, const QByteArray& samFiles, const QByteArray& damage,
                           bool fromThisWindow) {
  if (m_floppyCommands.TransferRunning()) {
    QTimer::singleShot(100, this, [=, this] { DropOnListing(paths, samFiles, damage, fromThisWindow); });
    return;
  }
  raise();
  activateWindow();
  m_boxes.RunCommand([&] {
    if (!samFiles.isEmpty()) {
      // Rows of another window: copied whole. A window's own rows stay where they are.
      if (!fromThisWindow) m_files.AddSamFileCopies(samFiles, damage);
      return;
    }
    for (const QString& path : paths) {
      if (HasImageExtension(path) && QFileInfo(path).isFile()) {
        const QString question =
            QStringLiteral("\r") + tr("%1 is a diskimage.\r\nOpen it, or add it to this diskimage as a file ?")
                                       .arg(QFileInfo(path).fileName());
        const BoxAnswer answer =
            m_boxes.Ask(MessageBoxSpec::Buttons::OpenAddCancel, question, m_boxes.MessageWidth(question, 247));
        if (answer == BoxAnswer::Cancel) return;
        if (answer == BoxAnswer::Yes) {
          if (m_documents.SaveChanges()) {
            m_doc.OpenFileName = QStringToPath(path);
            m_documents.LoadDiskImage();
          }
          return;
        }
      }
      m_files.AddPcFiles({path});
    }
  });
  RecordChange(samFiles.isEmpty() ? tr("Drop") : tr("Copy in"));
  ShowModified();
  FocusListing();
}

QMimeData* TForm1::DragData(const std::vector<int>& slots) {
  auto* data = new QMimeData;
  if (slots.empty() || !m_doc.ImageLoaded) return data;
  const bool header = KeepSamHeader1->isChecked();
  if (!m_dragFolder) m_dragFolder = std::make_unique<QTemporaryDir>();
  // A folder for each drag: a file manager may still be copying the last one's files.
  const QString folder = m_dragFolder->filePath(QStringLiteral("drag-%1").arg(++m_drags));
  QList<QUrl> urls;
  if (m_dragFolder->isValid() && QDir().mkpath(folder)) {
    m_boxes.RunCommand([&] {
      const std::vector<std::string> targets =
          pk::ExtractionTargets(m_doc, slots, QStringToPath(folder), header ? pk::kSamFileSuffix : std::string_view());
      for (std::size_t i = 0; i < slots.size(); ++i) {
        pk::ExtractToPcFile(m_doc, slots[i], targets[i], header);
        urls << QUrl::fromLocalFile(PathToQString(targets[i]));
      }
    });
  }
  data->setUrls(urls);
  QByteArray samFiles;
  QByteArray damage;
  for (const int slot : slots) {
    const pk::SamFileCopy copy = pk::CopyOfSamFile(m_doc, slot);
    const std::vector<std::uint8_t> bytes = pk::EncodeSamFile(copy);
    samFiles.append(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    damage.append(copy.damage.c_str()).append('\n');
  }
  data->setData(QString::fromLatin1(kSamFilesMimeType), samFiles);
  data->setData(QString::fromLatin1(kDamageMimeType), damage);
  data->setData(QString::fromLatin1(kSourceMimeType), SourceId());
  return data;
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (m_floppyCommands.TransferRunning()) {
    event->ignore();
    return;
  }
  bool mayClose = false;
  m_boxes.RunCommand([this, &mayClose] { mayClose = m_documents.SaveChanges(); });
  if (mayClose) {
    ReleaseRecentFile();
    SaveWindowSettings();
    event->accept();
  } else {
    event->ignore();
  }
}
