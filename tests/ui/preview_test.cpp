// The preview pane that follows the selection, and View File's windows: their titles, raised
// again rather than opened twice, and CODE bytes at the addresses they load at.
#include <QDockWidget>
#include <QFile>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QStyle>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>

#include "samfs/directory.h"
#include "samfs/direntry.h"
#include "samfs/files.h"
#include "samfs/typedfile.h"
#include "support/fixtures.h"
#include "support/outcomes.h"
#include "ui/viewer.h"
#include "uiimagefiles.h"
#include "uitestsupport.h"

using namespace uitest;
using pk::test::TempDir;

namespace {

QTreeWidget* List(Harness& h) {
  return Widget<QTreeWidget>(*h.form, "ListView1");
}

void SelectSlot(Harness& h, int slot) {
  for (int i = 0; i < List(h)->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = List(h)->topLevelItem(i);
    if (item->data(0, Qt::UserRole + 2).toInt() == slot)
      List(h)->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
}

// Two files: slot 0 "DATA" (a numeric array of bytes 0..99), slot 1 "GAME" (CODE at 32768, bytes C9...).
void WriteTwoFiles(const std::string& path) {
  pk::Document doc;
  pk::test::NewImage(doc, pk::kSamDos);
  doc.ImageLoaded = true;
  pk::ScanDirectory(doc);
  const pk::LocalTime when{1, 1, 2000, 0, 0};
  std::vector<std::uint8_t> data(100);
  for (int i = 0; i < 100; ++i) data[std::size_t(i)] = std::uint8_t(i);
  pk::test::MustDo(pk::AddSamFile(doc, data, "DATA", when));
  pk::test::MustDo(pk::AddSamFile(doc, std::vector<std::uint8_t>(40, 0xC9), "GAME", when));
  // The first as a numeric array (bytes, no address); the second as CODE loaded at 32768.
  std::uint8_t* data0 = pk::entry::At(doc, 0);
  pk::DirEntry array = pk::DirEntry::Read(data0);
  array.type = 17;
  array.typeByte = 17;
  array.Write(data0);
  std::uint8_t* e = pk::entry::At(doc, 1);
  pk::DirEntry entry = pk::DirEntry::Read(e);
  entry.type = pk::entry::kCodeType;
  entry.typeByte = pk::entry::kCodeType;
  entry.load = 32'768;
  entry.Write(e);
  pk::WriteImageFile(path, doc.DiskImage);
}

QString PreviewText(Harness& h) {
  auto* area = Widget<QScrollArea>(*h.form, "PreviewArea");
  auto* viewer = qobject_cast<ViewerWindow*>(area->widget());
  return viewer ? viewer->Text()
                : QStringLiteral("<no viewer: %1>").arg(area->widget() ? area->widget()->objectName() : QString());
}

// The picture the preview shows, as drawn on the screen.
QLabel* PreviewPicture(Harness& h) {
  auto* viewer = qobject_cast<ViewerWindow*>(Widget<QScrollArea>(*h.form, "PreviewArea")->widget());
  return viewer ? viewer->findChild<QLabel*>(QStringLiteral("Picture")) : nullptr;
}

// The picture fills its room one way, keeps the screen's 4:3 shape, and is nowhere cut.
void CheckFitted(Harness& h) {
  QLabel* label = PreviewPicture(h);
  QVERIFY(label);
  QTRY_VERIFY(!label->pixmap().isNull());
  auto* area = Widget<QScrollArea>(*h.form, "PreviewArea");
  const QSize shown = label->pixmap().deviceIndependentSize().toSize();
  const QRect onViewport(label->mapTo(area->viewport(), label->contentsRect().center() - QPoint(shown.width() / 2, shown.height() / 2)),
                         shown);
  const QString seen = QStringLiteral("picture %1x%2 at %3,%4 in a viewport %5x%6, its room %7x%8")
                           .arg(shown.width()).arg(shown.height()).arg(onViewport.x()).arg(onViewport.y())
                           .arg(area->viewport()->width()).arg(area->viewport()->height())
                           .arg(label->contentsRect().width()).arg(label->contentsRect().height());
  QVERIFY2(area->viewport()->rect().contains(onViewport), qPrintable(seen));
  QVERIFY2(!area->horizontalScrollBar()->isVisible() && !area->verticalScrollBar()->isVisible(), qPrintable(seen));
  QVERIFY2(qAbs(shown.width() * 3 - shown.height() * 4) <= 4, qPrintable(seen));
  QVERIFY2(shown.width() >= label->contentsRect().width() - 1 || shown.height() >= label->contentsRect().height() - 1,
           qPrintable(seen));
}

}  // namespace

class PreviewTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void thePaneFollowsTheSelectionAndIsRemembered() {
    TempDir dir;
    WriteTwoFiles(dir.file("two.dsk"));
    {
      Harness h;
      auto* pane = Widget<QDockWidget>(*h.form, "PreviewPane");
      QVERIFY(!pane->isVisible());  // off until asked for
      h.open(dir.file("two.dsk"));
      Widget<QAction>(*h.form, "ShowPreview1")->trigger();
      QVERIFY(pane->isVisible());
      SelectSlot(h, 0);
      QTRY_VERIFY2(PreviewText(h).startsWith(QStringLiteral("00000  00 01 02 03")), qPrintable(PreviewText(h)));
      // A CODE file's bytes at the addresses they load at.
      SelectSlot(h, 1);
      QTRY_VERIFY2(PreviewText(h).startsWith(QStringLiteral("08000  C9 C9")), qPrintable(PreviewText(h)));
      // No file, no preview.
      List(h)->clearSelection();
      QTRY_COMPARE(Widget<QScrollArea>(*h.form, "PreviewArea")->widget()->objectName(), QStringLiteral("PreviewNone"));
      // Changed under it (an undo brings it back), the preview shows the file as it is now.
      SelectSlot(h, 0);
      h.dialogs.boxAnswers << BoxAnswer::Yes;
      Widget<QAction>(*h.form, "DeleteFile1")->trigger();
      QTRY_COMPARE(Widget<QScrollArea>(*h.form, "PreviewArea")->widget()->objectName(), QStringLiteral("PreviewNone"));
      Widget<QAction>(*h.form, "Undo1")->trigger();
      QTRY_VERIFY2(PreviewText(h).startsWith(QStringLiteral("00000  00 01 02 03")), qPrintable(PreviewText(h)));
      QVERIFY(h.form->close());
    }
    FakeDialogs dialogs;
    FakeStarter starter;
    TForm1 again(dialogs, starter);
    again.show();
    QTest::qWait(0);
    QVERIFY(Widget<QAction>(again, "ShowPreview1")->isChecked());
    QVERIFY(Widget<QDockWidget>(again, "PreviewPane")->isVisible());
  }

