// The listing, the status bar and the disk name, on images built in code.
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

#include "ui/icons.h"
#include "ui/rename.h"
#include "uiimagefiles.h"
#include "uitestsupport.h"

using namespace uitest;
using pk::test::TempDir;

namespace {

// Five files of different kinds, one erased slot among them, one broken chain.
void WriteMixedImage(const std::string& path) {
  // Slot 1 is erased, so the four listed files sit in slots 0, 2, 3 and 4, and rows and slots
  // differ from the second row on. Tests that depend on row numbers, sizes or free space rely on
  // this layout.
  ImageBuilder b;
  std::uint8_t* code = b.file(0, 0x13, "LOADER", 3, 4, 1);
  b.chain(4, 3);
  // The start address bytes: 236 with 237-238, low byte first (0x8000), list as 32768. The length
  // in 240-241 is also low byte first: 0xE8 + 3 * 256 = 1000.
  code[236] = 1;
  code[237] = 0x00;
  code[238] = 0x80;
  code[240] = 0xE8;  // 1,000 bytes
  code[241] = 0x03;
  code[242] = 0xFF;
  b.plainDate(0, 5, 7, 99, 9, 3);
  b.file(1, 0x00, "OLD");
  std::uint8_t* basic = b.file(2, 0xC1, "ZXPROG", 2, 5, 1);
  b.chain(5, 1);  // one sector of two: broken
  basic[218] = 10;
  basic[219] = 0;
  // The same five bytes in packed form, listed as 05-07-1999 09:11:20. Bits 3 to 6 of 0xB8 give
  // month 7, and the upper five bits of 0x4B give hour 9. The minute joins the lower three bits of
  // 0x4B (3) with the upper three of 0x2A (1 * 8) to make 11, and the lower five bits of 0x2A (10)
  // count double seconds, making 20.
  b.plainDate(2, 5, 0xB8, 99, 0x4B, 0x2A);
  // Type 0x40 without sectors is still listed, as "Erased" with 0.0K, unlike slot 1, whose type
  // byte is zero.
  b.file(3, 0x40, "FLAG");
  // The name holds Latin-1 bytes: 0xA3 is the pound sign and 0xE9 is e with an acute accent. The
  // letter P after the first escape is no hex digit, so the literal needs no splitting.
  std::uint8_t* screen = b.file(4, 0x14, "\xA3PIC\xE9", 1, 6, 1);
  b.chain(6, 1);
  // The mode is stored one lower than it is shown: 3 lists as "Mode 4 screen".
  screen[221] = 3;
  b.save(path);
}

// Compares cache keys, not pixels. Copies of a QIcon share their key, so this works as long as
// ListingIcon gives out copies of one icon per index; an equal picture loaded a second time would
// not match.
bool HasIcon(QTreeWidgetItem* item, int column, int index) {
  return item->icon(column).cacheKey() == icons::ListingIcon(index).cacheKey();
}

}  // namespace

