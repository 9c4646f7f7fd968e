#include <QApplication>

#include "platform/signals.h"
#include "ui/unit1.h"
#include "ui/userdialogs.h"

int main(int argc, char* argv[]) {
  pk::ProtectFileWritesFromSignals();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("platterkin"));
  QApplication::setApplicationVersion(QStringLiteral(PLATTERKIN_VERSION));

  QtUserDialogs dialogs;
  ProcessInstanceStarter starter;
  TForm1 form(dialogs, starter, QApplication::arguments().mid(1));
  form.show();
  return app.exec();
}