  void thePaneOpensWideEnoughForAScreenAndKeepsItsWidth() {
    TempDir dir;
    const std::string path = dir.file("screens.dsk");
    pk::test::WriteFile(path, pk::test::FixtureBytes("screens.mgt"));
    int width = 0;
    {
      Harness h;
      h.open(path);
      SelectSlot(h, 3);  // a mode 4 screen, 256 pixels across
      const int designWidth = h.form->width();
      Widget<QAction>(*h.form, "ShowPreview1")->trigger();
      auto* pane = Widget<QDockWidget>(*h.form, "PreviewPane");
      QTRY_VERIFY(PreviewPicture(h));
      QCoreApplication::processEvents();
      // At the window's first size, the screen at least at its own size beside a whole listing
      // (the window grew for it, as far as the screen has room).
      const int room = h.form->screen()->availableGeometry().width();
      const QString seen = QStringLiteral("pane %1, window %2 (from %3), listing %4, screen %5")
                               .arg(pane->width()).arg(h.form->width()).arg(designWidth)
                               .arg(h.form->centralWidget()->width()).arg(room);
      QVERIFY2(h.form->centralWidget()->width() >= TForm1::kClientWidth - 8, qPrintable(seen));
      if (room >= TForm1::kClientWidth + 300) {
        QVERIFY2(pane->width() >= 256 + 20, qPrintable(seen));
        QVERIFY2(PreviewPicture(h)->pixmap().deviceIndependentSize().width() >= 256, qPrintable(seen));
      } else {
        QVERIFY2(h.form->width() >= room - 8, qPrintable(seen));
      }
      CheckFitted(h);
      // A bigger window and a wider pane: the picture grows with it, still whole.
      h.form->resize(1100, 640);
      h.form->resizeDocks({pane}, {520}, Qt::Horizontal);
      QTRY_COMPARE(pane->width(), 520);
      CheckFitted(h);
      QTRY_VERIFY(PreviewPicture(h)->pixmap().deviceIndependentSize().width() > 400);
      // A mode 3 screen, 512 x 192, shown with its rows doubled as View File does: 4:3 too.
      SelectSlot(h, 2);
      QTRY_VERIFY(PreviewPicture(h) && PreviewPicture(h)->pixmap().deviceIndependentSize().width() > 400);
      CheckFitted(h);
      // Short and wide: the height decides.
      h.form->resize(1100, 300);
      QTRY_VERIFY(PreviewPicture(h)->pixmap().deviceIndependentSize().height() < 250);
      CheckFitted(h);
      width = pane->width();
      QVERIFY(h.form->close());
    }
    // The next window opens the pane at the width it had.
    FakeDialogs dialogs;
    FakeStarter starter;
    TForm1 again(dialogs, starter);
    again.show();
    auto* pane = Widget<QDockWidget>(again, "PreviewPane");
    QTRY_VERIFY(pane->isVisible());
    QTRY_COMPARE(pane->width(), width);
    // Closed and opened again, it keeps it too.
    Widget<QAction>(again, "ShowPreview1")->trigger();
    QVERIFY(!pane->isVisible());
    Widget<QAction>(again, "ShowPreview1")->trigger();
    QTRY_COMPARE(pane->width(), width);
  }

