// Damaged files, names and dates in the window: the listing, the status bar, Extract and View agree
// on which files are damaged and say how; Add and Rename keep names the DOS can find.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <filesystem>
#include <random>

#include "image/imagefile.h"
#include "samfs/directory.h"
#include "samfs/direntry.h"
#include "samfs/files.h"
#include "samfs/text.h"
#include "support/fixtures.h"
#include "support/imagebuilder.h"
#include "support/outcomes.h"
#include "ui/icons.h"
#include "ui/rename.h"
#include "ui/viewer.h"
#include "uitestsupport.h"

using namespace uitest;
using pk::test::TempDir;

namespace {

// One fixed time for the four files of the damaged disk, so that the clock has no part in the
// bytes written.
const pk::LocalTime kWhen{5, 3, 2024, 14, 7};

// A disk with a sound file, one whose chain loops back, one that ends and one that leaves the disk.
std::string WriteDamagedDisk(const TempDir& dir) {
  pk::Document doc;
  pk::test::NewImage(doc, pk::kSamDos);
  pk::ScanDirectory(doc);
  // The files land in slots 0 to 3 in this order, and the pokes below go by slot number. SOUND in
  // slot 0 is left alone as the control.
  for (const char* name : {"SOUND", "LOOP", "SHORT", "OUT"})
    (void)pk::AddSamFile(doc, pk::test::Pattern(1500), name, kWhen);
  // Looked up from the directory entry at the moment of each poke, so the test does not depend on
  // where the files were placed.
  auto first = [&](int slot) { return pk::entry::FirstSector(pk::entry::At(doc, slot)); };
  pk::test::PokeLink(doc, first(1), first(1));
  // A link of 0, 0 marks the end of a chain. Put in the first of the three sectors that 1500 bytes
  // need, it ends the file early.
  pk::test::PokeLink(doc, first(2), {0, 0});
  // Tracks of the second side run from 128 to 207, so 0xD0, which is 208, is the first number past
  // the disk.
  pk::test::PokeLink(doc, first(3), {0xD0, 1});
  // SaveDiskImage gets no path of its own, so the name has to be in the document before the call.
  doc.ImageFileName = dir.file("damaged.mgt");
  pk::SaveDiskImage(doc);
  return doc.ImageFileName;
}

// The row is a position in the listing, not a directory slot; FileSlots translates between the
// two. The menu actions triggered afterwards work on the row made current here.
void Select(Harness& h, int row) {
  auto* list = uitest::Widget<QTreeWidget>(*h.form, "ListView1");
  list->setCurrentItem(list->topLevelItem(row));
}

// Finds the new viewer by comparing the form's children before and after the action, because a
// viewer closed for an earlier row may still be among them. Gives null if the action opened none,
// which the caller has to check.
ViewerWindow* View(Harness& h, int row) {
  const QList<ViewerWindow*> before = h.form->findChildren<ViewerWindow*>();
  Select(h, row);
  uitest::Widget<QAction>(*h.form, "ViewFile1")->trigger();
  for (ViewerWindow* viewer : h.form->findChildren<ViewerWindow*>())
    if (!before.contains(viewer)) return viewer;
  return nullptr;
}

// Makes a script for the rename dialog to be queued before the action that opens it. The name is
// captured by value because the script runs after this function has returned. The cast is
// unchecked, so queue it just for actions that open a TOKBottomDlg2.
std::function<bool(QDialog&)> TypeName(const QString& name) {
  return [name](QDialog& dialog) {
    static_cast<TOKBottomDlg2&>(dialog).Edit1->setText(name);
    return true;
  };
}

}  // namespace

class DamageTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Every file of the real disks and of a disk with each kind of damage: the row's icon, the
  // status bar's count, Extract's box and the viewer's line say the same.
  void everyViewOfAFileAgrees_data() {
    QTest::addColumn<QString>("image");
    // Static because Qt Test collects the rows first and runs the test on them after this function
    // has returned; the damaged row holds a path into this directory.
    static TempDir dir;
    QTest::newRow("damaged") << Q(WriteDamagedDisk(dir));
    for (const char* stored : {"masterdos-extended-dir.mgt.gz", "samdos-ff-name.mgt.gz", "screens.sad.gz",
                               "screens-edsk.dsk.gz", "screens.mgt.gz", "basic-program.mgt.gz"})
      QTest::newRow(stored) << Q(pk::test::FixturePath(stored));
  }
  void everyViewOfAFileAgrees() {
    QFETCH(QString, image);
    TempDir out;
    Harness h;
    h.open(image.toStdString());
    QVERIFY(h.doc().ImageLoaded);
    auto* list = uitest::Widget<QTreeWidget>(*h.form, "ListView1");
    // QIcon has no comparison operator. Copies of one icon share a cache key, so equal keys mean
    // that the row shows this very icon.
    const qint64 brokenIcon = icons::ListingIcon(pk::kIconBroken).cacheKey();
    int damaged = 0;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
      const int slot = h.doc().FileSlots[std::size_t(row)];
      // The text is empty for a sound file; the checks below use it both as the yes or no and as
      // the wording to look for.
      const QString damage = Q(pk::ChainDamage(h.doc(), slot));
      const bool iconSaysBroken = list->topLevelItem(row)->icon(0).cacheKey() == brokenIcon;
      QCOMPARE(iconSaysBroken, !damage.isEmpty());
      damaged += iconSaysBroken;

      // Cleared for each row, so that the count below is of this file's boxes alone.
      h.dialogs.boxes.clear();
      h.dialogs.answerFile(Q(out.file("file" + std::to_string(row))));
      Select(h, row);
      uitest::Widget<QAction>(*h.form, "ExtractFile1")->trigger();
      // Holds for damaged files too: damage is reported in a box, but the file is still written.
      QVERIFY(QFile::exists(Q(out.file("file" + std::to_string(row)))));
      QCOMPARE(h.dialogs.boxes.size(), damage.isEmpty() ? 0 : 1);
      if (!damage.isEmpty()) QVERIFY2(h.dialogs.boxes[0].text.contains(damage), qPrintable(h.dialogs.boxes[0].text));

      ViewerWindow* viewer = View(h, row);
      QVERIFY(viewer);
      // For a sound file the damage text is empty, so this looks for the bare opening words and
      // wants them absent. For a damaged one it wants those words followed by the same description
      // that ChainDamage gives.
      QCOMPARE(viewer->ProblemLabel()->text().contains(QStringLiteral("This file is damaged: ") + damage),
               !damage.isEmpty());
      viewer->close();
    }
    QCOMPARE(h.panels()[3], QString::number(damaged) + QStringLiteral(" Corrupted files"));
    // Damaged files do not make the disk itself suspect. isHidden() tells whether the label was
    // hidden explicitly, whatever the state of the window around it.
    QVERIFY(uitest::Widget<QLabel>(*h.form, "DiskWarning")->isHidden());
  }

  void extractOfADamagedFileSaysHowAfterWriting() {
    TempDir dir;
    Harness h;
    h.open(WriteDamagedDisk(dir));
    h.dialogs.answerFile(Q(dir.file("loop.bin")));
    Select(h, 1);
    uitest::Widget<QAction>(*h.form, "ExtractFile1")->trigger();
    QCOMPARE(h.dialogs.boxes.size(), 1);
    // The row is 1 but the message counts files from 1, hence "File 2". One sector of 512 bytes
    // less its 2-byte link and the 9-byte file header gives 501 bytes before the chain comes back
    // to its own start.
    QCOMPARE(h.dialogs.boxes[0].text,
             QStringLiteral("File 2 (LOOP) is damaged: chain loops back to track 4 sector 4 after 501 of 1500 bytes.\n"
                            "It was written anyway, with zeros where the chain ends."));
    // Full length in spite of the loop: the 999 bytes that could not be read are made up with
    // zeros.
    QCOMPARE(pk::test::ReadFile(dir.file("loop.bin")).size(), std::size_t(1500));
    QCOMPARE(h.panels()[3], QStringLiteral("3 Corrupted files"));
  }

  void randomBytesDoNotLookLikeASamDisk() {
    TempDir dir;
    std::vector<std::uint8_t> bytes(pk::kImageSize);
    // A fixed seed, and a generator whose output the C++ standard lays down, give the same noise
    // on each run and platform.
    std::mt19937 rng(7);
    for (auto& b : bytes) b = std::uint8_t(rng());
    bytes[232] = 0;  // not by chance B-DOS
    pk::test::WriteFile(dir.file("noise.mgt"), bytes);
    Harness h;
    h.open(dir.file("noise.mgt"));
    auto* warning = uitest::Widget<QLabel>(*h.form, "DiskWarning");
    QVERIFY(!warning->isHidden());
    QVERIFY2(warning->text().startsWith(QStringLiteral("This does not look like a SAM disk: ")),
             qPrintable(warning->text()));
    QCOMPARE(h.panels()[4], QStringLiteral("0.0 K free"));
    // A new image takes the line away again.
    h.open(pk::test::FixturePath("screens.sad.gz"));
    QVERIFY(warning->isHidden());
  }

  void addExplainsTheMapsWhenTheStatusBarShowsRoom() {
    TempDir dir;
    // With its header this takes a single sector, so the refusal below cannot come from the file's
    // size.
    pk::test::WriteFile(dir.file("small.bin"), std::vector<std::uint8_t>(100, 1));
    Harness h;
    h.open(pk::test::FixturePath("samdos-ff-name.mgt.gz"));
    h.dialogs.answerFiles({Q(dir.file("small.bin"))});
    uitest::Widget<QAction>(*h.form, "AddFile1")->trigger();
    QCOMPARE(h.dialogs.boxes.size(), 1);
    QCOMPARE(h.dialogs.boxes[0].text,
             QStringLiteral("Not enough free space on disk: the disk's sector maps mark 1540 sectors as used that no "
                            "file accounts for; run check"));
  }

  void addAndRenameKeepNamesTheDosCanFind() {
    TempDir dir;
    pk::test::WriteFile(dir.file("Loader"), std::vector<std::uint8_t>(10, 1));
    pk::test::WriteFile(dir.file("GAME"), std::vector<std::uint8_t>(10, 1));
    // A folder of its own for the second file: where the file system ignores case, "Loader" and
    // "LOADER" could not stand side by side.
    std::filesystem::create_directory(dir.file("sub"));
    pk::test::WriteFile(dir.file("sub/LOADER"), std::vector<std::uint8_t>(10, 2));
    Harness h;
    h.open(pk::test::FixturePath("screens.sad.gz"));
    h.dialogs.answerFiles({Q(dir.file("Loader")), Q(dir.file("sub/LOADER")), Q(dir.file("GAME"))});
    // The second "LOADER" is a question; skipped, it leaves the first.
    h.dialogs.boxAnswers << BoxAnswer::Cancel;
    uitest::Widget<QAction>(*h.form, "AddFile1")->trigger();
    QCOMPARE(h.dialogs.boxes.size(), 1);
    QCOMPARE(h.dialogs.boxes[0].buttons, MessageBoxSpec::Buttons::ReplaceKeepSkip);
    QVERIFY2(h.dialogs.boxes[0].text.startsWith(QStringLiteral("There is a file named \"Loader\" already (file 13)")),
             qPrintable(h.dialogs.boxes[0].text));
    // The new "Loader" was file 13, so the disk held 12. Loader and GAME make 14: skipping one
    // file does not stop those after it.
    QCOMPARE(h.doc().FileSlots.size(), std::size_t(14));

    struct Case {
      QString typed;
      QString refusal;  // empty: renamed
    };
    // The order matters, as the cases all rename row 0 in turn. The last one leaves "£5 ©" there
    // for the checks after the loop. "m2_SM1" shows that names differing just in case count as the
    // same, and the two blanks that a name of spaces counts as none.
    const Case cases[] = {
        {QStringLiteral("m2_SM1"), QStringLiteral("There is a file named \"m2_sm1\" already (file 2)")},
        {QStringLiteral("  "), QStringLiteral("A file needs a name")},
        {QStringLiteral("a`b"), QStringLiteral("The SAM shows \"`\" as \"£\"")},
        {QStringLiteral("café"), QStringLiteral("The SAM cannot show \"é\" (U+00E9) in a file name.")},
        {QStringLiteral("M1_SM1"), QString()},
        {QStringLiteral("£5 ©"), QString()},
    };
    for (const Case& c : cases) {
      // An accepted name must bring no box and a refused one exactly one, so boxes from the case
      // before have to go first.
      h.dialogs.boxes.clear();
      h.dialogs.dialogScripts << TypeName(c.typed);
      Select(h, 0);
      uitest::Widget<QAction>(*h.form, "RenameFile1")->trigger();
      QCOMPARE(h.dialogs.boxes.size(), c.refusal.isEmpty() ? 0 : 1);
      if (!c.refusal.isEmpty())
        QVERIFY2(h.dialogs.boxes[0].text.startsWith(c.refusal), qPrintable(h.dialogs.boxes[0].text));
      else
        QCOMPARE(Q(pk::FileNameForEditing(pk::CurrentFileName(h.doc(), 0))), c.typed);
    }
    // Stored as the SAM's own characters, offered again as typed.
    QCOMPARE(pk::CurrentFileName(h.doc(), 0), std::string("\x60" "5 \x7F"));
    h.dialogs.dialogScripts << [](QDialog& dialog) {
      return static_cast<TOKBottomDlg2&>(dialog).Edit1->text() == QStringLiteral("£5 ©");
    };
    Select(h, 0);
    uitest::Widget<QAction>(*h.form, "RenameFile1")->trigger();
    QCOMPARE(pk::CurrentFileName(h.doc(), 0), std::string("\x60" "5 \x7F"));
  }

  void twoDigitYearsShow() {
    Harness h;
    h.open(pk::test::FixturePath("screens.sad.gz"));
    // Day first and the year in full: 31 can be nothing but the day.
    QCOMPARE(h.row(0)[5], QStringLiteral("31-10-2025 16:10"));
  }
};

QTEST_MAIN(DamageTest)
#include "damage_test.moc"
