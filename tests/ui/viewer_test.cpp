// "&View File": when it is available, and the viewer windows of screens, programs and other files,
// on the real fixture disks and on images built in code.
#include "ui/viewer.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include "samfs/direntry.h"
#include "support/fixtures.h"
#include "uiimagefiles.h"
#include "platform/paths.h"
#include "uitestsupport.h"

using namespace uitest;
using pk::test::TempDir;

namespace {

// Opens a fixture disk (raw, the layout of a .dsk file) in the window.
void OpenFixture(Harness& h, const TempDir& dir, const std::string& name) {
  const std::string path = dir.file(name + ".dsk");
  pk::test::WriteFile(path, pk::test::FixtureBytes(name));
  h.open(path);
}

// Selects row `row` and runs "&View File"; gives the viewer window it opened.
ViewerWindow* View(Harness& h, int row) {
  const QList<ViewerWindow*> before = h.form->findChildren<ViewerWindow*>();
  uitest::Widget<QTreeWidget>(*h.form, "ListView1")
      ->setCurrentItem(uitest::Widget<QTreeWidget>(*h.form, "ListView1")->topLevelItem(row));
  uitest::Widget<QAction>(*h.form, "ViewFile1")->trigger();
  for (ViewerWindow* viewer : h.form->findChildren<ViewerWindow*>())
    if (!before.contains(viewer)) return viewer;
  return nullptr;
}

// A SAM CODE file of 20 bytes at slot 0, a hand-made SCREEN$ of mode 4 that is too short at slot
// 1, a BASIC program whose second line is damaged at slot 2 and an empty CODE file at slot 3.
void WriteMixedImage(const std::string& path) {
  ImageBuilder b;
  std::vector<std::uint8_t> code(pk::entry::kFileHeaderSize, 0);
  for (int i = 0; i < 20; ++i) code.push_back(std::uint8_t('A' + i));
  b.file(0, 19, "CODE");
  pk::test::PokeChain(b.doc, 0, pk::test::DataSectors(0, 1), code);
  pk::WriteLE16(b.entry(0) + pk::entry::kLengthInPage, 20);

  b.file(1, 20, "SHORT");
  pk::test::PokeChain(b.doc, 1, pk::test::DataSectors(1, 1), std::vector<std::uint8_t>(20, 0x11));
  pk::WriteLE16(b.entry(1) + pk::entry::kLengthInPage, 400);
  b.entry(1)[pk::entry::kScreenMode] = 3;

  const std::vector<std::uint8_t> program = {0, 0,  0, 0, 0,    0,    0, 0, 0,  // header
                                             0, 10, 2, 0, 0xBB, 0x0D,           // 10 PRINT
                                             0, 20, 9, 0, 0xBB, 0x0D};          // 20: past the end
  b.file(2, 16, "PROG");
  pk::test::PokeChain(b.doc, 2, pk::test::DataSectors(2, 1), program);
  pk::WriteLE16(b.entry(2) + pk::entry::kLengthInPage, std::uint16_t(program.size() - 9));
  b.file(3, 19, "EMPTY");
  b.save(path);
}

}  // namespace

class ViewerTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void viewFileFollowsTheSelection() {
    TempDir dir;
    Harness h;
    QVERIFY(!uitest::Widget<QAction>(*h.form, "ViewFile1")->isEnabled());
    const std::string path = dir.file("mixed.dsk");
    WriteMixedImage(path);
    h.open(path);
    // After a load the first row is selected, and viewing is possible.
    QCOMPARE(h.form->SelectedRow(), 0);
    QVERIFY(uitest::Widget<QAction>(*h.form, "ViewFile1")->isEnabled());
    uitest::Widget<QTreeWidget>(*h.form, "ListView1")->clearSelection();
    QVERIFY(!uitest::Widget<QAction>(*h.form, "ViewFile1")->isEnabled());
    QVERIFY(uitest::Widget<QAction>(*h.form, "ExtractFile1")
                ->isEnabled());  // the other file commands do not ask for a selection
    uitest::Widget<QAction>(*h.form, "ViewFile1")->trigger();
    QVERIFY(h.form->findChildren<ViewerWindow*>().isEmpty());
    uitest::Widget<QTreeWidget>(*h.form, "ListView1")
        ->setCurrentItem(uitest::Widget<QTreeWidget>(*h.form, "ListView1")->topLevelItem(2));
    QVERIFY(uitest::Widget<QAction>(*h.form, "ViewFile1")->isEnabled());
    // Deleting the selected row leaves none selected.
    h.dialogs.boxAnswers << BoxAnswer::Yes;
    uitest::Widget<QAction>(*h.form, "DeleteFile1")->trigger();
    QVERIFY(!uitest::Widget<QAction>(*h.form, "ViewFile1")->isEnabled());
    // Reloading selects the first row again; with no image there is nothing to view.
    h.form->InitDiskImage();
    QVERIFY(uitest::Widget<QAction>(*h.form, "ViewFile1")->isEnabled());
    h.doc().ImageLoaded = false;
    h.form->InitDiskImage();
    QVERIFY(!uitest::Widget<QAction>(*h.form, "ViewFile1")->isEnabled());
  }

  void everyFixtureScreenIsItsPicture() {
    TempDir dir;
    Harness h;
    OpenFixture(h, dir, "screens.mgt");
    QCOMPARE(uitest::Widget<QTreeWidget>(*h.form, "ListView1")->topLevelItemCount(), 12);
    QImage pictures[12];
    for (int row = 0; row < 12; ++row) {
      ViewerWindow* viewer = View(h, row);
      QVERIFY(viewer);
      QVERIFY(viewer->isVisible());
      // The file and the image it is on.
      QCOMPARE(viewer->windowTitle(), h.row(row)[1].trimmed() + QStringLiteral(" - ") +
                                          Q(std::string(pk::LastComponent(h.doc().ImageFileName))));
      QCOMPARE(viewer->Picture().size(), QSize(512, 384));
      QVERIFY(viewer->SavePictureButton());
      QCOMPARE(viewer->SavePictureButton()->text(), QStringLiteral("Save picture as PNG..."));
      QVERIFY(!viewer->ProblemLabel()->isVisible());
      pictures[row] = viewer->Picture();
      // Esc closes the window, which goes away.
      QPointer<ViewerWindow> gone(viewer);
      QTest::keyClick(viewer, Qt::Key_Escape);
      QTRY_VERIFY(gone.isNull());
    }
    for (int mode = 0; mode < 4; ++mode) {
      QCOMPARE(pictures[mode + 4], pictures[mode]);
      QCOMPARE(pictures[mode + 8], pictures[mode]);
    }
    // Mode 4's top-left pixel is CLUT 15 (white); a mode 3 pixel covers one column and two rows.
    QCOMPARE(pictures[3].pixelColor(0, 0), QColor(255, 255, 255));
    QCOMPARE(pictures[3].pixelColor(1, 1), QColor(255, 255, 255));
    QCOMPARE(pictures[2].pixelColor(16, 0), QColor(219, 0, 0));
    QCOMPARE(pictures[2].pixelColor(16, 1), QColor(219, 0, 0));
    QCOMPARE(pictures[2].pixelColor(18, 0), QColor(0, 0, 219));
  }

  void savePictureAsPng() {
    TempDir dir;
    Harness h;
    OpenFixture(h, dir, "screens.mgt");
    ViewerWindow* viewer = View(h, 3);
    QVERIFY(viewer);
    const std::string out = dir.file("m4.png");
    h.dialogs.answerFile(Q(out));
    viewer->SavePictureButton()->click();
    QCOMPARE(h.dialogs.fileDialogs.size(), 2);  // the open, then this one
    const FileDialogSpec& spec = h.dialogs.fileDialogs.last();
    QCOMPARE(spec.mode, FileDialogSpec::Mode::Save);
    QCOMPARE(spec.proposed, QStringLiteral("m4_sm1.png"));
    QVERIFY(spec.confirmOverwrite);
    QImage saved(Q(out));
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB888), viewer->Picture().convertToFormat(QImage::Format_RGB888));

    // A file that cannot be written ends in the error box; a cancel writes nothing.
    h.dialogs.answerFile(Q(dir.file("no-such-folder/m4.png")));
    viewer->SavePictureButton()->click();
    QCOMPARE(h.dialogs.boxes.size(), 1);
    QCOMPARE(h.dialogs.boxes.last().title, kApplicationTitle);
    h.dialogs.cancelFile();
    viewer->SavePictureButton()->click();
    QCOMPARE(h.dialogs.boxes.size(), 1);
    QVERIFY(h.dialogs.unexpected.isEmpty());
  }

  void programListingCopyAndSave() {
    TempDir dir;
    Harness h;
    OpenFixture(h, dir, "basic-program.mgt");
    // A double click on the row views it.
    QTreeWidget* list = uitest::Widget<QTreeWidget>(*h.form, "ListView1");
    const QRect rect = list->visualItemRect(list->topLevelItem(0));
    // A real double click: press and release, then the second press as a double click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    const QList<ViewerWindow*> viewers = h.form->findChildren<ViewerWindow*>();
    QCOMPARE(viewers.size(), 1);
    ViewerWindow* viewer = viewers.first();
    QCOMPARE(viewer->windowTitle(), QStringLiteral("basic - ") + Q(std::string(pk::LastComponent(h.doc().ImageFileName))));
    QVERIFY(viewer->Picture().isNull());
    QCOMPARE(viewer->Text(), QStringLiteral("   10 PRINT \"Hello world!\""));
    // The columns line up: every character a listing is made of has the same advance, as drawn.
    {
      const QFontMetricsF metrics(viewer->TextView()->font());
      const qreal advance = metrics.horizontalAdvance(QLatin1Char('i'));
      for (const QChar c : QStringLiteral("iW0.|mM #\"\u00a3\u00a9"))
        QVERIFY2(qAbs(metrics.horizontalAdvance(c) - advance) < 0.01,
                 qPrintable(QStringLiteral("'%1' is %2 wide, 'i' %3 in %4")
                                .arg(c)
                                .arg(metrics.horizontalAdvance(c))
                                .arg(advance)
                                .arg(QFontInfo(viewer->TextView()->font()).family())));
    }
    QCOMPARE(viewer->CopyButton()->text(), QStringLiteral("Copy"));
    QCOMPARE(viewer->SaveTextButton()->text(), QStringLiteral("Save as text..."));

    viewer->CopyButton()->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), viewer->Text());

    const std::string out = dir.file("listing.txt");
    h.dialogs.answerFile(Q(out));
    viewer->SaveTextButton()->click();
    QCOMPARE(h.dialogs.fileDialogs.last().proposed, QStringLiteral("basic.txt"));
    const std::vector<std::uint8_t> saved = pk::test::ReadFile(out);
    QCOMPARE(std::string(saved.begin(), saved.end()), std::string("   10 PRINT \"Hello world!\"\n"));
  }

  void fixedPitchFontHasEqualAdvances() {
    // What the viewer asks for: kept when its letters are all one width.
    const QFont fixed = FixedPitchFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QVERIFY2(HasEqualAdvances(fixed), qPrintable(QFontInfo(fixed).family()));
    // A proportional font is never kept: another with equal advances, at the same size, is taken.
    const QFont general = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    QVERIFY2(!HasEqualAdvances(general), qPrintable(QFontInfo(general).family()));
    const QFont picked = FixedPitchFont(general);
    QVERIFY2(HasEqualAdvances(picked), qPrintable(QFontInfo(picked).family()));
    QCOMPARE(picked.pointSizeF(), general.pointSizeF());
    const QFontMetricsF metrics(picked);
    QCOMPARE(metrics.horizontalAdvance(QStringLiteral("iiiii")), metrics.horizontalAdvance(QStringLiteral("WWWWW")));
  }

  void otherFilesAndDamageShowBytes() {
    TempDir dir;
    const std::string path = dir.file("mixed.dsk");
    WriteMixedImage(path);
    Harness h;
    h.open(path);

    ViewerWindow* code = View(h, 0);
    QVERIFY(code);
    // CODE: the addresses its bytes load at.
    QCOMPARE(code->Text(), QStringLiteral("04000  41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50  ABCDEFGHIJKLMNOP\n"
                                          "04010  51 52 53 54                                       QRST"));
    QVERIFY(!code->CopyButton() && !code->SaveTextButton() && !code->SavePictureButton());
    QVERIFY(!code->ProblemLabel()->isVisible());

    // A screen too short for its mode: why, then its bytes.
    ViewerWindow* shortScreen = View(h, 1);
    QVERIFY(shortScreen);
    QVERIFY(shortScreen->Picture().isNull());
    QVERIFY(shortScreen->ProblemLabel()->isVisible());
    QCOMPARE(shortScreen->ProblemLabel()->text(),
             QStringLiteral("Not a valid screen: the file holds 400 bytes, a mode 4 screen 24,576"));
    QVERIFY(shortScreen->Text().startsWith(QStringLiteral("00000  11 11")));

    // A damaged program: the lines before the damage, and why it stops.
    ViewerWindow* program = View(h, 2);
    QVERIFY(program);
    QCOMPARE(program->Text(), QStringLiteral("   10 PRINT "));
    QCOMPARE(program->ProblemLabel()->text(),
             QStringLiteral("Not a valid SAM BASIC program: line 20 runs past the end of the file"));
    ViewerWindow* empty = View(h, 3);
    QVERIFY(empty);
    QCOMPARE(empty->Text(), QString());
    QCOMPARE(empty->ProblemLabel()->text(), QStringLiteral("The file is empty."));
    // Each view is a window of its own.
    QCOMPARE(h.form->findChildren<ViewerWindow*>().size(), 4);
  }

  void ctrlVViews() {
    TempDir dir;
    Harness h;
    OpenFixture(h, dir, "basic-program.mgt");
    QApplication::setActiveWindow(h.form.get());
    uitest::Widget<QTreeWidget>(*h.form, "ListView1")->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(h.form.get()));
    QTest::keyClick(uitest::Widget<QTreeWidget>(*h.form, "ListView1"), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(h.form->findChildren<ViewerWindow*>().size(), 1);
  }
};

QTEST_MAIN(ViewerTest)
#include "viewer_test.moc"
