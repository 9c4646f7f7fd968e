// The main window, its menu and the document commands, driven through the scripted seam.
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QRadioButton>
#include <QTimer>
#include <QUrl>

#include "image/containers.h"
#include "image/imagefile.h"
#include "platform/fileerror.h"
#include "ui/about.h"
#include "ui/messages.h"
#include "uitestsupport.h"

using namespace uitest;
using pk::test::TempDir;

namespace {

// Without an image the title has no [*]. That is Qt's placeholder for the modified mark, and
// windowTitle() returns it as set, so the titles of loaded images are compared with it still in
// place.
const QString kNoImageTitle = QStringLiteral("SAM Coupé Platterkin - No diskimage loaded");

// The enabled state of every File-menu item, in menu order.
QList<bool> FileMenuStates(TForm1& f) {
  // Positions 0 to 4 act on the image, 5 to 9 on files inside it, and 10 is Exit. startUpState and
  // loadFromCommandLineShowsName compare the whole list at once, so an action added or moved here
  // needs the same change in both expected lists.
  return {uitest::Widget<QAction>(f, "Opendiskimage1")->isEnabled(),
          uitest::Widget<QAction>(f, "Savediskimage1")->isEnabled(),
          uitest::Widget<QAction>(f, "Savediskimageas1")->isEnabled(),
          uitest::Widget<QAction>(f, "Newdiskimage1")->isEnabled(),
          uitest::Widget<QAction>(f, "Changediskname1")->isEnabled(),
          uitest::Widget<QAction>(f, "ExtractFile1")->isEnabled(),
          uitest::Widget<QAction>(f, "ViewFile1")->isEnabled(),
          uitest::Widget<QAction>(f, "AddFile1")->isEnabled(),
          uitest::Widget<QAction>(f, "RenameFile1")->isEnabled(),
          uitest::Widget<QAction>(f, "DeleteFile1")->isEnabled(),
          uitest::Widget<QAction>(f, "Exit1")->isEnabled()};
}

// A file that cannot be opened gives an empty array, just like an empty file. A size comparison
// then simply fails, but at() needs a valid index, so callers that use it read files the test has
// written before.
QByteArray FileBytes(const std::string& path) {
  QFile file(Q(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

}  // namespace

// A slot that needs a window builds its own Harness, so nothing carries over from one test to the
// next. Answers to boxes and dialogs are queued on h.dialogs before the command that asks for them
// is triggered; afterwards the slot reads what was shown, the document state and the files on
// disk. A slot ending in _data supplies the rows for the slot of the same name.
class MainWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // A window is built without its dialogs; a command makes the one it wants and keeps it, with
  // what was chosen in it, for the next time.
  void aDialogIsMadeWhenFirstWantedAndKept() {
    Harness h;
    // The dialogs are looked up by object name among the form's children, so a dialog built along
    // with the window would be found here and fail the test.
    for (const char* name : {"OKBottomDlg1", "OKBottomDlg2", "OKBottomDlg", "AddAsDialog", "PropertiesDialog"})
      QVERIFY2(!h.form->findChild<QDialog*>(QString::fromLatin1(name)), name);
    QList<QDialog*> shown;
    QList<int> flavours;
    // The same command runs twice. The script reads the choice before it clicks button 2, so the
    // second pass records what the first one left behind, and flavours ends with 2 at index 1.
    for (int i = 0; i < 2; ++i) {
      h.dialogs.dialogScripts << [&](QDialog& dialog) {
        shown << &dialog;
        // The cast is unchecked and relies on Newdiskimage1 showing this dialog type; a script
        // queued for another command would need another type here.
        auto& dlg = static_cast<TOKBottomDlg1&>(dialog);
        flavours << dlg.ItemIndex();
        dlg.RadioButtons[2]->click();
        return false;
      };
      uitest::Widget<QAction>(*h.form, "Newdiskimage1")->trigger();
    }
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0], shown[1]);
    QCOMPARE(shown[0], h.form->findChild<QDialog*>(QStringLiteral("OKBottomDlg1")));
    QCOMPARE(shown[0]->parentWidget(), h.form.get());
    QCOMPARE(flavours.at(1), 2);
    // Making the dialog one command wants must not make the others as a side effect.
    QVERIFY(!h.form->findChild<QDialog*>(QStringLiteral("OKBottomDlg")));
    QVERIFY(h.dialogs.unexpected.isEmpty());
  }

  void startUpState() {
    Harness h;
    TForm1& f = *h.form;
    QCOMPARE(f.windowTitle(), kNoImageTitle);
    // Only positions 0, 3 and 10 are on: opening, making a new image and leaving are the commands
    // in this list that need no image.
    QCOMPARE(FileMenuStates(f),
             (QList<bool>{true, false, false, true, false, false, false, false, false, false, true}));
    QVERIFY(uitest::Widget<QAction>(f, "Load1")->isEnabled());
    QVERIFY(!uitest::Widget<QAction>(f, "Save1")->isEnabled());  // nothing worth writing to a floppy yet
    QVERIFY(!uitest::Widget<QAction>(f, "Format1")->isVisible());
    QVERIFY(uitest::Widget<QAction>(f, "Options1")->isEnabled());
    QVERIFY(uitest::Widget<QAction>(f, "about1")->isEnabled());
    QCOMPARE(uitest::Widget<QTreeWidget>(f, "ListView1")->topLevelItemCount(), 0);
    QCOMPARE(h.panels(), QStringList(5, QString()));
    QVERIFY(!h.doc().ImageLoaded);
    QVERIFY(!h.doc().ImageUntitled);
    QVERIFY(!h.doc().ImageModified);
  }

