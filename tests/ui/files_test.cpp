// New images, and adding, extracting, deleting and renaming files through the window.
#include <QLineEdit>
#include <QRadioButton>
#include <random>

#include "ui/newdisk.h"
#include "ui/rename.h"
#include "uiimagefiles.h"
#include "ui/messages.h"
#include "uitestsupport.h"

using namespace uitest;
using pk::test::TempDir;

namespace {

// Builds file contents that look arbitrary but repeat exactly: mt19937 gives the same sequence for
// the same seed, so a test can call this again with the same size and seed to get the expected
// bytes instead of keeping a copy. The cast keeps the low eight bits of each number drawn.
std::vector<std::uint8_t> RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes(size);
  for (auto& b : bytes) b = std::uint8_t(random());
  return bytes;
}

// A dialog script that picks a flavour and types a name into the new-image dialog.
std::function<bool(QDialog&)> NewDisk(int flavour, const QString& name) {
  // The flavour and name are captured by value because the script outlives this call: it waits in
  // the queue until a command opens a dialog.
  return [flavour, name](QDialog& dialog) {
    // Unchecked cast: FakeDialogs hands out scripts in queue order without looking at the dialog,
    // so this one must be queued where the next dialog is the new-image one.
    auto& dlg = static_cast<TOKBottomDlg1&>(dialog);
    // The flavour comes first. Switching it empties the name and sets the length limit, so text
    // typed before the click would be lost.
    dlg.RadioButtons[flavour]->click();
    QTest::keyClicks(dlg.Edit1, name);
    return true;
  };
}

std::function<bool(QDialog&)> TypeName(const QString& name) {
  return [name](QDialog& dialog) {
    auto& dlg = static_cast<TOKBottomDlg2&>(dialog);
    // Replaces the whole name on offer, where typed keys would be added to the text already there.
    dlg.Edit1->setText(name);
    return true;
  };
}

QByteArray Bytes(const pk::Document& doc, int offset, int count) {
  // Copies exactly `count` bytes, zeros included, so names padded with zeros compare in full. The
  // range is not checked: `offset + count` must stay inside the image.
  return QByteArray(reinterpret_cast<const char*>(doc.DiskImage.data() + offset), count);
}

// Extracts listing row `row` through the command into `path`.
void Extract(Harness& h, int row, const std::string& path) {
  // Makes the row current, which also selects it; the extract command works on the selected row.
  uitest::Widget<QTreeWidget>(*h.form, "ListView1")
      ->setCurrentItem(uitest::Widget<QTreeWidget>(*h.form, "ListView1")->topLevelItem(row));
  // Queued before the trigger, because the command runs its file dialog inside trigger() and would
  // otherwise find no answer.
  h.dialogs.answerFile(Q(path));
  uitest::Widget<QAction>(*h.form, "ExtractFile1")->trigger();
}

}  // namespace

