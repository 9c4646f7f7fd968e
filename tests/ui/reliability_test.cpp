// The window against other programs' changes, links and exceptions: what it asks, writes and shows.
#include <filesystem>
#include <new>
#include <stdexcept>

#include "platform/fileerror.h"
#include "uiimagefiles.h"
#include "uitestsupport.h"

using namespace uitest;
using pk::test::TempDir;

// The tests act as the other program themselves, by writing to the image's path while a window has
// it open. Document bytes are changed directly, which sets no flag, so ImageModified is set by
// hand beside them.
class ReliabilityTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The first byte tells whose contents the file holds: 0x11 as opened, 0x22 from the other
  // program, 0x99 from this window.
  void saveAsksBeforeOverwritingAFileChangedOnDisk() {
    TempDir dir;
    const std::string path = dir.file("game.dsk");
    WriteImage(path, 0x11);
    Harness h;
    h.open(path);
    h.doc().DiskImage[0] = 0x99;
    h.doc().ImageModified = true;
    WriteImage(path, 0x22);  // another program saves its own change meanwhile

    h.dialogs.boxAnswers << BoxAnswer::No;
    uitest::Widget<QAction>(*h.form, "Savediskimage1")->trigger();
    QCOMPARE(h.dialogs.boxes.size(), 1);
    // A reference into the list of boxes: use it only before the next command, as another box may
    // move the elements.
    const MessageBoxSpec& question = h.dialogs.boxes[0];
    QCOMPARE(question.title, QStringLiteral("Confirm"));
    QCOMPARE(question.icon, MessageBoxSpec::Icon::Question);
    QCOMPARE(question.buttons, MessageBoxSpec::Buttons::YesNo);
    QCOMPARE(question.text, QStringLiteral("\rgame.dsk has been changed on disk since it was opened.\r\n"
                                           "Replace it with this diskimage ?"));
    QCOMPARE(h.dialogs.beeps, 0);
    // Answering No leaves the other program's file alone, and the image still counts as modified,
    // so the change here is not taken for saved.
    QCOMPARE(pk::test::ReadFile(path)[0], 0x22);
    QVERIFY(h.doc().ImageModified);

    // Closing asks to save; keeping the other program's file keeps the window open.
    h.dialogs.boxAnswers << BoxAnswer::Yes << BoxAnswer::No;
    // Two questions in turn: Yes to saving, then No to replacing the changed file. The save did
    // not happen, so the close must be refused or the change would be lost.
    QVERIFY(!h.form->close());
    QCOMPARE(pk::test::ReadFile(path)[0], 0x22);

    h.dialogs.boxAnswers << BoxAnswer::Yes;
    uitest::Widget<QAction>(*h.form, "Savediskimage1")->trigger();
    QCOMPARE(pk::test::ReadFile(path)[0], 0x99);
    QVERIFY(!h.doc().ImageModified);
    // Now the file holds what the window wrote: the next save asks nothing.
    h.doc().ImageModified = true;
    // Earlier boxes stay in the list, so the count before and after the save is compared.
    const int asked = int(h.dialogs.boxes.size());
    uitest::Widget<QAction>(*h.form, "Savediskimage1")->trigger();
    QCOMPARE(int(h.dialogs.boxes.size()), asked);
    QVERIFY(h.dialogs.unexpected.isEmpty());
  }

  // The file is written again with the same contents. A question here would mean that the
  // rewriting alone, not a difference in the contents, counts as a change.
  void anImageThatIsNotReplacedIsSavedWithoutAQuestion() {
    TempDir dir;
    const std::string path = dir.file("game.sad");
    WriteImage(path, 0x11);
    Harness h;
    h.open(path);
    h.doc().DiskImage[0] = 0x99;
    h.doc().ImageModified = true;
    WriteImage(path, 0x11);  // the same disk written again by another program
    uitest::Widget<QAction>(*h.form, "Savediskimage1")->trigger();
    QVERIFY(h.dialogs.boxes.isEmpty());
    // The SAD header takes the first 22 bytes, so byte 0 of the disk is byte 22 of the file.
    QCOMPARE(pk::test::ReadFile(path)[22], 0x99);
  }

  void addingIntoTheSlotThatEndsTheDirectoryListsWhatComesToLight() {
    TempDir dir;
    const std::string path = dir.file("stale.dsk");
    ImageBuilder b;
    b.file(0, 0x13, "FIRST", 1, 4, 1);
    b.chain(4, 1);
    // Each bit of the map stands for one sector, counted from (4,1): 0x01 is (4,1), and 0x02 in
    // slot 2 is (4,2).
    b.entry(0)[pk::entry::kSectorMap] = 0x01;  // (4,1)
    // Slot 1 ends the directory; slot 2 holds a file of an earlier disk in (4,2).
    b.file(2, 0x13, "STALE", 1, 4, 2);
    // The link to the next sector begins at byte 510; zero there makes (4,2) the file's last
    // sector.
    b.doc.DiskImage[pk::SectorOffset(4, 2) + 510] = 0;
    b.entry(2)[pk::entry::kSectorMap] = 0x02;
    b.save(path);
    const std::string pc = dir.file("new.bin");
    pk::test::WriteFile(pc, {1, 2, 3});
    Harness h;
    h.open(path);
    // The listing stops at the empty slot 1, so STALE is not shown yet.
    QCOMPARE(uitest::Widget<QTreeWidget>(*h.form, "ListView1")->topLevelItemCount(), 1);
    h.dialogs.answerFiles({Q(pc)});
    uitest::Widget<QAction>(*h.form, "AddFile1")->trigger();
    // With slot 1 filled, the directory no longer ends there: one file was added, but two rows
    // appear.
    QCOMPARE(uitest::Widget<QTreeWidget>(*h.form, "ListView1")->topLevelItemCount(), 3);
    QCOMPARE(h.row(1)[1], QStringLiteral("new.bin   "));
    QCOMPARE(h.row(2)[1], QStringLiteral("STALE     "));
    QCOMPARE(h.panels()[2], QStringLiteral("3 Files"));
    // The new file keeps off the sector of the file that came to light.
    QCOMPARE(pk::entry::FirstSector(pk::entry::At(h.doc(), 1)), (pk::SectorAddress{4, 3}));
    QVERIFY(h.dialogs.unexpected.isEmpty());
  }

  void everyStandardExceptionEndsTheCommandInTheErrorBox() {
    struct Case {
      std::function<void()> command;
      QString text;
    };
    // The three ways a message is made: a fixed text for lack of memory, the exception's own text
    // after a prefix, and a file error's action, path and reason.
    const Case cases[] = {
        {[] { throw std::bad_alloc(); }, QStringLiteral("Not enough memory to finish the command.")},
        {[] { throw std::length_error("vector too long"); }, QStringLiteral("The command failed: vector too long")},
        {[] { throw pk::FileError("write", "/x/a.dsk", std::make_error_code(std::errc::no_space_on_device)); },
         QStringLiteral("Cannot write /x/a.dsk: No space left on device.")},
    };
    // A new window for each case, so that its one box is at index 0.
    for (const Case& c : cases) {
      Harness h;
      QVERIFY(!h.form->Boxes().RunCommand(c.command));
      QCOMPARE(h.dialogs.boxes.size(), 1);
      QCOMPARE(h.dialogs.boxes[0].title, QStringLiteral("SAM Coupé Platterkin"));
      QCOMPARE(h.dialogs.boxes[0].icon, MessageBoxSpec::Icon::Error);
      QCOMPARE(h.dialogs.boxes[0].text, c.text);
    }
  }

  void extractReplacesALinkInsteadOfWritingThroughIt() {
    TempDir dir;
    const std::string path = dir.file("one.dsk");
    ImageBuilder b;
    b.file(0, 0x13, "ONE", 1, 4, 1);
    // A length of 3 bytes. The contents start at byte 9 of the first sector, after the file's
    // header, so exactly "abc" must come out.
    b.entry(0)[pk::entry::kLengthInPage] = 3;
    b.doc.DiskImage[pk::SectorOffset(4, 1) + 9] = 'a';
    b.doc.DiskImage[pk::SectorOffset(4, 1) + 10] = 'b';
    b.doc.DiskImage[pk::SectorOffset(4, 1) + 11] = 'c';
    b.chain(4, 1);
    b.save(path);
    const std::string victim = dir.file("victim");
    pk::test::WriteFile(victim, {'k'});
    std::error_code linked;
    // With an error_code the call reports failure instead of throwing, so the test can be skipped
    // where links are not allowed.
    std::filesystem::create_symlink(victim, dir.file("link"), linked);
    // Windows lets only an administrator or developer mode make symbolic links.
    if (linked) QSKIP(qPrintable(QStringLiteral("this system made no symbolic link: ") + QString::fromStdString(linked.message())));

    Harness h;
    h.open(path);
    uitest::Widget<QTreeWidget>(*h.form, "ListView1")
        ->setCurrentItem(uitest::Widget<QTreeWidget>(*h.form, "ListView1")->topLevelItem(0));
    h.dialogs.answerFile(Q(dir.file("link")));
    uitest::Widget<QAction>(*h.form, "ExtractFile1")->trigger();
    QVERIFY(h.dialogs.boxes.isEmpty());
    // Writing through the link would have put "abc" in this file.
    QCOMPARE(pk::test::ReadFile(victim), std::vector<std::uint8_t>{'k'});
    // is_symlink looks at the name itself and does not follow it, so this shows that the link has
    // given way to a file of its own.
    QVERIFY(!std::filesystem::is_symlink(dir.file("link")));
    QCOMPARE(pk::test::ReadFile(dir.file("link")), (std::vector<std::uint8_t>{'a', 'b', 'c'}));
  }
};

QTEST_MAIN(ReliabilityTest)
#include "reliability_test.moc"