  void menuCaptionsAndShortcuts() {
    Harness h;
    TForm1& f = *h.form;
    struct Item {
      QAction* action;
      const char* caption;
      QKeySequence shortcut;
    };
    // An empty QKeySequence states that the item has no shortcut, so a key given to such an item
    // by accident fails the comparison too.
    const Item items[] = {
        {uitest::Widget<QAction>(f, "Opendiskimage1"), "&Open diskimage", QKeySequence(QStringLiteral("Ctrl+O"))},
        {uitest::Widget<QAction>(f, "Savediskimage1"), "&Save diskimage", QKeySequence(QStringLiteral("Ctrl+S"))},
        {uitest::Widget<QAction>(f, "Savediskimageas1"), "Save diskimage &as ...", QKeySequence(QStringLiteral("F12"))},
        {uitest::Widget<QAction>(f, "Revert1"), "Rever&t", QKeySequence()},
        {uitest::Widget<QAction>(f, "OpenInNewWindow1"), "Open &in new window...",
         QKeySequence(QStringLiteral("Ctrl+Shift+O"))},
        {uitest::Widget<QAction>(f, "NewWindow1"), "Ne&w window", QKeySequence(QStringLiteral("Ctrl+Shift+N"))},
        {uitest::Widget<QAction>(f, "Close1"), "C&lose", QKeySequence(QStringLiteral("Ctrl+W"))},
        {uitest::Widget<QAction>(f, "Newdiskimage1"), "&New diskimage", QKeySequence(QStringLiteral("Ctrl+N"))},
        {uitest::Widget<QAction>(f, "Changediskname1"), "&Change diskname", QKeySequence(QStringLiteral("Ctrl+C"))},
        {uitest::Widget<QAction>(f, "ExtractFile1"), "&Extract File", QKeySequence(QStringLiteral("Ctrl+E"))},
        {uitest::Widget<QAction>(f, "ViewFile1"), "&View File", QKeySequence(QStringLiteral("Ctrl+V"))},
        {uitest::Widget<QAction>(f, "AddFile1"), "&Add File", QKeySequence(QStringLiteral("Ctrl+A"))},
        {uitest::Widget<QAction>(f, "RenameFile1"), "&Rename File", QKeySequence(QStringLiteral("Ctrl+R"))},
        {uitest::Widget<QAction>(f, "DeleteFile1"), "&Delete File", QKeySequence(QStringLiteral("Del"))},
        {uitest::Widget<QAction>(f, "Exit1"), "E&xit", QKeySequence()},
        {uitest::Widget<QAction>(f, "Undo1"), "&Undo", QKeySequence(QStringLiteral("Ctrl+Z"))},
        {uitest::Widget<QAction>(f, "Redo1"), "&Redo", QKeySequence(QStringLiteral("Ctrl+Shift+Z"))},
        {uitest::Widget<QAction>(f, "SelectAll1"), "Select &All", QKeySequence(QStringLiteral("Ctrl+/"))},
        {uitest::Widget<QAction>(f, "Format1"), "&Format", QKeySequence()},
        {uitest::Widget<QAction>(f, "Options1"), "&Options", QKeySequence()},
        {uitest::Widget<QAction>(f, "about1"), "&About", QKeySequence()},
    };
    for (const Item& item : items) {
      QCOMPARE(item.action->text(), QString::fromUtf8(item.caption));
      QCOMPARE(item.action->shortcut(), item.shortcut);
    }
    // The SAM disk items name the drive they use.
    const QString drive = f.Floppy().DriveName();
    // The drive name comes from the form itself, so the captions are checked whatever the drive is
    // called. An empty name would let a caption ending in "from " pass, which is why it is ruled
    // out first.
    QVERIFY(!drive.isEmpty());
    QCOMPARE(uitest::Widget<QAction>(f, "Load1")->text(), QStringLiteral("&Load from ") + drive);
    QCOMPARE(uitest::Widget<QAction>(f, "Save1")->text(), QStringLiteral("&Save to ") + drive);
    QVERIFY(uitest::Widget<QAction>(f, "AskBeforeDiskSave1")->isChecked());
    // Menu bar: four menus, then the two items that act when clicked on the bar itself.
    const QList<QAction*> bar = f.menuBar()->actions();
    QCOMPARE(bar.size(), 6);
    QCOMPARE(bar[0]->text(), QStringLiteral("&File"));
    QCOMPARE(bar[1]->text(), QStringLiteral("&Edit"));
    QCOMPARE(bar[2]->text(), QStringLiteral("&View"));
    QCOMPARE(bar[3]->text(), QStringLiteral("&SAM disk"));
    QCOMPARE(bar[4], uitest::Widget<QAction>(f, "Options1"));
    QCOMPARE(bar[5], uitest::Widget<QAction>(f, "about1"));
    // Redo has the other desktops' second key too; Select All keeps clear of the design's Ctrl+A.
    QVERIFY(uitest::Widget<QAction>(f, "Redo1")->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+Y"))));
    QVERIFY(uitest::Widget<QAction>(f, "Options1")->menu() == nullptr &&
            uitest::Widget<QAction>(f, "about1")->menu() == nullptr);
    // File menu order with its separators; the extract option and Check disk before Exit.
    const QList<QAction*> file = uitest::Widget<QMenu>(f, "File1")->actions();
    // Separators are actions too and take up an index, so an item inserted in this menu shifts
    // each index after it, and the checks below have to move with it.
    QCOMPARE(file.size(), 24);
    // Opening in another window and the recent files beside Open; Revert after the saves.
    QCOMPARE(file[1], uitest::Widget<QAction>(f, "OpenInNewWindow1"));
    // A submenu appears in its parent's action list as its menuAction(), not as the QMenu, so that
    // is what the entry is compared with.
    QCOMPARE(file[2], uitest::Widget<QMenu>(f, "RecentFiles1")->menuAction());
    QCOMPARE(file[5], uitest::Widget<QAction>(f, "Revert1"));
    QVERIFY(!file[5]->isEnabled());  // until an image with a file of its own is loaded
    QCOMPARE(file[7], uitest::Widget<QAction>(f, "NewWindow1"));
    QCOMPARE(file[8], uitest::Widget<QAction>(f, "Changediskname1"));
    QVERIFY(file[9]->isSeparator());
    QCOMPARE(file[10], uitest::Widget<QAction>(f, "ExtractFile1"));
    // The typed-file commands after the file commands; the extract option and Check disk before Exit.
    QCOMPARE(file[15], uitest::Widget<QAction>(f, "AddAs1"));
    QCOMPARE(file[16], uitest::Widget<QAction>(f, "Properties1"));
    QCOMPARE(file[17], uitest::Widget<QAction>(f, "MakeBootable1"));
    QVERIFY(file[18]->isSeparator());
    QCOMPARE(file[19], uitest::Widget<QAction>(f, "KeepSamHeader1"));
    QVERIFY(file[19]->isCheckable() && !file[19]->isChecked());
    QCOMPARE(file[20], uitest::Widget<QAction>(f, "CheckDisk1"));
    QCOMPARE(file[20]->text(), QStringLiteral("C&heck disk"));
    QVERIFY(!file[20]->isEnabled());  // until an image is loaded
    QVERIFY(file[21]->isSeparator());
    QCOMPARE(file[22], uitest::Widget<QAction>(f, "Close1"));
    QCOMPARE(file[23], uitest::Widget<QAction>(f, "Exit1"));
  }

  void windowGeometryListingAndPanels() {
    Harness h;
    TForm1& f = *h.form;
    // The design's size to begin with; resizable and maximisable, the listing taking the room.
    QCOMPARE(f.centralWidget()->size(), QSize(538, 319));
    // A window of fixed size has equal minimum and maximum sizes, so a difference between them
    // shows that it can be resized.
    QVERIFY(f.minimumSize() != f.maximumSize());
    QVERIFY(f.windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(f.windowFlags() & Qt::WindowMinimizeButtonHint);
    const char* captions[] = {"File #", "Filename", "Size", "Type", "Details", "Date stamp"};
    // The widths add up to 518, less than the 538 of the central widget, so the last column has
    // room to stretch. It is therefore checked for a minimum and the other five for the exact
    // value.
    const int widths[] = {40, 112, 46, 80, 128, 112};
    QCOMPARE(uitest::Widget<QTreeWidget>(f, "ListView1")->columnCount(), 6);
    for (int c = 0; c < 6; ++c) {
      QCOMPARE(uitest::Widget<QTreeWidget>(f, "ListView1")->headerItem()->text(c), QString::fromLatin1(captions[c]));
      // The last column stretches to the listing's width.
      if (c < 5)
        QCOMPARE(uitest::Widget<QTreeWidget>(f, "ListView1")->columnWidth(c), widths[c]);
      else
        QVERIFY(uitest::Widget<QTreeWidget>(f, "ListView1")->columnWidth(c) >= widths[c]);
    }
    QCOMPARE(uitest::Widget<QTreeWidget>(f, "ListView1")->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(uitest::Widget<QTreeWidget>(f, "ListView1")->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(uitest::Widget<QTreeWidget>(f, "ListView1")->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(uitest::Widget<QTreeWidget>(f, "ListView1")->iconSize(), QSize(16, 16));
    const int panelWidths[] = {120, 192, 56, 98, 65};
    int left = 0;
    for (int i = 0; i < 5; ++i) {
      // Each panel must start where the widths before it end, without gaps: 0, 120, 312, 368 and
      // 466. The last one then runs from 466 to the right edge at 537, which makes it 72 wide
      // instead of the listed 65.
      QCOMPARE(uitest::StatusPanel(f, i)->x(), left);
      if (i < 4) QCOMPARE(uitest::StatusPanel(f, i)->width(), panelWidths[i]);
      left += panelWidths[i];
    }
    // The last panel is at least its width and reaches the right edge.
    QCOMPARE(uitest::StatusPanel(f, 4)->geometry().right(), 538 - 1);
    QVERIFY(uitest::StatusPanel(f, 4)->width() >= 65);
    QCOMPARE(uitest::Widget<QWidget>(f, "StatusBar1")->height(), 20);
    QCOMPARE(uitest::Widget<QWidget>(f, "StatusBar1")->geometry().bottom(), f.centralWidget()->height() - 1);
  }

  void loadFromCommandLineShowsName() {
    TempDir dir;
    const std::string path = dir.file("Game One.dsk");
    WriteImage(path);
    Harness h({Q(path)});
    QCoreApplication::processEvents();  // the queued start-up handling
    QVERIFY(h.doc().ImageLoaded);
    QCOMPARE(h.form->windowTitle(), QStringLiteral("SAM Coupé Platterkin - Game One.dsk") + QStringLiteral("[*]"));
    // Compared with startUpState, Save, Save as, Change diskname and Add File have turned on,
    // while Extract, View, Rename and Delete stay off although an image is loaded.
    QCOMPARE(FileMenuStates(*h.form),
             (QList<bool>{true, true, true, true, true, false, false, true, false, false, true}));
    QVERIFY(!h.doc().ImageModified);
    QVERIFY(!h.doc().ImageUntitled);
    QCOMPARE(h.doc().ImageFileName, path);
    QVERIFY(h.dialogs.boxes.isEmpty());
    // A single name opens in this window; another instance is started only for names that come
    // before the last one, as commandLine shows.
    QVERIFY(h.starter.started.isEmpty());
  }

  // The widths the design laid each box out for; every test of a box reads them from the table.
  void boxWidthsAreTheDesigns() {
    // Other tests work out the expected width from these same constants, so a changed constant
    // would go unnoticed there. The literal numbers here are what catches it.
    QCOMPARE(boxes::kInvalidImage.width, 161);
    QCOMPARE(boxes::kSaveChanges.width, 267);
    QCOMPARE(boxes::kReplaceChanged.width, 380);
    QCOMPARE(boxes::kDirectoryFull.width, 141);
    QCOMPARE(boxes::kNotEnoughSpace.width, 226);
    QCOMPARE(boxes::kDeleteFile.width, 247);
    QCOMPARE(boxes::kDiskLoadingError.width, 167);
    QCOMPARE(boxes::kDiskWriteError.width, 151);
  }

  void invalidImageIsRejected_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("reason");
    const QString notSad = QStringLiteral(
        "not a disk image: a file not named .dsk or .mgt must be a SAD file, and this one does not begin with "
        "\"Aley's disk backup\"");
    // The content is refused by the rule its name selects. 819,200 bytes would suit a .dsk file,
    // but under .sad the opening text is what counts, and the filler bytes do not supply it.
    QTest::newRow("sad of dsk size") << "game.sad" << 819200
                                     << "not a SAD file: this one does not begin with \"Aley's disk backup\"";
    // 819,222 is the 819,200 bytes of the image plus the 22 that a SAD file puts before it. The
    // size fits the other container, yet the .dsk name makes it wrong.
    QTest::newRow("dsk of sad size")
        << "game.dsk" << 819222
        << "a .dsk file holds 819,200 bytes, or is a CPC DSK file; this one holds 819,222 bytes";
    QTest::newRow("img") << "game.img" << 819200 << notSad;
    QTest::newRow("no extension") << "game" << 819200 << notSad;
    QTest::newRow("empty dsk") << "game.dsk" << 0
                               << "a .dsk file holds 819,200 bytes, or is a CPC DSK file; this one holds 0 bytes";
  }
  void invalidImageIsRejected() {
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(QString, reason);
    TempDir dir;
    const std::string good = dir.file("good.dsk");
    WriteImage(good);
    const std::string bad = dir.file(name.toStdString());
    // The filler never spells the opening text of a SAD file, so the name and the size alone
    // decide which reason each row gets.
    pk::test::WriteFile(bad, std::vector<std::uint8_t>(size_t(size), 0xE5));

    Harness h;
    // Moving the window away from the origin makes the later position check depend on the frame's
    // left and top, which a position counted from the screen corner would not match.
    h.form->move(40, 30);
    h.open(good);
    QVERIFY(h.doc().ImageLoaded);
    h.open(bad);

    // The first open adds nothing but its dialog. The second adds the beep and then the box, and
    // the order matters: the beep comes before the box, which waits for an answer.
    QCOMPARE(h.dialogs.events, (QStringList{"file:Open diskimage", "file:Open diskimage", "beep", "box:Error"}));
    QCOMPARE(h.dialogs.boxes.size(), 1);
    const MessageBoxSpec& box = h.dialogs.boxes[0];
    // The design's box, with what is wrong on a line of its own; the box grows to hold it.
    QCOMPARE(box.text, QStringLiteral("\rInvalid diskimage\r") + name + QStringLiteral(": ") + reason);
    QCOMPARE(box.title, QStringLiteral("Error"));
    QCOMPARE(box.width, h.form->Boxes().MessageWidth(box.text, boxes::kInvalidImage.width));
    // MessageWidth takes the design's width as its second argument. This makes sure the row's text
    // really is long enough to exceed 161, so that the comparison above tests a box that has
    // grown.
    QVERIFY(box.width > boxes::kInvalidImage.width);
    QCOMPARE(box.buttons, MessageBoxSpec::Buttons::Ok);
    QCOMPARE(box.icon, MessageBoxSpec::Icon::Error);
    const QRect frame = h.form->frameGeometry();
    QVERIFY(box.topLeft.has_value());
    // The box is centred on the frame across its grown width, while the vertical part subtracts a
    // fixed 122. With a frame 600 wide at left 40, a box 300 wide would start at 40 + 150 = 190.
    QCOMPARE(*box.topLeft,
             QPoint(frame.left() + (frame.width() - box.width) / 2, frame.top() + (frame.height() - 122) / 2));
    // The image open before stays as it was.
    QVERIFY(h.doc().ImageLoaded);
    QVERIFY(!h.doc().ImageModified);
    QCOMPARE(h.doc().ImageFileName, good);
    // A file refused for its content leaves no open name behind. A file that cannot be read does
    // keep it, as missingFileReportsTheFileError checks.
    QVERIFY(h.doc().OpenFileName.empty());
    QCOMPARE(h.form->windowTitle(), QStringLiteral("SAM Coupé Platterkin - good.dsk[*]"));
    QVERIFY(!h.form->isWindowModified());
  }

  void messageBoxRuleTruncatesTowardZero() {
    Harness h;
    h.form->move(-301, -207);
    const QRect frame = h.form->frameGeometry();
    // A box wider than the window gives a negative half, which truncates toward zero like div.
    const int w = frame.width() + 3;
    const QPoint p = h.form->Boxes().MessageBoxPosition(w);
    // frame.width() - w is -3 here, and C++ division gives -3 / 2 = -1. A shift or a rounding down
    // would give -2 and put the box one pixel further left, which the next line would catch.
    QCOMPARE(p.x(), frame.left() + (frame.width() - w) / 2);
    QCOMPARE(p.x(), frame.left() - 1);
    QCOMPARE(p.y(), frame.top() + (frame.height() - 122) / 2);
  }

  void missingFileReportsTheFileError() {
    TempDir dir;
    Harness h;
    h.open(dir.file("gone.dsk"));
    // A file error shows its box without a beep, unlike an invalid image, where the beep comes
    // first.
    QCOMPARE(h.dialogs.beeps, 0);
    QCOMPARE(h.dialogs.boxes.size(), 1);
    QCOMPARE(h.dialogs.boxes[0].title, QStringLiteral("SAM Coupé Platterkin"));
    QCOMPARE(h.dialogs.boxes[0].text, QStringLiteral("Cannot open ") + Q(dir.file("gone.dsk")) + QStringLiteral(": ") +
                                          MissingFileWords(dir.file("gone.dsk")));
    QVERIFY(!h.doc().ImageLoaded);
    QCOMPARE(h.doc().OpenFileName, dir.file("gone.dsk"));  // kept after a file error
    QCOMPARE(h.form->windowTitle(), kNoImageTitle);
  }

  // A window's first image is read straight into the document: one that is refused halfway
  // (a gzip stream cut short) leaves the window without an image, and the next opens whole.
  void refusedFirstImageLeavesTheWindowEmpty() {
    TempDir dir;
    const std::string good = dir.file("good.dsk");
    WriteImage(good, 0x11);
    pk::ImageBuffer image;
    std::fill(image.data(), image.data() + pk::kImageSize, 0x11);
    pk::SaveForm packedForm;
    packedForm.compressed = true;
    std::vector<std::uint8_t> packed = pk::EncodeImageFile(packedForm, image);
    // The first half keeps the gzip header, so the file still looks compressed and fails only when
    // the stream runs out, after reading has begun. A file spoilt at its start would be refused
    // too early to test this.
    packed.resize(packed.size() / 2);
    const std::string gz = dir.file("cut.dsk.gz");
    pk::test::WriteFile(gz, packed);

    Harness h;
    h.open(gz);
    QCOMPARE(h.dialogs.boxes.size(), 1);
    // Only the start of the text is fixed, up to the file name; the reason after it is left open,
    // and the actual text is printed if the comparison fails.
    QVERIFY2(h.dialogs.boxes[0].text.startsWith(QStringLiteral("\rInvalid diskimage\rcut.dsk.gz: ")),
             qPrintable(h.dialogs.boxes[0].text));
    QVERIFY(!h.doc().ImageLoaded);
    QVERIFY(h.doc().OpenFileName.empty());
    QCOMPARE(h.form->windowTitle(), kNoImageTitle);
    QCOMPARE(uitest::Widget<QTreeWidget>(*h.form, "ListView1")->topLevelItemCount(), 0);
    QVERIFY(!uitest::Widget<QAction>(*h.form, "Savediskimage1")->isEnabled());

    h.open(good);
    QVERIFY(h.doc().ImageLoaded);
    QCOMPARE(h.doc().ImageFileName, good);
    // The whole buffer is compared rather than a sample, so a second open that filled only part of
    // the image would show.
    const std::vector<std::uint8_t> bytes(h.doc().DiskImage.data(), h.doc().DiskImage.data() + pk::kImageSize);
    QVERIFY(bytes == std::vector<std::uint8_t>(pk::kImageSize, 0x11));
    QCOMPARE(h.form->windowTitle(), QStringLiteral("SAM Coupé Platterkin - good.dsk[*]"));
  }

  // SaveChanges through the open command: Yes saves (titled), No goes on, Cancel stops.
  void saveQuestionAnswers_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("openDialogShown");
    QTest::newRow("yes") << int(BoxAnswer::Yes) << true << true;
    QTest::newRow("no") << int(BoxAnswer::No) << false << true;
    QTest::newRow("cancel") << int(BoxAnswer::Cancel) << false << false;
  }
  void saveQuestionAnswers() {
    QFETCH(int, answer);
    QFETCH(bool, saved);
    QFETCH(bool, openDialogShown);
    TempDir dir;
    // The .sad name matters for the later check on disk: the container puts 22 bytes before the
    // image, so image byte 5000 is file byte 5022.
    const std::string path = dir.file("work.sad");
    WriteImage(path, 0x11);
    Harness h;
    h.open(path);
    // The buffer is changed directly, past the commands that would mark the image as changed, so
    // the flag has to be set by hand for the question to appear.
    h.doc().DiskImage[5000] = 0x77;
    h.doc().ImageModified = true;
    // The first open left its own "file:Open diskimage" event. Without clearing it, the later
    // check would find that one and take the dialog as shown in the cancel row too.
    h.dialogs.events.clear();

    h.dialogs.boxAnswers << BoxAnswer(answer);
    h.dialogs.cancelFile();  // the open dialog, if it comes
    uitest::Widget<QAction>(*h.form, "Opendiskimage1")->trigger();

    QCOMPARE(h.dialogs.boxes.size(), 1);
    const MessageBoxSpec& box = h.dialogs.boxes[0];
    QCOMPARE(box.title, QStringLiteral("Confirm"));
    QCOMPARE(box.text, QStringLiteral("Save changes to diskimage work.sad ?"));
    QCOMPARE(box.width, h.form->Boxes().MessageWidth(box.text, boxes::kSaveChanges.width));
    QCOMPARE(box.buttons, MessageBoxSpec::Buttons::YesNoCancel);
    QCOMPARE(box.icon, MessageBoxSpec::Icon::Question);
    QCOMPARE(*box.topLeft, h.form->Boxes().MessageBoxPosition(box.width));
    QCOMPARE(h.dialogs.beeps, 0);  // no beep before a question
    QCOMPARE(h.dialogs.events.contains(QStringLiteral("file:Open diskimage")), openDialogShown);
    // The file was filled with 0x11, so 0x77 at this offset can only come from a save. Comparing
    // the result with the row's value covers both directions: Yes must write, and No and Cancel
    // must not.
    QCOMPARE(FileBytes(path).at(22 + 5000) == char(0x77), saved);
    QCOMPARE(h.doc().ImageModified, !saved);  // the open was cancelled: the old image stays
    QVERIFY(h.doc().ImageLoaded);
    QVERIFY(h.dialogs.unexpected.isEmpty());
  }

  void untitledYesWithSaveDialogCancelledStops() {
    TempDir dir;
    const std::string path = dir.file("a.dsk");
    WriteImage(path);
    Harness h;
    h.open(path);
    h.doc().ImageModified = true;
    // Setting the flag and the name by hand puts the document in the untitled state without
    // running the New command and its dialog.
    h.doc().ImageUntitled = true;
    h.doc().ImageFileName = "Untitled.dsk";
    h.dialogs.events.clear();
    h.dialogs.boxAnswers << BoxAnswer::Yes;
    h.dialogs.cancelFile();
    uitest::Widget<QAction>(*h.form, "Opendiskimage1")->trigger();
    // The list stops at the save dialog. Cancelling it counts as stopping the whole command, so
    // the open dialog never follows and the unsaved image is not replaced.
    QCOMPARE(h.dialogs.events, (QStringList{"box:Confirm", "file:Save diskimage as ..."}));
    QVERIFY(h.doc().ImageModified);
    QVERIFY(h.doc().ImageUntitled);
    QCOMPARE(h.doc().ImageFileName, std::string("Untitled.dsk"));
    // The folder still holds only the first file, so neither a file with the untitled name nor a
    // temporary one was left behind.
    QVERIFY(QDir(Q(dir.path().string())).entryList(QDir::Files) == QStringList{"a.dsk"});
  }

  void untitledYesSavesUnderTheChosenName() {
    TempDir dir;
    const std::string path = dir.file("a.dsk");
    WriteImage(path);
    Harness h;
    h.open(path);
    h.doc().ImageModified = true;
    h.doc().ImageUntitled = true;
    h.doc().ImageFileName = "Untitled.dsk";
    h.dialogs.boxAnswers << BoxAnswer::Yes;
    // Queued file answers are used in order, so the answer for the save dialog must come before
    // the cancel meant for the open dialog. The 1 is the index of the SAD type in the list of
    // filters.
    h.dialogs.answerFile(Q(dir.file("Untitled.sad")), 1);
    h.dialogs.cancelFile();  // then the open dialog is cancelled
    uitest::Widget<QAction>(*h.form, "Opendiskimage1")->trigger();
    // 819,222 bytes are 22 more than the plain image, which shows that the file was written as SAD
    // and not as a raw image under a .sad name.
    QCOMPARE(FileBytes(dir.file("Untitled.sad")).size(), 819222);
    QVERIFY(!h.doc().ImageModified);
    QVERIFY(!h.doc().ImageUntitled);
    QCOMPARE(h.form->windowTitle(), QStringLiteral("SAM Coupé Platterkin - Untitled.sad") + QStringLiteral("[*]"));
  }

  void noQuestionWithoutChanges() {
    TempDir dir;
    const std::string a = dir.file("a.dsk"), b = dir.file("b.dsk");
    WriteImage(a);
    WriteImage(b);
    Harness h;
    h.open(a);
    h.open(b);
    QVERIFY(h.dialogs.boxes.isEmpty());
    QCOMPARE(h.form->windowTitle(), QStringLiteral("SAM Coupé Platterkin - b.dsk") + QStringLiteral("[*]"));
  }

  void openNoThenCancelKeepsChanges() {
    TempDir dir;
    const std::string a = dir.file("a.dsk");
    WriteImage(a);
    Harness h;
    h.open(a);
    h.doc().ImageModified = true;
    // No allows the open to go ahead but does not by itself drop the changes. They are lost only
    // when another image is loaded, and the cancelled dialog prevents that, so the flag must stay
    // set.
    h.dialogs.boxAnswers << BoxAnswer::No;
    h.dialogs.cancelFile();
    uitest::Widget<QAction>(*h.form, "Opendiskimage1")->trigger();
    QVERIFY(h.doc().ImageModified);
    // Closing asks again.
    h.dialogs.boxAnswers << BoxAnswer::Cancel;
    // QWidget::close() returns false when the window refuses the close event, which is how Cancel
    // shows here.
    QVERIFY(!h.form->close());
    QCOMPARE(h.dialogs.boxes.size(), 2);
    QVERIFY(h.form->isVisible());
  }

  void saveDialogProposal_data() {
    QTest::addColumn<QString>("imageFileName");
    QTest::addColumn<QString>("proposed");
    // The type is an index into the six filters: 0 to 2 are DSK, SAD and MGT, and 3 to 5 the same
    // three compressed. So x.MGT gives 2 and x.mgt.GZ gives 2 + 3 = 5.
    QTest::addColumn<int>("type");
    QTest::newRow("untitled") << "Untitled.dsk"
                              << "Untitled" << 0;
    QTest::newRow("sad") << "/d/game.sad"
                         << "/d/game" << 1;
    // Only the last extension is removed, so a dot inside the name survives in the proposal.
    QTest::newRow("two dots") << "/d/disk.old.dsk"
                              << "/d/disk.old" << 0;
    QTest::newRow("capitals") << "/d/GAME.DsK"
                              << "/d/GAME" << 0;
    // The dot belongs to the folder, so nothing is cut from the path. A name without an extension
    // is offered as SAD, as is one with an unknown extension such as .img.
    QTest::newRow("dotted folder") << "/d/a.b/disk"
                                   << "/d/a.b/disk" << 1;
    QTest::newRow("other extension") << "/d/x.img"
                                     << "/d/x" << 1;
    QTest::newRow("mgt") << "/d/x.MGT"
                         << "/d/x" << 2;
    QTest::newRow("compressed dsk") << "/d/x.dsk.gz"
                                    << "/d/x" << 3;
    QTest::newRow("compressed sad") << "/d/x.sad.gz"
                                    << "/d/x" << 4;
    QTest::newRow("compressed mgt") << "/d/x.mgt.GZ"
                                    << "/d/x" << 5;
    // Once .gz is removed no container is left to go by, so the SAD default applies in its
    // compressed form, type 4.
    QTest::newRow("compressed, no container") << "/d/x.gz"
                                              << "/d/x" << 4;
  }
  void saveDialogProposal() {
    QFETCH(QString, imageFileName);
    QFETCH(QString, proposed);
    QFETCH(int, type);
    Harness h;
    // No image is loaded and the path need not exist, because the proposal is worked out from the
    // name alone.
    h.doc().ImageFileName = imageFileName.toStdString();
    h.dialogs.cancelFile();
    QVERIFY(!h.form->Documents().SaveDiskimageDialog());
    QCOMPARE(h.dialogs.fileDialogs.size(), 1);
    const FileDialogSpec& spec = h.dialogs.fileDialogs[0];
    QCOMPARE(spec.title, QStringLiteral("Save diskimage as ..."));
    QCOMPARE(spec.mode, FileDialogSpec::Mode::Save);
    QCOMPARE(spec.filters, (QStringList{"DSK diskimage (*.dsk)", "SAD diskimage (*.sad)", "MGT diskimage (*.mgt)",
                                        "Compressed DSK diskimage (*.dsk.gz)", "Compressed SAD diskimage (*.sad.gz)",
                                        "Compressed MGT diskimage (*.mgt.gz)"}));
    // This list runs parallel to the filters: the suffix at an index belongs to the filter at the
    // same index, so a type added to one must be added at the same place in the other.
    QCOMPARE(spec.typeSuffixes, (QStringList{"dsk", "sad", "mgt", "dsk.gz", "sad.gz", "mgt.gz"}));
    QVERIFY(spec.confirmOverwrite);
    QCOMPARE(spec.proposed, proposed);
    QCOMPARE(spec.selectedFilter, type);
    QCOMPARE(h.doc().ImageFileName, imageFileName.toStdString());  // cancelled: as before
  }

  // The real Qt save dialog gives a confirmed name without extension the selected type's one.
  void realSaveDialogAppendsTheSelectedTypesExtension_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("expected");
    QTest::newRow("dsk") << "Untitled" << 0 << "Untitled.dsk";
    QTest::newRow("sad") << "Untitled" << 1 << "Untitled.sad";
    // A name that already has an extension keeps it, even one that does not match the chosen type.
    QTest::newRow("has one") << "disk.old" << 1 << "disk.old";
    QTest::newRow("dotted folder") << "a.b/disk" << 1 << "a.b/disk.sad";
    QTest::newRow("mgt") << "Untitled" << 2 << "Untitled.mgt";
    QTest::newRow("compressed mgt") << "Untitled" << 5 << "Untitled.mgt.gz";
  }
  void realSaveDialogAppendsTheSelectedTypesExtension() {
    QFETCH(QString, typed);
    QFETCH(int, filter);
    QFETCH(QString, expected);
    TempDir dir;
    const QString root = QtPath(dir.path().string());
    // The dotted-folder row types a path inside this folder, so it has to exist when the dialog
    // accepts the name.
    QDir(root).mkdir(QStringLiteral("a.b"));
    FileDialogSpec spec;
    spec.mode = FileDialogSpec::Mode::Save;
    spec.title = QStringLiteral("Save diskimage as ...");
    spec.filters = {QStringLiteral("DSK diskimage (*.dsk)"),
                    QStringLiteral("SAD diskimage (*.sad)"),
                    QStringLiteral("MGT diskimage (*.mgt)"),
                    QStringLiteral("Compressed DSK diskimage (*.dsk.gz)"),
                    QStringLiteral("Compressed SAD diskimage (*.sad.gz)"),
                    QStringLiteral("Compressed MGT diskimage (*.mgt.gz)")};
    spec.typeSuffixes = {QStringLiteral("dsk"),    QStringLiteral("sad"),    QStringLiteral("mgt"),
                         QStringLiteral("dsk.gz"), QStringLiteral("sad.gz"), QStringLiteral("mgt.gz")};
    spec.selectedFilter = 0;
    spec.confirmOverwrite = true;
    spec.proposed = root + QStringLiteral("/Untitled");
    bool seen = false;
    // fileDialog() does not return until the dialog is closed, so the steps are queued first and
    // run inside the dialog's own event loop. The dialog is found among the top-level widgets
    // because the test has no pointer to it.
    QTimer::singleShot(0, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog || !dialog->isVisible()) continue;
        seen = true;
        QCOMPARE(dialog->selectedNameFilter(), spec.filters[0]);
        dialog->selectNameFilter(spec.filters[filter]);
        // selectNameFilter() changes the filter from code without the signal that a user's choice
        // gives, so the signal is sent by hand for whatever listens to it.
        Q_EMIT dialog->filterSelected(spec.filters[filter]);
        // fileNameEdit is the object name of the line edit in Qt's own file dialog, so this step
        // needs that dialog and not the platform's native one.
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(root + QLatin1Char('/') + typed);
        // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call is
        // virtual, so QFileDialog's own version still runs, with its handling of the typed name.
        static_cast<QDialog*>(dialog)->accept();
      }
    });
    QtUserDialogs real;
    const FileDialogResult result = real.fileDialog(nullptr, spec);
    // If the timer found no visible dialog, its checks never ran; this keeps the test from passing
    // in that case.
    QVERIFY(seen);
    QVERIFY(result.accepted);
    QCOMPARE(result.files, QStringList{root + QLatin1Char('/') + expected});
    QCOMPARE(result.selectedFilter, filter);
  }

  void saveUnderTheOtherContainerRoundTrips() {
    TempDir dir;
    const std::string dsk = dir.file("orig.dsk");
    pk::ImageBuffer image;
    // The first term repeats every 256 bytes, and the second adds one for each block of 5120, so
    // blocks that are swapped or shifted show up. Byte 0 is 0, while byte 5120 is 35840 + 1, which
    // is 1 after the cut to eight bits.
    for (int i = 0; i < pk::kImageSize; ++i) image[i] = std::uint8_t(i * 7 + i / 5120);
    pk::WriteImageFile(dsk, image);
    Harness h;
    h.open(dsk);
    h.dialogs.answerFile(Q(dir.file("copy.sad")), 1);
    uitest::Widget<QAction>(*h.form, "Savediskimageas1")->trigger();
    QCOMPARE(h.form->windowTitle(), QStringLiteral("SAM Coupé Platterkin - copy.sad") + QStringLiteral("[*]"));
    h.open(dir.file("copy.sad"));
    QVERIFY(h.doc().ImageLoaded);
    // The comparison is with the array the test made, not with the first file, so an error in
    // either container's reading or writing shows.
    QVERIFY(std::equal(image.data(), image.data() + pk::kImageSize, h.doc().DiskImage.data()));
    QVERIFY(h.dialogs.unexpected.isEmpty());
  }

  void saveOfTitledImageWritesWithoutDialog() {
    TempDir dir;
    const std::string path = dir.file("game.dsk");
    WriteImage(path);
    Harness h;
    h.open(path);
    h.doc().DiskImage[0] = 0x13;
    h.doc().ImageModified = true;
    uitest::Widget<QAction>(*h.form, "Savediskimage1")->trigger();
    QCOMPARE(h.dialogs.fileDialogs.size(), 1);  // only the open dialog
    QCOMPARE(FileBytes(path).at(0), char(0x13));
    QVERIFY(!h.doc().ImageModified);
  }

  void failedSaveKeepsTheImageUnsaved() {
    TempDir dir;
    const std::string path = dir.file("game.dsk");
    WriteImage(path, 0x22);
    Harness h;
    h.open(path);
    h.doc().ImageModified = true;
    // The file holds 0x22 and the buffer 0x99, so the first byte on disk tells later whether a
    // save has reached it.
    h.doc().DiskImage[0] = 0x99;
    // A folder that is not there fails the save for root too.
    const std::string target = dir.file("missing-folder/copy.sad");
    h.dialogs.answerFile(Q(target), 1);
    uitest::Widget<QAction>(*h.form, "Savediskimageas1")->trigger();
    QCOMPARE(h.dialogs.boxes.size(), 1);
    QCOMPARE(h.dialogs.boxes[0].title, QStringLiteral("SAM Coupé Platterkin"));
#ifdef _WIN32
    // Windows makes the new file in one call, which names the file it could not create.
    QCOMPARE(h.dialogs.boxes[0].text,
             QStringLiteral("Cannot create ") + Q(target) + QStringLiteral(": ") + MissingFileWords(target));
#else
    // Here the new content goes to a temporary file in the target's folder first, so the message
    // names the folder and not the file. The words are taken for a path inside that missing
    // folder.
    QCOMPARE(h.dialogs.boxes[0].text, QStringLiteral("Cannot create a temporary file in ") +
                                          Q(dir.file("missing-folder")) + QStringLiteral(": ") +
                                          MissingFileWords(dir.file("missing-folder/x")));
#endif
    QVERIFY(h.doc().ImageModified);
    // The name the title shows stays the name a save writes to.
    QCOMPARE(h.doc().ImageFileName, path);
    QCOMPARE(h.form->windowTitle(), QStringLiteral("SAM Coupé Platterkin - game.dsk") + QStringLiteral("[*]"));
    QCOMPARE(FileBytes(path).at(0), char(0x22));
    QVERIFY(!QFileInfo::exists(Q(target)));
    // Saving again without a dialog proves that the failed attempt changed neither the name nor
    // the contents in memory: the byte in the original file turns from 0x22 to 0x99.
    uitest::Widget<QAction>(*h.form, "Savediskimage1")->trigger();
    QCOMPARE(FileBytes(path).at(0), char(0x99));
    QVERIFY(!h.doc().ImageModified);
    h.doc().ImageModified = true;
    h.doc().ImageFileName = target;  // a titled image whose folder has gone

    // A failing save from the close question keeps the window open.
    h.dialogs.boxAnswers << BoxAnswer::Yes;
    // Yes means save first and then close. As the save fails, closing now would lose the changes,
    // so the close has to be refused.
    QVERIFY(!h.form->close());
    QVERIFY(h.form->isVisible());
    QVERIFY(h.doc().ImageModified);
  }

  void closeAsksOnlyWithChanges() {
    TempDir dir;
    const std::string path = dir.file("a.dsk");
    WriteImage(path);
    {
      Harness h;
      h.open(path);
      QVERIFY(h.form->close());
      QVERIFY(h.dialogs.boxes.isEmpty());
    }
    {
      Harness h;
      h.open(path);
      h.doc().ImageModified = true;
      h.dialogs.boxAnswers << BoxAnswer::No;
      // Exit goes through the same question as closing the window, and No lets it close without
      // saving.
      uitest::Widget<QAction>(*h.form, "Exit1")->trigger();
      QVERIFY(!h.form->isVisible());
      QCOMPARE(h.dialogs.boxes.size(), 1);
    }
  }

  void commandLine_data() {
    QTest::addColumn<QStringList>("names");  // "" stands for a folder, "*" for a missing file
    QTest::addColumn<QStringList>("started");
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QString>("openFileName");
    // The last name opens in this window, and each earlier file is started in another instance.
    QTest::newRow("two files") << QStringList{"a.dsk", "b.dsk"} << QStringList{"a.dsk"} << "b.dsk"
                               << "b.dsk";
    // The file before the missing one still goes to another instance and is not opened here
    // instead. Its path stays in OpenFileName, although no image is loaded in this window.
    QTest::newRow("then missing") << QStringList{"a.dsk", "*"} << QStringList{"a.dsk"} << ""
                                  << "a.dsk";
    QTest::newRow("folder only") << QStringList{""} << QStringList{} << ""
                                 << "";
    // The missing name in the middle is reported and passed over without holding up the others.
    // The last name has a space in it and must arrive as one argument.
    QTest::newRow("three") << QStringList{"a.dsk", "*", "c d.sad"} << QStringList{"a.dsk"} << "c d.sad"
                           << "c d.sad";
    // The file exists, so it gets as far as being opened and is refused for its content, which
    // leaves OpenFileName empty again.
    QTest::newRow("wrong last") << QStringList{"x.txt"} << QStringList{} << ""
                                << "";
  }
  void commandLine() {
    QFETCH(QStringList, names);
    QFETCH(QStringList, started);
    QFETCH(QString, loaded);
    QFETCH(QString, openFileName);
    TempDir dir;
    const QString root = Q(dir.path().string());
    QStringList arguments;
    for (const QString& name : names) {
      if (name.isEmpty()) {
        // The folder has a .dsk name, so the extension cannot be what gives it away; only the
        // check for a folder can.
        QDir(root).mkdir(QStringLiteral("folder.dsk"));
        arguments << root + QStringLiteral("/folder.dsk");
      } else if (name == QLatin1String("*")) {
        arguments << root + QStringLiteral("/missing.dsk");
      } else if (name.endsWith(QLatin1String(".txt"))) {
        pk::test::WriteFile(dir.file(name.toStdString()), {1, 2, 3});
        arguments << root + QLatin1Char('/') + name;
      } else {
        WriteImage(dir.file(name.toStdString()));
        arguments << root + QLatin1Char('/') + name;
      }
    }
    Harness h(arguments);
    QCoreApplication::processEvents();
    // The queued start-up handling has already run, so a second pass that did any work would start
    // the other instances twice and fail the comparison of starts below.
    h.form->ColdStart();  // runs once only
    QStringList expectedStarts;
    for (const QString& name : started) expectedStarts << root + QLatin1Char('/') + name;
    QCOMPARE(h.starter.started, expectedStarts);
    QCOMPARE(h.doc().ImageLoaded, !loaded.isEmpty());
    if (!loaded.isEmpty())
      QCOMPARE(h.form->windowTitle(), QStringLiteral("SAM Coupé Platterkin - ") + loaded + QStringLiteral("[*]"));
    QCOMPARE(Q(h.doc().OpenFileName), openFileName.isEmpty() ? QString() : root + QLatin1Char('/') + openFileName);
    QVERIFY(h.dialogs.unexpected.isEmpty());
    // A folder or a missing path is said in one box, before anything opens.
    QStringList reported;
    for (const QString& name : names) {
      if (name.isEmpty()) reported << root + QStringLiteral("/folder.dsk: a folder, not a diskimage file");
      if (name == QLatin1String("*")) reported << root + QStringLiteral("/missing.dsk: no such file");
    }
    const bool invalid = names == QStringList{"x.txt"};  // the Invalid diskimage box
    // Folders and missing paths share one box however many there are, and a refused image adds its
    // own. The row with only a folder therefore gives 1, and the row with x.txt gives 0 + 1.
    QCOMPARE(h.dialogs.boxes.size(), (reported.isEmpty() ? 0 : 1) + (invalid ? 1 : 0));
    QCOMPARE(h.dialogs.beeps, h.dialogs.boxes.size());
    if (!reported.isEmpty()) {
      QCOMPARE(h.dialogs.boxes[0].title, QStringLiteral("Error"));
      // The text opens with a carriage return and has one between entries, so each path stands on
      // a line of its own, in the order given.
      QCOMPARE(h.dialogs.boxes[0].text, QStringLiteral("\r") + reported.join(QLatin1Char('\r')));
    }
  }

  void droppedFiles_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("started");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<QString>("loaded");
    QTest::newRow("txt") << QStringList{"x.txt"} << QStringList{} << 1 << "";
    // The last name is not an image, so nothing opens here: the window does not fall back to the
    // earlier image, which has gone to another instance.
    QTest::newRow("dsk then txt") << QStringList{"a.dsk", "b.txt"} << QStringList{"a.dsk"} << 1 << "";
    // The rows with B.SAD and a.Dsk show that the extension is matched whatever its case.
    QTest::newRow("two images") << QStringList{"a.dsk", "B.SAD"} << QStringList{"a.dsk"} << 0 << "B.SAD";
    QTest::newRow("mixed") << QStringList{"x.txt", "a.Dsk", "c.sad"} << QStringList{"a.Dsk"} << 1 << "c.sad";
  }
  void droppedFiles() {
    QFETCH(QStringList, names);
    QFETCH(QStringList, started);
    QFETCH(int, beeps);
    QFETCH(QString, loaded);
    TempDir dir;
    const QString root = QtPath(dir.path().string());
    QList<QUrl> urls;
    for (const QString& name : names) {
      if (name.endsWith(QLatin1String(".txt")))
        pk::test::WriteFile(dir.file(name.toStdString()), {1});
      else
        WriteImage(dir.file(name.toStdString()));
      urls << QUrl::fromLocalFile(root + QLatin1Char('/') + name);
    }
    Harness h;
    QMimeData data;
    data.setUrls(urls);
    // A drop is only delivered after the drag has been accepted on entry. The events are sent
    // straight to the form, so the test checks that acceptance itself.
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h.form.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h.form.get(), &drop);
    // The files may be handled after the drop event has returned, so this waits until the outcomes
    // add up: in the mixed row one start, one beep and one loaded image make 3. The sum only ends
    // the wait; each part is compared separately below.
    QTRY_COMPARE(h.starter.started.size() + h.dialogs.beeps + int(h.doc().ImageLoaded),
                 int(started.size()) + beeps + int(!loaded.isEmpty()));
    QStringList expectedStarts;
    for (const QString& name : started) expectedStarts << root + QLatin1Char('/') + name;
    QCOMPARE(h.starter.started, expectedStarts);
    QCOMPARE(h.dialogs.beeps, beeps);
    QCOMPARE(h.doc().ImageLoaded, !loaded.isEmpty());
    if (!loaded.isEmpty())
      QCOMPARE(h.form->windowTitle(), QStringLiteral("SAM Coupé Platterkin - ") + loaded + QStringLiteral("[*]"));
    // A dropped file of the wrong type gives only a beep, whereas the same file on the command
    // line brings up the invalid image box.
    QVERIFY(h.dialogs.boxes.isEmpty());
  }

  void dropWithUnsavedChangesAsksFirst() {
    TempDir dir;
    const std::string a = dir.file("a.dsk"), b = dir.file("b.dsk"), c = dir.file("C.SAD");
    WriteImage(a);
    WriteImage(b);
    WriteImage(c);
    Harness h;
    h.open(a);
    h.doc().ImageModified = true;
    h.dialogs.events.clear();
    h.dialogs.boxAnswers << BoxAnswer::Cancel;
    h.form->DropFiles({Q(b), Q(c)});
    // The other instance is started before the question; Cancel keeps the image.
    QCOMPARE(h.starter.started, QStringList{Q(b)});
    // Exactly one event is allowed, so Cancel must end the drop without a beep or any further
    // dialog.
    QCOMPARE(h.dialogs.events, QStringList{"box:Confirm"});
    QCOMPARE(h.form->windowTitle(), QStringLiteral("SAM Coupé Platterkin - a.dsk") + QStringLiteral("[*]"));
    QVERIFY(h.doc().ImageModified);
  }

  void aboutBox() {
    Harness h;
    QSize shownSize;
    // The size is read inside the script, while the dialog is showing, so it is the size the user
    // would see.
    h.dialogs.dialogScripts << [&](QDialog& dialog) {
      shownSize = dialog.size();
      return true;
    };
    uitest::Widget<QAction>(*h.form, "about1")->trigger();
    QCOMPARE(h.dialogs.dialogsShown, QStringList{"About"});
    QCOMPARE(shownSize, QSize(247, 189));
  }
};

// QTEST_MAIN supplies main() and the application object that widgets need. The moc file is
// included after it because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
