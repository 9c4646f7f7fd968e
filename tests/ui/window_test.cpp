// The window for many files: sorting, several rows at once, the context menu and keys, what it
// remembers, Check disk, and files dragged out of it and dropped on it.
#include <cstring>
#include <QDropEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUrl>

#include "samfs/boot.h"
#include "samfs/check.h"
#include "samfs/directory.h"
#include "samfs/direntry.h"
#include "samfs/files.h"
#include "samfs/samfile.h"
#include "support/outcomes.h"
#include "ui/checkwindow.h"
#include "ui/messages.h"
#include "ui/qtstrings.h"
#include "ui/viewer.h"
#include "uiimagefiles.h"
#include "uitestsupport.h"

using namespace uitest;
using pk::test::TempDir;

namespace {

// Looks the listing up by object name on each call. The tests rely on its columns: 1 is the name,
// 2 the size, 3 the type and 5 the date, while column 0 carries the slot number as item data.
QTreeWidget* List(Harness& h) {
  return uitest::Widget<QTreeWidget>(*h.form, "ListView1");
}

// Five files in slots 0-4, each sorting differently by each column:
//   slot 0 "delta"    3,000 bytes  Code, protected    1999-07-05
//   slot 1 "Alpha"      100 bytes  Code               no date
//   slot 2 "charlie"  20,000 bytes Code               2024-01-02
//   slot 3 "bravo"      600 bytes  ZX Code, protected 1985-12-31
//   slot 4 "SAME"        10 bytes  Code               1999-07-05 10:00
// and a second "SAME" in slot 5 with 20 bytes and no date.
// With `numbered`, also "file10" and "file9" of 5 bytes in slots 6 and 7, dated like slot 4.
void WriteSortImage(const std::string& path, bool numbered = false) {
  // The image is made in memory and not opened from a file, so the loaded flag is set by hand and
  // the empty directory scanned before the first add.
  pk::Document doc;
  pk::test::NewImage(doc, pk::kSamDos);
  doc.ImageLoaded = true;
  pk::ScanDirectory(doc);
  // The date given to every add. The pokes below overwrite it for each file, so 1 January 2000
  // should never turn up in a listing.
  const pk::LocalTime when{1, 1, 2000, 0, 0};
  // The order of this table decides the slots, since each file is added to an image that was empty
  // at the start. "SAME2" is only a name that the add accepts; it becomes the second "SAME" below.
  const struct {
    const char* name;
    std::size_t size;
  } files[] = {{"delta", 3'000}, {"Alpha", 100}, {"charlie", 20'000}, {"bravo", 600},
               {"SAME", 10},     {"SAME2", 20}, {"file10", 5},       {"file9", 5}};
  // Does two jobs: it gives each file different content, and it counts the files. The six plain
  // files use seeds 1 to 6, so it stands at 7 when "file10" comes up and the loop stops there
  // unless `numbered` is set.
  unsigned seed = 1;
  for (const auto& f : files) {
    if (seed > 6 && !numbered) break;
    pk::test::MustDo(pk::AddSamFile(doc, pk::test::Pattern(f.size, seed++), f.name, when));
  }
  // The arguments after the slot are day, month, years since 1900, hour and minute: 5, 7, 99, 9, 3
  // is 1999-07-05 09:03. That is 57 minutes before slot 4, which lets the date sort be tested
  // within one day. All zeros means no date.
  pk::test::PokeDate(doc, 0, 5, 7, 99, 9, 3);
  pk::test::PokeDate(doc, 1, 0, 0, 0, 0, 0);
  pk::test::PokeDate(doc, 2, 2, 1, 124, 8, 0);
  pk::test::PokeDate(doc, 3, 31, 12, 85, 23, 59);
  pk::test::PokeDate(doc, 4, 5, 7, 99, 10, 0);
  pk::test::PokeDate(doc, 5, 0, 0, 0, 0, 0);
  if (numbered) {
    pk::test::PokeDate(doc, 6, 5, 7, 99, 10, 0);
    pk::test::PokeDate(doc, 7, 5, 7, 99, 10, 0);
  }
  // Two files of one name are refused by an add, yet disks written elsewhere hold them.
  std::memcpy(pk::test::EntryAt(doc, 5) + pk::entry::kFileName, "SAME      ", pk::entry::kFileNameLength);
  // The bit 0x40 on top of the type marks a protected file: 0x53 is 0x40 + 19 (Code), and 0x44
  // below is 0x40 + 4 (ZX Code).
  pk::test::EntryAt(doc, 0)[pk::entry::kTypeByte] = 0x53;
  std::uint8_t* zx = pk::test::EntryAt(doc, 3);
  zx[pk::entry::kTypeByte] = 0x44;
  // The length stated in the ZX fields must agree with the 600 bytes stored above. The start
  // address is there so that a copy of the file can be checked for keeping it.
  pk::WriteLE16(zx + pk::entry::kZxLength, 600);
  pk::WriteLE16(zx + pk::entry::kZxStart, 16'384);
  pk::WriteImageFile(path, doc.DiskImage);
}

// The listing's names, top to bottom, as shown.
QStringList ShownNames(Harness& h) {
  // Both "SAME" rows read alike here, so a test that has to tell them apart must compare slots
  // instead.
  QStringList names;
  for (int i = 0; i < List(h)->topLevelItemCount(); ++i) names << List(h)->topLevelItem(i)->text(1).trimmed();
  return names;
}

// Sends a real mouse click, so the form's own handling of header clicks runs, which a call to
// sortByColumn could bypass. The point lies five pixels inside the section, because a press on the
// border between two sections may start a resize instead.
void ClickHeader(Harness& h, int column) {
  QHeaderView* header = List(h)->header();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
}

// Selects the shown rows with these names (the first current), as Ctrl+clicks would.
void Select(Harness& h, const QStringList& names) {
  // Rows are clicked from top to bottom as the listing shows them, whatever the order of `names`,
  // so the lowest match is clicked last and becomes the current row. A name that occurs twice
  // selects both rows: "SAME" alone gives two.
  List(h)->clearSelection();
  bool first = true;
  for (int i = 0; i < List(h)->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = List(h)->topLevelItem(i);
    if (!names.contains(item->text(1).trimmed())) continue;
    // The rectangle is in viewport coordinates, which is why the click goes to the viewport and
    // not to the list. Nothing scrolls here, so the row has to be in view already.
    const QRect rect = List(h)->visualItemRect(item);
    // The first click has no modifier and replaces the selection; the later ones hold Ctrl and add
    // to it.
    QTest::mouseClick(List(h)->viewport(), Qt::LeftButton, first ? Qt::NoModifier : Qt::ControlModifier,
                      rect.center());
    first = false;
  }
}

std::vector<std::uint8_t> FileBytes(const QString& path) {
  return pk::test::ReadFile(QStringToPath(path));
}

// Drops the data on the window at a point of the listing.
void DropOnList(Harness& h, const QMimeData& data) {
  // The events are sent to the form and not to the listing, so the point is converted to the
  // form's coordinates.
  const QPoint at = List(h)->mapTo(h.form.get(), List(h)->rect().center());
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(h.form.get(), &enter);
  // A failed check here leaves only this helper, as QVERIFY does a plain return. The drop is then
  // never sent, and the calling test goes on to its own checks.
  QVERIFY(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(h.form.get(), &drop);
  // The drop is handled once the drag has finished.
  QTest::qWait(20);
}

}  // namespace

class WindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void sortsByEveryColumnAndFileNumberGivesTheDisksOrder() {
    TempDir dir;
    WriteSortImage(dir.file("sort.dsk"), true);
    Harness h;
    h.open(dir.file("sort.dsk"));
    const QStringList diskOrder{"delta", "Alpha", "charlie", "bravo", "SAME", "SAME", "file10", "file9"};
    QCOMPARE(ShownNames(h), diskOrder);
    QCOMPARE(List(h)->header()->sortIndicatorSection(), 0);
    QVERIFY(!List(h)->header()->isSortIndicatorShown());  // the plain state needs no arrow

    // One column to click and the order expected when it sorts upwards.
    struct Case {
      int column;
      QStringList ascending;  // slots, top to bottom
    };
    // Ties fall back to the slot. By name, "file9" (slot 7) comes before "file10" (slot 6) because
    // 9 is less than 10. By size, slots 6 and 7 hold 5 bytes each and stay in slot order. By date,
    // slot 0 at 09:03 comes before slots 4, 6 and 7 at 10:00.
    const Case cases[] = {
        // names, case aside, numbers by value; equal names by slot
        {1, {"1", "3", "2", "0", "7", "6", "4", "5"}},
        // by sectors, and by bytes among files of one sector
        {2, {"6", "7", "4", "5", "1", "3", "0", "2"}},
        {3, {"0", "1", "2", "4", "5", "6", "7", "3"}},  // "Code" before "ZX Code"
        {5, {"1", "5", "3", "0", "4", "6", "7", "2"}},  // no date first, then by time
    };
    for (const Case& c : cases) {
      ClickHeader(h, c.column);
      QCOMPARE(List(h)->header()->sortIndicatorSection(), c.column);
      QVERIFY(List(h)->header()->isSortIndicatorShown());
      // Slots are compared because the two "SAME" rows could change places without a difference in
      // the names. The slot is read from the item data of column 0.
      QStringList slots;
      for (int i = 0; i < List(h)->topLevelItemCount(); ++i)
        slots << QString::number(List(h)->topLevelItem(i)->data(0, Qt::UserRole + 2).toInt());
      QStringList expected = c.ascending;
      // The test does not lay down which way the first click sorts; it reads the arrow and turns
      // the expected list to match. The whole list is reversed, ties included, so going down the
      // names puts slot 5 above slot 4.
      if (List(h)->header()->sortIndicatorOrder() == Qt::DescendingOrder) std::reverse(expected.begin(), expected.end());
      QCOMPARE(slots, expected);
      // Clicking again turns the order round.
      ClickHeader(h, c.column);
      std::reverse(expected.begin(), expected.end());
      slots.clear();
      for (int i = 0; i < List(h)->topLevelItemCount(); ++i)
        slots << QString::number(List(h)->topLevelItem(i)->data(0, Qt::UserRole + 2).toInt());
      QCOMPARE(slots, expected);
    }
    // "File #" gives the disk's order back, however often it is clicked.
    for (int i = 0; i < 3; ++i) {
      // Three clicks, because a header that simply toggled would show descending order on one of
      // them.
      ClickHeader(h, 0);
      QCOMPARE(ShownNames(h), diskOrder);
      QCOMPARE(List(h)->header()->sortIndicatorOrder(), Qt::AscendingOrder);
      QVERIFY(!List(h)->header()->isSortIndicatorShown());
    }
  }

  void commandsActOnTheSelectedFilesWhateverTheOrder() {
    TempDir dir;
    WriteSortImage(dir.file("sort.dsk"));
    Harness h;
    h.open(dir.file("sort.dsk"));
    // Sorting by name moves "Alpha" from slot 1 to the top, so row numbers in the listing no
    // longer agree with the slots and a mix-up of the two would show.
    List(h)->sortByColumn(1, Qt::AscendingOrder);
    QCOMPARE(ShownNames(h), (QStringList{"Alpha", "bravo", "charlie", "delta", "SAME", "SAME"}));
    Select(h, {"charlie", "Alpha"});
    // Rows count in the disk's order (FileSlots), whatever the listing shows.
    QCOMPARE(h.form->SelectedRows(), (std::vector<int>{1, 2}));
    QCOMPARE(h.form->SelectedRow(), 2);  // the current row: charlie, clicked last
    QVERIFY(uitest::Widget<QAction>(*h.form, "ViewFile1")->isEnabled());

    // Rename works on the current row only and the new name sorts into place.
    h.dialogs.dialogScripts << [](QDialog& dialog) {
      static_cast<TOKBottomDlg2&>(dialog).Edit1->setText(QStringLiteral("zulu"));
      return true;
    };
    uitest::Widget<QAction>(*h.form, "RenameFile1")->trigger();
    QCOMPARE(ShownNames(h), (QStringList{"Alpha", "bravo", "delta", "SAME", "SAME", "zulu"}));
    // Two rows are selected but only the current one, row 2, is renamed. It keeps its place on the
    // disk although it now sorts last in the listing.
    QCOMPARE(pk::CurrentFileName(h.doc(), 2), std::string("zulu"));
    QCOMPARE(pk::CurrentFileName(h.doc(), 1), std::string("Alpha"));
    QVERIFY(h.form->isWindowModified());
    // windowTitle() returns the text as it was set, so Qt's placeholder for the modified mark is
    // still in it, whether or not the mark is being shown.
    QVERIFY(h.form->windowTitle().endsWith(QStringLiteral("[*]")));
    // Saved, the mark goes.
    uitest::Widget<QAction>(*h.form, "Savediskimage1")->trigger();
    QVERIFY(!h.doc().ImageModified);
    QVERIFY(!h.form->isWindowModified());
  }

  void deleteAsksOnceNamingTheFilesAndProtection_data() {
    // The column names and types must match the QFETCH lines of the test below.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("question");
    QTest::newRow("one") << QStringList{"Alpha"} << "Delete \"Alpha\" from diskimage ?";
    QTest::newRow("one protected") << QStringList{"delta"} << "Delete the protected file \"delta\" from diskimage ?";
    QTest::newRow("three") << QStringList{"Alpha", "charlie", "delta"}
                           << "Delete these 3 files from diskimage ?\r\n\"delta\" is protected.";
    // The names are given as bravo, delta but the question has delta first: Select ignores the
    // order of its list, and so the question cannot depend on it.
    QTest::newRow("two protected") << QStringList{"bravo", "delta", "Alpha"}
                                   << "Delete these 3 files from diskimage ?\r\n2 of them are protected: \"delta\", "
                                      "\"bravo\"";
    // Two names but three files, because "SAME" selects both slots 4 and 5.
    QTest::newRow("none protected") << QStringList{"SAME", "Alpha"} << "Delete these 3 files from diskimage ?";
  }
  void deleteAsksOnceNamingTheFilesAndProtection() {
    QFETCH(QStringList, names);
    QFETCH(QString, question);
    TempDir dir;
    WriteSortImage(dir.file("sort.dsk"));
    Harness h;
    h.open(dir.file("sort.dsk"));
    // Descending order makes the listing differ from the disk, so deleting by shown position would
    // remove the wrong files.
    List(h)->sortByColumn(1, Qt::DescendingOrder);
    Select(h, names);
    // Taken before the delete, which clears the selection. The counts below depend on it: "SAME"
    // and "Alpha" give 3 rows, which leaves 6 - 3 = 3 files.
    const std::vector<int> rows = h.form->SelectedRows();
    // A copy of the whole image, so that the answer No can be shown to change not a single byte.
    const std::vector<std::uint8_t> before(h.doc().DiskImage.data(), h.doc().DiskImage.data() + pk::kImageSize);

    h.dialogs.boxAnswers << BoxAnswer::No;
    uitest::Widget<QAction>(*h.form, "DeleteFile1")->trigger();
    QCOMPARE(h.dialogs.boxes.size(), 1);
    QCOMPARE(h.dialogs.boxes[0].text, question);
    QCOMPARE(h.dialogs.boxes[0].title, QStringLiteral("Confirm"));
    QCOMPARE(h.dialogs.boxes[0].buttons, MessageBoxSpec::Buttons::YesNo);
    // The expected width comes from the form's own measuring, as it depends on the length of the
    // question and on the font.
    QCOMPARE(h.dialogs.boxes[0].width, h.form->Boxes().MessageWidth(question, boxes::kDeleteFile.width));
    QVERIFY(std::equal(before.begin(), before.end(), h.doc().DiskImage.data()));

    h.dialogs.boxAnswers << BoxAnswer::Yes;
    // Nothing is selected again after the No, so this second run also shows that a refused delete
    // leaves the selection as it was.
    uitest::Widget<QAction>(*h.form, "DeleteFile1")->trigger();
    QCOMPARE(List(h)->topLevelItemCount(), 6 - int(rows.size()));
    for (const QString& name : names) {
      // "SAME" is left out because the name can belong to two rows; the row count above covers it.
      if (name != QLatin1String("SAME")) QVERIFY(!ShownNames(h).contains(name));
    }
    QCOMPARE(h.doc().FileSlots.size(), 6 - rows.size());
    QCOMPARE(pk::test::Verdict(pk::DirectoryStateMatchesScan(h.doc(), true)), std::string(pk::test::kDone));
    QCOMPARE(h.panels()[2], QStringLiteral("%1 Files").arg(6 - rows.size()));
    // -1 means no current row. Had a row below moved up and become current, the next command would
    // act on a file nobody chose.
    QCOMPARE(h.form->SelectedRow(), -1);
    QVERIFY(h.form->isWindowModified());
  }

  void extractWritesEverySelectedFileIntoAFolder() {
    TempDir dir;
    WriteSortImage(dir.file("sort.dsk"));
    const QString out = QtPath(dir.file("out"));
    QDir().mkpath(out);
    Harness h;
    h.open(dir.file("sort.dsk"));
    List(h)->selectAll();
    // One of the names is there already: the question, and Skip leaves that one alone.
    pk::test::WriteFile(dir.file("out/SAME_2"), {1, 2, 3});
    h.dialogs.answerFile(out);
    h.dialogs.boxAnswers << BoxAnswer::Cancel;
    uitest::Widget<QAction>(*h.form, "ExtractFile1")->trigger();
    QCOMPARE(h.dialogs.fileDialogs.last().mode, FileDialogSpec::Mode::Folder);
    QCOMPARE(h.dialogs.fileDialogs.last().title, QStringLiteral("Extract 6 files into folder"));
    QCOMPARE(h.dialogs.boxes.last().buttons, MessageBoxSpec::Buttons::ReplaceKeepSkip);
    QCOMPARE(h.dialogs.boxes.last().text, QStringLiteral("SAME_2 exists already in ") + QDir::toNativeSeparators(out) +
                                              QStringLiteral(".\r\nReplace it, keep both (the new one as SAME_2_2), or "
                                                             "skip this file ?"));
    QVERIFY(!h.dialogs.boxes.last().applyToAll);  // only one is there
    QCOMPARE(FileBytes(out + QStringLiteral("/SAME_2")), (std::vector<std::uint8_t>{1, 2, 3}));
    QCOMPARE(QDir(out).entryList(QDir::Files).size(), 6);
    // Keep both, once, for the one that is there.
    pk::test::WriteFile(dir.file("out/SAME_2"), {1, 2, 3});
    List(h)->selectAll();
    h.dialogs.answerFile(out);
    h.dialogs.boxAnswers << BoxAnswer::No;
    h.dialogs.applyToAllAnswers << true;
    const qsizetype before = h.dialogs.boxes.size();
    uitest::Widget<QAction>(*h.form, "ExtractFile1")->trigger();
    QCOMPARE(h.dialogs.boxes.size(), before + 1);  // six there, one question
    QVERIFY(h.dialogs.boxes.last().applyToAll);
    QCOMPARE(QDir(out).entryList(QDir::Files).size(), 12);
    QCOMPARE(FileBytes(out + QStringLiteral("/SAME_2")), (std::vector<std::uint8_t>{1, 2, 3}));
    QCOMPARE(FileBytes(out + QStringLiteral("/SAME_2_2")), pk::ExtractSamFile(h.doc(), 5));
    QCOMPARE(FileBytes(out + QStringLiteral("/SAME_3")), pk::ExtractSamFile(h.doc(), 4));
    const QStringList six{"Alpha", "SAME", "SAME_2", "bravo", "charlie", "delta"};
    for (const QString& name : QDir(out).entryList(QDir::Files))
      if (!six.contains(name)) QVERIFY(QFile::remove(out + QLatin1Char('/') + name));
    QCOMPARE(QDir(out).entryList(QDir::Files).size(), 6);

    // Replace, for all.
    h.dialogs.answerFile(out);
    h.dialogs.boxAnswers << BoxAnswer::Yes;
    h.dialogs.applyToAllAnswers << true;
    uitest::Widget<QAction>(*h.form, "ExtractFile1")->trigger();
    // The names get --all gives them; each file's content byte for byte.
    QCOMPARE(QDir(out).entryList(QDir::Files, QDir::Name),
             (QStringList{"Alpha", "SAME", "SAME_2", "bravo", "charlie", "delta"}));
    const char* names[] = {"delta", "Alpha", "charlie", "bravo", "SAME", "SAME_2"};
    for (int slot = 0; slot < 6; ++slot)
      QCOMPARE(FileBytes(out + QLatin1Char('/') + QLatin1String(names[slot])), pk::ExtractSamFile(h.doc(), slot));
    QVERIFY(!h.doc().ImageModified);

    // The folder dialog starts where it was last confirmed.
    List(h)->selectAll();
    h.dialogs.cancelFile();
    uitest::Widget<QAction>(*h.form, "ExtractFile1")->trigger();
    QCOMPARE(h.dialogs.fileDialogs.last().proposed, out);
  }

  void extractCanKeepTheSamHeader() {
    TempDir dir;
    WriteSortImage(dir.file("sort.dsk"));
    Harness h;
    h.open(dir.file("sort.dsk"));
    uitest::Widget<QAction>(*h.form, "KeepSamHeader1")->setChecked(true);
    Select(h, {"bravo"});
    h.dialogs.answerFile(Q(dir.file("kept.samfile")));
    uitest::Widget<QAction>(*h.form, "ExtractFile1")->trigger();
    QCOMPARE(h.dialogs.fileDialogs.last().proposed, QStringLiteral("bravo.samfile"));
    QCOMPARE(FileBytes(Q(dir.file("kept.samfile"))), pk::EncodeSamFile(pk::CopyOfSamFile(h.doc(), 3)));

    // Added to another disk, it comes back whole: a protected ZX CODE file with its addresses.
    Harness other;
    other.dialogs.dialogScripts << [](QDialog&) { return true; };
    uitest::Widget<QAction>(*other.form, "Newdiskimage1")->trigger();
    other.dialogs.answerFiles({Q(dir.file("kept.samfile"))});
    uitest::Widget<QAction>(*other.form, "AddFile1")->trigger();
    QCOMPARE(other.row(0).mid(1), h.row(3).mid(1));
    QCOMPARE(pk::CopyOfSamFile(other.doc(), 0).entry, pk::CopyOfSamFile(h.doc(), 3).entry);
    // The next add starts in the folder the file came from.
    other.dialogs.cancelFile();
    uitest::Widget<QAction>(*other.form, "AddFile1")->trigger();
    QCOMPARE(other.dialogs.fileDialogs.last().proposed, QtPath(dir.path().string()) + QLatin1Char('/'));
  }

  void contextMenuKeysAndTooltips() {
    TempDir dir;
    WriteSortImage(dir.file("sort.dsk"));
    Harness h;
    h.open(dir.file("sort.dsk"));
    auto* menu = uitest::Widget<QMenu>(*h.form, "ListMenu1");
    QList<QAction*> items = menu->actions();
    QCOMPARE(items.size(), 10);
    QCOMPARE(items[0], uitest::Widget<QAction>(*h.form, "ViewFile1"));
    QCOMPARE(items[1], uitest::Widget<QAction>(*h.form, "ExtractFile1"));
    QCOMPARE(items[2], uitest::Widget<QAction>(*h.form, "RenameFile1"));
    QCOMPARE(items[3], uitest::Widget<QAction>(*h.form, "DeleteFile1"));
    QCOMPARE(items[4], uitest::Widget<QAction>(*h.form, "Properties1"));
    QVERIFY(items[5]->isSeparator());
    QCOMPARE(items[6], uitest::Widget<QAction>(*h.form, "AddFile1"));
    QCOMPARE(items[7], uitest::Widget<QAction>(*h.form, "AddAs1"));
    QVERIFY(items[8]->isSeparator());
    QCOMPARE(items[9], uitest::Widget<QAction>(*h.form, "SelectAll1"));

    // A right click on a row outside the selection makes it the selection.
    Select(h, {"Alpha", "charlie"});
    QTreeWidgetItem* bravo = List(h)->topLevelItem(3);
    Q_EMIT List(h)->customContextMenuRequested(List(h)->visualItemRect(bravo).center());
    QTRY_VERIFY(menu->isVisible());
    menu->hide();
    QCOMPARE(h.form->SelectedRows(), std::vector<int>{3});

    // F2 renames, Delete deletes, Enter views.
    QVERIFY(uitest::Widget<QAction>(*h.form, "RenameFile1")->shortcuts().contains(QKeySequence(Qt::Key_F2)));
    QCOMPARE(uitest::Widget<QAction>(*h.form, "DeleteFile1")->shortcut(), QKeySequence(Qt::Key_Delete));
    List(h)->setFocus();
    QCOMPARE(h.form->findChildren<ViewerWindow*>().size(), 0);
    QTest::keyClick(List(h), Qt::Key_Return);
    QCOMPARE(h.form->findChildren<ViewerWindow*>().size(), 1);

    QCOMPARE(List(h)->topLevelItem(0)->toolTip(0), QStringLiteral("Protected"));
    QCOMPARE(List(h)->topLevelItem(1)->toolTip(0), QString());
    QCOMPARE(List(h)->topLevelItem(1)->toolTip(1), QStringLiteral("Code"));
    for (int i = 0; i < 5; ++i) QVERIFY(!StatusPanel(*h.form, i)->toolTip().isEmpty());
  }

  void sizePlaceAndColumnsAreRemembered() {
    {
      // The inner block ends this form's life before the second one is made, so what the new form
      // shows can only come from what was stored.
      Harness h;
      h.form->resize(900, 600);
      List(h)->setColumnWidth(1, 200);
      QVERIFY(h.form->close());
    }
    FakeDialogs dialogs;
    FakeStarter starter;
    TForm1 again(dialogs, starter);
    again.show();
    // Lets pending events run, so that the layout has settled before sizes are read.
    QTest::qWait(0);
    QCOMPARE(again.size(), QSize(900, 600));
    QCOMPARE(uitest::Widget<QTreeWidget>(again, "ListView1")->columnWidth(1), 200);
    // Column 2 was never resized, so it must keep its usual width while column 1 comes back at
    // 200.
    QCOMPARE(uitest::Widget<QTreeWidget>(again, "ListView1")->columnWidth(2), 46);
    // The listing takes the room.
    QVERIFY(uitest::Widget<QTreeWidget>(again, "ListView1")->height() > 319);
  }

  void checkDiskShowsWhatTheCheckFinds() {
    TempDir dir;
    ImageBuilder b;
    b.file(0, 19, "GOOD", 1, 4, 1);
    b.chain(4, 1);
    b.file(1, 19, "BROKEN", 3, 5, 1);
    b.chain(5, 2);
    b.save(dir.file("check.dsk"));
    Harness h;
    QVERIFY(!uitest::Widget<QAction>(*h.form, "CheckDisk1")->isEnabled());
    h.open(dir.file("check.dsk"));
    uitest::Widget<QAction>(*h.form, "CheckDisk1")->trigger();
    auto* window = h.form->findChild<CheckWindow*>(QStringLiteral("CheckWindow"));
    QVERIFY(window && window->isVisible());
    QStringList lines;
    for (const pk::Damage& d : pk::CheckDisk(h.doc())) lines << QString::fromLatin1(pk::DamageLine(d));
    QVERIFY(!lines.isEmpty());
    QCOMPARE(window->Report(), lines.join(QLatin1Char('\n')));
    QVERIFY(window->Report().contains(QStringLiteral("file 2 (BROKEN): chain ends")));
    QCOMPARE(h.panels()[3], QStringLiteral("1 Corrupted files"));
    // The boot line the command line prints, and long findings wrap.
    QCOMPARE(window->BootLine(), QString::fromLatin1(pk::BootReport(h.doc())));
    QVERIFY(!window->BootLine().isEmpty());
    QCOMPARE(uitest::Widget<QPlainTextEdit>(*window, "Memo1")->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // It follows the image: the broken file deleted, its finding goes; the command again keeps
    // the one window.
    List(h)->setCurrentItem(List(h)->topLevelItem(1));
    h.dialogs.boxAnswers << BoxAnswer::Yes;
    uitest::Widget<QAction>(*h.form, "DeleteFile1")->trigger();
    QStringList after;
    for (const pk::Damage& d : pk::CheckDisk(h.doc())) after << QString::fromLatin1(pk::DamageLine(d));
    QCOMPARE(window->Report(), after.join(QLatin1Char('\n')));
    QVERIFY(!window->Report().contains(QStringLiteral("BROKEN")));
    uitest::Widget<QAction>(*h.form, "Undo1")->trigger();
    QVERIFY(window->Report().contains(QStringLiteral("file 2 (BROKEN): chain ends")));
    uitest::Widget<QAction>(*h.form, "CheckDisk1")->trigger();
    QCOMPARE(h.form->findChildren<CheckWindow*>().size(), 1);
    // Another image: the window does not go on showing the old one's findings.
    QPointer<CheckWindow> kept = window;
    h.dialogs.boxAnswers << BoxAnswer::No;
    h.open(dir.file("check.dsk"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!kept || !kept->isVisible());
  }

  void dragOfferFilesAndTheWholeFiles() {
    TempDir dir;
    WriteSortImage(dir.file("sort.dsk"));
    Harness h;
    h.open(dir.file("sort.dsk"));
    Select(h, {"SAME", "Alpha"});
    const QModelIndexList rows = List(h)->selectionModel()->selectedRows();
    // The model hands the data over to the caller, so it is held in a unique_ptr. Taking it
    // directly avoids starting a real drag, which would block the test.
    std::unique_ptr<QMimeData> data(List(h)->model()->mimeData(rows));
    QVERIFY(data->hasUrls());
    QVERIFY(data->hasFormat(QStringLiteral("application/x-platterkin-samfiles")));
    QVERIFY(data->hasFormat(QStringLiteral("application/x-platterkin-source")));
    const QList<QUrl> urls = data->urls();
    QCOMPARE(urls.size(), 3);
    // Slots and names run in step: "SAME" selects slots 4 and 5, and the second gets "_2" so that
    // the two files do not overwrite each other.
    const int slots[] = {1, 4, 5};
    const char* names[] = {"Alpha", "SAME", "SAME_2"};
    for (int i = 0; i < 3; ++i) {
      QVERIFY(urls[i].isLocalFile());
      QCOMPARE(QFileInfo(urls[i].toLocalFile()).fileName(), QString::fromLatin1(names[i]));
      QCOMPARE(FileBytes(urls[i].toLocalFile()), pk::ExtractSamFile(h.doc(), slots[i]));
    }
    const QByteArray whole = data->data(QStringLiteral("application/x-platterkin-samfiles"));
    const std::vector<pk::SamFileCopy> copies =
        pk::DecodeSamFiles(std::span(reinterpret_cast<const std::uint8_t*>(whole.constData()), std::size_t(whole.size())));
    QCOMPARE(copies.size(), std::size_t(3));
    for (int i = 0; i < 3; ++i) QVERIFY(copies[std::size_t(i)].entry == pk::CopyOfSamFile(h.doc(), slots[i]).entry);

    // Dropped on its own listing, nothing happens.
    DropOnList(h, *data);
    QCOMPARE(List(h)->topLevelItemCount(), 6);
    QVERIFY(!h.doc().ImageModified);

    // Dropped on another window's listing, they are copied whole.
    Harness other;
    other.dialogs.dialogScripts << [](QDialog&) { return true; };
    uitest::Widget<QAction>(*other.form, "Newdiskimage1")->trigger();
    // The second "SAME" is refused: the SAM could load only one of them by name.
    DropOnList(other, *data);
    QCOMPARE(other.doc().FileSlots.size(), std::size_t(2));
    // Two of the three arrive, "Alpha" from slot 1 and the first "SAME" from slot 4, in slots 0
    // and 1 of the new disk.
    for (int i = 0; i < 2; ++i) {
      QVERIFY(pk::CopyOfSamFile(other.doc(), i).entry == pk::CopyOfSamFile(h.doc(), slots[i]).entry);
      QCOMPARE(pk::ExtractSamFile(other.doc(), i), pk::ExtractSamFile(h.doc(), slots[i]));
    }
    QVERIFY(other.form->isWindowModified());
    QCOMPARE(other.dialogs.boxes.size(), 1);
    QVERIFY(other.dialogs.boxes.first().text.contains(QStringLiteral("There is a file named \"SAME\" already")));
  }

  // A damaged file dragged to another window would arrive looking sound: it is refused there with
  // the reason, and the sound files still go in.
  void damagedFilesDraggedToAnotherWindowAreRefusedWithTheReason() {
    TempDir dir;
    pk::Document doc;
    pk::test::NewImage(doc, pk::kSamDos);
    pk::ScanDirectory(doc);
    const pk::LocalTime when{1, 1, 2000, 0, 0};
    pk::test::MustDo(pk::AddSamFile(doc, pk::test::Pattern(2'000), "BROKEN", when));
    pk::test::MustDo(pk::AddSamFile(doc, pk::test::Pattern(100), "SOUND", when));
    pk::test::PokeLink(doc, pk::entry::FirstSector(pk::test::EntryAt(doc, 0)), {0, 0});
    pk::WriteImageFile(dir.file("broken.dsk"), doc.DiskImage);
    Harness h;
    h.open(dir.file("broken.dsk"));
    Select(h, {"BROKEN", "SOUND"});
    std::unique_ptr<QMimeData> data(List(h)->model()->mimeData(List(h)->selectionModel()->selectedRows()));
    Harness other;
    other.dialogs.dialogScripts << [](QDialog&) { return true; };
    uitest::Widget<QAction>(*other.form, "Newdiskimage1")->trigger();
    DropOnList(other, *data);
    QCOMPARE(other.doc().FileSlots.size(), std::size_t(1));
    QCOMPARE(pk::CurrentFileName(other.doc(), 0), std::string("SOUND"));
    QCOMPARE(other.dialogs.boxes.size(), 1);
    QCOMPARE(other.dialogs.boxes[0].text,
             QStringLiteral("\"BROKEN\" is damaged: chain ends after 501 of 2000 bytes. A copy would look sound, with "
                            "zeros where its data is missing, so it was not copied."));
  }

  void pcFilesDroppedOnTheListingAreAdded() {
    TempDir dir;
    WriteSortImage(dir.file("sort.dsk"));
    WriteSortImage(dir.file("other.mgt.gz"));
    pk::test::WriteFile(dir.file("notes.txt"), pk::test::Pattern(1'234));
    Harness h;
    h.open(dir.file("sort.dsk"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Q(dir.file("notes.txt"))), QUrl::fromLocalFile(Q(dir.file("other.mgt.gz")))});
    // The image file asks: "Add" adds it as a file too.
    h.dialogs.boxAnswers << BoxAnswer::No << BoxAnswer::Ok;
    DropOnList(h, data);
    QCOMPARE(h.dialogs.boxes.size(), 2);
    QCOMPARE(h.dialogs.boxes[0].buttons, MessageBoxSpec::Buttons::OpenAddCancel);
    // A name made to fit is said, as the command line says it.
    QCOMPARE(h.dialogs.boxes[1].text,
             QStringLiteral("other.mgt.gz: shortened to \"other.mgt.\" (a SAM file name holds 10 characters)"));
    QCOMPARE(h.dialogs.boxes[0].text,
             QStringLiteral("\rother.mgt.gz is a diskimage.\r\nOpen it, or add it to this diskimage as a file ?"));
    QCOMPARE(List(h)->topLevelItemCount(), 8);
    QCOMPARE(pk::CurrentFileName(h.doc(), 6), std::string("notes.txt"));
    QCOMPARE(pk::ExtractSamFile(h.doc(), 6), pk::test::Pattern(1'234));
    QCOMPARE(pk::CurrentFileName(h.doc(), 7), std::string("other.mgt."));  // ten characters

    // "Open" opens it, after the save question.
    QMimeData image;
    image.setUrls({QUrl::fromLocalFile(Q(dir.file("other.mgt.gz")))});
    h.dialogs.boxAnswers << BoxAnswer::Yes << BoxAnswer::No;
    DropOnList(h, image);
    QCOMPARE(h.dialogs.boxes.size(), 4);
    QCOMPARE(h.dialogs.boxes[3].text, boxes::SaveChangesText(QStringLiteral("sort.dsk")));
    QCOMPARE(QtPath(h.doc().ImageFileName), QtPath(dir.file("other.mgt.gz")));
    QCOMPARE(List(h)->topLevelItemCount(), 6);
    QVERIFY(!h.form->isWindowModified());
  }
};

// Makes a main function that creates the application object and runs the slots. The moc file has
// to be included after the class, because the class is declared in this source file and not in a
// header.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
