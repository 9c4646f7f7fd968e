// The Edit menu: every change to the image undone and redone to the same bytes, the steps' names,
// the unsaved mark, Revert, Select All and the context menu from the keyboard.
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

#include "samfs/directory.h"
#include "samfs/direntry.h"
#include "samfs/files.h"
#include "support/cpcdskbuilder.h"
#include "support/outcomes.h"
#include "ui/rename.h"
#include "ui/typeddialogs.h"
#include "uiimagefiles.h"
#include "uitestsupport.h"

using namespace uitest;
using pk::test::TempDir;

namespace {

using Bytes = std::vector<std::uint8_t>;

QTreeWidget* List(Harness& h) {
  return Widget<QTreeWidget>(*h.form, "ListView1");
}
QAction* Action(Harness& h, const char* name) {
  return Widget<QAction>(*h.form, name);
}
// A copy, so that it keeps its contents while later steps change the image. It covers the whole
// disk of 819,200 bytes, directory included.
Bytes ImageBytes(Harness& h) {
  return Bytes(h.doc().DiskImage.data(), h.doc().DiskImage.data() + pk::kImageSize);
}
// The first sector at which two images differ, for a failing comparison to say where.
int FirstDifference(const Bytes& a, const Bytes& b) {
  // Runs over the length of the first argument, so the second must be at least as long; the
  // callers pass two whole images. Sectors count from 0 in image order: a difference at byte 1030
  // gives 1030 / 512 = 2.
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return int(i / pk::kSectorSize);
  }
  // No difference found; 0 would mean the first sector.
  return -1;
}

