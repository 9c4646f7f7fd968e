// "&SAM disk": "&Load" and "&Save" of the main window against image-file drives and a drive whose
// requests the test lets through one by one, through the scripted seam.
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTimer>

#include "floppy/floppydrive.h"
#include "host/pcnames.h"
#include "samfs/direntry.h"
#include "support/floppychannels.h"
#include "support/imagebuilder.h"
#include "ui/about.h"
#include "ui/commandline.h"
#include "ui/messages.h"
#include "ui/progbar.h"
#include "ui/qtstrings.h"
#include "uitestsupport.h"

using namespace uitest;
using pk::test::TempDir;

namespace {

// Drives the main window through its menu actions and checks what a floppy transfer leaves behind:
// the document's flags and name, the title, the dialogs asked, and the bytes on either side. A
// test writes its disks to a temporary folder, builds a Harness, gives the form a drive, queues
// the answers to the coming questions and only then triggers the action, because the action
// returns after its dialogs and transfer are over. Small event filters record what a window showed
// meanwhile. Later tests cover files named on the command line, its options and the About box.
const QString kTitle = QStringLiteral("SAM Coupé Platterkin - ");
const QString kNoImageTitle = QStringLiteral("SAM Coupé Platterkin - No diskimage loaded");

// A drive that is always the given channel.
class ChannelDrive : public pk::FloppyDrive {
 public:
  // Only a reference is kept, so the channel has to outlive every transfer made through this
  // drive; the form owns the drive itself through a unique_ptr.
  explicit ChannelDrive(pk::FloppyChannel& channel) : pk::FloppyDrive("test drive"), m_channel(channel) {}
  pk::FloppyChannel& Channel() override { return m_channel; }