  void theSelectionIsReadableAtTheDesignSize() {
    TempDir dir;
    const std::string path = dir.file("screens.dsk");
    pk::test::WriteFile(path, pk::test::FixtureBytes("screens.mgt"));
    Harness h;
    h.open(path);
    h.form->resize(TForm1::kClientWidth, h.form->height());
    List(h)->selectAll();
    auto* selection = Widget<QLabel>(*h.form, "SelectionPanel");
    // Whole in its panel at the font it is drawn in (letters set closer by at most a pixel, as
    // the design's panels may have them).
    const auto readable = [&](const QLabel* panel) {
      return QFontMetrics(panel->font()).horizontalAdvance(panel->text()) <= panel->contentsRect().width() + 1;
    };
    const auto seen = [&] {
      QString out;
      for (int i = 0; i < 5; ++i)
        out += QStringLiteral("[%1 in %2] ").arg(StatusPanel(*h.form, i)->text()).arg(StatusPanel(*h.form, i)->width());
      return out + QStringLiteral("[%1 in %2]").arg(selection->text()).arg(selection->contentsRect().width());
    };
    const QString texts[5] = {StatusPanel(*h.form, 0)->text(), StatusPanel(*h.form, 1)->text(),
                              StatusPanel(*h.form, 2)->text(), StatusPanel(*h.form, 3)->text(),
                              StatusPanel(*h.form, 4)->text()};
    for (const bool preview : {false, true}) {
      if (preview) Widget<QAction>(*h.form, "ShowPreview1")->trigger();
      QCoreApplication::processEvents();
      QTRY_VERIFY2(selection->isVisible() && readable(selection) && selection->font().letterSpacing() == 0,
                   qPrintable(seen()));
      // At least the count; the bytes too where the font leaves room for them.
      QVERIFY2(selection->text().startsWith(QStringLiteral("12 selected")), qPrintable(seen()));
      // The design's panels keep their texts, whole and at their font.
      for (int i = 0; i < 5; ++i) {
        QCOMPARE(StatusPanel(*h.form, i)->text(), texts[i]);
        QVERIFY2(readable(StatusPanel(*h.form, i)), qPrintable(seen()));
      }
    }
    // With room to spare, the selection in full and the panels at the design's widths.
    h.form->resize(1200, h.form->height());
    QTRY_COMPARE(selection->text(), QStringLiteral("12 selected, %1 bytes").arg(QLocale().toString(211'692)));
    QCOMPARE(StatusPanel(*h.form, 1)->width(), 192);
  }

  void theStatusBarShowsTheSelectionAndHowFullTheDiskIs() {
    TempDir dir;
    WriteTwoFiles(dir.file("two.dsk"));
    Harness h;
    h.open(dir.file("two.dsk"));
    h.form->resize(900, 400);
    auto* selection = Widget<QLabel>(*h.form, "SelectionPanel");
    List(h)->selectAll();
    QVERIFY(selection->isVisible());
    QCOMPARE(selection->text(), QStringLiteral("2 selected, %1 bytes").arg(QLocale().toString(140)));
    SelectSlot(h, 1);
    QCOMPARE(selection->text(), QStringLiteral("1 selected, 40 bytes"));
    List(h)->clearSelection();
    QVERIFY(!selection->isVisible());
    // The free space panel carries a bar of the space used, and says it in its tooltip.
    QVERIFY2(StatusPanel(*h.form, 4)->toolTip().startsWith(QStringLiteral("Free space: 1.0 of ")),
             qPrintable(StatusPanel(*h.form, 4)->toolTip()));
    // The Details column explains its numbers.
    QTreeWidgetItem* game = List(h)->topLevelItem(1);
    QCOMPARE(game->text(4), QStringLiteral("32768,40"));
    QCOMPARE(game->toolTip(4), QStringLiteral("Load address 32768, length 40 bytes, no execution address"));
  }

  void findLooksForTextAndBytes() {
    TempDir dir;
    WriteTwoFiles(dir.file("two.dsk"));
    Harness h;
    h.open(dir.file("two.dsk"));
    SelectSlot(h, 0);
    Widget<QAction>(*h.form, "ViewFile1")->trigger();
    ViewerWindow* viewer = h.form->findChildren<ViewerWindow*>().first();
    QVERIFY(!viewer->FindEdit()->isVisible());
    viewer->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(viewer));
    viewer->TextView()->setFocus();
    QTest::keyClick(viewer->TextView(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(viewer->FindEdit()->isVisible());
    // Bytes in hex: the first of them selected where it is shown.
    QVERIFY(viewer->FindNext(QStringLiteral("11 12")));
    QCOMPARE(viewer->TextView()->textCursor().blockNumber(), 1);
    QCOMPARE(viewer->TextView()->textCursor().selectedText(), QStringLiteral("11"));
    QVERIFY(viewer->FindNext(QStringLiteral("0809")));  // across the gap after the eighth byte
    QCOMPARE(viewer->TextView()->textCursor().blockNumber(), 0);
    QCOMPARE(viewer->TextView()->textCursor().selectedText(), QStringLiteral("08"));
    // Text, as the right-hand column shows it, any case; then what is nowhere.
    QVERIFY(viewer->FindNext(QStringLiteral("abc")));
    QCOMPARE(viewer->TextView()->textCursor().selectedText(), QStringLiteral("ABC"));
    QCOMPARE(viewer->TextView()->textCursor().blockNumber(), 4);
    QVERIFY(!viewer->FindNext(QStringLiteral("zzzz")));
    QCOMPARE(Widget<QLabel>(*viewer, "FindStatus")->text(), QStringLiteral("Not found"));
  }

  void aDarkFusionPaletteKeepsTheWindowReadable() {
    // A dark desktop: Fusion with its colours turned round, as dark themes give them.
    QApplication::setStyle(QStringLiteral("Fusion"));
    const QPalette light = QApplication::palette();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(220, 220, 220));
    dark.setColor(QPalette::Base, QColor(30, 30, 32));
    dark.setColor(QPalette::AlternateBase, QColor(45, 45, 48));
    dark.setColor(QPalette::Text, QColor(220, 220, 220));
    dark.setColor(QPalette::Button, QColor(53, 53, 56));
    dark.setColor(QPalette::ButtonText, QColor(220, 220, 220));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    QApplication::setPalette(dark);
    const auto restore = qScopeGuard([&] { QApplication::setPalette(light); });
    TempDir dir;
    WriteTwoFiles(dir.file("two.dsk"));
    Harness h;
    h.open(dir.file("two.dsk"));
    h.form->resize(1000, 480);
    Widget<QAction>(*h.form, "ShowPreview1")->trigger();
    SelectSlot(h, 1);
    QTRY_VERIFY(PreviewText(h).startsWith(QStringLiteral("08000")));
    const QImage shot = h.form->grab().toImage();
    // Set PLATTERKIN_SCREENSHOTS to a folder to look at it.
    if (const QByteArray folder = qgetenv("PLATTERKIN_SCREENSHOTS"); !folder.isEmpty())
      QVERIFY(shot.save(QString::fromLocal8Bit(folder) + QStringLiteral("/dark.png")));
    // The listing's text and the preview's bytes stand out from what they are drawn on.
    const auto contrast = [](QColor a, QColor b) {
      const auto l = [](QColor c) { return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF() + 0.05; };
      return std::max(l(a), l(b)) / std::min(l(a), l(b));
    };
    const QPalette shown = List(h)->palette();
    QVERIFY(contrast(shown.color(QPalette::Text), shown.color(QPalette::Base)) > 4.5);
    auto* viewer = qobject_cast<ViewerWindow*>(Widget<QScrollArea>(*h.form, "PreviewArea")->widget());
    QVERIFY(viewer);
    const QPalette text = viewer->TextView()->palette();
    QVERIFY(contrast(text.color(QPalette::Text), text.color(QPalette::Base)) > 4.5);
    // The row pictures are drawn, not left black on black: some of their pixels are light.
    const QRect icon = List(h)->visualItemRect(List(h)->topLevelItem(1));
    const QImage row = List(h)->viewport()->grab(icon).toImage();
    int lit = 0;
    for (int y = 0; y < row.height(); ++y)
      for (int x = 0; x < qMin(row.width(), 60); ++x) lit += qGray(row.pixel(x, y)) > 128 ? 1 : 0;
    QVERIFY2(lit > 10, qPrintable(QString::number(lit)));
  }

  void viewFileWindowsNameTheImageAndAreRaisedAgain() {
    TempDir dir;
    WriteTwoFiles(dir.file("two.dsk"));
    Harness h;
    h.open(dir.file("two.dsk"));
    SelectSlot(h, 1);
    Widget<QAction>(*h.form, "ViewFile1")->trigger();
    Widget<QAction>(*h.form, "ViewFile1")->trigger();
    const QList<ViewerWindow*> windows = h.form->findChildren<ViewerWindow*>();
    QCOMPARE(windows.size(), 1);
    QCOMPARE(windows[0]->windowTitle(), QStringLiteral("GAME - two.dsk"));
    QVERIFY(windows[0]->Text().startsWith(QStringLiteral("08000  C9")));
    // Another file, another window.
    SelectSlot(h, 0);
    Widget<QAction>(*h.form, "ViewFile1")->trigger();
    QCOMPARE(h.form->findChildren<ViewerWindow*>().size(), 2);
  }
};

// The offscreen platform's screen is 800 pixels wide, too narrow for the window to grow beside
// the pane: these run on one of a desktop's size. (Not where a path holds a drive letter, which
// the platform's options would split.)
int main(int argc, char** argv) {
  QTemporaryDir folder;
  std::vector<char*> arguments(argv, argv + argc);
  QByteArray platform;
#ifndef _WIN32
  if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && folder.isValid()) {
    QFile config(folder.filePath(QStringLiteral("screens.json")));
    if (config.open(QIODevice::WriteOnly) &&
        config.write(R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 1600, "height": 1000}]})") > 0) {
      config.close();
      platform = "offscreen:configfile=" + QFile::encodeName(config.fileName());
      arguments.insert(arguments.begin() + 1, {const_cast<char*>("-platform"), platform.data()});
    }
  }
#endif
  int count = int(arguments.size());
  arguments.push_back(nullptr);
  QApplication app(count, arguments.data());
  QTEST_DISABLE_KEYPAD_NAVIGATION
  PreviewTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, count, arguments.data());
}
#include "preview_test.moc"
