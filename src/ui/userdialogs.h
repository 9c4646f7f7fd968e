#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <optional>

class QDialog;
class QWidget;

// Everything the desktop asks a person goes through this one seam: message boxes, file dialogs,
// the modal dialogs and the beep. The program uses QtUserDialogs; tests put a scripted fake in its
// place that answers without a screen and records what was asked.

struct MessageBoxSpec {
  enum class Icon { Question, Error };
  // OpenAddCancel: "&Open" answers Yes, "&Add" No. ReplaceKeepSkip: "&Replace" answers Yes,
  // "&Keep both" No, "&Skip" Cancel.
  enum class Buttons { Ok, YesNo, YesNoCancel, OpenAddCancel, ReplaceKeepSkip };
  Icon icon = Icon::Error;
  Buttons buttons = Buttons::Ok;
  QString title;
  QString text;                   // may begin with a carriage return, shown as an empty first line
  int width = 0;                  // the box width the placement rule was computed for
  std::optional<QPoint> topLeft;  // explicit corner; none: centred on the parent
  // When set, the box offers "Apply to all" and says here whether it was checked.
  bool* applyToAll = nullptr;
};

enum class BoxAnswer { Ok, Yes, No, Cancel };

struct FileDialogSpec {
  enum class Mode { OpenOne, OpenMany, Save, Folder };
  Mode mode = Mode::OpenOne;
  QString title;
  QStringList filters;       // Qt filter syntax, e.g. "DSK diskimage (*.dsk)"
  int selectedFilter = 0;    // index into filters
  QString proposed;          // file name or path the dialog starts with (Folder: the folder)
  QStringList typeSuffixes;  // per filter: what a confirmed name without extension receives
  bool confirmOverwrite = false;
};

struct FileDialogResult {
  bool accepted = false;
  QStringList files;
  int selectedFilter = 0;
};

class UserDialogs {
 public:
  virtual ~UserDialogs() = default;
  virtual BoxAnswer messageBox(QWidget* parent, const MessageBoxSpec& spec) = 0;
  virtual FileDialogResult fileDialog(QWidget* parent, const FileDialogSpec& spec) = 0;
  // Shows an already prepared dialog modally; true when it was closed with OK.
  virtual bool execDialog(QDialog& dialog) = 0;
  // The system's default beep.
  virtual void beep() = 0;
};

// Starts an independent instance of the program that opens one file.
class InstanceStarter {
 public:
  virtual ~InstanceStarter() = default;
  virtual void startInstance(const QString& path) = 0;
};

// The real boxes and dialogs of Qt.
class QtUserDialogs : public UserDialogs {
 public:
  BoxAnswer messageBox(QWidget* parent, const MessageBoxSpec& spec) override;
  FileDialogResult fileDialog(QWidget* parent, const FileDialogSpec& spec) override;
  bool execDialog(QDialog& dialog) override;
  void beep() override;
};

// Starts this program's own executable with the path as its one argument (no shell involved).
class ProcessInstanceStarter : public InstanceStarter {
 public:
  void startInstance(const QString& path) override;
};

// Shown text of a message: a leading carriage return (or CR LF) becomes a line break.
QString DisplayedMessageText(const QString& text);