// Most tests follow one path: poke an image together with ImageBuilder, save it to a temporary
// folder, open it through a Harness, and compare the rows, icons, status panels and command states
// with what the poked bytes should give. The icon tests and the test of the name field need no
// image. The `_data` slots supply the rows for the test slots they are named after.
class ListingTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void everyPictureIsCompiledIn() {
    icons::InitResources();
    for (int i = 0; i < 30; ++i) {
      // The number is padded to two digits, so picture 7 is ":/icons/listing/07".
      const QString base = QStringLiteral(":/icons/listing/%1").arg(i, 2, 10, QLatin1Char('0'));
      // Drawn from its own rendering at twice the size for a high-density screen, not scaled up.
      const QImage twice(base + QStringLiteral("@2x.png"));
      QCOMPARE(twice.size(), QSize(32, 32));
      // Asks for 16 by 16 at a pixel ratio of 2, which must give 32 by 32 real pixels.
      const QPixmap pixmap = icons::ListingIcon(i).pixmap(QSize(16, 16), 2.0);
      QCOMPARE(pixmap.size(), QSize(32, 32));
      // Both sides are converted to one format first, because QImage compares images of different
      // formats as unequal even when they look the same.
      QVERIFY2(pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied) ==
                   twice.convertToFormat(QImage::Format_ARGB32_Premultiplied),
               qPrintable(base));
      const QImage once(base + QStringLiteral(".png"));
      QCOMPARE(icons::ListingIcon(i)
                   .pixmap(QSize(16, 16), 1.0)
                   .toImage()
                   .convertToFormat(QImage::Format_ARGB32_Premultiplied),
               once.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    for (const char* name : {"mainicon", "mainicon2", "mainicon3", "logo"}) {
      // The SVG sources go into the desktop's icon folders.
      QVERIFY(QFile::exists(icons::AppPicturePath(QString::fromLatin1(name))));
      const QIcon icon = icons::AppIcon(QString::fromLatin1(name));
      QVERIFY2(!icon.isNull(), name);
    }
    // The program icons at the sizes the title bar, the task bar and the options show.
    for (int size : {16, 32, 64}) {
      const QPixmap pixmap = icons::AppIcon(QStringLiteral("mainicon2")).pixmap(QSize(size, size), 1.0);
      QCOMPARE(pixmap.size(), QSize(size, size));
      const QImage rendered(QStringLiteral(":/icons/app/mainicon2-%1.png").arg(size));
      QVERIFY(pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied) ==
              rendered.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    QCOMPARE(icons::AppIcon(QStringLiteral("logo")).pixmap(QSize(130, 32), 2.0).size(), QSize(260, 64));
    // The window's icon, its files read when it is first shown, answers as the one read at once.
    for (const char* name : {"mainicon", "nosuchicon"}) {
      // The name that has no picture is included so that a missing icon also behaves the same both
      // ways, null state and sizes alike.
      const QIcon now = icons::AppIcon(QString::fromLatin1(name));
      const QIcon later = icons::AppIconReadWhenShown(QString::fromLatin1(name));
      QCOMPARE(later.isNull(), now.isNull());
      QCOMPARE(later.availableSizes(), now.availableSizes());
      // The sizes run well past the 16, 32 and 64 checked above and include some in between, so
      // the choice of a picture and any scaling are compared too.
      for (const int size : {16, 20, 24, 32, 48, 64, 100, 128, 256}) {
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
          const QString what =
              QStringLiteral("%1 at %2, mode %3").arg(QString::fromLatin1(name)).arg(size).arg(int(mode));
          QCOMPARE(later.actualSize(QSize(size, size), mode), now.actualSize(QSize(size, size), mode));
          for (const qreal ratio : {1.0, 2.0}) {
            const QPixmap a = later.pixmap(QSize(size, size), ratio, mode);
            const QPixmap b = now.pixmap(QSize(size, size), ratio, mode);
            QCOMPARE(a.size(), b.size());
            QCOMPARE(a.devicePixelRatio(), b.devicePixelRatio());
            QVERIFY2(a.toImage() == b.toImage(), qPrintable(what));
          }
          // Painting is compared as well as pixmap(). The target rectangle is off the corner and
          // wider than it is high, so a difference in placing or centring the icon would show.
          QImage drawnLater(70, 70, QImage::Format_ARGB32_Premultiplied);
          QImage drawnNow(70, 70, QImage::Format_ARGB32_Premultiplied);
          // The pairs hold pointers so that the two real images are drawn on and not copies. The
          // painter ends with each pass of the loop, before the images are compared.
          for (auto [icon, image] : {std::pair{&later, &drawnLater}, std::pair{&now, &drawnNow}}) {
            image->fill(Qt::white);
            QPainter painter(image);
            icon->paint(&painter, QRect(3, 5, 60, 40), Qt::AlignCenter, mode);
          }
          QVERIFY2(drawnLater == drawnNow, qPrintable(what));
        }
      }
    }
  }

