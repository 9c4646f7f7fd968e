// Typed files through the window: "Make bootable...", "Add as..." and "Properties...", with the
// same refusals as the command line.
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>

#include "samfs/boot.h"
#include "samfs/direntry.h"
#include "samfs/typedfile.h"
#include "support/tempdir.h"
#include "ui/typeddialogs.h"
#include "uiimagefiles.h"
#include "uitestsupport.h"
#include "view/png.h"

using namespace uitest;
using pk::test::TempDir;

namespace {

void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  pk::test::WriteFile(path, bytes);
}

// The marker sits at byte 247 because a file on disk starts with a nine-byte header: 247 + 9 =
// 256, where the SAM's ROM looks for BOOT in the first sector. The last letter carries bit 7 ('T'
// is 0x54, stored as 0xD4).
std::vector<std::uint8_t> FakeDos() {
  std::vector<std::uint8_t> dos(10'000, 0xC9);
  dos[247] = 'B';
  dos[248] = 'O';
  dos[249] = 'O';
  dos[250] = 'T' | 0x80;
  return dos;
}

}  // namespace

// Qt Test runs each private slot as a test. The slots share nothing: each builds its own Harness,
// which clears the remembered settings. Answers and dialog scripts are queued before the action is
// triggered, because the dialogs run inside trigger(). A script returns true to press OK and false
// to cancel.
class TypedTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // One disk goes through the whole sequence, so each step needs the one before: the DOS takes
  // slot 1 (row 0), the loader lands in row 1, and both are then edited. The boxes list is never
  // emptied, so its size is a running total.
  void bootableDiskWithLoaderFromTheWindow() {
    // Declared ahead of the Harness so that it is destroyed after it: the folder outlives the
    // window that has its image open.
    TempDir dir;
    const std::string image = dir.file("a.dsk");
    ImageBuilder().save(image);
    Write(dir.file("samdos2"), FakeDos());
    const std::string text = "10 LOAD \"game\" CODE 32768\n20 CALL 32768\n";
    Write(dir.file("loader.txt"), std::vector<std::uint8_t>(text.begin(), text.end()));
    Harness h;
    h.open(image);

    h.dialogs.answerFile(Q(dir.file("samdos2")));
    Widget<QAction>(*h.form, "MakeBootable1")->trigger();
    QCOMPARE(h.dialogs.boxes.size(), 1);
    QCOMPARE(h.dialogs.boxes[0].text,
             QStringLiteral("bootable: DOS in slot 1; runs nothing by itself: no file's name starts with AUTO"));
    QCOMPARE(h.row(0)[1], QStringLiteral("samdos2   "));

    h.dialogs.answerFile(Q(dir.file("loader.txt")));
    bool guessed = false;
    // QVERIFY and QCOMPARE return without a value, which a lambda returning bool cannot do. The
    // script therefore only records what it saw, and the checks follow once trigger() has come
    // back.
    h.dialogs.dialogScripts << [&](QDialog& dialog) {
      // The cast is unchecked, so scripts must be queued in the order in which their dialogs
      // appear.
      auto& d = static_cast<AddAsDialog&>(dialog);
      guessed = d.SelectedKind() == AddAsDialog::kBasic && d.Name->text().isEmpty() &&
                d.Name->placeholderText() == QStringLiteral("loader.txt") && !d.Load->isEnabled() &&
                d.Autorun->isEnabled();
      d.Autorun->setText(QStringLiteral("10"));
      // The name field stays empty, so the name comes from the placeholder: AUTO and the six
      // letters of "loader" fill the ten characters of a SAM name exactly.
      d.Auto->setChecked(true);
      return true;
    };
    Widget<QAction>(*h.form, "AddAs1")->trigger();
    QVERIFY(guessed);
    QVERIFY(h.dialogs.unexpected.isEmpty());
    // Still the one box from making the disk bootable: this add succeeded without a message.
    QCOMPARE(h.dialogs.boxes.size(), 1);
    QCOMPARE(h.row(1)[1], QStringLiteral("AUTOloader"));
    QCOMPARE(QString::fromStdString(pk::BootReport(h.doc())),
             QStringLiteral("bootable: DOS in slot 1; runs AUTOloader (BASIC from line 10)"));

    // Properties: the auto-run line off, and a refusal that changes nothing.
    auto* list = Widget<QTreeWidget>(*h.form, "ListView1");
    // Properties works on the current row, so the loader is made current first.
    list->setCurrentItem(list->topLevelItem(1));
    h.dialogs.dialogScripts << [](QDialog& dialog) {
      auto& d = static_cast<PropertiesDialog&>(dialog);
      d.Autorun->clear();
      return true;
    };
    Widget<QAction>(*h.form, "Properties1")->trigger();
    // 0xFF in this byte stands for "no auto-run line"; the listing then leaves its column 4 blank.
    QCOMPARE(pk::entry::At(h.doc(), 1)[pk::entry::kExecPage], 0xFF);
    QCOMPARE(h.row(1)[4], QString());
    // Done, with a word on what that means after booting.
    QCOMPARE(h.dialogs.boxes.size(), 2);
    QCOMPARE(h.dialogs.boxes[1].text,
             QStringLiteral("\"AUTOloader\" has no auto-run line: after booting the DOS only loads it."));

    list->setCurrentItem(list->topLevelItem(0));
    // A copy, not a pointer, since the document's buffer is the one an edit would change.
    const auto before = std::vector<std::uint8_t>(h.doc().DiskImage.data(), h.doc().DiskImage.data() + pk::kImageSize);
    h.dialogs.dialogScripts << [](QDialog& dialog) {
      auto& d = static_cast<PropertiesDialog&>(dialog);
      // Two faults at once: the name is reported first, and the address only after the name has
      // been put right.
      d.Load->setText(QStringLiteral("100"));
      d.Name->setText(QStringLiteral("DOS\u00E9"));
      return true;
    };
    // Refused in the dialog, which keeps the fields; then cancelled.
    QString refusal, load;
    h.dialogs.dialogScripts << [&](QDialog& dialog) {
      auto& d = static_cast<PropertiesDialog&>(dialog);
      refusal = d.Refusal.Label->text();
      load = d.Load->text();
      d.Name->setText(QStringLiteral("samdos2"));
      return true;
    };
    QString second;
    h.dialogs.dialogScripts << [&](QDialog& dialog) {
      second = static_cast<PropertiesDialog&>(dialog).Refusal.Label->text();
      return false;
    };
    Widget<QAction>(*h.form, "Properties1")->trigger();
    QVERIFY(h.dialogs.unexpected.isEmpty());
    // The count has not moved from 2: these refusals appear in the dialog's own label, not in a
    // message box.
    QCOMPARE(h.dialogs.boxes.size(), 2);
    QCOMPARE(refusal, QString::fromUtf8("The SAM cannot show \"\u00E9\" (U+00E9) in a file name."));
    QCOMPARE(load, QStringLiteral("100"));
    QCOMPARE(second,
             QStringLiteral("A CODE file cannot load at 100: addresses below 16384 are ROM; load at 16384 or above."));
    QVERIFY(std::equal(before.begin(), before.end(), h.doc().DiskImage.data()));

    // The DOS again: refused with what to do.
    h.dialogs.answerFile(Q(dir.file("samdos2")));
    Widget<QAction>(*h.form, "MakeBootable1")->trigger();
    QCOMPARE(h.dialogs.boxes.size(), 3);
    QCOMPARE(h.dialogs.boxes[2].text, QStringLiteral("The disk boots already: \"samdos2\" in slot 1 is its DOS."));
  }

  // One trigger() uses all three scripts: a bad execution address, then a bad name, then input
  // that is accepted. Each refusal is read at the start of the following script.
  void addAsCodeRefusesWhatCannotLoad() {
    TempDir dir;
    const std::string image = dir.file("a.dsk");
    ImageBuilder().save(image);
    Write(dir.file("game.bin"), std::vector<std::uint8_t>(100, 1));
    Harness h;
    h.open(image);
    h.dialogs.answerFile(Q(dir.file("game.bin")));
    h.dialogs.dialogScripts << [](QDialog& dialog) {
      auto& d = static_cast<AddAsDialog&>(dialog);
      d.Exec->setText(QStringLiteral("lots"));
      return true;
    };
    // The refusal shows in the dialog, which keeps what was typed, the field at fault selected.
    QString refusal, exec, selected;
    h.dialogs.dialogScripts << [&](QDialog& dialog) {
      auto& d = static_cast<AddAsDialog&>(dialog);
      refusal = d.Refusal.Label->text();
      exec = d.Exec->text();
      selected = d.Exec->selectedText();
      d.Name->setText(QStringLiteral("a\tb"));
      // Both hexadecimal spellings are tried, and each means 32768; the listing later shows them
      // in decimal as load address, length and execution address.
      d.Load->setText(QStringLiteral("&8000"));
      d.Exec->setText(QStringLiteral("0x8000"));
      return true;
    };
    // The core's rule for names refuses a control character; the name is selected.
    QString nameRefusal, selectedName;
    h.dialogs.dialogScripts << [&](QDialog& dialog) {
      auto& d = static_cast<AddAsDialog&>(dialog);
      nameRefusal = d.Refusal.Label->text();
      selectedName = d.Name->selectedText();
      d.Name->setText(QStringLiteral("\u00A3game"));
      return true;
    };
    Widget<QAction>(*h.form, "AddAs1")->trigger();
    QVERIFY(h.dialogs.unexpected.isEmpty());
    QCOMPARE(h.dialogs.boxes.size(), 0);
    QCOMPARE(refusal, QStringLiteral("The execution address must be a number (decimal, or hexadecimal after 0x or &), "
                                     "or empty for none."));
    QCOMPARE(exec, QStringLiteral("lots"));
    QCOMPARE(selected, QStringLiteral("lots"));
    QCOMPARE(nameRefusal, QStringLiteral("The SAM cannot show the character U+0009 in a file name."));
    QCOMPARE(selectedName, QStringLiteral("a\tb"));
    // The SAM's own pound sign.
    QCOMPARE(pk::entry::At(h.doc(), 0)[pk::entry::kFileName], 0x60);
    QCOMPARE(h.row(0)[4], QStringLiteral("32768,100,32768"));
  }

  void addAsPictureShowsTheScreenBeforeAdding() {
    TempDir dir;
    const std::string image = dir.file("a.dsk");
    ImageBuilder().save(image);
    // 300 x 100: too wide for a screen unless fitted; left half bright red, right half blue.
    pk::Picture picture;
    picture.width = 300;
    picture.height = 100;
    // Pixels go in row by row, three bytes each, so i % 300 is the column: 0 to 149 are red, 150
    // to 299 blue.
    for (int i = 0; i < 300 * 100; ++i) {
      const bool left = i % 300 < 150;
      picture.rgb.insert(picture.rgb.end(), {std::uint8_t(left ? 219 : 0), 0, std::uint8_t(left ? 0 : 219)});
    }
    Write(dir.file("title.png"), pk::EncodePng(picture));
    Harness h;
    h.open(image);
    h.dialogs.answerFile(Q(dir.file("title.png")));
    QString refusal;
    QImage fitted;
    h.dialogs.dialogScripts << [&](QDialog& dialog) {
      auto& d = static_cast<AddAsDialog&>(dialog);
      // Giving up here leaves refusal empty and fitted null, so the comparisons below fail instead
      // of passing unnoticed.
      if (d.SelectedKind() != AddAsDialog::kPicture || !d.Preview->isVisibleTo(&d)) return false;
      // Read before Fit is ticked, because a QLabel that is given a pixmap drops its text.
      refusal = d.Preview->text();  // not fitted: why it cannot be a screen
      d.Fit->setChecked(true);
      d.Mode->setCurrentIndex(0);  // mode 1
      fitted = d.Preview->pixmap().toImage().convertToFormat(QImage::Format_RGB888);
      return true;
    };
    Widget<QAction>(*h.form, "AddAs1")->trigger();
    QVERIFY(h.dialogs.unexpected.isEmpty());
    QCOMPARE(refusal, QStringLiteral("The picture is 300x100; a mode 4 screen takes 256x192 (or 512x384, as the "
                                     "viewer shows it), or any size to fit."));
    // The preview, at half the viewer's size: black borders above and below, red left, blue right.
    QCOMPARE(fitted.size(), QSize(256, 192));
    // Fitted to 256 wide, the picture is about 85 rows high (100 x 256 / 300), leaving some 53
    // black rows above and below. Row 5 is therefore border and row 96 picture, while columns 20
    // and 236 lie well away from the colour change at 128.
    QCOMPARE(fitted.pixelColor(128, 5), QColor(0, 0, 0));
    QCOMPARE(fitted.pixelColor(20, 96), QColor(219, 0, 0));
    QCOMPARE(fitted.pixelColor(236, 96), QColor(0, 0, 219));
    // What was added is that screen: mode 1, 6,953 bytes.
    QCOMPARE(h.row(0)[1], QStringLiteral("title.png "));
    const std::uint8_t* entry = pk::entry::At(h.doc(), 0);
    // The low five bits hold the file type and the upper ones flags: a protected CODE file's 0x53,
    // for instance, masks to 0x13, type 19.
    QCOMPARE(int(entry[0] & 0x1F), int(pk::kScreenFile));
    // The mode is stored counting from zero, so mode 1 is 0.
    QCOMPARE(int(entry[pk::entry::kScreenMode]), 0);
  }

  // No image is opened, as the captions do not depend on one. The letter after & is the menu's
  // access key; only Properties is also checked for a shortcut.
  void menuItemsHaveKeys() {
    Harness h;
    QCOMPARE(Widget<QAction>(*h.form, "AddAs1")->text(), QStringLiteral("Add a&s..."));
    QCOMPARE(Widget<QAction>(*h.form, "Properties1")->text(), QStringLiteral("&Properties..."));
    QCOMPARE(Widget<QAction>(*h.form, "MakeBootable1")->text(), QStringLiteral("Make &bootable..."));
    QVERIFY(!Widget<QAction>(*h.form, "Properties1")->shortcut().isEmpty());
  }
};

// The main() made here creates the application object, which runs UseTemporarySettings before any
// test builds a window.
QTEST_MAIN(TypedTest)
#include "typed_test.moc"
