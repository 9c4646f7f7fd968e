// The screen-reader path: the listing, the status panels and every field of every dialog are
// reached through the accessibility tree and have a name and a description.
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <functional>
#include <map>

#include "support/fixtures.h"
#include "ui/checkwindow.h"
#include "ui/typeddialogs.h"
#include "ui/viewer.h"
#include "uitestsupport.h"

using namespace uitest;
using pk::test::TempDir;

namespace {

// What the tree says of one object, copied during the walk so that the checks need no live
// interface.
struct Found {
  QString name;
  QString description;
  QAccessible::Role role;
};

// Every interface under `root`, as a screen reader walks it: child by child from the top.
std::map<QObject*, Found> Walk(QObject* root) {
  // Keyed by raw object pointers, so the walked window has to stay alive as long as its map is
  // used for lookups.
  std::map<QObject*, Found> found;
  std::function<void(QAccessibleInterface*, int)> visit = [&](QAccessibleInterface* node, int depth) {
    // The depth limit bounds the recursion even if a child leads back to its parent; anything
    // deeper than 40 levels is missing from the map.
    if (!node || depth > 40) return;
    // A node without a QObject of its own gets no entry, but its children are still visited.
    if (QObject* object = node->object()) {
      found[object] = {node->text(QAccessible::Name), node->text(QAccessible::Description), node->role()};
    }
    for (int i = 0; i < node->childCount(); ++i) visit(node->child(i), depth + 1);
  };
  visit(QAccessible::queryAccessibleInterface(root), 0);
  return found;
}

// The fields of `dialog` a user fills in or reads, each found in the tree with a name and a
// description; says which are not.
QStringList Unnamed(QWidget* dialog, bool descriptions = true) {
  // Two views are compared: findChildren gives the widgets that exist, at any depth, and the walk
  // gives those a screen reader reaches. A field in the first but not in the second is a fault.
  const std::map<QObject*, Found> tree = Walk(dialog);
  QStringList faults;
  const QList<QWidget*> widgets = dialog->findChildren<QWidget*>();
  for (QWidget* w : widgets) {
    // The casts match subclasses too. Labels, push buttons and lists match none of them and are
    // skipped.
    const bool field = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w) ||
                       qobject_cast<QRadioButton*>(w) || qobject_cast<QPlainTextEdit*>(w);
    if (!field || (w->parent() && qobject_cast<QComboBox*>(w->parent()))) continue;  // a combo's own line
    const QString id = w->metaObject()->className() + QStringLiteral(" ") + w->objectName();
    const auto it = tree.find(w);
    if (it == tree.end()) {
      faults << id + QStringLiteral(": not in the accessibility tree");
      continue;
    }
    // A name of blanks alone counts as missing. There is no early exit here, so one field can be
    // reported for both its name and its description.
    if (it->second.name.trimmed().isEmpty()) faults << id + QStringLiteral(": no name");
    // A box's own caption says what it does; a typed field needs a description too.
    const bool captioned = qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w);
    if (descriptions && !captioned && it->second.description.trimmed().isEmpty())
      faults << id + QStringLiteral(": no description");
  }
  return faults;
}

}  // namespace

// Each slot builds its own windows and shares no state with the others, so the tests can run
// singly or in any order. Most walk a window once and then check names either through Unnamed or
// by looking up a known widget.
class AccessibilityTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void theListingAndTheStatusPanelsAreNamed() {
    TempDir dir;
    const std::string path = dir.file("names.mgt");
    WriteImage(path);
    // The image path is passed as a start argument, and coldStart has to run before the document
    // holds the image. The folder is declared first so that it outlives the window.
    Harness h({Q(path)});
    h.coldStart();
    QVERIFY(h.doc().ImageLoaded);
    const std::map<QObject*, Found> tree = Walk(h.form.get());

    QTreeWidget* list = Widget<QTreeWidget>(*h.form, "ListView1");
    const auto listing = tree.find(list);
    QVERIFY2(listing != tree.end(), "the listing is not in the accessibility tree");
    QCOMPARE(listing->second.name, QStringLiteral("Files on the disk"));
    QVERIFY2(listing->second.description.contains(QStringLiteral("row for each file")),
             qPrintable(listing->second.description));

