// Real disks (tests/fixtures) and images as they circulate (MGT, gzip, CPC DSK) in the window.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QUrl>

#include "support/cpcdskbuilder.h"
#include "support/fixtures.h"
#include "ui/newdisk.h"
#include "ui/rename.h"
#include "uitestsupport.h"

using namespace uitest;
using pk::test::TempDir;

namespace {

// The "[*]" the tests append is Qt's placeholder for the modified mark. windowTitle() returns it
// as it was set, so the expected titles must contain it literally.
const QString kTitle = QStringLiteral("SAM Coupé Platterkin - ");

// The texts of the five status panels, in the order h.panels() returns them. The disk name and the
// corrupted count are fixed, so this fits only images without a name and without corrupted files.
QStringList Status(const char* files, const char* free, const char* format = "SAM-DOS format") {
  return {QString::fromLatin1(format), QStringLiteral("Disk has no name"), QString::fromLatin1(files),
          QStringLiteral("0 Corrupted files"), QString::fromLatin1(free)};
}

// Sends the form a drag enter and then a drop, both carrying the same local file URLs. sendEvent
// returns once the event has been handled and takes no ownership, so the data and both events can
// live on the stack. Whatever the form does after that must work from its own copy of the paths.
void Drop(Harness& h, const QStringList& paths) {
  QList<QUrl> urls;
  for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
  QMimeData data;
  data.setUrls(urls);
  QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(h.form.get(), &enter);
  QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(h.form.get(), &drop);
}

}  // namespace