// Qt Test runs each private slot as a test of its own, and a slot ending in `_data` supplies the
// rows for its namesake. The tests share no state: those that drive the window build their own
// Harness, queue the answers a command will ask for, trigger its action, and then compare the
// recorded dialogs, the listing, the status panels and the image bytes.
class FilesTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void newDiskDialogFollowsTheFlavour() {
    TOKBottomDlg1 dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("New diskimage"));
    QCOMPARE(dialog.height(), 181);
    QVERIFY(dialog.width() >= 274);  // wider only where the platform's font needs it
    // The dialog is shown and its events handled before measuring, so that the button widths
    // compared below are the ones really laid out.
    dialog.show();
    QCoreApplication::processEvents();
    for (QRadioButton* button : dialog.RadioButtons) QVERIFY(button->sizeHint().width() <= button->width());
    dialog.hide();
    QCOMPARE(dialog.ItemIndex(), 0);
    QVERIFY(!dialog.Edit1->isEnabled());
    dialog.RadioButtons[2]->click();
    QVERIFY(dialog.Edit1->isEnabled());
    QCOMPARE(dialog.Edit1->maxLength(), 16);
    // Four letters fit both the limit of 16 and that of 10, so the empty name after the next click
    // comes from the switch and not from shortening.
    QTest::keyClicks(dialog.Edit1, QStringLiteral("NAME"));
    dialog.RadioButtons[1]->click();
    QCOMPARE(dialog.Edit1->text(), QString());  // switching empties the name
    QCOMPARE(dialog.Edit1->maxLength(), 10);
    // Twelve letters against a limit of 10: K and L are dropped.
    QTest::keyClicks(dialog.Edit1, QStringLiteral("ABCDEFGHIJKL"));
    QCOMPARE(dialog.Edit1->text(), QStringLiteral("ABCDEFGHIJ"));
    dialog.RadioButtons[0]->click();
    QVERIFY(!dialog.Edit1->isEnabled());
    QCOMPARE(dialog.Edit1->text(), QString());
  }

  void newDiskDialogKeepsTheFlavourAndAsksAboutTheImageFirst() {
    TempDir dir;
    const std::string path = dir.file("a.dsk");
    ImageBuilder().save(path);
    Harness h;
    h.open(path);
    // Set by hand, since nothing has been edited; without it the command would have no changes to
    // ask about.
    h.doc().ImageModified = true;
    // Returning false cancels the dialog, but the clicked flavour and the typed name are left
    // behind in it. The second opening below must then show flavour 2 again with an empty name.
    h.dialogs.dialogScripts << [](QDialog& dialog) {
      auto& dlg = static_cast<TOKBottomDlg1&>(dialog);
      dlg.RadioButtons[2]->click();
      QTest::keyClicks(dlg.Edit1, QStringLiteral("TYPED"));
      return false;
    };
    // The save question comes first, naming the image; "No" then a cancelled dialog keeps it all.
    h.dialogs.boxAnswers << BoxAnswer::No;
    uitest::Widget<QAction>(*h.form, "Newdiskimage1")->trigger();
    QCOMPARE(h.dialogs.events, (QStringList{"file:Open diskimage", "box:Confirm", "dialog:New diskimage"}));
    QCOMPARE(h.dialogs.boxes[0].text, QStringLiteral("Save changes to diskimage a.dsk ?"));
    QVERIFY(h.doc().ImageLoaded && h.doc().ImageModified);
    // The cancelled dialog left the image modified, so the second run asks about saving again and
    // needs an answer of its own.
    h.dialogs.boxAnswers << BoxAnswer::No;
    // windowTitle() returns the text as it was set, with the `[*]` placeholder still in it. Qt
    // turns that into a modified mark only when the title is displayed.
    QCOMPARE(h.form->windowTitle(), QStringLiteral("SAM Coupé Platterkin - a.dsk") + QStringLiteral("[*]"));
    // Stays false if the dialog never opens, so the check after the trigger also proves that the
    // script ran.
    bool checked = false;
    h.dialogs.dialogScripts << [&](QDialog& dialog) {
      auto& dlg = static_cast<TOKBottomDlg1&>(dialog);
      checked =
          dlg.ItemIndex() == 2 && dlg.Edit1->text().isEmpty() && dlg.Edit1->isEnabled() && dlg.Edit1->maxLength() == 16;
      return false;
    };
    uitest::Widget<QAction>(*h.form, "Newdiskimage1")->trigger();
    QVERIFY(checked);
  }

  void newImageOfEachFlavour_data() {
    QTest::addColumn<int>("flavour");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("head");  // bytes 210-219
    QTest::addColumn<QStringList>("panels");
    // An image of 819200 bytes has 1600 sectors of 512. The directory of 80 entries of 256 bytes
    // takes 40, which leaves 1560 at half a K each: 780.0 K.
    QTest::newRow("sam-dos") << 0 << "" << QByteArray(10, '\0')
                             << QStringList{"SAM-DOS format", "Disk has no name", "0 Files", "0 Corrupted files",
                                            "780.0 K free"};
    QTest::newRow("masterdos") << 1 << "GAMES" << QByteArray("GAMES     ")
                               << QStringList{"MasterDOS format", "Disk name: GAMES     ", "0 Files",
                                              "0 Corrupted files", "780.0 K free"};
    // A MasterDOS disk without a name is marked by "*" in the first name byte. The length is
    // passed explicitly because a QByteArray made from a plain literal would end at the first
    // zero.
    QTest::newRow("masterdos no name") << 1 << "" << QByteArray("*\0\0\0\0\0\0\0\0\0", 10)
                                       << QStringList{"MasterDOS format", "Disk has no name", "0 Files",
                                                      "0 Corrupted files", "780.0 K free"};
    // Ten of the twelve characters are stored at 210-219, so `head` ends at "CHA". The panel shows
    // the whole name, padded with four blanks to the B-DOS length of 16.
    QTest::newRow("b-dos") << 2 << "TWELVE CHARS" << QByteArray("TWELVE CHA")
                           << QStringList{"B-DOS format", "Disk name: TWELVE CHARS    ", "0 Files", "0 Corrupted files",
                                          "780.0 K free"};
  }
  void newImageOfEachFlavour() {
    QFETCH(int, flavour);
    QFETCH(QString, name);
    QFETCH(QByteArray, head);
    QFETCH(QStringList, panels);
    Harness h;
    h.dialogs.dialogScripts << NewDisk(flavour, name);
    uitest::Widget<QAction>(*h.form, "Newdiskimage1")->trigger();
    QCOMPARE(h.form->windowTitle(), QStringLiteral("SAM Coupé Platterkin - Untitled.dsk") + QStringLiteral("[*]"));
    // A new image counts as modified from the start, so even an untouched one is asked about
    // before it is replaced.
    QVERIFY(h.doc().ImageLoaded && h.doc().ImageModified && h.doc().ImageUntitled);
    QCOMPARE(h.doc().ImageFileName, std::string("Untitled.dsk"));
    QCOMPARE(Bytes(h.doc(), 210, 10), head);
    QCOMPARE(h.panels(), panels);
    QVERIFY(uitest::Widget<QAction>(*h.form, "Savediskimage1")->isEnabled() &&
            uitest::Widget<QAction>(*h.form, "Savediskimageas1")->isEnabled() &&
            uitest::Widget<QAction>(*h.form, "Changediskname1")->isEnabled() &&
            uitest::Widget<QAction>(*h.form, "AddFile1")->isEnabled());
    QVERIFY(!uitest::Widget<QAction>(*h.form, "ExtractFile1")->isEnabled());
    // The first save proposes Untitled as DSK.
    h.dialogs.cancelFile();
    // An untitled image has no path to write to, so plain Save goes through the file dialog.
    // Cancelling it is enough here, as the recorded request is what gets checked.
    uitest::Widget<QAction>(*h.form, "Savediskimage1")->trigger();
    QCOMPARE(h.dialogs.fileDialogs.last().proposed, QStringLiteral("Untitled"));
    QCOMPARE(h.dialogs.fileDialogs.last().selectedFilter, 0);
  }

  void newImageAsksBeforeReplacingChanges() {
    Harness h;
    h.dialogs.dialogScripts << NewDisk(1, QStringLiteral("ONE"));
    uitest::Widget<QAction>(*h.form, "Newdiskimage1")->trigger();
    h.dialogs.dialogScripts << NewDisk(2, QStringLiteral("TWO"));
    // Cancel ends the command before its dialog opens, so the script for TWO is not used up and
    // stays in the queue.
    h.dialogs.boxAnswers << BoxAnswer::Cancel;
    uitest::Widget<QAction>(*h.form, "Newdiskimage1")->trigger();
    QCOMPARE(h.dialogs.events.last(), QStringLiteral("box:Confirm"));
    QCOMPARE(h.panels()[1], QStringLiteral("Disk name: ONE       "));
    // Two equal scripts are queued now. The next run takes the older one, which makes no
    // difference to the result.
    h.dialogs.dialogScripts << NewDisk(2, QStringLiteral("TWO"));
    h.dialogs.boxAnswers << BoxAnswer::No;
    uitest::Widget<QAction>(*h.form, "Newdiskimage1")->trigger();
    QCOMPARE(h.panels()[0], QStringLiteral("B-DOS format"));
  }

  void addedRowsGoToTheirSlotsPlace() {
    TempDir dir;
    const std::string path = dir.file("gaps.dsk");
    ImageBuilder b;
    b.file(0, 0x13, "ZERO", 1, 4, 1);
    b.chain(4, 1);
    b.file(1, 0x13, "ONE", 1, 5, 1);
    b.chain(5, 1);
    // Type 0 marks a free slot, which gets no row. The listing therefore starts with three rows,
    // for slots 0, 1 and 3, and the added file should take slot 2 between them.
    b.file(2, 0x00, "ERASED");
    b.file(3, 0x13, "THREE", 1, 6, 1);
    b.chain(6, 1);
    // ImageBuilder::file() leaves the entry's sector map, from byte 15 on, at zero, so the used
    // sector is marked by hand. Sector k = (track - 4) * 10 + sector - 1 is bit k % 8 of byte 15 +
    // k / 8. For (5,1), k = 10 gives byte 16, bit 2, which is 0x04; for (6,1), k = 20 gives byte
    // 17, bit 4, which is 0x10.
    b.entry(0)[15] = 0x01;      // (4,1)
    b.entry(1)[15 + 1] = 0x04;  // (5,1) is k = 10
    b.entry(3)[15 + 2] = 0x10;  // (6,1) is k = 20
    b.save(path);
    const std::string pc = dir.file("new.bin");
    pk::test::WriteFile(pc, RandomBytes(1000, 1));
    Harness h;
    h.open(path);
    // Selects THREE, which is row 2 for now. The new file is inserted above it, so the selection
    // has to move to row 3 to stay on the same file.
    uitest::Widget<QTreeWidget>(*h.form, "ListView1")
        ->setCurrentItem(uitest::Widget<QTreeWidget>(*h.form, "ListView1")->topLevelItem(2));
    h.dialogs.answerFiles({Q(pc)});
    uitest::Widget<QAction>(*h.form, "AddFile1")->trigger();
    QCOMPARE(uitest::Widget<QTreeWidget>(*h.form, "ListView1")->topLevelItemCount(), 4);
    const QStringList added = h.row(2);
    // The first column is the slot number plus one, not the row. The size counts whole sectors:
    // 1000 bytes need two of them, hence 1.0K.
    QCOMPARE(added.mid(0, 5), (QStringList{"3", "new.bin   ", "1.0K", "Code", "32768,1000"}));
    QCOMPARE(h.row(3)[1], QStringLiteral("THREE     "));
    QCOMPARE(h.form->SelectedRow(), 3);  // the selection stays on its file
    QCOMPARE(h.panels()[2], QStringLiteral("4 Files"));
    QVERIFY(h.doc().ImageModified);
    const std::string back = dir.file("back.bin");
    Extract(h, 2, back);
    QCOMPARE(pk::test::ReadFile(back), RandomBytes(1000, 1));
  }

  void addRefusalsAndFileErrors() {
    TempDir dir;
    const std::string big = dir.file("big.bin"), small = dir.file("small.bin"), gone = dir.file("gone.bin");
    // A sector carries 510 bytes of data and two of chain link, and a file starts with a 9-byte
    // header. The 1560 free sectors hold 795600 bytes, so the largest file is 795591.
    pk::test::WriteFile(big, RandomBytes(795592, 2));  // one byte more than fits
    pk::test::WriteFile(small, RandomBytes(10, 3));
    Harness h;
    h.dialogs.dialogScripts << NewDisk(0, QString());
    uitest::Widget<QAction>(*h.form, "Newdiskimage1")->trigger();
    // Clears the event list only. `boxes` still holds everything since the start, and boxes[0]
    // below is the refusal because creating the image raised no box.
    h.dialogs.events.clear();
    h.dialogs.answerFiles({Q(big), Q(small), Q(gone), Q(small)});
    uitest::Widget<QAction>(*h.form, "AddFile1")->trigger();
    // Too big: beep and box, the next file is added; the missing one ends the command.
    QCOMPARE(h.dialogs.events, (QStringList{"file:Add file", "beep", "box:Error", "box:SAM Coupé Platterkin"}));
    // A reference into the recorded list: it holds only until another box is recorded, so no
    // command may run while it is in use.
    const MessageBoxSpec& refusal = h.dialogs.boxes[0];
    QCOMPARE(refusal.text, QStringLiteral("Not enough free space on disk"));
    QCOMPARE(refusal.width, boxes::kNotEnoughSpace.width);
    // The position depends on the box's width, so the expected one is worked out from the same
    // constant.
    QCOMPARE(*refusal.topLeft, h.form->Boxes().MessageBoxPosition(boxes::kNotEnoughSpace.width));
    QCOMPARE(h.dialogs.boxes[1].text,
             QStringLiteral("Cannot open ") + Q(gone) + QStringLiteral(": ") + MissingFileWords(gone));
    // One row, although small.bin was picked twice: the second pick comes after the missing file
    // and is never reached.
    QCOMPARE(uitest::Widget<QTreeWidget>(*h.form, "ListView1")->topLevelItemCount(), 1);
    QCOMPARE(h.dialogs.fileDialogs[0].filters, QStringList{"All files (*)"});
    QCOMPARE(h.dialogs.fileDialogs[0].mode, FileDialogSpec::Mode::OpenMany);
    QCOMPARE(h.dialogs.fileDialogs[0].proposed, QString());
  }

  void fullDirectory() {
    TempDir dir;
    const std::string path = dir.file("full.dsk");
    ImageBuilder b;
    // Fills all 80 directory slots with entries that own no sectors. The disk still has room for
    // three bytes, so the refusal can only come from the directory.
    for (int slot = 0; slot < 80; ++slot) b.file(slot, 0x10, "F" + std::to_string(slot));
    b.save(path);
    const std::string pc = dir.file("x.bin");
    pk::test::WriteFile(pc, {1, 2, 3});
    Harness h;
    h.open(path);
    h.dialogs.events.clear();
    h.dialogs.answerFiles({Q(pc)});
    uitest::Widget<QAction>(*h.form, "AddFile1")->trigger();
    QCOMPARE(h.dialogs.events, (QStringList{"file:Add file", "beep", "box:Error"}));
    QCOMPARE(h.dialogs.boxes[0].text, QStringLiteral("Directory Full"));
    QCOMPARE(h.dialogs.boxes[0].width, boxes::kDirectoryFull.width);
    QVERIFY(!h.doc().ImageModified);
  }

  void extractProposesASafeName() {
    TempDir dir;
    const std::string path = dir.file("names.dsk");
    ImageBuilder b;
    // A name on the disk may contain characters that mean something in a PC path. The slashes must
    // not reach the proposed name, while the leading dots are kept.
    b.file(0, 0x13, "../a/b", 1, 4, 1);
    b.chain(4, 1);
    b.save(path);
    Harness h;
    h.open(path);
    h.dialogs.cancelFile();
    uitest::Widget<QAction>(*h.form, "ExtractFile1")->trigger();
    const FileDialogSpec& spec = h.dialogs.fileDialogs.last();
    QCOMPARE(spec.mode, FileDialogSpec::Mode::Save);
    QVERIFY(!spec.confirmOverwrite);
    QVERIFY(spec.filters.isEmpty());
    QVERIFY(!spec.proposed.contains(QLatin1Char('/')));
    QVERIFY(spec.proposed.startsWith(QStringLiteral("..")));
    // Without a selected row the command does nothing.
    uitest::Widget<QTreeWidget>(*h.form, "ListView1")->clearSelection();
    uitest::Widget<QAction>(*h.form, "ExtractFile1")->trigger();
    QCOMPARE(h.dialogs.fileDialogs.size(), 2);  // the open dialog and the first extract only
  }

  void deleteAsksAndKeepsTheStateInStep() {
    TempDir dir;
    const std::string path = dir.file("del.dsk");
    ImageBuilder b;
    b.file(0, 0x13, "GOOD", 1, 4, 1);
    b.chain(4, 1);
    // The entry claims three sectors but its chain ends after one; that mismatch is what makes the
    // file count as corrupted.
    b.file(1, 0x13, "BROKEN", 3, 5, 1);
    b.chain(5, 1);
    b.save(path);
    Harness h;
    h.open(path);
    QCOMPARE(h.panels()[3], QStringLiteral("1 Corrupted files"));
    uitest::Widget<QTreeWidget>(*h.form, "ListView1")
        ->setCurrentItem(uitest::Widget<QTreeWidget>(*h.form, "ListView1")->topLevelItem(1));
    h.dialogs.boxAnswers << BoxAnswer::No;
    uitest::Widget<QAction>(*h.form, "DeleteFile1")->trigger();
    QCOMPARE(uitest::Widget<QTreeWidget>(*h.form, "ListView1")->topLevelItemCount(), 2);
    QVERIFY(!h.doc().ImageModified);
    // Use this reference only before the next command: a further box appended to the list may move
    // its elements.
    const MessageBoxSpec& question = h.dialogs.boxes[0];
    QCOMPARE(question.title, QStringLiteral("Confirm"));
    // One file: the question names it.
    QCOMPARE(question.text, QStringLiteral("Delete \"BROKEN\" from diskimage ?"));
    QCOMPARE(question.width, h.form->Boxes().MessageWidth(question.text, boxes::kDeleteFile.width));
    QCOMPARE(question.buttons, MessageBoxSpec::Buttons::YesNo);
    QCOMPARE(h.dialogs.beeps, 0);

    h.dialogs.boxAnswers << BoxAnswer::Yes;
    uitest::Widget<QAction>(*h.form, "DeleteFile1")->trigger();
    QCOMPARE(uitest::Widget<QTreeWidget>(*h.form, "ListView1")->topLevelItemCount(), 1);
    // Deleting leaves no row selected, which is why row 0 has to be selected again further down.
    QCOMPARE(h.form->SelectedRow(), -1);
    // GOOD's single sector is all that is still in use: 1559 sectors of half a K make 779.5. The
    // three sectors claimed by BROKEN are free again.
    QCOMPARE(h.panels().mid(2, 3), (QStringList{"1 Files", "0 Corrupted files", "779.5 K free"}));
    QVERIFY(h.doc().ImageModified);
    // The file commands stay enabled without a selection as long as the listing has a row; they go
    // off below, when the last file is deleted.
    QVERIFY(uitest::Widget<QAction>(*h.form, "ExtractFile1")->isEnabled());
    // With no row selected, delete does nothing.
    uitest::Widget<QAction>(*h.form, "DeleteFile1")->trigger();
    // Still the two questions answered above, so the third trigger asked nothing.
    QCOMPARE(h.dialogs.boxes.size(), 2);

    uitest::Widget<QTreeWidget>(*h.form, "ListView1")
        ->setCurrentItem(uitest::Widget<QTreeWidget>(*h.form, "ListView1")->topLevelItem(0));
    h.dialogs.boxAnswers << BoxAnswer::Yes;
    uitest::Widget<QAction>(*h.form, "DeleteFile1")->trigger();
    QCOMPARE(uitest::Widget<QTreeWidget>(*h.form, "ListView1")->topLevelItemCount(), 0);
    QVERIFY(!uitest::Widget<QAction>(*h.form, "ExtractFile1")->isEnabled() &&
            !uitest::Widget<QAction>(*h.form, "RenameFile1")->isEnabled() &&
            !uitest::Widget<QAction>(*h.form, "DeleteFile1")->isEnabled() &&
            !uitest::Widget<QAction>(*h.form, "ViewFile1")->isEnabled());
    QVERIFY(uitest::Widget<QAction>(*h.form, "AddFile1")->isEnabled() &&
            uitest::Widget<QAction>(*h.form, "Changediskname1")->isEnabled());
    QCOMPARE(h.panels()[2], QStringLiteral("0 Files"));
  }

  void renameTrimsAndPads() {
    TempDir dir;
    const std::string path = dir.file("ren.dsk");
    ImageBuilder b;
    std::uint8_t* e = b.file(0, 0xD3, "", 1, 4, 1);
    // Written by hand because file() pads with blanks. This name has a leading blank and six
    // trailing zeros, and the dialog must offer it without either.
    std::memcpy(e + 1, " OLD\0\0\0\0\0\0", 10);
    b.chain(4, 1);
    b.save(path);
    Harness h;
    h.open(path);
    QString offered;
    int maxLength = 0;
    QString caption;
    h.dialogs.dialogScripts << [&](QDialog& dialog) {
      auto& dlg = static_cast<TOKBottomDlg2&>(dialog);
      offered = dlg.Edit1->text();
      maxLength = dlg.Edit1->maxLength();
      caption = dlg.windowTitle();
      dlg.Edit1->setText(QStringLiteral("  AB"));
      return true;
    };
    uitest::Widget<QAction>(*h.form, "RenameFile1")->trigger();
    QCOMPARE(caption, QStringLiteral("Rename file"));
    QCOMPARE(maxLength, 10);
    QCOMPARE(offered, QStringLiteral("OLD"));
    // Directly after a rename the row shows the trimmed text, not the ten padded characters that
    // appear when an image is opened.
    QCOMPARE(h.row(0)[1], QStringLiteral("AB"));
    // The literal is split because a hex escape takes all the hex digits that follow: "\xD3AB"
    // would be read as a single character. The type byte must come through the rename unchanged,
    // its upper bits included.
    QCOMPARE(Bytes(h.doc(), 0, 11), QByteArray("\xD3"
                                               "AB        "));
    QVERIFY(h.doc().ImageModified);

    h.dialogs.dialogScripts << [](QDialog& dialog) {
      static_cast<TOKBottomDlg2&>(dialog).Edit1->setText(QStringLiteral("NEVER"));
      return false;
    };
    uitest::Widget<QAction>(*h.form, "RenameFile1")->trigger();
    QCOMPARE(h.row(0)[1], QStringLiteral("AB"));
  }

  // The menu's shortcuts reach their commands while the listing has the focus, even those an
  // item view has uses of its own for (Ctrl+A, Ctrl+C, Del).
  void shortcutsReachTheCommands() {
    TempDir dir;
    const std::string path = dir.file("keys.dsk");
    ImageBuilder b;
    b.file(0, 0x13, "ONE", 1, 4, 1);
    b.chain(4, 1);
    b.save(path);
    Harness h;
    h.open(path);
    // Shortcuts are matched in the active window, so the window must be active and the listing
    // focused before a key is sent.
    QApplication::setActiveWindow(h.form.get());
    uitest::Widget<QTreeWidget>(*h.form, "ListView1")->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(h.form.get()));
    h.dialogs.events.clear();
    // Each row pairs a key with the last event it should cause. The extract dialog has no title,
    // so its event is the bare "file:".
    const struct {
      QKeyCombination key;
      const char* event;
    } keys[] = {
        {Qt::CTRL | Qt::Key_A, "file:Add file"},
        {Qt::CTRL | Qt::Key_C, "dialog:Change disk name"},
        {Qt::CTRL | Qt::Key_E, "file:"},
        {Qt::CTRL | Qt::Key_R, "dialog:Rename file"},
        {QKeyCombination(Qt::Key_Delete), "box:Confirm"},
        {Qt::CTRL | Qt::Key_N, "dialog:New diskimage"},
        {QKeyCombination(Qt::Key_F12), "file:Save diskimage as ..."},
    };
    for (const auto& key : keys) {
      // The keys lead to different kinds of request, so one refusing answer of each kind is
      // queued. Nothing is changed by them, and Ctrl+N therefore reaches its dialog without a save
      // question.
      h.dialogs.cancelFile();
      h.dialogs.boxAnswers << BoxAnswer::No;
      h.dialogs.dialogScripts << [](QDialog&) { return false; };
      QTest::keyClick(uitest::Widget<QTreeWidget>(*h.form, "ListView1"), key.key.key(), key.key.keyboardModifiers());
      // Checked first, because last() must not be called on an empty list.
      QVERIFY2(!h.dialogs.events.isEmpty(), key.event);
      QCOMPARE(h.dialogs.events.last(), QString::fromUtf8(key.event));
      // Answers that this key did not use would otherwise be handed to the next one.
      h.dialogs.fileAnswers.clear();
      h.dialogs.boxAnswers.clear();
      h.dialogs.dialogScripts.clear();
      h.dialogs.events.clear();
    }
  }

  // A whole session: new MasterDOS disk GAMES, three PC files (one over 512K), one renamed, one
  // deleted, saved as SAD and DSK, both reopened, every file extracted back byte for byte.
  void sessionRoundTrip() {
    TempDir dir;
    const std::vector<std::uint8_t> contents[3] = {RandomBytes(600000, 10), RandomBytes(1234, 11),
                                                   RandomBytes(50000, 12)};
    const std::string names[3] = {"large.bin", "small.txt", "middle.dat"};
    QStringList pcFiles;
    for (int i = 0; i < 3; ++i) {
      pk::test::WriteFile(dir.file(names[i]), contents[i]);
      pcFiles << Q(dir.file(names[i]));
    }
    Harness h;
    h.dialogs.dialogScripts << NewDisk(1, QStringLiteral("GAMES"));
    uitest::Widget<QAction>(*h.form, "Newdiskimage1")->trigger();
    h.dialogs.answerFiles(pcFiles);
    uitest::Widget<QAction>(*h.form, "AddFile1")->trigger();
    QCOMPARE(uitest::Widget<QTreeWidget>(*h.form, "ListView1")->topLevelItemCount(), 3);
    // With the 9-byte header, 600009 bytes at 510 per sector need 1177 sectors, which is 588.5K.
    QCOMPARE(h.row(0).mid(1, 4), (QStringList{"large.bin ", "588.5K", "Code", "32768,600000"}));

    uitest::Widget<QTreeWidget>(*h.form, "ListView1")
        ->setCurrentItem(uitest::Widget<QTreeWidget>(*h.form, "ListView1")->topLevelItem(1));
    h.dialogs.dialogScripts << TypeName(QStringLiteral("README"));
    uitest::Widget<QAction>(*h.form, "RenameFile1")->trigger();
    uitest::Widget<QTreeWidget>(*h.form, "ListView1")
        ->setCurrentItem(uitest::Widget<QTreeWidget>(*h.form, "ListView1")->topLevelItem(2));
    h.dialogs.boxAnswers << BoxAnswer::Yes;
    uitest::Widget<QAction>(*h.form, "DeleteFile1")->trigger();

    const QStringList expectedPanels = h.panels();
    // large.bin keeps 1177 sectors and README needs 3 (1243 bytes), leaving 380 of 1560, which is
    // 190.0 K.
    QCOMPARE(expectedPanels, (QStringList{"MasterDOS format", "Disk name: GAMES     ", "2 Files", "0 Corrupted files",
                                          "190.0 K free"}));
    // Filter 1 picks SAD and filter 0 below picks DSK. The sizes checked after saving differ by
    // the 22 bytes that SAD adds in front of the same image.
    h.dialogs.answerFile(Q(dir.file("games.sad")), 1);
    uitest::Widget<QAction>(*h.form, "Savediskimage1")->trigger();
    h.dialogs.answerFile(Q(dir.file("games.dsk")), 0);
    uitest::Widget<QAction>(*h.form, "Savediskimageas1")->trigger();
    QVERIFY(!h.doc().ImageModified);
    QCOMPARE(pk::test::ReadFile(dir.file("games.sad")).size(), std::size_t(819222));
    QCOMPARE(pk::test::ReadFile(dir.file("games.dsk")).size(), std::size_t(819200));

    for (const char* image : {"games.sad", "games.dsk"}) {
      // No save answer is queued for these openings. If extracting marked the image as modified,
      // the question would end up in `unexpected`, which must be empty at the end.
      h.open(dir.file(image));
      QCOMPARE(h.form->windowTitle(), QStringLiteral("SAM Coupé Platterkin - ") + QString::fromLatin1(image) + QStringLiteral("[*]"));
      QCOMPARE(h.panels(), expectedPanels);
      QCOMPARE(uitest::Widget<QTreeWidget>(*h.form, "ListView1")->topLevelItemCount(), 2);
      QCOMPARE(h.row(0)[1], QStringLiteral("large.bin "));
      QCOMPARE(h.row(1)[1], QStringLiteral("README    "));
      // The image's name is part of the output name, so the second round cannot pass by reading
      // files left by the first.
      const std::string out0 = dir.file(std::string(image) + ".0"), out1 = dir.file(std::string(image) + ".1");
      Extract(h, 0, out0);
      Extract(h, 1, out1);
      QCOMPARE(pk::test::ReadFile(out0), contents[0]);
      QCOMPARE(pk::test::ReadFile(out1), contents[1]);
    }
    QVERIFY(h.dialogs.unexpected.isEmpty());
  }
};

// The class is defined in this .cpp file, so the output of moc has to be included after it for the
// slots to be found and the program to link.
QTEST_MAIN(FilesTest)
#include "files_test.moc"