  // The window's icon is given once the window has been painted: the program's icon, every size.
  void windowIconOnceShown() {
    Harness h(QStringList(), false);
    h.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.form.get()));
    // Polls instead of checking once: the icon arrives after the first painting, which may be
    // later than the moment the window is exposed.
    QTRY_VERIFY(!h.form->windowIcon().isNull());
    QCOMPARE(h.form->windowIcon().availableSizes(), icons::AppIcon(QStringLiteral("mainicon")).availableSizes());
    // Without this, two empty size lists would count as equal and the comparison above would prove
    // nothing.
    QVERIFY(!h.form->windowIcon().availableSizes().isEmpty());
  }

  void rowsIconsAndStatus() {
    TempDir dir;
    const std::string path = dir.file("mixed.dsk");
    WriteMixedImage(path);
    Harness h;
    h.open(path);
    TForm1& f = *h.form;
    QCOMPARE(uitest::Widget<QTreeWidget>(f, "ListView1")->topLevelItemCount(), 4);
    // The first column is the slot number plus one, so the numbers run 1, 3, 4, 5 and skip the
    // erased slot.
    QCOMPARE(h.row(0), (QStringList{"1", "LOADER    ", "1.5K", "Code", "32768,1000", "05-07-1999 09:03"}));
    QCOMPARE(h.row(1),
             (QStringList{"3", "ZXPROG    ", "1.0K", "ZX Basic", "Autostart at line 10", "05-07-1999 09:11:20"}));
    QCOMPARE(h.row(2), (QStringList{"4", "FLAG      ", "0.0K", "Erased", "", ""}));
    QCOMPARE(h.row(3), (QStringList{"5", QString::fromUtf8("£PICé     "), "0.5K", "SCREEN$", "Mode 4 screen", ""}));
    struct Icons {
      int row, rowIcon, typeIcon;
    };
    // Each entry gives a row, the picture expected in column 0 and the one expected in column 1.
    for (const Icons& icons : {Icons{0, -1, 23}, Icons{1, 3, 5}, Icons{2, 0, 4}, Icons{3, -1, 24}}) {
      QTreeWidgetItem* item = uitest::Widget<QTreeWidget>(f, "ListView1")->topLevelItem(icons.row);
      QVERIFY2(HasIcon(item, 0, icons.rowIcon), qPrintable(QString::number(icons.row)));
      QVERIFY2(HasIcon(item, 1, icons.typeIcon), qPrintable(QString::number(icons.row)));
    }
    // Free space goes by the sector counts in the entries, not by the chains: 3 + 2 + 0 + 1 = 6
    // sectors take 3 K from 780. ZXPROG counts with two although its chain holds one.
    QCOMPARE(h.panels(),
             (QStringList{"SAM-DOS format", "Disk has no name", "4 Files", "1 Corrupted files", "777.0 K free"}));
    QCOMPARE(f.SelectedRow(), 0);
    QVERIFY(uitest::Widget<QAction>(f, "ExtractFile1")->isEnabled() &&
            uitest::Widget<QAction>(f, "RenameFile1")->isEnabled() &&
            uitest::Widget<QAction>(f, "DeleteFile1")->isEnabled());
    QVERIFY(uitest::Widget<QAction>(f, "ViewFile1")->isEnabled());  // the selected first row can be viewed
    // Turns a row into its directory slot: row 1 is slot 2, because slot 1 has no row.
    QCOMPARE(h.doc().FileSlots, (std::vector<std::uint16_t>{0, 2, 3, 4}));
  }

  void cellsThatRunOverTheirColumnHaveTheirLettersSetCloser() {
    // Wide and narrow letters, names with a SAM character, every type's words.
    TempDir dir;
    const std::string path = dir.file("widths.dsk");
    ImageBuilder b;
    const char* names[] = {"WWWWWWWWWW",  "MMMMMMMMMM", "iiiiiiiiii", "A",
                           "\xA3PIC\xE9", "m.m.m.m.m.", "WAVE AVOW",  "TO YOU"};
    const std::uint8_t types[] = {0x13, 0x10, 0x14, 0x11, 0x12, 0x05, 0x13, 0x10};
    // No chains are built, since only the texts of the cells matter here and they come from the
    // entries.
    for (int i = 0; i < 8; ++i) b.file(i, types[i], names[i], 1, 4 + i, 1);
    b.save(path);
    Harness h;
    h.open(path);
    auto* list = uitest::Widget<QTreeWidget>(*h.form, "ListView1");
    QCOMPARE(list->topLevelItemCount(), 8);
    // Taken from the list's own font, so the widths below are those the texts have before any
    // letters are set closer.
    const QFontMetrics metrics(list->font());
    int closer = 0;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
      QTreeWidgetItem* item = list->topLevelItem(row);
      for (int column = 0; column < 6; ++column) {
        // The cell's room: its width less the margins, and the picture in the first two.
        const int room = list->columnWidth(column) - 6 - (column < 2 ? 20 : 0);
        // Measured at normal spacing and compared with the room. In a column 100 pixels wide that
        // room is 74 in the first two columns and 94 in the others.
        const int width = metrics.horizontalAdvance(item->text(column));
        // Invalid unless the cell was given a font of its own; cells that fit must have none and
        // so keep the list's font.
        const QVariant font = item->data(column, Qt::FontRole);
        const QString cell = QStringLiteral("row %1 column %2 \"%3\": %4 pixels in %5, letter spacing %6")
                                 .arg(row)
                                 .arg(column)
                                 .arg(item->text(column))
                                 .arg(width)
                                 .arg(room)
                                 .arg(font.isValid() ? font.value<QFont>().letterSpacing() : 0.0);
        // Checks that the spacing is negative, not by how much, since the amount depends on the
        // platform's font.
        if (width > room) {
          QVERIFY2(font.isValid() && font.value<QFont>().letterSpacing() < 0, qPrintable(cell));
          ++closer;
        } else {
          QVERIFY2(!font.isValid(), qPrintable(cell));
        }
      }
    }
    // Guards against a font so narrow that every cell fits, in which case the branch for closer
    // letters would never run.
    QVERIFY2(closer > 0, "no cell ran over: the test shows nothing");
  }

  void emptyDirectory() {
    TempDir dir;
    const std::string path = dir.file("empty.sad");
    // An image of zeros is a valid empty disk: no entry has a type, and a zero first name byte
    // means SAM-DOS without a name.
    ImageBuilder().save(path);
    Harness h;
    h.open(path);
    QCOMPARE(uitest::Widget<QTreeWidget>(*h.form, "ListView1")->topLevelItemCount(), 0);
    QCOMPARE(h.form->SelectedRow(), -1);
    QVERIFY(!uitest::Widget<QAction>(*h.form, "ExtractFile1")->isEnabled() &&
            !uitest::Widget<QAction>(*h.form, "RenameFile1")->isEnabled() &&
            !uitest::Widget<QAction>(*h.form, "DeleteFile1")->isEnabled());
    // Adding a file and naming the disk need an image but no file, so both stay enabled.
    QVERIFY(uitest::Widget<QAction>(*h.form, "AddFile1")->isEnabled() &&
            uitest::Widget<QAction>(*h.form, "Changediskname1")->isEnabled());
    QCOMPARE(h.panels(),
             (QStringList{"SAM-DOS format", "Disk has no name", "0 Files", "0 Corrupted files", "780.0 K free"}));
  }

  // A file that is refused, or cannot be read at all, leaves the open image as it was.
  void rejectedLoadAfterAnImageKeepsIt() {
    TempDir dir;
    const std::string good = dir.file("mixed.dsk"), bad = dir.file("bad.dsk");
    WriteMixedImage(good);
    // Three bytes are far too few for a disk image, so this file can be read but is refused; the
    // other path in the loop does not exist at all.
    pk::test::WriteFile(bad, {1, 2, 3});
    Harness h;
    h.open(good);
    h.doc().ImageModified = true;  // an unsaved change is kept too
    const QStringList panels = h.panels();
    const QStringList first = h.row(0);
    // A full copy rather than a pointer, so that a failed load which had written into the open
    // image would be noticed.
    const std::vector<std::uint8_t> bytes(h.doc().DiskImage.data(), h.doc().DiskImage.data() + pk::kImageSize);
    for (const std::string& path : {bad, dir.file("missing.dsk")}) {
      // The open image has unsaved changes, so each attempt asks about saving before it loads. The
      // answer "No" must not clear the modified flag when the load then fails.
      h.dialogs.boxAnswers << BoxAnswer::No;  // no save
      h.open(path);
      // The title tells the two failures apart: a refused file gives an "Error" box, a file that
      // cannot be read gives one under the application's name.
      QCOMPARE(h.dialogs.boxes.last().title, path == bad ? QStringLiteral("Error") : kApplicationTitle);
      // The box names the file.
      QVERIFY(h.dialogs.boxes.last().text.contains(path == bad ? QStringLiteral("bad.dsk")
                                                               : QStringLiteral("missing.dsk")));
      QVERIFY(h.doc().ImageLoaded && h.doc().ImageModified);
      QCOMPARE(h.doc().ImageFileName, good);
      QVERIFY(std::equal(bytes.begin(), bytes.end(), h.doc().DiskImage.data()));
      QCOMPARE(uitest::Widget<QTreeWidget>(*h.form, "ListView1")->topLevelItemCount(), 4);
      QCOMPARE(h.row(0), first);
      QCOMPARE(h.panels(), panels);
      QVERIFY(uitest::Widget<QAction>(*h.form, "ExtractFile1")->isEnabled());
      QCOMPARE(h.form->windowTitle(), QStringLiteral("SAM Coupé Platterkin - mixed.dsk[*]"));
      QVERIFY(h.form->isWindowModified());
    }
  }

  void namedDisks_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<bool>("bdos");
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<QStringList>("panels");
    QTest::newRow("masterdos") << QByteArray("MYDISK    ") << false << QByteArray()
                               << QStringList{"MasterDOS format", "Disk name: MYDISK    "};
    QTest::newRow("masterdos no name") << QByteArray("*") << false << QByteArray()
                                       << QStringList{"MasterDOS format", "Disk has no name"};
    // A B-DOS name has two parts, ten characters at byte 210 and six more at byte 250, shown
    // joined as one name of 16.
    QTest::newRow("bdos") << QByteArray("B-DOS DISK") << true << QByteArray("  NO.7")
                          << QStringList{"B-DOS format", "Disk name: B-DOS DISK  NO.7"};
    // The length is explicit because of the zero inside. The name shown stops at that zero, so
    // neither the characters after it nor the tail appear.
    QTest::newRow("zero in name") << QByteArray("AB\0CDEFGHI", 10) << true << QByteArray("      ")
                                  << QStringList{"B-DOS format", "Disk name: AB"};
  }
  void namedDisks() {
    QFETCH(QByteArray, head);
    QFETCH(bool, bdos);
    QFETCH(QByteArray, tail);
    QFETCH(QStringList, panels);
    TempDir dir;
    const std::string path = dir.file("named.dsk");
    ImageBuilder b;
    std::memcpy(b.entry(0) + 210, head.constData(), std::size_t(head.size()));
    // These four letters at byte 232 are what makes the disk count as B-DOS; without them a first
    // name byte other than zero means MasterDOS.
    if (bdos) std::memcpy(b.entry(0) + 232, "BDOS", 4);
    std::memcpy(b.entry(0) + 250, tail.constData(), std::size_t(tail.size()));
    b.save(path);
    Harness h;
    h.open(path);
    QCOMPARE(h.panels().mid(0, 2), panels);
  }

  // The name dialog through the change-name command, on each flavour.
  void changeDiskName_data() {
    QTest::addColumn<QByteArray>("head");  // entry-0 bytes from 210 on
    QTest::addColumn<bool>("bdos");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("written");  // bytes 210-219 afterwards
    QTest::addColumn<QStringList>("panels");
    QTest::newRow("sam-dos becomes masterdos")
        << QByteArray() << false << 10 << ""
        << "DISK1" << QByteArray("DISK1     ") << QStringList{"MasterDOS format", "Disk name: DISK1     "};
    // Blanks are trimmed from the old name when it is offered, but a leading blank that the user
    // types is kept: " NEW" is stored as typed and padded to ten.
    QTest::newRow("masterdos trimmed offer")
        << QByteArray("  OLD     ") << false << 10 << "OLD"
        << " NEW" << QByteArray(" NEW      ") << QStringList{"MasterDOS format", "Disk name:  NEW      "};
    // A disk whose name begins with "*" has none, so none is offered. (A typed name that begins so
    // is refused: see RealDisksTest::diskNameThatWouldShowAsNoneIsRefused.)
    QTest::newRow("asterisk means no name")
        << QByteArray("*") << false << 10 << ""
        << "X*" << QByteArray("X*        ") << QStringList{"MasterDOS format", "Disk name: X*        "};
    QTest::newRow("bdos sixteen") << QByteArray("OLDNAME   ") << true << 16 << "OLDNAME"
                                  << "TWELVE CHARS" << QByteArray("TWELVE CHA")
                                  << QStringList{"B-DOS format", "Disk name: TWELVE CHARS    "};
    // Each character is stored as one Latin-1 byte, so seven characters and three blanks fill the
    // ten. The literal is split because the 5 would otherwise be read as part of the hex escape.
    QTest::newRow("latin-1") << QByteArray() << false << 10 << "" << QString::fromUtf8("£5 Café")
                             << QByteArray(
                                    "\xA3"
                                    "5 Caf\xE9   ")
                             << QStringList{"MasterDOS format", QString::fromUtf8("Disk name: £5 Café   ")};
  }
  void changeDiskName() {
    QFETCH(QByteArray, head);
    QFETCH(bool, bdos);
    QFETCH(int, maxLength);
    QFETCH(QString, offered);
    QFETCH(QString, typed);
    QFETCH(QByteArray, written);
    QFETCH(QStringList, panels);
    TempDir dir;
    const std::string path = dir.file("disk.dsk");
    ImageBuilder b;
    // Byte 255 has two uses. On a B-DOS disk it is the last character of the name's second part;
    // on the others it holds ExtraDirTracks, which naming the disk must not overwrite, as checked
    // at the end.
    b.entry(0)[255] = bdos ? ' ' : 0;
    std::memcpy(b.entry(0) + 210, head.constData(), std::size_t(head.size()));
    if (bdos) std::memcpy(b.entry(0) + 232, "BDOS", 4);
    b.save(path);
    Harness h;
    h.open(path);
    h.dialogs.dialogScripts << [&](QDialog& dialog) {
      auto& dlg = static_cast<TOKBottomDlg2&>(dialog);
      // A failing QCOMPARE leaves its function with a plain `return;`, which does not compile in a
      // lambda that returns bool. The inner lambda returns nothing, so a failure leaves just that
      // one and the script still finishes.
      [&] {
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Change disk name"));
        QCOMPARE(dlg.Edit1->maxLength(), maxLength);
        QCOMPARE(dlg.Edit1->text(), offered);
        QCOMPARE(dlg.size(), QSize(234, 124));
      }();
      dlg.Edit1->setText(typed);
      return true;
    };
    // A SAM-DOS disk (no name yet) is asked about first: naming it makes it MasterDOS.
    const bool samDos = h.doc().DosFormat == pk::kSamDos;
    if (samDos) h.dialogs.boxAnswers << BoxAnswer::Yes;
    uitest::Widget<QAction>(*h.form, "Changediskname1")->trigger();
    QVERIFY(h.dialogs.unexpected.isEmpty());
    // The question comes after the name dialog, as it quotes the typed name. On the other flavours
    // a question would find no answer and show up in `unexpected`.
    if (samDos) {
      QCOMPARE(h.dialogs.boxes.size(), 1);
      QCOMPARE(h.dialogs.boxes[0].text,
               QStringLiteral("A SAM-DOS disk has no name: naming it \"%1\" makes it a MasterDOS disk.\r\n"
                              "Its files stay as they are. Make it MasterDOS ?")
                   .arg(typed));
    }
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(h.doc().DiskImage.data() + 210), 10), written);
    QCOMPARE(h.panels().mid(0, 2), panels);
    QVERIFY(h.doc().ImageModified);
    if (!bdos) QCOMPARE(h.doc().DiskImage[255], std::uint8_t(0));  // ExtraDirTracks kept
  }

  void changeDiskNameCancelled() {
    TempDir dir;
    const std::string path = dir.file("disk.dsk");
    ImageBuilder().save(path);
    Harness h;
    h.open(path);
    h.dialogs.dialogScripts << [](QDialog& dialog) {
      static_cast<TOKBottomDlg2&>(dialog).Edit1->setText(QStringLiteral("NEVER"));
      // Cancelled in the dialog, so no question may follow; no answer is queued for one.
      return false;
    };
    uitest::Widget<QAction>(*h.form, "Changediskname1")->trigger();
    QVERIFY(!h.doc().ImageModified);
    QCOMPARE(h.doc().DiskImage[210], std::uint8_t(0));
    QCOMPARE(h.panels()[0], QStringLiteral("SAM-DOS format"));
    // "No" to the question keeps it SAM-DOS, unchanged.
    h.dialogs.dialogScripts << [](QDialog& dialog) {
      static_cast<TOKBottomDlg2&>(dialog).Edit1->setText(QStringLiteral("NEVER"));
      return true;
    };
    h.dialogs.boxAnswers << BoxAnswer::No;
    uitest::Widget<QAction>(*h.form, "Changediskname1")->trigger();
    // One box for two runs of the command: the cancelled dialog raised none.
    QCOMPARE(h.dialogs.boxes.size(), 1);
    QVERIFY(!h.doc().ImageModified);
    QCOMPARE(h.doc().DiskImage[210], std::uint8_t(0));
    QCOMPARE(h.panels()[0], QStringLiteral("SAM-DOS format"));
    QVERIFY(h.dialogs.unexpected.isEmpty());
  }

  void nameEditTakesOnlyStorableCharacters() {
    TOKBottomDlg2 dialog;
    dialog.Edit1->clear();
    // The limit is set before typing, because the test also checks that refused characters do not
    // use up any of the ten places.
    dialog.Edit1->setMaxLength(10);
    // Typed as a keyboard would deliver each character (QTest's key helpers take ASCII only).
    for (QChar c : QString::fromUtf8("A€ÿB\u0416CDEFGHIJKL")) {
      // Each character is sent as the text of an unknown key, so the field must judge it by that
      // text alone.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(dialog.Edit1, &press);
    }
    // The euro sign and U+0416 lie outside Latin-1 and are dropped, while U+00FF, its last
    // character, is kept. The ten places are then filled up to I, and J, K and L no longer fit.
    QCOMPARE(dialog.Edit1->text(), QString::fromUtf8("AÿBCDEFGHI"));
  }
};

QTEST_MAIN(ListingTest)
#include "listing_test.moc"