// A SAM-DOS disk with three files: GOLDEN, silver and bronze.
void WriteThreeFiles(const std::string& path) {
  pk::Document doc;
  pk::test::NewImage(doc, pk::kSamDos);
  doc.ImageLoaded = true;
  pk::ScanDirectory(doc);
  // A fixed time, so that the clock leaves no trace in the images that the tests compare byte by
  // byte.
  const pk::LocalTime when{1, 1, 2000, 0, 0};
  // The files take slots 0, 1 and 2 in this order, and the tests select them by those numbers. The
  // last argument of Pattern differs for each file. The two long files need 24 sectors each
  // (12,009 bytes with the header, at 510 a sector), the short one 2.
  pk::test::MustDo(pk::AddSamFile(doc, pk::test::Pattern(12'000, 1), "GOLDEN", when));
  pk::test::MustDo(pk::AddSamFile(doc, pk::test::Pattern(700, 2), "silver", when));
  pk::test::MustDo(pk::AddSamFile(doc, pk::test::Pattern(12'000, 3), "bronze", when));
  pk::WriteImageFile(path, doc.DiskImage);
}

// Selects by directory slot, since rows move up when a file before them is deleted and slots do
// not. The slot is read from the item's own data in column 0.
void SelectSlot(Harness& h, int slot) {
  for (int i = 0; i < List(h)->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = List(h)->topLevelItem(i);
    if (item->data(0, Qt::UserRole + 2).toInt() == slot) {
      // ClearAndSelect drops what was selected before, so the next action works on this file
      // alone.
      List(h)->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      return;
    }
  }
  // QFAIL records the failure and leaves this helper, not the test that called it; the test goes
  // on with the old selection.
  QFAIL(qPrintable(QStringLiteral("no row for slot %1").arg(slot)));
}

// The script runs later, inside the action that opens the dialog, so it keeps its own copy of the
// name. It must meet a TOKBottomDlg2, as the cast does not check.
std::function<bool(QDialog&)> TypeName(const QString& name) {
  return [name](QDialog& dialog) {
    static_cast<TOKBottomDlg2&>(dialog).Edit1->setText(name);
    return true;
  };
}

void DropOnList(Harness& h, const QMimeData& data) {
  // The events go to the form, so the middle of the list has to be given in the form's
  // coordinates.
  const QPoint at = List(h)->mapTo(h.form.get(), List(h)->rect().center());
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(h.form.get(), &enter);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(h.form.get(), &drop);
  // Lets the event loop turn, so that work put off by the drop is done before the caller looks at
  // the image. The mime data has to live until then, which is why the callers hold it.
  QTest::qWait(20);
}

Bytes FakeDos() {
  Bytes dos(10'000, 0xC9);
  dos[247] = 'B';
  dos[248] = 'O';
  dos[249] = 'O';
  dos[250] = 'T' | 0x80;
  return dos;
}

}  // namespace

// Each test builds its own directory and window, so they can run in any order. Answers to boxes
// and dialogs are queued before the action is triggered, because trigger() returns after the
// action has run and its questions have been asked.
class EditTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void everyKindOfChangeIsUndoneAndRedoneToTheSameBytes() {
    TempDir dir;
    WriteThreeFiles(dir.file("three.dsk"));
    WriteThreeFiles(dir.file("other.dsk"));
    pk::test::WriteFile(dir.file("plain.txt"), pk::test::Pattern(2'500, 7));
    pk::test::WriteFile(dir.file("game.bin"), pk::test::Pattern(900, 8));
    pk::test::WriteFile(dir.file("dropped.txt"), pk::test::Pattern(1'100, 9));
    pk::test::WriteFile(dir.file("samdos2"), FakeDos());
    // A second window with its own disk, the source of the file for the "Copy in" step.
    Harness other;
    other.open(dir.file("other.dsk"));
    Harness h;
    h.open(dir.file("three.dsk"));
    QVERIFY(!Action(h, "Undo1")->isEnabled());

    // One edit and the menu text it must leave behind. The edits run in the order of the table,
    // each on the disk left by those before it.
    struct Change {
      const char* step;  // the Undo item's text after it
      std::function<void()> make;
    };
    // The order is part of the test. Deleting GOLDEN first frees its name, so that copying GOLDEN
    // in from the other disk later raises no question; silver and bronze keep slots 1 and 2
    // throughout.
    const std::vector<Change> changes = {
        {"&Undo Delete \"GOLDEN\"",
         [&] {
           SelectSlot(h, 0);
           h.dialogs.boxAnswers << BoxAnswer::Yes;
           Action(h, "DeleteFile1")->trigger();
         }},
        {"&Undo Make bootable \"samdos2\"",
         [&] {
           h.dialogs.answerFile(Q(dir.file("samdos2")));
           Action(h, "MakeBootable1")->trigger();
         }},
        {"&Undo Rename \"SILVER\"",
         [&] {
           SelectSlot(h, 1);
           h.dialogs.dialogScripts << TypeName(QStringLiteral("SILVER"));
           Action(h, "RenameFile1")->trigger();
         }},
        {"&Undo Add \"plain.txt\"",
         [&] {
           h.dialogs.answerFiles({Q(dir.file("plain.txt"))});
           Action(h, "AddFile1")->trigger();
         }},
        {"&Undo Add as \"game.bin\"",
         [&] {
           h.dialogs.answerFile(Q(dir.file("game.bin")));
           h.dialogs.dialogScripts << [](QDialog& dialog) {
             auto& d = static_cast<AddAsDialog&>(dialog);
             d.Load->setText(QStringLiteral("32768"));
             return true;
           };
           Action(h, "AddAs1")->trigger();
         }},
        {"&Undo Properties of \"bronze\"",
         [&] {
           SelectSlot(h, 2);
           h.dialogs.dialogScripts << [](QDialog& dialog) {
             static_cast<PropertiesDialog&>(dialog).Load->setText(QStringLiteral("40000"));
             return true;
           };
           Action(h, "Properties1")->trigger();
         }},
        {"&Undo Drop \"dropped.tx\"",
         [&] {
           // The step is called "dropped.tx" because a SAM file name holds ten characters and
           // "dropped.txt" has eleven; "plain.txt" above fits with nine.
           QMimeData data;
           data.setUrls({QUrl::fromLocalFile(Q(dir.file("dropped.txt")))});
           DropOnList(h, data);
         }},
        {"&Undo Copy in \"GOLDEN\"",
         [&] {
           // Row 0 of the other disk is its GOLDEN. DragData hands over a new object, which the
           // pointer deletes after the drop.
           std::unique_ptr<QMimeData> data(other.form->DragData({0}));
           DropOnList(h, *data);
         }},
        // Naming a SAM-DOS disk makes it a MasterDOS one: the flavour comes back with the undo.
        {"&Undo Change disk name",
         [&] {
           // Two questions come from this one action: the box about the change to MasterDOS, then
           // the dialog for the name.
           h.dialogs.boxAnswers << BoxAnswer::Yes;
           h.dialogs.dialogScripts << TypeName(QStringLiteral("MYDISK"));
           Action(h, "Changediskname1")->trigger();
         }},
    };

    // states[0] is the file as opened and states[i] the image after change i, so nine changes give
    // ten states. flavours runs in step with it, while steps starts with the first change: steps[i
    // - 1] names change i.
    std::vector<Bytes> states{ImageBytes(h)};
    std::vector<int> flavours{h.doc().DosFormat};
    QStringList steps;
    for (const Change& change : changes) {
      change.make();
      QVERIFY2(h.dialogs.unexpected.isEmpty(), qPrintable(h.dialogs.unexpected.join(QStringLiteral("; "))));
      QVERIFY(h.dialogs.boxAnswers.isEmpty());  // every scripted question was asked
      // A change that leaves the bytes alone would let the undo checks below pass without proving
      // a thing, so it fails here, with the text of the last box as a hint.
      QVERIFY2(ImageBytes(h) != states.back(),
               qPrintable(QString::fromUtf8(change.step) + QStringLiteral(" changed nothing; last box: ") +
                          (h.dialogs.boxes.isEmpty() ? QString() : h.dialogs.boxes.last().text)));
      QCOMPARE(Action(h, "Undo1")->text(), QString::fromUtf8(change.step));
      QVERIFY(h.form->isWindowModified());
      states.push_back(ImageBytes(h));
      flavours.push_back(h.doc().DosFormat);
      steps << Action(h, "Undo1")->text();
    }
    QCOMPARE(flavours.front(), int(pk::kSamDos));
    QCOMPARE(flavours.back(), int(pk::kMasterDos));

    // Back to the file's bytes, step by step, the listing and the directory state with them.
    for (std::size_t i = changes.size(); i > 0; --i) {
      // Read before the trigger, as the text moves on to the step below once this one is undone.
      QCOMPARE(Action(h, "Undo1")->text(), steps[qsizetype(i - 1)]);
      Action(h, "Undo1")->trigger();
      QVERIFY2(ImageBytes(h) == states[i - 1], qPrintable(QStringLiteral("after undoing %1: sector %2 differs")
                                                              .arg(steps[qsizetype(i - 1)])
                                                              .arg(FirstDifference(ImageBytes(h), states[i - 1]))));
      QCOMPARE(h.doc().DosFormat, flavours[i - 1]);
      // Equal bytes are not enough: the directory state kept in memory must also match what a
      // fresh scan of the image would give.
      QVERIFY(pk::DirectoryStateMatchesScan(h.doc(), true));
      QCOMPARE(List(h)->topLevelItemCount(), int(h.doc().FileSlots.size()));
      // mid(5) cuts the five characters of "&Undo", so "&Undo Delete" becomes "&Redo Delete" with
      // the file's name unchanged.
      QCOMPARE(Action(h, "Redo1")->text(), QStringLiteral("&Redo") + steps[qsizetype(i - 1)].mid(5));
    }
    QVERIFY(!Action(h, "Undo1")->isEnabled());
    // The unsaved mark followed the undo back to the saved state.
    QVERIFY(!h.doc().ImageModified);
    QVERIFY(!h.form->isWindowModified());

    for (std::size_t i = 1; i <= changes.size(); ++i) {
      Action(h, "Redo1")->trigger();
      QVERIFY2(ImageBytes(h) == states[i], qPrintable(QStringLiteral("after redoing %1").arg(steps[qsizetype(i - 1)])));
      // State 0 alone is what the file holds, so the mark must be back from the first redo on.
      QVERIFY(h.form->isWindowModified());
    }
    QVERIFY(!Action(h, "Redo1")->isEnabled());
  }

  // Three states are in play: the disk as opened, after the first delete (saved) and after the
  // second. The unsaved mark must be off in the middle one alone, whether it is reached by undo or
  // by redo.
  void theSavedStateIsWhereverTheLastSaveWas() {
    TempDir dir;
    WriteThreeFiles(dir.file("three.dsk"));
    Harness h;
    h.open(dir.file("three.dsk"));
    SelectSlot(h, 0);
    h.dialogs.boxAnswers << BoxAnswer::Yes;
    Action(h, "DeleteFile1")->trigger();
    Action(h, "Savediskimage1")->trigger();
    QVERIFY(!h.form->isWindowModified());
    SelectSlot(h, 1);
    h.dialogs.boxAnswers << BoxAnswer::Yes;
    Action(h, "DeleteFile1")->trigger();
    QVERIFY(h.form->isWindowModified());
    Action(h, "Undo1")->trigger();
    QVERIFY(!h.form->isWindowModified());  // what the file holds
    Action(h, "Undo1")->trigger();
    QVERIFY(h.form->isWindowModified());  // before the save: unsaved again
    QCOMPARE(List(h)->topLevelItemCount(), 3);
    // The undone rows come back selected.
    QCOMPARE(h.form->SelectedRows(), std::vector<int>{0});
    Action(h, "Redo1")->trigger();
    QVERIFY(!h.form->isWindowModified());
    // A new disk has no file to be back at: undoing never makes it look saved.
    h.dialogs.dialogScripts << [](QDialog&) { return true; };
    // No box answer is queued: the redo just before led back to the saved state, so there are no
    // unsaved changes to ask about.
    Action(h, "Newdiskimage1")->trigger();
    QVERIFY(!Action(h, "Undo1")->isEnabled());  // another image, another history
    pk::test::WriteFile(dir.file("x.txt"), pk::test::Pattern(10));
    h.dialogs.answerFiles({Q(dir.file("x.txt"))});
    Action(h, "AddFile1")->trigger();
    Action(h, "Undo1")->trigger();
    // The undo has emptied the disk again, yet the mark stays, unlike for an image that was opened
    // from a file.
    QVERIFY(h.form->isWindowModified());
    QVERIFY(h.dialogs.unexpected.isEmpty());
  }

  void revertAsksAndReadsTheFileAgain() {
    TempDir dir;
    WriteThreeFiles(dir.file("three.dsk"));
    Harness h;
    QVERIFY(!Action(h, "Revert1")->isEnabled());
    h.open(dir.file("three.dsk"));
    const Bytes saved = ImageBytes(h);
    QVERIFY(Action(h, "Revert1")->isEnabled());
    SelectSlot(h, 2);
    h.dialogs.boxAnswers << BoxAnswer::Yes;
    Action(h, "DeleteFile1")->trigger();
    // "No" keeps the changes.
    h.dialogs.boxAnswers << BoxAnswer::No;
    Action(h, "Revert1")->trigger();
    // Boxes add up over the whole test: the first asked about the delete, the second about the
    // revert.
    QCOMPARE(h.dialogs.boxes.size(), 2);
    QCOMPARE(h.dialogs.boxes[1].buttons, MessageBoxSpec::Buttons::YesNo);
    QCOMPARE(h.dialogs.boxes[1].text,
             QStringLiteral("Revert to the saved three.dsk ?\r\nEvery change since it was saved is lost."));
    QCOMPARE(List(h)->topLevelItemCount(), 2);
    h.dialogs.boxAnswers << BoxAnswer::Yes;
    Action(h, "Revert1")->trigger();
    QCOMPARE(List(h)->topLevelItemCount(), 3);
    QVERIFY2(ImageBytes(h) == saved, qPrintable(QString::number(FirstDifference(ImageBytes(h), saved))));
    QVERIFY(!h.form->isWindowModified());
    // Reverting drops the history, so the revert itself cannot be undone; that is why the question
    // warns of the loss.
    QVERIFY(!Action(h, "Undo1")->isEnabled());
    QVERIFY(h.dialogs.unexpected.isEmpty());
  }

  void aLongHistoryStaysSmall() {
    // 200 steps as a long session makes them: files of a few KB added, renamed and deleted.
    TempDir dir;
    WriteThreeFiles(dir.file("three.dsk"));
    Harness h;
    h.open(dir.file("three.dsk"));
    int steps = 0;
    // Two passes make five steps: two adds, two renames and one delete. So 200 steps take 80
    // passes and leave 40 files more, 43 in all, which stays below the limit of 60 that would end
    // the loop early.
    for (int i = 0; steps < 200; ++i) {
      const std::string name = dir.file("f" + std::to_string(i));
      // Sizes run from 2,000 to 6,753 bytes and repeat after 50 passes.
      pk::test::WriteFile(name, pk::test::Pattern(std::size_t(2'000 + 97 * (i % 50)), std::uint32_t(100 + i)));
      h.dialogs.answerFiles({Q(name)});
      Action(h, "AddFile1")->trigger();
      ++steps;
      // Slot 3 is the first after the three original files. Odd passes delete it, and the next add
      // has to fill it again for this to find a row.
      SelectSlot(h, 3);
      h.dialogs.dialogScripts << TypeName(QStringLiteral("R%1").arg(i));
      Action(h, "RenameFile1")->trigger();
      ++steps;
      if (i % 2 == 1) {
        h.dialogs.boxAnswers << BoxAnswer::Yes;
        Action(h, "DeleteFile1")->trigger();
        ++steps;
      }
      if (h.doc().FileSlots.size() > 60) break;
    }
    QVERIFY(h.dialogs.unexpected.isEmpty());
    // One entry for each action: steps are neither merged nor dropped, however long the history
    // gets.
    QCOMPARE(h.form->History().Stack().count(), steps);
    const std::size_t bytes = h.form->History().BytesHeld();
    qInfo("%d undo steps hold %zu bytes (%.1f MB), with the 800 KB copy of the image", steps, bytes,
          double(bytes) / (1024.0 * 1024.0));
    // A full copy for each step would come to 200 times 819,200 bytes, about 156 MB. The limit of
    // 40 MB has room for some 51 copies, so it holds just if the steps keep the parts that
    // changed.
    QVERIFY2(bytes < 40u * 1024 * 1024, qPrintable(QString::number(bytes)));
  }

  void aPlainSaveAsksBeforeChangingAnEmulatorsContainer() {
    TempDir dir;
    WriteThreeFiles(dir.file("three.dsk"));
    Bytes image;
    {
      Harness reader;
      reader.open(dir.file("three.dsk"));
      image = ImageBytes(reader);
    }
    // The same disk contents in another container, so the window lists the same three files and
    // slot 1 is still silver.
    const Bytes edsk = pk::test::BuildCpcDsk(image);
    const std::string path = dir.file("emu.dsk");
    pk::test::WriteFile(path, edsk);
    Harness h;
    h.open(path);
    SelectSlot(h, 1);
    h.dialogs.boxAnswers << BoxAnswer::Yes;
    Action(h, "DeleteFile1")->trigger();
    // Cancel: nothing written.
    h.dialogs.boxAnswers << BoxAnswer::Cancel;
    Action(h, "Savediskimage1")->trigger();
    // The first box was the delete's, so the question about the container is at index 1; the
    // checks further down compare with it there.
    QCOMPARE(h.dialogs.boxes.size(), 2);
    QCOMPARE(h.dialogs.boxes[1].buttons, MessageBoxSpec::Buttons::YesNoCancel);
    QCOMPARE(h.dialogs.boxes[1].text,
             QStringLiteral("\remu.dsk is a CPC emulator's disk file (EDSK), which this program reads but does not "
                            "write.\r\nReplace it with a plain DSK image of 819,200 bytes ?\r\nNo saves it under "
                            "another name."));
    QVERIFY(pk::test::ReadFile(path) == edsk);
    // No: the save dialog.
    h.dialogs.boxAnswers << BoxAnswer::No;
    h.dialogs.cancelFile();
    Action(h, "Savediskimage1")->trigger();
    QCOMPARE(h.dialogs.fileDialogs.last().title, QStringLiteral("Save diskimage as ..."));
    QVERIFY(pk::test::ReadFile(path) == edsk);
    // The save question on closing asks the same.
    h.dialogs.boxAnswers << BoxAnswer::Yes << BoxAnswer::Cancel;
    // Yes answers whether to save the changes, Cancel the container question that follows.
    // Cancelling the second must also call off the closing, hence the false from close().
    QVERIFY(!h.form->close());
    QCOMPARE(h.dialogs.boxes.last().text, h.dialogs.boxes[1].text);
    QVERIFY(pk::test::ReadFile(path) == edsk);
    // Yes: written plain, and the next save asks nothing.
    h.dialogs.boxAnswers << BoxAnswer::Yes;
    Action(h, "Savediskimage1")->trigger();
    QCOMPARE(pk::test::ReadFile(path).size(), std::size_t(pk::kImageSize));
    QVERIFY(!h.form->isWindowModified());
    const qsizetype asked = h.dialogs.boxes.size();
    // Undoing past the save makes the image differ from the file again, so that the save after it
    // has something to write.
    Action(h, "Undo1")->trigger();
    Action(h, "Savediskimage1")->trigger();
    QCOMPARE(h.dialogs.boxes.size(), asked);
    QVERIFY(h.dialogs.unexpected.isEmpty());
  }

  void selectAllAndTheContextMenuFromTheKeyboard() {
    TempDir dir;
    WriteThreeFiles(dir.file("three.dsk"));
    Harness h;
    QVERIFY(!Action(h, "SelectAll1")->isEnabled());
    h.open(dir.file("three.dsk"));
    List(h)->setFocus();
    QTest::keyClick(List(h), Qt::Key_Slash, Qt::ControlModifier);
    QCOMPARE(h.form->SelectedRows(), (std::vector<int>{0, 1, 2}));
    // Ctrl+A stays the design's Add File.
    QCOMPARE(Action(h, "AddFile1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    SelectSlot(h, 1);
    auto* menu = Widget<QMenu>(*h.form, "ListMenu1");
    QTest::keyClick(List(h), Qt::Key_F10, Qt::ShiftModifier);
    // The menu may need a turn of the event loop to appear, so this polls instead of checking
    // once.
    QTRY_VERIFY(menu->isVisible());
    menu->hide();
    // Opening the menu by key must leave the selection alone. Nothing was deleted here, so slot 1
    // is also row 1.
    QCOMPARE(h.form->SelectedRows(), std::vector<int>{1});
    // The last entry of the menu is its Select All, as the three selected rows show.
    menu->actions().last()->trigger();
    QCOMPARE(h.form->SelectedRows(), (std::vector<int>{0, 1, 2}));
  }
};

QTEST_MAIN(EditTest)
#include "edit_test.moc"
