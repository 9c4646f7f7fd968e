/*
 * Creates main windows that delete themselves on close, so a returned pointer is valid only until
 * then.
 */
#include "ui/windowstarter.h"

#include <QFileInfo>

#include "floppy/floppydrive.h"
#include "ui/mainwindow.h"

void WindowStarter::startInstance(const QString& path) {
  // An empty path becomes an empty list, not one empty argument.
  OpenWindow(path.isEmpty() ? QStringList() : QStringList{QFileInfo(path).absoluteFilePath()});
}

TForm1* WindowStarter::OpenWindow(const QStringList& arguments) {
  auto* form = new TForm1(m_dialogs, *this, arguments);
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->Floppy().SetFloppyDrive(std::make_unique<pk::FloppyDrive>(pk::FloppyDevicePath(m_floppyDevice)));
  form->show();
  return form;
}