 private:
  pk::FloppyChannel& m_channel;
};

// A disk with a directory flavour, a name and one file, as a DSK file (the byte order of a drive).
void WriteDisk(const std::string& path, int dosFormat, std::string_view name, std::string_view fileName = "GAME") {
  // Builds the disk in a private Document, so a test can prepare drive contents without touching
  // the document of the window it is testing.
  pk::Document doc;
  pk::test::NewImage(doc, dosFormat, name);
  pk::test::PokeEntry(doc, 0, 19, fileName, 1, {4, 2});
  // SaveDiskImage is handed no path, so the document has to carry the target name before the call.
  doc.ImageFileName = path;
  pk::SaveDiskImage(doc);
}

// Gives the raw bytes of a file for exact before-and-after comparisons. A file that can't be
// opened yields an empty vector, the same as an empty file does.
std::vector<std::uint8_t> Bytes(const std::string& path) {
  QFile file(Q(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// Compares an image in memory with what the program's own reader makes of a file, over kImageSize
// bytes. An unreadable file gives false, and the && keeps the unfilled buffer from being compared.
bool ImageIsFile(const pk::ImageBuffer& image, const std::string& path) {
  pk::ImageBuffer file;
  return pk::ReadImageFile(path, file) && std::equal(image.data(), image.data() + pk::kImageSize, file.data());
}

// What the progress window showed: its caption, place and bar each time it appeared.
struct ProgressWatch : QObject {
  TForm2* window;
  QStringList captions;
  QList<QRect> frames;
  QList<int> values;
  int hides = 0;
  explicit ProgressWatch(TForm2* w) : window(w) { w->installEventFilter(this); }
  // A filter sees an event before the window handles it, so the lists hold the state at the moment
  // of showing. Returning false passes the event on; returning true would keep the window from
  // handling its own show and hide.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      captions << window->windowTitle();
      frames << window->frameGeometry();
      values << window->ProgressBar1->value();
    }
    if (event->type() == QEvent::Hide) ++hides;
    return false;
  }
};

// Counts the paint events that reach a widget. For a list it has to sit on the viewport, since a
// Qt scroll area paints its contents there and not on itself. The filter returns false so that the
// painting still takes place.
struct PaintCounter : QObject {
  int paints = 0;
  explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// What the listing showed when it was first painted.
class FirstPaint : public QObject {
 public:
  FirstPaint(TForm1& form, QWidget* viewport) : m_form(form) { viewport->installEventFilter(this); }
  bool painted = false;
  bool loaded = false;
  // Stays at -1 until a paint arrives, which tells "not painted yet" from "painted with no rows".
  int rows = -1;
  // Notes the document and row count just before the first paint is carried out, and the painted
  // flag keeps later paints from overwriting them. It has to be installed before the window is
  // shown, or that first paint could be missed.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !painted) {
      painted = true;
      loaded = m_form.Document().ImageLoaded;
      rows = uitest::Widget<QTreeWidget>(m_form, "ListView1")->topLevelItemCount();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  TForm1& m_form;
};

}  // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data fills the table
// for the slot of the same name without the ending. A failed QVERIFY or QCOMPARE returns from the
// function it stands in, which matters where checks are made inside a lambda.
class SamDiskTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Follows one load from trigger to a later save. The result counts as modified although nobody
  // edited it, because its contents are in no file the document could be saved back to.
  void loadReadsTheFloppyAsANewUntitledDocument() {
    TempDir dir;
    const std::string drive = dir.file("drive.dsk");
    WriteDisk(drive, pk::kMasterDos, "GAMES");
    Harness h;
    h.form->Floppy().SetFloppyDrive(std::make_unique<pk::FloppyDrive>(drive));
    ProgressWatch watch(uitest::Widget<TForm2>(*h.form, "Form2"));

    uitest::Widget<QAction>(*h.form, "Load1")->trigger();

    // The "[*]" is Qt's placeholder for the modified mark, and windowTitle() returns it as it
    // stands whether or not the mark is displayed. The title therefore says nothing about unsaved
    // changes, and the flags are checked separately.
    QCOMPARE(h.form->windowTitle(), kTitle + QStringLiteral("GAMES.dsk") + QStringLiteral("[*]"));
    QCOMPARE(h.doc().ImageFileName, std::string("GAMES.dsk"));
    QVERIFY(h.doc().ImageLoaded && h.doc().ImageModified && h.doc().ImageUntitled);
    QVERIFY(ImageIsFile(h.doc().DiskImage, drive));
    QCOMPARE(uitest::Widget<QTreeWidget>(*h.form, "ListView1")->topLevelItemCount(), 1);
    QCOMPARE(h.row(0).at(1).trimmed(), QStringLiteral("GAME"));
    QVERIFY(h.panels().at(1).contains(QStringLiteral("GAMES")));
    QVERIFY(uitest::Widget<QAction>(*h.form, "Savediskimage1")->isEnabled());
    QVERIFY(h.dialogs.events.isEmpty());  // no question, no box, no beep

    QCOMPARE(watch.captions, QStringList{"Loading SAM disk ..."});
    // The bar already stands at 2 when the window appears and ends at 160. That fits two steps for
    // each cylinder, counted as it begins: cylinder 0 gives 2 and cylinder 79 gives 2 * 80 = 160.
    QCOMPARE(watch.values, QList<int>{2});
    QCOMPARE(watch.hides, 1);
    QVERIFY(!uitest::Widget<TForm2>(*h.form, "Form2")->isVisible());
    QCOMPARE(uitest::Widget<TForm2>(*h.form, "Form2")->ProgressBar1->value(), 160);
    const QRect main = h.form->frameGeometry(), shown = watch.frames.first();
    QCOMPARE(shown.center().x() / 2, main.center().x() / 2);  // centred, to a pixel of rounding
    QCOMPARE(shown.center().y() / 2, main.center().y() / 2);

    // Closing now asks to save, and saving asks for a name, proposing the disk's.
    h.dialogs.boxAnswers << BoxAnswer::Yes;
    // Both answers are queued before SaveChanges, which asks its question and opens the file
    // dialog within the one call.
    h.dialogs.answerFile(Q(dir.file("saved.dsk")));
    QVERIFY(h.form->Documents().SaveChanges());
    QCOMPARE(h.dialogs.fileDialogs.last().proposed, QStringLiteral("GAMES"));
    QVERIFY(ImageIsFile(h.doc().DiskImage, dir.file("saved.dsk")));
  }

  // Each row is a raw disk name and the file name expected from it. Names come from the disk's
  // bytes, so they can hold padding, control bytes or separators that a file name must not pass
  // on.
  void imageNamesComeFromTheDiskName_data() {
    QTest::addColumn<QByteArray>("diskName");
    QTest::addColumn<QString>("expected");
    QTest::newRow("padded") << QByteArray("GAMES     ") << "GAMES.dsk";
    QTest::newRow("none") << QByteArray() << "Untitled.dsk";
    QTest::newRow("blanks") << QByteArray("          ") << "Untitled.dsk";
    // The explicit length takes eight bytes, ending with 0x7F. The 0x01 and the blank in front
    // disappear, while 0x7F becomes an underscore and so keeps the blank before it from being
    // trimmed.
    QTest::newRow("control bytes around") << QByteArray("\x01 DEMO \x7f\x1f", 8) << "DEMO _.dsk";
    QTest::newRow("a slash stays in the folder") << QByteArray("A/B") << "A_B.dsk";
    QTest::newRow("dots") << QByteArray("..") << "_.dsk";
    // The byte 0xC9 is É in Latin-1. It is no valid UTF-8 by itself, so the name has to be
    // converted and can't be copied byte by byte.
    QTest::newRow("latin-1") << QByteArray("CAF\xC9") << QStringLiteral("CAFÉ.dsk");
  }
  void imageNamesComeFromTheDiskName() {
    QFETCH(QByteArray, diskName);
    QFETCH(QString, expected);
    QCOMPARE(PathToQString(pk::FloppyImageFileName(diskName.toStdString())), expected);
  }

  // The disk has no name, so the title falls back to "Untitled.dsk". ImageUntitled is a separate
  // matter: it is also set for a loaded disk that does have a name, as the GAMES disk shows.
  void aSamDosDiskLoadsAsUntitled() {
    TempDir dir;
    WriteDisk(dir.file("drive.dsk"), pk::kSamDos, "");
    Harness h;
    h.form->Floppy().SetFloppyDrive(std::make_unique<pk::FloppyDrive>(dir.file("drive.dsk")));
    uitest::Widget<QAction>(*h.form, "Load1")->trigger();
    QCOMPARE(h.form->windowTitle(), kTitle + QStringLiteral("Untitled.dsk") + QStringLiteral("[*]"));
    QVERIFY(h.doc().ImageUntitled);
  }

  void aFailedLoadKeepsTheImageAndSaysWhy() {
    TempDir dir;
    WriteDisk(dir.file("a.dsk"), pk::kMasterDos, "OLD");
    Harness h;
    h.open(dir.file("a.dsk"));
    QVERIFY(h.doc().ImageLoaded);
    // Taken before the load, so the comparison at the end shows that a half-read disk has not
    // reached the status panels.
    const QStringList panels = h.panels();
    // The disk fails half-way, at cylinder 40 head 1, on each of the three attempts.
    pk::test::MemoryFloppy floppy;
    floppy.disk = Bytes(dir.file("a.dsk"));
    floppy.faults.push_back({pk::test::MemoryFloppy::Op::Read, 40, 1, 0, 3, "Data error (bad CRC)"});
    h.form->Floppy().SetFloppyDrive(std::make_unique<ChannelDrive>(floppy));
    ProgressWatch watch(uitest::Widget<TForm2>(*h.form, "Form2"));

    uitest::Widget<QAction>(*h.form, "Load1")->trigger();

    // The events add up from the start of the harness, so the first entry is the test's own h.open
    // and only the beep and the box come from the load.
    QCOMPARE(h.dialogs.events, (QStringList{"file:Open diskimage", "beep", "box:Error"}));
    const MessageBoxSpec& box = h.dialogs.boxes.last();
    QCOMPARE(box.text, QStringLiteral("\r\nDisk Loading Error\r\nData error (bad CRC)"));
    QCOMPARE(box.icon, MessageBoxSpec::Icon::Error);
    QCOMPARE(box.buttons, MessageBoxSpec::Buttons::Ok);
    QCOMPARE(box.width, boxes::kDiskLoadingError.width);
    QCOMPARE(*box.topLeft, h.form->Boxes().MessageBoxPosition(boxes::kDiskLoadingError.width));
    QCOMPARE(watch.captions, QStringList{"Loading SAM disk ..."});
    // The progress window has to go away after a failure too, or it would stay in front of the
    // main window.
    QCOMPARE(watch.hides, 1);

    // The image open before the failed read stays as it was.
    QVERIFY(h.doc().ImageLoaded);
    QCOMPARE(h.form->windowTitle(), kTitle + QStringLiteral("a.dsk[*]"));
    QCOMPARE(h.doc().ImageFileName, dir.file("a.dsk"));
    QCOMPARE(h.panels(), panels);
    QVERIFY(uitest::Widget<QAction>(*h.form, "Savediskimage1")->isEnabled());
  }

  // A drive file of another size than the disk's is no drive: the load stops before reading it.
  void aDriveFileOfAnotherSizeIsRefused() {
    TempDir dir;
    WriteDisk(dir.file("a.dsk"), pk::kMasterDos, "OLD");
    const std::string drive = dir.file("short.dsk");
    std::vector<std::uint8_t> bytes = Bytes(dir.file("a.dsk"));
    // Cuts the file to 81 tracks. With the 414,720 bytes named in the expected message, that makes
    // 5,120 bytes a track, and 81 tracks are little more than half of the 160 that a load reads.
    bytes.resize(81 * pk::kTrackSize);
    pk::test::WriteFile(drive, bytes);
    Harness h;
    h.open(dir.file("a.dsk"));
    h.form->Floppy().SetFloppyDrive(std::make_unique<pk::FloppyDrive>(drive));
    const QString why = QString::fromStdString(drive) + QStringLiteral(" holds 414,720 bytes: ") +
                        QString::fromLatin1(pk::kDriveFileRule);

    h.dialogs.boxAnswers << BoxAnswer::Yes;
    uitest::Widget<QAction>(*h.form, "Save1")->trigger();
    // One box is the overwrite question and the other the error, so the size is found out only
    // after the user has agreed to the write.
    QCOMPARE(h.dialogs.boxes.size(), 2);
    QCOMPARE(h.dialogs.boxes[1].text, QStringLiteral("\r\nDisk write Error\r\n") + why);
    // The refused save must leave the drive file exactly as it was, with not even a first track
    // written.
    QCOMPARE(Bytes(drive), bytes);

    uitest::Widget<QAction>(*h.form, "Load1")->trigger();
    // Just one box more: the open image has no unsaved changes, so the load goes straight to its
    // error without a question.
    QCOMPARE(h.dialogs.boxes.size(), 3);
    QCOMPARE(h.dialogs.boxes[2].text, QStringLiteral("\r\nDisk Loading Error\r\n") + why);
    QVERIFY(h.doc().ImageLoaded);  // the open image stays
  }

  void loadAsksAboutUnsavedChangesFirst() {
    TempDir dir;
    WriteDisk(dir.file("a.dsk"), pk::kMasterDos, "OLD");
    Harness h;
    h.open(dir.file("a.dsk"));
    // Sets the flag directly in place of a real edit, which is enough to bring up the save
    // question.
    h.doc().ImageModified = true;
    pk::test::MemoryFloppy floppy;
    h.form->Floppy().SetFloppyDrive(std::make_unique<ChannelDrive>(floppy));

    h.dialogs.boxAnswers << BoxAnswer::Cancel;
    uitest::Widget<QAction>(*h.form, "Load1")->trigger();
    QCOMPARE(h.dialogs.events, (QStringList{"file:Open diskimage", "box:Confirm"}));
    QVERIFY(floppy.log.empty());  // the floppy is not read
    QVERIFY(h.doc().ImageLoaded && h.doc().ImageModified);
    QCOMPARE(h.form->windowTitle(), kTitle + QStringLiteral("a.dsk") + QStringLiteral("[*]"));

    // "No" drops the changes and lets the load go on, whereas the "Cancel" before it ended the
    // command.
    h.dialogs.boxAnswers << BoxAnswer::No;
    uitest::Widget<QAction>(*h.form, "Load1")->trigger();
    // 80 cylinders with two heads make 160 reads, one for each track side. The count covers the
    // whole log of this floppy, so it also shows that the cancelled attempt added nothing.
    QCOMPARE(floppy.Count(pk::test::MemoryFloppy::Op::Read), 160);
    QCOMPARE(h.form->windowTitle(), kTitle + QStringLiteral("Untitled.dsk[*]"));  // a zeroed disk
  }

  // The image and the disk in the drive differ in format, name and file, so the two can become
  // equal only through the write. Writing to the floppy is not saving the document: its name and
  // its modified flag stay as they were.
  void saveWritesTheImageOntoTheFloppyAndChangesNothingElse() {
    TempDir dir;
    WriteDisk(dir.file("a.dsk"), pk::kBDos, "WRITE ME", "PROGRAM");
    const std::string drive = dir.file("drive.dsk");
    WriteDisk(drive, pk::kSamDos, "");
    Harness h;
    h.open(dir.file("a.dsk"));
    // Set so that the end of the test can tell whether the write to the floppy cleared it.
    h.doc().ImageModified = true;
    h.form->Floppy().SetFloppyDrive(std::make_unique<pk::FloppyDrive>(drive));
    ProgressWatch watch(uitest::Widget<TForm2>(*h.form, "Form2"));

    // Asked once, naming the drive; "No" leaves the floppy alone.
    const std::vector<std::uint8_t> before = Bytes(drive);
    h.dialogs.boxAnswers << BoxAnswer::No;
    uitest::Widget<QAction>(*h.form, "Save1")->trigger();
    QCOMPARE(h.dialogs.boxes.size(), 1);
    QCOMPARE(h.dialogs.boxes[0].text, QStringLiteral("Overwrite the whole disk in %1?").arg(Q(drive)));
    QCOMPARE(h.dialogs.boxes[0].buttons, MessageBoxSpec::Buttons::YesNo);
    QCOMPARE(Bytes(drive), before);
    // No progress window after "No", so the question comes before the transfer begins.
    QVERIFY(watch.captions.isEmpty());

    h.dialogs.boxAnswers << BoxAnswer::Yes;
    uitest::Widget<QAction>(*h.form, "Save1")->trigger();

    QCOMPARE(Bytes(drive), Bytes(dir.file("a.dsk")));
    QCOMPARE(watch.captions, QStringList{"Saving SAM disk ..."});
    QCOMPARE(h.dialogs.events, (QStringList{"file:Open diskimage", "box:Confirm", "box:Confirm"}));
    // The menu names the drive; with the question turned off (and remembered), Save just writes.
    Q_EMIT uitest::Widget<QMenu>(*h.form, "SAMdisk1")->aboutToShow();
    // The aboutToShow signal is emitted by hand, which does the work of opening the menu without
    // putting one on the screen.
    QCOMPARE(uitest::Widget<QAction>(*h.form, "Save1")->text(), QStringLiteral("&Save to %1").arg(Q(drive)));
    QCOMPARE(uitest::Widget<QAction>(*h.form, "Load1")->text(), QStringLiteral("&Load from %1").arg(Q(drive)));
    uitest::Widget<QAction>(*h.form, "AskBeforeDiskSave1")->setChecked(false);
    uitest::Widget<QAction>(*h.form, "Save1")->trigger();
    QCOMPARE(h.dialogs.boxes.size(), 2);
    // A second progress window with the number of boxes still at two: this save wrote without
    // asking.
    QCOMPARE(watch.captions.size(), 2);
    h.dialogs.boxAnswers << BoxAnswer::No;  // the image's own save question
    // The image still counts as modified after two writes to the floppy, so closing asks about it
    // and needs the answer queued above.
    QVERIFY(h.form->close());
    QVERIFY(!QSettings().value(QStringLiteral("floppy/askBeforeSave")).toBool());
    QVERIFY(h.doc().ImageLoaded && h.doc().ImageModified && !h.doc().ImageUntitled);
    QCOMPARE(h.doc().ImageFileName, dir.file("a.dsk"));
    QCOMPARE(h.form->windowTitle(), kTitle + QStringLiteral("a.dsk") + QStringLiteral("[*]"));
  }

  // The drive names a file that doesn't exist. The error appears only after the overwrite question
  // has been answered, and the document keeps its name and stays unmodified.
  void aFailedSaveSaysWhyAndKeepsTheDocument() {
    TempDir dir;
    WriteDisk(dir.file("a.dsk"), pk::kMasterDos, "A");
    Harness h;
    h.open(dir.file("a.dsk"));
    h.form->Floppy().SetFloppyDrive(std::make_unique<pk::FloppyDrive>(dir.file("missing.dsk")));
    h.dialogs.boxAnswers << BoxAnswer::Yes;
    uitest::Widget<QAction>(*h.form, "Save1")->trigger();
    QCOMPARE(h.dialogs.events, (QStringList{"file:Open diskimage", "box:Confirm", "beep", "box:Error"}));
    const MessageBoxSpec& box = h.dialogs.boxes.last();
#ifdef _WIN32
    // On Windows the drive is drive A: or an image file standing in for it, and says so.
    QCOMPARE(box.text, QStringLiteral("\r\nDisk write Error\r\n") + Q(dir.file("missing.dsk")) +
                           QStringLiteral(" is neither drive A: nor an image file"));
#else
    QCOMPARE(box.text, QStringLiteral("\r\nDisk write Error\r\n") + Q(dir.file("missing.dsk")) +
                           QStringLiteral(": No such file or directory"));
#endif
    QCOMPARE(box.width, boxes::kDiskWriteError.width);
    QCOMPARE(*box.topLeft, h.form->Boxes().MessageBoxPosition(boxes::kDiskWriteError.width));
    // The image was opened from a file and not changed since, and a failed write must not mark it
    // as modified.
    QVERIFY(h.doc().ImageLoaded && !h.doc().ImageModified);
    QCOMPARE(h.form->windowTitle(), kTitle + QStringLiteral("a.dsk") + QStringLiteral("[*]"));
  }

  // Nothing has been opened, read or made since start-up: nothing worth writing.
  void saveWaitsForAnImage() {
    TempDir dir;
    WriteDisk(dir.file("drive.dsk"), pk::kMasterDos, "X");
    Harness h;
    // Checked before a drive is set, on a window that has just started and holds no image.
    QVERIFY(!uitest::Widget<QAction>(*h.form, "Save1")->isEnabled());
    h.form->Floppy().SetFloppyDrive(std::make_unique<pk::FloppyDrive>(dir.file("drive.dsk")));
    uitest::Widget<QAction>(*h.form, "Load1")->trigger();
    QVERIFY(uitest::Widget<QAction>(*h.form, "Save1")->isEnabled());

    // A second window starts without an image again, so the command can be seen to become enabled
    // through a new image alone, without a load.
    Harness made;
    // The script touches nothing in the dialog, so the new image is made from the values the
    // dialog starts with.
    made.dialogs.dialogScripts << [](QDialog&) { return true; };
    uitest::Widget<QAction>(*made.form, "Newdiskimage1")->trigger();
    QVERIFY(uitest::Widget<QAction>(*made.form, "Save1")->isEnabled());
    // A later failed read leaves the buffer with content: the command stays.
    made.form->Floppy().SetFloppyDrive(std::make_unique<pk::FloppyDrive>(dir.file("missing")));
    // Declines to save the new image, so that the load goes ahead and reaches the missing drive.
    made.dialogs.boxAnswers << BoxAnswer::No;
    uitest::Widget<QAction>(*made.form, "Load1")->trigger();
    QVERIFY(made.doc().ImageLoaded);  // the new image stays
    QVERIFY(uitest::Widget<QAction>(*made.form, "Save1")->isEnabled());
  }

  // A floppy takes its time: the window goes on painting, the bar moves, and the window takes no
  // commands until the transfer has ended.
  void theWindowPaintsButTakesNoInputDuringATransfer() {
    TempDir dir;
    WriteDisk(dir.file("image.dsk"), pk::kMasterDos, "SLOW");
    const std::vector<std::uint8_t> drive = Bytes(dir.file("image.dsk"));
    pk::test::MemoryFloppy floppy;
    std::copy(drive.begin(), drive.end(), floppy.disk.begin());
    pk::test::GatedChannel gate(floppy);
    Harness h;
    h.form->Floppy().SetFloppyDrive(std::make_unique<ChannelDrive>(gate));
    PaintCounter listing(uitest::Widget<QTreeWidget>(*h.form, "ListView1")->viewport());

    bool checked = false;
    QTimer::singleShot(0, h.form.get(), [&] {
      // A failed check leaves the lambda at once. Without this guard the gate would stay shut, the
      // transfer would never end and the trigger would never return.
      const auto release = qScopeGuard([&] { gate.AllowAll(); });
      QVERIFY(uitest::Widget<TForm2>(*h.form, "Form2")->isVisible());
      QCOMPARE(QApplication::activeModalWidget(), uitest::Widget<TForm2>(*h.form, "Form2"));

      gate.Allow(20);  // ten cylinders
      // The bar counts the cylinder in progress: with 20 requests through, cylinders 0 to 9 are
      // done and cylinder 10 waits at the gate, which gives 2 * 11 = 22.
      QTRY_COMPARE(uitest::Widget<TForm2>(*h.form, "Form2")->ProgressBar1->value(), 22);
      // The number is a running total and not an addition: after 20 and then 40, Passed() is 40
      // and not 60.
      gate.Allow(40);
      QTRY_COMPARE(uitest::Widget<TForm2>(*h.form, "Form2")->ProgressBar1->value(), 42);
      QCOMPARE(gate.Passed(), 40);

      const int before = listing.paints;
      // update() only asks for a paint, which comes later from the event loop; QTRY_VERIFY keeps
      // that loop running until the counter has moved.
      uitest::Widget<QTreeWidget>(*h.form, "ListView1")->viewport()->update();
      QTRY_VERIFY(listing.paints > before);
      QCOMPARE(gate.Passed(), 40);  // painted while the transfer waits

      // Even brought to the front, the main window takes no shortcut.
      h.form->activateWindow();
      QTest::keyClick(h.form->windowHandle(), Qt::Key_O, Qt::ControlModifier);
      // Gives a wrongly accepted shortcut time to open its file dialog, since checking at once
      // could miss it.
      QTest::qWait(50);
      QVERIFY(h.dialogs.fileDialogs.isEmpty());
      h.form->close();
      // The close request is refused as well, so the window and its document are still there when
      // the transfer ends.
      QVERIFY(h.form->isVisible());
      checked = true;
    });
    uitest::Widget<QAction>(*h.form, "Load1")->trigger();

    // A check that fails in the lambda returns from the lambda only. This shows that it ran, and
    // ran to its end, before the trigger returned.
    QVERIFY(checked);
    QVERIFY(h.dialogs.unexpected.isEmpty());
    QVERIFY(h.doc().ImageLoaded);
    QCOMPARE(h.form->windowTitle(), kTitle + QStringLiteral("SLOW.dsk") + QStringLiteral("[*]"));
    QVERIFY(!uitest::Widget<TForm2>(*h.form, "Form2")->isVisible());
  }

  // Several files named on the command line are handled once the window is up (a single one is
  // open before it shows); a transfer started before that keeps them waiting, and the save
  // question comes first.
  void theCommandLineFileWaitsForATransfer() {
    TempDir dir;
    WriteDisk(dir.file("a.dsk"), pk::kMasterDos, "FILE");
    WriteDisk(dir.file("b.dsk"), pk::kMasterDos, "OTHER");
    pk::test::MemoryFloppy floppy;
    pk::test::GatedChannel gate(floppy);
    // Built without being shown, so that the test can set the drive and queue its timer before the
    // window comes up.
    Harness h(QStringList{Q(dir.file("b.dsk")), Q(dir.file("a.dsk"))}, false);
    h.form->Floppy().SetFloppyDrive(std::make_unique<ChannelDrive>(gate));

    bool checked = false;
    QTimer::singleShot(0, h.form.get(), [&] {
      const auto release = qScopeGuard([&] { gate.AllowAll(); });
      // Asks for the command line to be handled while the gate still holds the transfer. The call
      // has to come back with nothing opened, asked or started.
      h.form->ColdStart();
      QCOMPARE(h.doc().OpenFileName, std::string());
      QVERIFY(h.dialogs.events.isEmpty());
      QVERIFY(h.starter.started.isEmpty());
      checked = true;
    });
    h.form->show();
    uitest::Widget<QAction>(*h.form, "Load1")->trigger();
    QVERIFY(checked);
    // The trigger has returned and the title is still that of the loaded disk, which is zeroed and
    // so has no name. The file from the command line has not pushed in yet.
    QCOMPARE(h.form->windowTitle(), kTitle + QStringLiteral("Untitled.dsk") + QStringLiteral("[*]"));

    // The loaded disk counts as unsaved, so opening a.dsk asks first. The test makes no further
    // call: the waiting files are taken up by the event loop that QTRY_COMPARE runs.
    h.dialogs.boxAnswers << BoxAnswer::No;
    QTRY_COMPARE(h.form->windowTitle(), kTitle + QStringLiteral("a.dsk[*]"));
    QCOMPARE(h.dialogs.events, QStringList{"box:Confirm"});
    // The window opens the last file named, a.dsk, and b.dsk, named first, is handed to the
    // starter.
    QCOMPARE(h.starter.started, QStringList{Q(dir.file("b.dsk"))});
  }

  // The one image named on the command line is listed in the window's first paint; a file that is
  // refused is said in its box once the window is up, as before.
  void theCommandLineImageIsInTheFirstPaint() {
    TempDir dir;
    WriteDisk(dir.file("a.dsk"), pk::kMasterDos, "FILE");
    pk::test::WriteFile(dir.file("x.dsk"), {1, 2, 3});
    for (const char* name : {"a.dsk", "x.dsk"}) {
      // Comparing with a string_view compares the text; two plain char pointers would be compared
      // by address.
      const bool good = name == std::string_view("a.dsk");
      Harness h(QStringList{Q(dir.file(name))}, false);
      FirstPaint first(*h.form, uitest::Widget<QTreeWidget>(*h.form, "ListView1")->viewport());
      h.form->show();
      // Nothing may be said while show() is still running. For x.dsk the box comes later, from the
      // event loop.
      QVERIFY(h.dialogs.events.isEmpty());
      QCOMPARE(h.doc().ImageLoaded, good);
      QTRY_VERIFY(first.painted);
      QCOMPARE(first.loaded, good);
      QCOMPARE(first.rows, good ? 1 : 0);
      QTRY_COMPARE(h.dialogs.boxes.size(), good ? 0 : 1);
      // Dropping the last three characters of kTitle removes its " - ", which the text added after
      // it brings along again.
      QCOMPARE(h.form->windowTitle(), good ? kTitle + QStringLiteral("a.dsk[*]")
                                           : kTitle.left(kTitle.size() - 3) + QStringLiteral(" - No diskimage loaded"));
      if (!good) {
        QCOMPARE(h.dialogs.events, QStringList({"beep", "box:Error"}));
        QVERIFY2(h.dialogs.boxes[0].text.contains(QStringLiteral("x.dsk: ")), qPrintable(h.dialogs.boxes[0].text));
        QCOMPARE(h.doc().OpenFileName, std::string());
      }
      // An image opened is a recent file, in the settings once the window has been painted.
      QTRY_COMPARE(QSettings().value(QStringLiteral("recent/files")).toStringList(),
                   good ? QStringList{QFileInfo(Q(dir.file(name))).absoluteFilePath()} : QStringList{});
      // Opened once: the command line is not handled again.
      h.form->ColdStart();
      QCOMPARE(h.dialogs.boxes.size(), good ? 0 : 1);
      QVERIFY(h.dialogs.unexpected.isEmpty());
    }
  }

  // --help and --version are answered without a window; after "--" they are file names.
  void helpAndVersionAreAnsweredWithoutAWindow_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("starts");
    QTest::newRow("files") << QStringList{"a.dsk", "--floppy", "/dev/fd0"} << QString();
    QTest::newRow("help") << QStringList{"--help"} << "Usage: platterkin [--floppy DEVICE] [IMAGE...]\n";
    QTest::newRow("-h after a file") << QStringList{"a.dsk", "-h"} << "Usage: platterkin ";
    QTest::newRow("version") << QStringList{"--version"} << QStringLiteral("platterkin " PLATTERKIN_VERSION "\n");
    QTest::newRow("after --") << QStringList{"--", "--help", "--version"} << QString();
  }
  void helpAndVersionAreAnsweredWithoutAWindow() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, starts);
    const std::optional<QString> text = InformationRequest(arguments);
    // Checks first whether there is an answer at all, so that the text is read only when one was
    // given.
    QCOMPARE(text.has_value(), !starts.isEmpty());
    if (text) QVERIFY2(text->startsWith(starts), qPrintable(*text));
  }

  // The About box shows the version that the build sets, as the package and the tool do.
  void theAboutBoxShowsTheBuildsVersion() {
    TAboutBox about;
    auto* version = about.findChild<QLabel*>(QStringLiteral("Version"));
    QVERIFY(version);
    QCOMPARE(version->text(), QStringLiteral("Version " PLATTERKIN_VERSION));
  }

  // The third column is what must be left of the arguments once the option has been taken out.
  // After "--" nothing is taken, and the "--" itself stays in the list.
  void theFloppyOptionIsTakenFromTheArguments_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("none") << QStringList{"a.dsk"} << QString() << QStringList{"a.dsk"};
    QTest::newRow("separate") << QStringList{"--floppy", "/dev/fd1", "a.dsk"} << "/dev/fd1" << QStringList{"a.dsk"};
    QTest::newRow("joined") << QStringList{"a.dsk", "--floppy=drive.img", "b.sad"} << "drive.img"
                            << QStringList{"a.dsk", "b.sad"};
    QTest::newRow("after --") << QStringList{"--", "--floppy", "x"} << QString() << QStringList{"--", "--floppy", "x"};
  }
  void theFloppyOptionIsTakenFromTheArguments() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, device);
    QFETCH(QStringList, files);
    // Works on the list it is given: the option and its value are removed from it, whether they
    // are written as two arguments or joined by "=". That is why the same list is compared with
    // the expected files below.
    const std::optional<QString> taken = TakeFloppyOption(arguments);
    QCOMPARE(taken.value_or(QString()), device);
    // value_or turns a missing option into an empty string, so this line is what tells "not given"
    // from "given but empty".
    QCOMPARE(taken.has_value(), !device.isEmpty());
    QCOMPARE(arguments, files);
  }
};

// Creates the QApplication that the widgets need and runs the slots. The include after it brings
// in the moc output, which a Q_OBJECT class defined in a .cpp file needs in the same file.
QTEST_MAIN(SamDiskTest)
#include "samdisk_test.moc"
