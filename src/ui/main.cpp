#include <QApplication>

#include "floppy/floppydrive.h"
#include "platform/signals.h"
#include "ui/commandline.h"
#include "ui/mainwindow.h"
#include "ui/qtstrings.h"
#include "ui/userdialogs.h"

int main(int argc, char* argv[]) {
  pk::ProtectFileWritesFromSignals();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("platterkin"));
  QApplication::setApplicationVersion(QStringLiteral(PLATTERKIN_VERSION));

  QtUserDialogs dialogs;
  ProcessInstanceStarter starter;
  QStringList arguments = QApplication::arguments().mid(1);
  const std::optional<QString> floppy = TakeFloppyOption(arguments);
  TForm1 form(dialogs, starter, arguments);
  form.Floppy().SetFloppyDrive(
      std::make_unique<pk::FloppyDrive>(pk::FloppyDevicePath(floppy ? QStringToPath(*floppy) : "")));
  form.show();
  return app.exec();
}