    // The order has to match the panel indexes given to StatusPanel, since entry i is both the
    // expected name and the failure message for panel i.
    const char* what[5] = {"Directory format", "Disk name", "Number of files", "Corrupted files", "Free space"};
    for (int i = 0; i < 5; ++i) {
      QLabel* panel = StatusPanel(*h.form, i);
      const auto it = tree.find(panel);
      QVERIFY2(it != tree.end(), what[i]);
      // The name says what the panel is about, then what it shows now.
      QCOMPARE(it->second.name, QString::fromLatin1(what[i]) + QStringLiteral(": ") + panel->text());
      QVERIFY2(!it->second.description.isEmpty(), what[i]);
    }
    const auto preview = tree.find(Widget<QWidget>(*h.form, "PreviewArea"));
    QVERIFY2(preview != tree.end(), "the preview pane is not in the accessibility tree");
    QCOMPARE(preview->second.name, QStringLiteral("Preview"));
    // A window with no image names its panels all the same.
    Harness empty;
    // With no image the name is the bare caption, without the colon and value expected above for a
    // loaded disk.
    const std::map<QObject*, Found> emptyTree = Walk(empty.form.get());
    QCOMPARE(emptyTree.at(StatusPanel(*empty.form, 1)).name, QStringLiteral("Disk name"));
  }

  void everyFieldOfTheWindowsDialogsIsNamedAndDescribed() {
    Harness h;
    // These dialogs are reached through the main window and checked with no image opened. All
    // faults of a dialog are joined into one message, so a single run shows every field that needs
    // work.
    for (QDialog* dialog :
         std::initializer_list<QDialog*>{&h.form->NewDiskDialog(), &h.form->NameDialog(), &h.form->OptionsDialog()}) {
      const QString name = dialog->objectName();
      const QStringList faults = Unnamed(dialog);
      QVERIFY2(faults.isEmpty(), qPrintable(name + QStringLiteral(": ") + faults.join(QStringLiteral("; "))));
    }
  }

  void everyFieldOfAddAsAndPropertiesIsNamedAndDescribed() {
    AddAsDialog addAs;
    PropertiesDialog properties;
    for (QDialog* dialog : {static_cast<QDialog*>(&addAs), static_cast<QDialog*>(&properties)}) {
      const QStringList faults = Unnamed(dialog);
      QVERIFY2(faults.isEmpty(),
               qPrintable(dialog->objectName() + QStringLiteral(": ") + faults.join(QStringLiteral("; "))));
    }
    // Unnamed only asks that some text is there; this pins the actual wording for one field,
    // including the hint about the number format.
    const std::map<QObject*, Found> tree = Walk(&addAs);
    QCOMPARE(tree.at(addAs.Load).name, QStringLiteral("Load address"));
    QVERIFY(tree.at(addAs.Load).description.contains(QStringLiteral("hexadecimal")));
  }

  void theCheckWindowsFindingsAreNamed() {
    TempDir dir;
    const std::string path = dir.file("check.mgt");
    WriteImage(path);
    Harness h({Q(path)});
    h.coldStart();
    // Declared after the harness, so it is destroyed before the document it was given.
    CheckWindow check(h.doc(), nullptr);
    const QStringList faults = Unnamed(&check);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
  }

  void theViewersTextAndFindAreNamed() {
    TempDir dir;
    const std::string path = dir.file("basic.dsk");
    // The fixture is unpacked into a scratch file, so the window opens a copy and the stored image
    // stays untouched.
    pk::test::WriteFile(path, pk::test::FixtureBytes("basic-program.mgt"));
    Harness h;
    h.open(path);
    QTreeWidget* list = Widget<QTreeWidget>(*h.form, "ListView1");
    // The first row is made current before the action is triggered, and exactly one viewer must
    // then exist below the main window.
    list->setCurrentItem(list->topLevelItem(0));
    Widget<QAction>(*h.form, "ViewFile1")->trigger();
    const QList<ViewerWindow*> viewers = h.form->findChildren<ViewerWindow*>();
    QCOMPARE(viewers.size(), 1);
    const std::map<QObject*, Found> tree = Walk(viewers.first());
    const auto text = tree.find(viewers.first()->TextView());
    QVERIFY2(text != tree.end(), "the viewer's text is not in the accessibility tree");
    QCOMPARE(text->second.name, QStringLiteral("File contents"));
    QVERIFY(!text->second.description.isEmpty());
    // Passing false asks for names only; the description of the text view was already checked on
    // its own above.
    QVERIFY2(Unnamed(viewers.first(), false).isEmpty(),
             qPrintable(Unnamed(viewers.first(), false).join(QStringLiteral("; "))));
  }
};

// Supplies main() with an application object and runs the slots. The moc file is included below
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
