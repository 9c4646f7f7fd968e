/*
 * Prints the answer to an information request and exits, or else sets up the application, passes
 * the command line to the window starter and runs the event loop.
 */
#include <QApplication>
#include <cstdio>

#include "floppy/floppydrive.h"
#include "platform/signals.h"
#include "ui/commandline.h"
#include "ui/mainwindow.h"
#include "ui/qtstrings.h"
#include "ui/translations.h"
#include "ui/userdialogs.h"
#include "ui/windowstarter.h"

int main(int argc, char* argv[]) {
  pk::ProtectFileWritesFromSignals();
  {
    // Answered before any window system is reached, so that it works without a display.
    QStringList plain;
    for (int i = 1; i < argc; ++i) plain << QString::fromLocal8Bit(argv[i]);
    if (const std::optional<QString> text = InformationRequest(plain)) {
      std::fputs(text->toLocal8Bit().constData(), stdout);
      // Output that cannot be written, as on a full disk, gives exit status 1.
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
  }
  QApplication app(argc, argv);
  // The windows' QSettings find their store by this name, so it is set before any window opens.
  QApplication::setApplicationName(QStringLiteral("platterkin"));
  QApplication::setApplicationVersion(QStringLiteral(PLATTERKIN_VERSION));
  InstallTranslations(QLocale::system());

  QtUserDialogs dialogs;
  // Qt has already removed its own options here, unlike in `plain`; mid(1) drops the program name.
  QStringList arguments = QApplication::arguments().mid(1);
  const std::optional<QString> floppy = TakeFloppyOption(arguments);
  WindowStarter windows(dialogs, floppy ? QStringToPath(*floppy) : std::string());
  windows.OpenWindow(arguments);
  return app.exec();
}
