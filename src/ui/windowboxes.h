#pragma once

#include <QPoint>
#include <QString>
#include <functional>
#include <string>

#include "ui/userdialogs.h"

class QWidget;

// The main window's message boxes, placed by the box rule: centred on the window by the width
// each box was laid out for. Every box and modal dialog of a command goes through here and the
// dialog seam, so that tests answer them.
class WindowBoxes {
 public:
  static constexpr int kMessageBoxHeight = 122;

  WindowBoxes(QWidget& window, UserDialogs& dialogs) : m_window(window), m_dialogs(dialogs) {}

  UserDialogs& Dialogs() { return m_dialogs; }
  QWidget& Window() { return m_window; }

  // Top-left corner of a message box of width w, centred on the window by the box rule.
  QPoint MessageBoxPosition(int width) const;
  // A "Confirm" box, without a beep.
  BoxAnswer Ask(MessageBoxSpec::Buttons buttons, const QString& text, int width, bool* applyToAll = nullptr);
  // The beep, then an "Error" box.
  void ShowError(const QString& text, int width);
  // A refusal of the core (8-bit text) in an "Error" box of the width laid out for it, or of the
  // text's own width.
  void ShowRefusal(const std::string& message);
  // A box width for a text of the program's own that has no width of its own: its widest line
  // and the box's icon and margins, at least `minimum`.
  int MessageWidth(const QString& text, int minimum) const;
  // A file dialog that starts in the folder where the dialog named `dialog` was last confirmed (a
  // proposed name without a folder goes there), and remembers the folder the user confirms.
  FileDialogResult AskFile(FileDialogSpec spec, const char* dialog);
  // Moves a dialog to the middle of the window.
  void CentreOverWindow(QWidget& dialog) const;
  // Shows a prepared modal dialog in the middle of the window; true when closed with OK.
  bool ExecCentred(QDialog& dialog);

  // Runs a command; a file error, lack of memory or any other standard exception ends it and is
  // shown in the application's error box, so that nothing escapes the window's event loop.
  bool RunCommand(const std::function<void()>& command);

 private:
  BoxAnswer Show(MessageBoxSpec spec);

  QWidget& m_window;
  UserDialogs& m_dialogs;
};