// Each test builds its own Harness, so the boxes, beeps and started programs it checks come from
// that window alone. Answers and dialog scripts are queued before the action is triggered, because
// the dialogs run inside trigger().
class RealDisksTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Qt Test finds this by its _data suffix and runs storedFixturesOpen once per row. The column
  // names and types must match the QFETCH lines there. The number in "rows" and the one in the
  // files panel count the same files, so they change together.
  void storedFixturesOpen_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("status");
    QTest::addColumn<QStringList>("firstRow");
    QTest::newRow("MasterDOS extended directory")
        << "masterdos-extended-dir.mgt.gz" << 98 << Status("98 Files", "726.5 K free", "MasterDOS format")
        << QStringList{"1", "1         ", "0.5K", "Code", "32768,0", "11-10-2025 03:05"};
    // This name fills all ten characters, while shorter ones are expected with their padding:
    // "m1_sm1" is followed by four spaces. The sizes add up: 10.0K used and 770.0 K free make
    // 780.0 K, as do 1.0K and 779.0 K in the BASIC row.
    QTest::newRow("SAM-DOS with FF name bytes") << "samdos-ff-name.mgt.gz" << 1 << Status("1 Files", "770.0 K free")
                                                << QStringList{"1", "F9 to LOAD", "10.0K", "Code", "491529,10000", ""};
    // The SAD, CPC DSK and MGT rows expect the same panels and the same first row: the container
    // an image is stored in must not change what is listed.
    QTest::newRow("SAD") << "screens.sad.gz" << 12 << Status("12 Files", "645.0 K free")
                         << QStringList{"1", "m1_sm1    ", "7.0K", "SCREEN$", "Mode 1 screen", "31-10-2025 16:10"};
    QTest::newRow("Extended CPC DSK") << "screens-edsk.dsk.gz" << 12 << Status("12 Files", "645.0 K free")
                                      << QStringList{"1", "m1_sm1    ", "7.0K", "SCREEN$", "Mode 1 screen", "31-10-2025 16:10"};
    QTest::newRow("MGT") << "screens.mgt.gz" << 12 << Status("12 Files", "645.0 K free")
                         << QStringList{"1", "m1_sm1    ", "7.0K", "SCREEN$", "Mode 1 screen", "31-10-2025 16:10"};
    QTest::newRow("BASIC") << "basic-program.mgt.gz" << 1 << Status("1 Files", "779.0 K free")
                           << QStringList{"1", "basic     ", "1.0K", "Basic", "", ""};
  }
  void storedFixturesOpen() {
    QFETCH(QString, stored);
    QFETCH(int, rows);
    QFETCH(QStringList, status);
    QFETCH(QStringList, firstRow);
    Harness h;
    h.open(pk::test::FixturePath(stored.toStdString()));
    QVERIFY(h.doc().ImageLoaded);
    QCOMPARE(h.form->windowTitle(), kTitle + stored + QStringLiteral("[*]"));
    QCOMPARE(uitest::Widget<QTreeWidget>(*h.form, "ListView1")->topLevelItemCount(), rows);
    QCOMPARE(h.panels(), status);
    QCOMPARE(h.row(0), firstRow);
    // Opening must also be silent: a warning box would fail the row even if the listing were
    // right.
    QVERIFY(h.dialogs.boxes.isEmpty());
  }

  void masterDosExtendedDirectoryShowsFilesOneTo98() {
    Harness h;
    h.open(pk::test::FixturePath("masterdos-extended-dir.mgt.gz"));
    for (int i = 0; i < 98; ++i) {
      QCOMPARE(h.row(i)[0], QString::number(i + 1));
      // The files are named after their own numbers, so a row that is missing, repeated or out of
      // order shows here. The name is trimmed because the list keeps its padding.
      QCOMPARE(h.row(i)[1].trimmed(), QString::number(i + 1));
    }
  }

  void unsupportedDskSaysWhatIsWrong() {
    TempDir dir;
    pk::test::CpcDskSpec spec;
    // The hook is run for different tracks and sides, and takes the last sector from track 12 side
    // 1 alone. That one short track must be enough to refuse the image, and the message must name
    // it.
    spec.edit = [](int c, int s, std::vector<pk::test::CpcSector>& sectors, bool&) {
      if (c == 12 && s == 1) sectors.pop_back();
    };
    pk::test::WriteFile(dir.file("nine.dsk"), pk::test::BuildCpcDsk(std::vector<std::uint8_t>(pk::kImageSize), spec));
    Harness h;
    h.form->move(40, 30);
    h.open(dir.file("nine.dsk"));
    // The whole list is compared, so the order counts and a second beep or box would fail.
    QCOMPARE(h.dialogs.events, (QStringList{"file:Open diskimage", "beep", "box:Error"}));
    const MessageBoxSpec& box = h.dialogs.boxes[0];
    QCOMPARE(box.text, QStringLiteral("\rInvalid diskimage\rnine.dsk: unsupported DSK: track 12 side 1 has 9 sectors"));
    QCOMPARE(box.title, QStringLiteral("Error"));
    // The box must be wider than this text, which is only part of its longest line: the file name
    // stands before it.
    QVERIFY(box.width >
            h.form->fontMetrics().horizontalAdvance(QStringLiteral("unsupported DSK: track 12 side 1 has 9 sectors")));
    QCOMPARE(*box.topLeft, h.form->Boxes().MessageBoxPosition(box.width));
    // A refused image leaves the window as if nothing had been opened: no image, no file name to
    // save to, and the plain title.
    QVERIFY(!h.doc().ImageLoaded);
    QVERIFY(h.doc().OpenFileName.empty());
    QCOMPARE(h.form->windowTitle(), kTitle + QStringLiteral("No diskimage loaded"));
  }

  void droppedMgtAndCompressedImagesOpen() {
    TempDir dir;
    WriteImage(dir.file("a.mgt.gz"));
    WriteImage(dir.file("b.MGT"));
    pk::test::WriteFile(dir.file("c.gz"), {1, 2});
    Harness h;
    const QString root = QtPath(dir.path().string());
    // Of the two images, the first goes to the starter and the last opens in this window. The file
    // between them is passed over with a beep and does not stop the rest. "b.MGT" also shows that
    // the extension's case does not matter.
    Drop(h, {root + "/a.mgt.gz", root + "/c.gz", root + "/b.MGT"});
    // The image may be opened after the drop event has returned, so this waits for it. The checks
    // below rely on that.
    QTRY_VERIFY(h.doc().ImageLoaded);
    QCOMPARE(h.starter.started, QStringList{root + "/a.mgt.gz"});
    QCOMPARE(h.dialogs.beeps, 1);  // c.gz names no image
    QCOMPARE(h.form->windowTitle(), kTitle + QStringLiteral("b.MGT") + QStringLiteral("[*]"));
  }

  void savingAsCompressedMgtKeepsEverything() {
    TempDir dir;
    Harness h;
    h.open(pk::test::FixturePath("screens-edsk.dsk.gz"));
    h.dialogs.answerFile(Q(dir.file("screens.mgt.gz")), 5);
    uitest::Widget<QAction>(*h.form, "Savediskimageas1")->trigger();
    QCOMPARE(h.form->windowTitle(), kTitle + QStringLiteral("screens.mgt.gz") + QStringLiteral("[*]"));
    const auto file = pk::test::ReadFile(dir.file("screens.mgt.gz"));
    // A gzip stream begins with the bytes 1F 8B, so the file is really compressed and not just
    // named .gz. The size is checked first to keep the indexing in range.
    QVERIFY(file.size() > 2 && file[0] == 0x1F && file[1] == 0x8B);
    const QStringList first = h.row(0);
    Harness again;
    again.open(dir.file("screens.mgt.gz"));
    QCOMPARE(uitest::Widget<QTreeWidget>(*again.form, "ListView1")->topLevelItemCount(), 12);
    QCOMPARE(again.row(0), first);
    // The disk contents are compared in memory, byte for byte, because the two files hold them in
    // different containers.
    QVERIFY(std::equal(again.doc().DiskImage.data(), again.doc().DiskImage.data() + pk::kImageSize,
                       h.doc().DiskImage.data()));
  }

  void diskNameThatWouldMarkSamDosIsRefused() {
    TempDir dir;
    WriteImage(dir.file("plain.dsk"));
    Harness h;
    h.open(dir.file("plain.dsk"));
    // A copy, not a pointer: the command works on this same document, so only a copy can show that
    // a refused name wrote nothing.
    const std::vector<std::uint8_t> before(h.doc().DiskImage.data(), h.doc().DiskImage.data() + pk::kImageSize);
    // The cast is unchecked, so the script must be queued for the command that opens this very
    // dialog.
    h.dialogs.dialogScripts << [](QDialog& dialog) {
      static_cast<TOKBottomDlg2&>(dialog).Edit1->setText(QStringLiteral("ÿNAME"));
      return true;
    };
    uitest::Widget<QAction>(*h.form, "Changediskname1")->trigger();
    const QString message = QStringLiteral("A disk name cannot begin with ÿ: it marks a SAM-DOS disk.");
    // mid(1) leaves out the first event, the file dialog that h.open went through.
    QCOMPARE(h.dialogs.events.mid(1), (QStringList{"dialog:Change disk name", "beep", "box:Error"}));
    QCOMPARE(h.dialogs.boxes[0].text, message);
    QVERIFY(h.dialogs.boxes[0].width > h.form->fontMetrics().horizontalAdvance(message));
    QVERIFY(!h.doc().ImageModified);
    QCOMPARE(h.panels()[0], QStringLiteral("SAM-DOS format"));
    QVERIFY(std::equal(before.begin(), before.end(), h.doc().DiskImage.data()));

    // The same name for a new MasterDOS disk: the box, and the open image stays.
    h.dialogs.dialogScripts << [](QDialog& dialog) {
      auto& dlg = static_cast<TOKBottomDlg1&>(dialog);
      dlg.RadioButtons[1]->click();
      dlg.Edit1->setText(QStringLiteral("ÿ"));
      return true;
    };
    uitest::Widget<QAction>(*h.form, "Newdiskimage1")->trigger();
    // The boxes pile up over the whole test, so the second command's box is at index 1.
    QCOMPARE(h.dialogs.boxes.size(), 2);
    QCOMPARE(h.dialogs.boxes[1].text, message);
    QCOMPARE(h.form->windowTitle(), kTitle + QStringLiteral("plain.dsk") + QStringLiteral("[*]"));
    QVERIFY(h.dialogs.unexpected.isEmpty());
  }

  // A first "*" marks a MasterDOS disk without a name: both name dialogs refuse it, as the disk
  // would show no name.
  void diskNameThatWouldShowAsNoneIsRefused() {
    TempDir dir;
    WriteImage(dir.file("plain.dsk"));
    Harness h;
    h.open(dir.file("plain.dsk"));
    const std::vector<std::uint8_t> before(h.doc().DiskImage.data(), h.doc().DiskImage.data() + pk::kImageSize);
    h.dialogs.dialogScripts << [](QDialog& dialog) {
      static_cast<TOKBottomDlg2&>(dialog).Edit1->setText(QStringLiteral("*GAMES"));
      return true;
    };
    uitest::Widget<QAction>(*h.form, "Changediskname1")->trigger();
    const QString message = QStringLiteral("A disk name cannot begin with *: it marks a MasterDOS disk without a name.");
    QCOMPARE(h.dialogs.events.mid(1), (QStringList{"dialog:Change disk name", "beep", "box:Error"}));
    QCOMPARE(h.dialogs.boxes[0].text, message);
    QVERIFY(!h.doc().ImageModified);
    // The name must be refused before a byte of it reaches the image, not written and then
    // reported.
    QVERIFY(std::equal(before.begin(), before.end(), h.doc().DiskImage.data()));

    h.dialogs.dialogScripts << [](QDialog& dialog) {
      auto& dlg = static_cast<TOKBottomDlg1&>(dialog);
      dlg.RadioButtons[1]->click();
      dlg.Edit1->setText(QStringLiteral("*GAMES"));
      return true;
    };
    uitest::Widget<QAction>(*h.form, "Newdiskimage1")->trigger();
    QCOMPARE(h.dialogs.boxes.size(), 2);
    QCOMPARE(h.dialogs.boxes[1].text, message);
    QCOMPARE(h.form->windowTitle(), kTitle + QStringLiteral("plain.dsk[*]"));
    QVERIFY(h.dialogs.unexpected.isEmpty());
  }
};

// Makes the QApplication and runs the private slots. The .moc file has to be included after the
// class, since Q_OBJECT stands in a .cpp file.
QTEST_MAIN(RealDisksTest)
#include "realdisks_test.moc"
