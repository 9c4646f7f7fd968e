#pragma once

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QString>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fakeseam.h"
#include "image/diskimage.h"
#include "image/imagefile.h"
#include "platform/fileerror.h"
#include "platform/fileio.h"
#include "support/tempdir.h"
#include "ui/apptitle.h"
#include "ui/mainwindow.h"
#include "ui/newdisk.h"
#include "ui/options.h"
#include "ui/progbar.h"
#include "ui/rename.h"

namespace uitest {

// The window remembers its size, columns and folders (QSettings): the tests keep them in a
// folder of their own, never the user's, before any window is made.
inline QTemporaryDir& SettingsFolder() {
  static QTemporaryDir folder;
  return folder;
}
// Run as the application object is made, not by a static initialiser: with Qt linked in
// statically (Windows), Qt's own globals, which a temporary folder's random name needs, may not
// be made yet when the test's are.
inline void UseTemporarySettings() {
  QSettings::setDefaultFormat(QSettings::IniFormat);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, SettingsFolder().path());
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, SettingsFolder().path());
}
Q_COREAPP_STARTUP_FUNCTION(UseTemporarySettings)

// A widget of the window by its object name; a missing one fails the test loudly.
template <typename T>
T* Widget(const QObject& window, const char* name) {
  T* found = window.findChild<T*>(QString::fromLatin1(name));
  if (!found) qFatal("no %s named %s", T::staticMetaObject.className(), name);
  return found;
}
inline QLabel* StatusPanel(const QObject& window, int i) {
  return Widget<QLabel>(window, QStringLiteral("StatusPanel%1").arg(i).toLatin1().constData());
}

inline QString Q(const std::string& s) {
  return QFile::decodeName(QByteArray::fromStdString(s));
}
// A path as Qt's dialogs, drops and URLs give it back: '/' between names on every system.
inline QString QtPath(const std::string& s) {
  return QDir::fromNativeSeparators(Q(s));
}
// The system's own words for a file or folder that is not there, as the program's file errors
// give them ("No such file or directory." here; Windows has "File not found." and "Path not
// found.", and says which it is).
inline QString MissingFileWords(const std::string& path) {
  try {
    pk::ReadWholeFile(path);
  } catch (const pk::FileError& error) {
    return QString::fromStdString(error.description());
  }
  return QStringLiteral("(%1 is there)").arg(Q(path));
}

// An image whose bytes are all `fill`, saved in the container its name chooses.
inline void WriteImage(const std::string& path, std::uint8_t fill = 0) {
  pk::ImageBuffer image;
  std::fill(image.data(), image.data() + pk::kImageSize, fill);
  pk::WriteImageFile(path, image);
}

// A main window around a scripted seam, shown on the offscreen screen.
struct Harness {
  FakeDialogs dialogs;
  FakeStarter starter;
  std::unique_ptr<TForm1> form;

  explicit Harness(const QStringList& arguments = {}, bool show = true) {
    // Each window starts as on a first run: nothing remembered from another test.
    QSettings().clear();
    form = std::make_unique<TForm1>(dialogs, starter, arguments);
    if (show) {
      form->show();
      QTest::qWait(0);
    }
  }
  pk::Document& doc() { return form->Document(); }

  // The window's own command-line handling, as after start-up.
  void coldStart() {
    form->ColdStart();
    QCoreApplication::processEvents();
  }
  // Opens a file through the open command with no unsaved changes pending.
  void open(const std::string& path) {
    dialogs.answerFile(Q(path));
    uitest::Widget<QAction>(*form, "Opendiskimage1")->trigger();
  }

  QStringList panels() const {
    QStringList texts;
    for (int i = 0; i < 5; ++i) texts << StatusPanel(*form, i)->text();
    return texts;
  }
  QStringList row(int i) const {
    QStringList texts;
    QTreeWidgetItem* item = uitest::Widget<QTreeWidget>(*form, "ListView1")->topLevelItem(i);
    if (!item) return texts;
    for (int c = 0; c < 6; ++c) texts << item->text(c);
    return texts;
  }
};

}  // namespace uitest
