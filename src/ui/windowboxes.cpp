/*
 * Places and runs the modal boxes and dialogs of one main window, handing each to the UserDialogs
 * object. Question and error boxes are filled in as a spec, then Show computes the position from
 * the spec's width, so the width must be set first. RunCommand wraps a whole command and turns its
 * exceptions into a box and a false result.
 */
#include "ui/windowboxes.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QWidget>
#include <new>

#include "desktop/registry.h"
#include "platform/fileerror.h"
#include "ui/apptitle.h"
#include "ui/messages.h"
#include "ui/qtstrings.h"
#include "ui/settings.h"

QPoint WindowBoxes::MessageBoxPosition(int width) const {
  // The frame includes the title bar and borders. With a frame at left 100, 800 wide, a box 300
  // wide starts at 100 + 500 / 2 = 350.
  const QRect frame = m_window.frameGeometry();
  return QPoint(frame.left() + (frame.width() - width) / 2, frame.top() + (frame.height() - kMessageBoxHeight) / 2);
}

BoxAnswer WindowBoxes::Show(MessageBoxSpec spec) {
  spec.topLeft = MessageBoxPosition(spec.width);
  return m_dialogs.messageBox(&m_window, spec);
}

BoxAnswer WindowBoxes::Ask(MessageBoxSpec::Buttons buttons, const QString& text, int width, bool* applyToAll) {
  MessageBoxSpec spec;
  spec.applyToAll = applyToAll;
  spec.icon = MessageBoxSpec::Icon::Question;
  spec.buttons = buttons;
  spec.title = QCoreApplication::translate("WindowBoxes", "Confirm");
  spec.text = text;
  spec.width = width;
  return Show(spec);
}

void WindowBoxes::ShowError(const QString& text, int width) {
  m_dialogs.beep();
  MessageBoxSpec spec;
  spec.icon = MessageBoxSpec::Icon::Error;
  spec.buttons = MessageBoxSpec::Buttons::Ok;
  spec.title = QCoreApplication::translate("WindowBoxes", "Error");
  spec.text = text;
  spec.width = width;
  Show(spec);
}

void WindowBoxes::ShowRefusal(const std::string& message) {
  const QString text = FromDisk(message);
  // A width of zero or less means none was laid out, so the text is measured instead.
  const int width = boxes::RefusalWidth(message);
  ShowError(text, width > 0 ? width : MessageWidth(text, 0));
}

int WindowBoxes::MessageWidth(const QString& text, int minimum) const {
  // The widest line, and room for the icon and the margins of the platform's boxes.
  int widest = 0;
  for (const QString& line : DisplayedMessageText(text).split(QLatin1Char('\n')))
    widest = qMax(widest, m_window.fontMetrics().horizontalAdvance(line));
  // A widest line of 224 pixels gives 300; a minimum of 320 would win over that.
  return qMax(minimum, widest + 76);
}

FileDialogResult WindowBoxes::AskFile(FileDialogSpec spec, const char* dialog) {
  const QString folder = settings::LastFolder(dialog);
  if (!folder.isEmpty()) {
    // With nothing proposed, the trailing slash marks a folder with no file name yet. A relative
    // name is joined to the folder, and an absolute one is kept.
    if (spec.proposed.isEmpty()) {
      spec.proposed = spec.mode == FileDialogSpec::Mode::Folder ? folder : folder + QLatin1Char('/');
    } else if (QFileInfo(spec.proposed).isRelative()) {
      spec.proposed = QDir(folder).filePath(spec.proposed);
    }
  }
  FileDialogResult result = m_dialogs.fileDialog(&m_window, spec);
  // A cancelled dialog leaves the remembered folder unchanged.
  if (result.accepted && !result.files.isEmpty())
    settings::RememberFolder(dialog, result.files.first(), spec.mode == FileDialogSpec::Mode::Folder);
  return result;
}

void WindowBoxes::CentreOverWindow(QWidget& dialog) const {
  const QRect frame = m_window.frameGeometry();
  dialog.move(frame.left() + (frame.width() - dialog.width()) / 2,
              frame.top() + (frame.height() - dialog.height()) / 2);
}

bool WindowBoxes::ExecCentred(QDialog& dialog) {
  // Centring uses the dialog's current size, so it must have its final size before this call.
  CentreOverWindow(dialog);
  return m_dialogs.execDialog(dialog);
}

bool WindowBoxes::RunCommand(const std::function<void()>& command) {
  QString text;
  try {
    command();
    return true;
  } catch (const pk::FileError& error) {
    text = QString::fromLocal8Bit(error.message());
    text[0] = text[0].toUpper();
  } catch (const pk::RegistryError& error) {
    // The options could not write a registry value: the same box, naming the value.
    text = QString::fromUtf8(error.what());
  } catch (const std::bad_alloc&) {
    // This handler must precede the one for std::exception, the base of std::bad_alloc, which
    // would otherwise catch it first.
    text = QCoreApplication::translate("WindowBoxes", "Not enough memory to finish the command.");
  } catch (const std::exception& error) {
    text = QCoreApplication::translate("WindowBoxes", "The command failed: %1").arg(QString::fromLocal8Bit(error.what()));
  }
  MessageBoxSpec spec;
  spec.icon = MessageBoxSpec::Icon::Error;
  spec.buttons = MessageBoxSpec::Buttons::Ok;
  spec.title = kApplicationTitle;
  spec.text = text;
  // Bypasses Show, so no position or width is set here and no beep sounds.
  m_dialogs.messageBox(&m_window, spec);
  return false;
}
