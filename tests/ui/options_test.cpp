// The options dialog: its layout, and Execute against the in-memory registry and files.
#include "ui/options.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "desktop/memorydesktop.h"
#include "ui/icons.h"
#include "uitestsupport.h"

using namespace uitest;
using pk::test::MemoryDesktop;

namespace {

constexpr auto CR = pk::RootKey::ClassesRoot;
constexpr auto CU = pk::RootKey::CurrentUser;

// A user with a desktop, a start menu and program groups, but no quick launch bar or send-to.
void GiveShellFolders(MemoryDesktop& system) {
  system.memoryRegistry.Put(CU, pk::kShellFoldersKey, "Desktop", "/home/sam/Desktop");
  // Start Menu and Programs point at the same folder, so a menu link and a program group both land
  // below /home/sam/apps and can be told apart only by their full paths.
  system.memoryRegistry.Put(CU, pk::kShellFoldersKey, "Start Menu", "/home/sam/apps");
  system.memoryRegistry.Put(CU, pk::kShellFoldersKey, "Programs", "/home/sam/apps");
  // Parent folders are entered one by one because this fills the in-memory list directly, without
  // any step that would create them.
  for (const char* folder : {"/home", "/home/sam", "/home/sam/Desktop", "/home/sam/apps"}) {
    system.memoryFiles.folders.insert(folder);
  }
}

// Renders at 32 by 32 with a pixel ratio of 1.0, the size of Image1, so that the images can be
// compared exactly. The index must be 0 to 2, as the array access is not checked.
QImage Picture(int index) {
  const char* names[] = {"mainicon", "mainicon2", "mainicon3"};
  return icons::AppIcon(QString::fromLatin1(names[index])).pixmap(QSize(32, 32), 1.0).toImage();
}

// The cast is unchecked, so use it only in scripts that run for the dialog opened by Options1.
TOKBottomDlg& Options(QDialog& dialog) {
  return static_cast<TOKBottomDlg&>(dialog);
}

}  // namespace

// Each slot runs as a separate test with its own Harness, so nothing carries over between them.
// Tests that open the dialog call UseDesktop and queue a script before triggering Options1,
// because the script runs while the dialog is up.
class OptionsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void aDialogOfTheWindowLaidOutAsDesigned() {
    Harness h;
    TOKBottomDlg* d = &h.form->OptionsDialog();
    QCOMPARE(uitest::Widget<TOKBottomDlg>(*h.form, "OKBottomDlg"), d);
    QCOMPARE(d->parentWidget(), h.form.get());
    QCOMPARE(d->windowTitle(), QStringLiteral("Options"));
    // Room the platform's font needs for the captions, given to the frames and the dialog.
    const int left = d->GroupBox1->width() - 81;
    // The numbers subtracted are the design widths, so left and wider hold only the growth. With
    // frames 90 and 160 wide they are 9 and 7: the dialog must then be 257 + 16 = 273 wide, the
    // second frame starts at x = 105 and OK at 47 + 8 = 55. Heights do not grow.
    const int wider = d->GroupBox2->width() - 153;
    QVERIFY(left >= 0 && wider >= 0);
    QCOMPARE(d->size(), QSize(257 + left + wider, 168));
    QVERIFY(d->GroupBox1->minimumSizeHint().width() <= d->GroupBox1->width());
    QVERIFY(d->GroupBox2->minimumSizeHint().width() <= d->GroupBox2->width());

    QCOMPARE(d->GroupBox1->title(), QStringLiteral("Associations"));
    QCOMPARE(d->GroupBox1->geometry(), QRect(8, 8, 81 + left, 105));
    QCOMPARE(d->CheckBox1->text(), QStringLiteral("DSK"));
    QCOMPARE(d->CheckBox1->pos(), QPoint(24, 28));
    QVERIFY(d->CheckBox1->width() >= qMax(41, d->CheckBox1->sizeHint().width()));
    QCOMPARE(d->CheckBox2->text(), QStringLiteral("SAD"));
    QCOMPARE(d->CheckBox2->pos(), QPoint(24, 48));
    QVERIFY(d->CheckBox2->width() >= qMax(41, d->CheckBox2->sizeHint().width()));
    QCOMPARE(d->Image1->parentWidget(), d->GroupBox1);
    QCOMPARE(d->Image1->geometry(), QRect(16, 64, 32, 32));
    QCOMPARE(d->SpinButton1->parentWidget(), d->GroupBox1);
    QCOMPARE(d->SpinButton1->geometry(), QRect(56, 64, 17, 32));
    QCOMPARE(d->SpinUp->arrowType(), Qt::UpArrow);
    QVERIFY(d->SpinUp->y() < d->SpinDown->y());

