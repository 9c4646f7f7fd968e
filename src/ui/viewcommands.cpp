#include "ui/viewcommands.h"

#include "samfs/files.h"
#include "ui/directoryview.h"
#include "ui/qtstrings.h"
#include "ui/viewer.h"
#include "view/view.h"

void ViewCommands::ViewFile1Click() {
  const int row = m_view.SelectedRow();
  if (row < 0) return;
  const QString name = FromDisk(pk::CurrentFileName(m_doc, row));
  // The window keeps its own copy of the file: it stays as it was while the image changes.
  auto* viewer =
      new ViewerWindow(m_dialogs, name, pk::ViewSamFile(m_doc, m_doc.FileSlots[std::size_t(row)]), &m_window);
  viewer->show();
  viewer->raise();
  viewer->activateWindow();
}
