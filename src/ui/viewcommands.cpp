/*
 * Opens a viewer window for the selected directory row and remembers, per slot, the last window
 * with the content and title it was given.
 */
#include "ui/viewcommands.h"

#include "platform/paths.h"
#include "samfs/files.h"
#include "ui/directoryview.h"
#include "ui/qtstrings.h"
#include "ui/viewer.h"
#include "view/view.h"

void ViewCommands::ViewFile1Click() {
  const int row = m_view.SelectedRow();
  if (row < 0) return;
  const QString name = FromDisk(pk::CurrentFileName(m_doc, row));
  const int slot = m_doc.FileSlots[std::size_t(row)];
  const QString title =
      name.trimmed() + QStringLiteral(" - ") + PathToQString(std::string(pk::LastComponent(m_doc.ImageFileName)));
  pk::FileView view = pk::ViewSamFile(m_doc, slot);
  Shown& shown = m_shown[slot];
  // The QPointer is null for a new slot and once the window has been deleted. Changed content or
  // title leads to a new window, and the old one stays open untracked.
  if (shown.window && shown.title == title && shown.content == view.content) {
    shown.window->show();
    shown.window->raise();
    shown.window->activateWindow();
    return;
  }
  // Copied before the view is moved into the window below.
  shown.content = view.content;
  shown.title = title;
  // The window keeps its own copy of the file: it stays as it was while the image changes.
  auto* viewer = new ViewerWindow(m_dialogs, name, std::move(view), &m_window);
  viewer->setWindowTitle(title);
  shown.window = viewer;
  viewer->show();
  viewer->raise();
  viewer->activateWindow();
}