    QCOMPARE(d->GroupBox2->title(), QStringLiteral("Accessibility"));
    QCOMPARE(d->GroupBox2->geometry(), QRect(96 + left, 8, 153 + wider, 105));
#ifdef _WIN32
    const QStringList captions = {"Add to Desktop", "Add to Quick launch bar", "Add to Start menu",
                                  "Add to Send to folder", "Create Program group"};
#else
    const QStringList captions = {"Add to the desktop", "Add to Quick launch bar", "Add to the applications menu",
                                  "Add to Send to folder", "Create a menu folder"};
#endif
    const QList<QCheckBox*> boxes = {d->CheckBox3, d->CheckBox4, d->CheckBox5, d->CheckBox6, d->CheckBox7};
    // Rows are 16 apart but 17 high, so neighbours share one pixel line. The last row starts at 80
    // and ends at 97, inside the frame's height of 105.
    for (int i = 0; i < 5; ++i) {
      QCOMPARE(boxes[i]->parentWidget(), d->GroupBox2);
      QCOMPARE(boxes[i]->text(), captions[i]);
      QCOMPARE(boxes[i]->geometry(), QRect(8, 16 + 16 * i, 137 + wider, 17));
      QVERIFY(boxes[i]->sizeHint().width() <= boxes[i]->width());
    }
    QCOMPARE(d->OKBtn->text(), QStringLiteral("&OK"));
    // Both buttons move by half of the total growth, which keeps the pair centred. The halving is
    // integer division, so an odd growth drops half a pixel.
    QCOMPARE(d->OKBtn->geometry(), QRect(47 + (left + wider) / 2, 132, 75, 25));
    QVERIFY(d->OKBtn->isDefault());
    QCOMPARE(d->CancelBtn->text(), QStringLiteral("&Cancel"));
    QCOMPARE(d->CancelBtn->geometry(), QRect(135 + (left + wider) / 2, 132, 75, 25));

