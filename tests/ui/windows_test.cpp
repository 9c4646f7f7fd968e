// More than one image from inside the program: new windows, opening in a new window, recent
// files, the empty window's hint, Close and Exit, and the listing's focus after every load.
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include <filesystem>

#include "floppy/floppydrive.h"
#include "samfs/files.h"
#include "support/imagebuilder.h"
#include "ui/settings.h"
#include "ui/windowstarter.h"
#include "uiimagefiles.h"
#include "uitestsupport.h"

using namespace uitest;
using pk::test::TempDir;

namespace {

QAction* Action(const QObject& form, const char* name) {
  return Widget<QAction>(form, name);
}
QTreeWidget* List(const QObject& form) {
  return Widget<QTreeWidget>(form, "ListView1");
}

void WriteNamed(const std::string& path, std::string_view fileName) {
  ImageBuilder b;
  b.file(0, 19, std::string(fileName), 1, 4, 1);
  b.save(path);
}

// The recent files as the submenu shows them when opened.
QStringList RecentCaptions(const QObject& form) {
  auto* menu = Widget<QMenu>(form, "RecentFiles1");
  Q_EMIT menu->aboutToShow();
  QStringList captions;
  for (QAction* action : menu->actions()) {
    if (!action->isSeparator()) captions << action->text();
  }
  return captions;
}

QList<TForm1*> OpenForms() {
  QList<TForm1*> forms;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* form = qobject_cast<TForm1*>(widget); form && form->isVisible()) forms << form;
  }
  return forms;
}

}  // namespace

class WindowsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void recentFilesFollowOpensAndForgetWhatIsGone() {
    TempDir dir;
    WriteNamed(dir.file("a.dsk"), "ALPHA");
    WriteNamed(dir.file("b&c.mgt"), "BRAVO");
    Harness h;
    QCOMPARE(RecentCaptions(*h.form), QStringList{"(none)"});
    h.open(dir.file("a.dsk"));
    h.open(dir.file("b&c.mgt"));
    h.open(dir.file("a.dsk"));
    QCOMPARE(RecentCaptions(*h.form), (QStringList{"&1 a.dsk", "&2 b&&c.mgt", "&Clear the list"}));
    QCOMPARE(Action(*h.form, "RecentFile2")->toolTip(), QDir::toNativeSeparators(Q(dir.file("b&c.mgt"))));
    // Chosen, it opens in this window.
    Action(*h.form, "RecentFile2")->trigger();
    QCOMPARE(QtPath(h.doc().ImageFileName), QtPath(dir.file("b&c.mgt")));
    QCOMPARE(h.row(0)[1].trimmed(), QStringLiteral("BRAVO"));
    // A file that has gone is dropped from the list, from the settings too.
    QVERIFY(QFile::remove(Q(dir.file("a.dsk"))));
    QCOMPARE(RecentCaptions(*h.form), (QStringList{"&1 b&&c.mgt", "&Clear the list"}));
    QCOMPARE(QSettings().value(QStringLiteral("recent/files")).toStringList(), QStringList{QtPath(dir.file("b&c.mgt"))});
    Action(*h.form, "ClearRecentFiles1")->trigger();
    QCOMPARE(RecentCaptions(*h.form), QStringList{"(none)"});
    QVERIFY(h.dialogs.unexpected.isEmpty());
  }

  void anOpenedFileReachesTheSettingsFileOnceTheWindowIsBackInItsLoop() {
    TempDir dir;
    WriteNamed(dir.file("kept.dsk"), "ALPHA");
    const QString settingsFile = QSettings().fileName();
    Harness h;
    h.open(dir.file("kept.dsk"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // Read as another process would: the file's own bytes, not this process's settings.
    QFile file(settingsFile);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(settingsFile + QStringLiteral(": ") + file.errorString()));
    const QByteArray text = file.readAll();
    QVERIFY2(text.contains("kept.dsk"), text.constData());
  }

  void theEmptyWindowSaysWhatToDoAndOffersTheRecentFiles() {
    TempDir dir;
    WriteNamed(dir.file("games.dsk"), "GAME");
    Harness h;
    auto* hint = Widget<QLabel>(*h.form, "EmptyHint");
    QVERIFY(hint->isVisible());
    QVERIFY2(hint->text().contains(QStringLiteral("Drop a disk image here, or use File &gt; Open")),
             qPrintable(hint->text()));
    QVERIFY(!hint->text().contains(QStringLiteral("games.dsk")));
    h.open(dir.file("games.dsk"));
    QVERIFY(!hint->isVisible());

    // The next window starts empty, with the file under the hint; a click opens it.
    FakeDialogs dialogs;
    FakeStarter starter;
    TForm1 next(dialogs, starter);
    next.show();
    QTest::qWait(0);
    auto* nextHint = Widget<QLabel>(next, "EmptyHint");
    QVERIFY(nextHint->isVisible());
    QVERIFY2(nextHint->text().contains(QStringLiteral("games.dsk")), qPrintable(nextHint->text()));
    Q_EMIT nextHint->linkActivated(QStringLiteral("0"));
    QCOMPARE(QtPath(next.Document().ImageFileName), QtPath(dir.file("games.dsk")));
    QVERIFY(!nextHint->isVisible());
    QCOMPARE(next.focusWidget(), List(next));
  }

  void newWindowsComeFromInside() {
    TempDir dir;
    WriteNamed(dir.file("a.dsk"), "ALPHA");
    WriteNamed(dir.file("b.dsk"), "BRAVO");
    Harness h;
    h.open(dir.file("a.dsk"));
    Action(*h.form, "NewWindow1")->trigger();
    QCOMPARE(h.starter.started, QStringList{QString()});
    // Open in new window leaves this window's image alone, and asks nothing about it.
    pk::test::WriteFile(dir.file("x.txt"), pk::test::Pattern(10));
    h.dialogs.answerFiles({Q(dir.file("x.txt"))});
    Action(*h.form, "AddFile1")->trigger();
    h.dialogs.answerFile(Q(dir.file("b.dsk")));
    Action(*h.form, "OpenInNewWindow1")->trigger();
    QCOMPARE(h.starter.started, (QStringList{QString(), Q(dir.file("b.dsk"))}));
    QCOMPARE(h.doc().ImageFileName, dir.file("a.dsk"));
    QVERIFY(h.dialogs.boxes.isEmpty());
    // An image dropped with Ctrl held opens in a window of its own too, on the listing or not.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Q(dir.file("b.dsk")))});
    const QPoint at = List(*h.form)->mapTo(h.form.get(), List(*h.form)->rect().center());
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::ControlModifier);
    QCoreApplication::sendEvent(h.form.get(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::ControlModifier);
    QCoreApplication::sendEvent(h.form.get(), &drop);
    QTest::qWait(20);
    QCOMPARE(h.starter.started.size(), 3);
    QCOMPARE(h.starter.started.last(), QtPath(dir.file("b.dsk")));
    QCOMPARE(h.doc().ImageFileName, dir.file("a.dsk"));
    QVERIFY(h.dialogs.unexpected.isEmpty());
  }

  void exitClosesEveryWindowAfterEachAsks() {
    TempDir dir;
    WriteNamed(dir.file("a.dsk"), "ALPHA");
    WriteNamed(dir.file("b.dsk"), "BRAVO");
    QSettings().clear();
    FakeDialogs dialogs;
    WindowStarter windows(dialogs, dir.file("no-drive"));
    QPointer<TForm1> first = windows.OpenWindow({Q(dir.file("a.dsk"))});
    windows.startInstance(Q(dir.file("b.dsk")));
    QTRY_COMPARE(OpenForms().size(), 2);
    QPointer<TForm1> second;
    for (TForm1* form : OpenForms()) {
      if (form != first) second = form;
    }
    // Each opened its image as soon as it was shown.
    QTRY_COMPARE(first->Document().ImageFileName, dir.file("a.dsk"));
    QTRY_COMPARE(QtPath(second->Document().ImageFileName), QtPath(dir.file("b.dsk")));
    QCOMPARE(second->focusWidget(), List(*second));
    // Unsaved changes in one: Exit asks there, and Cancel keeps every window open.
    pk::test::WriteFile(dir.file("x.txt"), pk::test::Pattern(10));
    dialogs.answerFiles({Q(dir.file("x.txt"))});
    Action(*second, "AddFile1")->trigger();
    dialogs.boxAnswers << BoxAnswer::Cancel;
    Action(*first, "Exit1")->trigger();
    QCOMPARE(dialogs.boxes.size(), 1);
    QVERIFY(dialogs.boxes[0].text.contains(QStringLiteral("Save changes")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first && second && first->isVisible() && second->isVisible());
    // Close closes one window.
    Action(*first, "Close1")->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);
    QVERIFY(second && second->isVisible());
    // "No": the changes go, and so does the last window.
    dialogs.boxAnswers << BoxAnswer::No;
    Action(*second, "Exit1")->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!second);
    QVERIFY(dialogs.unexpected.isEmpty());
  }

  void namesTheDiskHasAlreadyAreQuestions() {
    TempDir dir;
    ImageBuilder b;
    b.file(0, 19, "GAME", 1, 4, 1);
    b.file(1, 19, "TOOL", 1, 4, 2);
    b.save(dir.file("disk.dsk"));
    std::filesystem::create_directory(dir.file("new"));
    pk::test::WriteFile(dir.file("new/game"), pk::test::Pattern(100, 1));
    pk::test::WriteFile(dir.file("new/tool"), pk::test::Pattern(200, 2));
    pk::test::WriteFile(dir.file("new/other"), pk::test::Pattern(300, 3));
    Harness h;
    h.open(dir.file("disk.dsk"));
    const QStringList files{Q(dir.file("new/game")), Q(dir.file("new/tool")), Q(dir.file("new/other"))};
    // Keep both, for all: each new one under a free name beside the old, said in the question.
    h.dialogs.answerFiles(files);
    h.dialogs.boxAnswers << BoxAnswer::No;
    h.dialogs.applyToAllAnswers << true;
    Action(*h.form, "AddFile1")->trigger();
    QCOMPARE(h.dialogs.boxes.size(), 1);  // asked once
    QCOMPARE(h.dialogs.boxes[0].buttons, MessageBoxSpec::Buttons::ReplaceKeepSkip);
    QVERIFY(h.dialogs.boxes[0].applyToAll);
    QCOMPARE(h.dialogs.boxes[0].text,
             QStringLiteral("There is a file named \"GAME\" already (file 1).\r\nReplace it, keep both (the new one "
                            "named \"game2\"), or skip this file ?"));
    QCOMPARE(h.doc().FileSlots.size(), std::size_t(5));
    QCOMPARE(pk::CurrentFileName(h.doc(), 2), std::string("game2"));
    QCOMPARE(pk::CurrentFileName(h.doc(), 3), std::string("tool2"));
    QCOMPARE(pk::CurrentFileName(h.doc(), 4), std::string("other"));
    // Replace one, skip the other, one question each.
    Action(*h.form, "Undo1")->trigger();
    h.dialogs.answerFiles(files.mid(0, 2));
    h.dialogs.boxAnswers << BoxAnswer::Yes << BoxAnswer::Cancel;
    Action(*h.form, "AddFile1")->trigger();
    QCOMPARE(h.dialogs.boxes.size(), 3);
    QCOMPARE(h.doc().FileSlots.size(), std::size_t(2));
    const int game = pk::RowNamed(h.doc(), "GAME");
    QCOMPARE(pk::ExtractSamFile(h.doc(), h.doc().FileSlots[std::size_t(game)]), pk::test::Pattern(100, 1));
    // The replaced file's entry took the new one: one step, named by it.
    QCOMPARE(Action(*h.form, "Undo1")->text(), QStringLiteral("&Undo Add \"game\""));
    // A row dragged in from another window: the same question.
    Harness other;
    other.open(dir.file("disk.dsk"));
    std::unique_ptr<QMimeData> data(other.form->DragData({1}));
    h.dialogs.boxAnswers << BoxAnswer::No;
    const QPoint at = List(*h.form)->mapTo(h.form.get(), List(*h.form)->rect().center());
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(h.form.get(), &enter);
    QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(h.form.get(), &drop);
    QTest::qWait(20);
    QCOMPARE(h.dialogs.boxes.size(), 4);
    QVERIFY(!h.dialogs.boxes[3].applyToAll);  // one file: nothing to apply to
    QCOMPARE(pk::CurrentFileName(h.doc(), 2), std::string("TOOL2"));
    QVERIFY(h.dialogs.unexpected.isEmpty());
  }

  void theListingHasTheFocusAfterAFloppyLoad() {
    TempDir dir;
    WriteNamed(dir.file("drive.dsk"), "GAME");
    Harness h;
    h.form->Floppy().SetFloppyDrive(std::make_unique<pk::FloppyDrive>(dir.file("drive.dsk")));
    // The focus somewhere that is no help, as a mouse start leaves it.
    Widget<QWidget>(*h.form, "StatusBar1")->setFocus();
    QCOMPARE(h.form->focusWidget(), Widget<QWidget>(*h.form, "StatusBar1"));
    Action(*h.form, "Load1")->trigger();
    QCOMPARE(List(*h.form)->topLevelItemCount(), 1);
    QCOMPARE(h.form->focusWidget(), List(*h.form));
  }
};

QTEST_MAIN(WindowsTest)
#include "windows_test.moc"