    // Tab order: OK, Cancel, the extensions, the icon's spin button, the shortcuts.
    const QList<QWidget*> order = {d->CancelBtn, d->CheckBox1, d->CheckBox2, d->SpinButton1, d->CheckBox3,
                                   d->CheckBox4, d->CheckBox5, d->CheckBox6, d->CheckBox7,   d->OKBtn};
    // Walks the focus chain from OK, skipping widgets that Tab would pass over. The expected list
    // ends with OK again, which proves that the chain closes without further stops. All five
    // shortcut boxes are listed, so they must still be enabled before the dialog is first opened.
    QWidget* w = d->OKBtn;
    for (QWidget* next : order) {
      do {
        w = w->nextInFocusChain();
      } while (w->focusPolicy() == Qt::NoFocus || !w->isEnabled());
      QCOMPARE(w, next);
    }
  }

  void opensWithWhatTheSystemHas() {
    Harness h;
    MemoryDesktop system;
    GiveShellFolders(system);
    system.memoryRegistry.Put(CR, pk::kDskKey, "", "diskimage");
    // An extension registered to another type must show as unticked, even though its key exists.
    system.memoryRegistry.Put(CR, pk::kSadKey, "", "otherapp.image");
    system.memoryRegistry.Put(CR, pk::kIconKey, "", system.program + ",1");
    system.memoryFiles.files.insert("/home/sam/apps" + std::string(pk::LinkFileName));
    h.form->OptionsDialog().UseDesktop(system);

    h.dialogs.dialogScripts << [&](QDialog& dialog) {
      TOKBottomDlg& d = Options(dialog);
      // The check macros leave the enclosing function with a plain return, which does not fit a
      // lambda returning bool. The inner lambda absorbs that return, so the script still answers
      // and the dialog closes after a failed check.
      [&] {
        QVERIFY(d.CheckBox1->isChecked());
        QVERIFY(!d.CheckBox2->isChecked());
        QCOMPARE(d.IconIndex(), 1);
        QCOMPARE(d.Image1->pixmap().toImage(), Picture(1));
        // Quick launch and send-to have no folder here, so their boxes are disabled. Only the
        // start menu box is ticked, because its link file was put in place above.
        QCOMPARE(QList<bool>({d.CheckBox3->isEnabled(), d.CheckBox4->isEnabled(), d.CheckBox5->isEnabled(),
                              d.CheckBox6->isEnabled(), d.CheckBox7->isEnabled()}),
                 QList<bool>({true, false, true, false, true}));
        QCOMPARE(QList<bool>({d.CheckBox3->isChecked(), d.CheckBox4->isChecked(), d.CheckBox5->isChecked(),
                              d.CheckBox6->isChecked(), d.CheckBox7->isChecked()}),
                 QList<bool>({false, false, true, false, false}));
        QCOMPARE(d.focusWidget(), d.OKBtn);
        // Centred on the main window.
        const QRect frame = h.form->frameGeometry();
        QCOMPARE(d.pos(), QPoint(frame.left() + (frame.width() - d.width()) / 2,
                                 frame.top() + (frame.height() - d.height()) / 2));
      }();
      return false;
    };
    uitest::Widget<QAction>(*h.form, "Options1")->trigger();
    // Proves that the dialog really opened. Otherwise the checks inside the script could be
    // skipped without a failure.
    QCOMPARE(h.dialogs.dialogsShown, QStringList{QStringLiteral("Options")});
    QVERIFY(h.dialogs.unexpected.isEmpty());
  }

  void nothingRegisteredShowsTheFloppyIcon() {
    Harness h;
    MemoryDesktop system;
    h.form->OptionsDialog().UseDesktop(system);
    h.dialogs.dialogScripts << [&](QDialog& dialog) {
      TOKBottomDlg& d = Options(dialog);
      [&] {
        QVERIFY(!d.CheckBox1->isChecked() && !d.CheckBox2->isChecked());
        // Without an icon value the dialog starts at the last index, which the spin button test
        // and the OK test rely on.
        QCOMPARE(d.IconIndex(), 2);
        QCOMPARE(d.Image1->pixmap().toImage(), Picture(2));
      }();
      return false;
    };
    uitest::Widget<QAction>(*h.form, "Options1")->trigger();
  }

  void spinButtonStepsWithoutWrapping() {
    Harness h;
    MemoryDesktop system;
    h.form->OptionsDialog().UseDesktop(system);
    h.dialogs.dialogScripts << [&](QDialog& dialog) {
      TOKBottomDlg& d = Options(dialog);
      [&] {
        // Down raises the index and up lowers it, within 0 to 2. From 2 the clicks give 2, 1, 0
        // and 0 again, then the keys give 1 and 0.
        d.SpinDown->click();  // the lower arrow at the last icon
        QCOMPARE(d.IconIndex(), 2);
        d.SpinUp->click();
        QCOMPARE(d.IconIndex(), 1);
        QCOMPARE(d.Image1->pixmap().toImage(), Picture(1));
        d.SpinUp->click();
        QCOMPARE(d.IconIndex(), 0);
        QCOMPARE(d.Image1->pixmap().toImage(), Picture(0));
        d.SpinUp->click();
        QCOMPARE(d.IconIndex(), 0);
        // The arrow keys work the spin button while it has the focus.
        QTest::keyClick(d.SpinButton1, Qt::Key_Down);
        QCOMPARE(d.IconIndex(), 1);
        QTest::keyClick(d.SpinButton1, Qt::Key_Up);
        QCOMPARE(d.IconIndex(), 0);
      }();
      return false;
    };
    uitest::Widget<QAction>(*h.form, "Options1")->trigger();
  }

  void cancelWritesNothing() {
    Harness h;
    MemoryDesktop system;
    GiveShellFolders(system);
    system.memoryRegistry.Put(CR, pk::kIconKey, "", system.program + ",2");
    system.memoryRegistry.Put(CR, pk::kDskKey, "", "diskimage");
    h.form->OptionsDialog().UseDesktop(system);
    h.dialogs.dialogScripts << [&](QDialog& dialog) {
      TOKBottomDlg& d = Options(dialog);
      // Each edit differs from the seeded state, so writing any of them would show up as a change.
      d.SpinUp->click();
      d.CheckBox1->setChecked(false);
      d.CheckBox2->setChecked(true);
      d.CheckBox3->setChecked(true);
      d.CheckBox7->setChecked(true);
      return false;
    };
    uitest::Widget<QAction>(*h.form, "Options1")->trigger();
    // The Put calls that seeded the registry do not count as changes, so the list must be empty
    // here.
    QVERIFY(system.Changes().empty());
    QCOMPARE(system.settled, 0);
    QCOMPARE(system.memoryRegistry.Get(CR, pk::kIconKey), system.program + ",2");

    // The next opening starts again from what the system has.
    h.dialogs.dialogScripts << [&](QDialog& dialog) {
      TOKBottomDlg& d = Options(dialog);
      [&] {
        // The cancelled edits left index 1, DSK off and SAD on, so these values show that opening
        // reads the system again.
        QCOMPARE(d.IconIndex(), 2);
        QVERIFY(d.CheckBox1->isChecked());
        QVERIFY(!d.CheckBox2->isChecked() && !d.CheckBox3->isChecked());
      }();
      return false;
    };
    uitest::Widget<QAction>(*h.form, "Options1")->trigger();
  }

  void okAppliesTheBoxesAndTheIcon() {
    Harness h;
    MemoryDesktop system;
    GiveShellFolders(system);
    h.form->OptionsDialog().UseDesktop(system);
    h.dialogs.dialogScripts << [&](QDialog& dialog) {
      TOKBottomDlg& d = Options(dialog);
      // Moves from the default index 2 to 1, which is the number expected after the comma in the
      // icon value.
      d.SpinUp->click();
      d.CheckBox2->setChecked(true);
      d.CheckBox3->setChecked(true);
      d.CheckBox7->setChecked(true);
      return true;
    };
    uitest::Widget<QAction>(*h.form, "Options1")->trigger();
    QCOMPARE(system.memoryRegistry.Get(CR, pk::kSadKey), std::optional<std::string>("diskimage"));
    QVERIFY(!system.memoryRegistry.Has(CR, pk::kDskKey));
    QCOMPARE(system.memoryRegistry.Get(CR, pk::kIconKey), std::optional<std::string>(system.program + ",1"));
    // Both the program and %1 are quoted so that paths with spaces stay single arguments.
    QCOMPARE(system.memoryRegistry.Get(CR, pk::kCommandKey),
             std::optional<std::string>("\"" + system.program + "\" \"%1\""));
    const std::string link(pk::LinkFileName);
    QVERIFY(system.memoryFiles.FileExists("/home/sam/Desktop" + link));
    QVERIFY(system.memoryFiles.FileExists("/home/sam/apps" + std::string(pk::GroupFolderName) + link));
    // The start menu box stayed unticked, so no link may lie directly in the folder that the group
    // shares with it.
    QVERIFY(!system.memoryFiles.FileExists("/home/sam/apps" + link));
    // Settling happens once for the whole run, not once per change.
    QCOMPARE(system.settled, 1);
    QVERIFY(h.dialogs.boxes.isEmpty());
  }

  void aValueThatCannotBeWrittenIsReported() {
    Harness h;
    MemoryDesktop system;
    // The key is given in lower case while the message below spells Shell with a capital, so the
    // refusal has to match regardless of case.
    system.memoryRegistry.refuseWrites.insert("diskimage\\shell\\open\\command");
    h.form->OptionsDialog().UseDesktop(system);
    h.dialogs.dialogScripts << [&](QDialog& dialog) {
      Options(dialog).CheckBox1->setChecked(true);
      return true;
    };
    uitest::Widget<QAction>(*h.form, "Options1")->trigger();
    // One failure gives exactly one message box.
    QCOMPARE(h.dialogs.boxes.size(), 1);
    QCOMPARE(h.dialogs.boxes[0].title, QStringLiteral("SAM Coupé Platterkin"));
    QVERIFY2(h.dialogs.boxes[0].text.contains(QStringLiteral("\\diskimage\\Shell\\open\\command")),
             qPrintable(h.dialogs.boxes[0].text));
    QVERIFY(system.memoryRegistry.Get(CR, pk::kTypeKey));  // the step before stays done
    // The extension is written only after the type and its command, so a failed command leaves no
    // extension pointing at a type that cannot open it.
    QVERIFY(!system.memoryRegistry.Has(CR, pk::kDskKey));
  }
};

// Supplies main with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(OptionsTest)
#include "options_test.moc"
