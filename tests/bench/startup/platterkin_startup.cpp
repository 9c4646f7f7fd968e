// The desktop program as src/ui/main.cpp starts it, with one image file on its command line; the
// program ends once the listing of that image has been painted. A load that fails ends it with
// status 1, so that the benchmark never times a window without its image.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>

#include "floppy/floppydrive.h"
#include "platform/signals.h"
#include "ui/commandline.h"
#include "ui/mainwindow.h"
#include "ui/qtstrings.h"
#include "ui/userdialogs.h"

namespace {

class QuitOnListingPainted : public QObject {
 public:
  explicit QuitOnListingPainted(TForm1& form)
      : m_form(form), m_listing(form.findChild<QTreeWidget*>(QStringLiteral("ListView1"))) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !m_drawn && m_form.Document().ImageLoaded &&
        m_listing->topLevelItemCount() > 0) {
      m_drawn = true;
      QTimer::singleShot(0, qApp, [] {
        // The moment the benchmark times: a line on the output once the paint is done.
        std::fputs("drawn\n", stdout);
        std::fflush(stdout);
        QCoreApplication::quit();
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  TForm1& m_form;
  QTreeWidget* m_listing;
  bool m_drawn = false;
};

// Answers any box by ending the program: a box means the image was not shown.
class FailingDialogs : public QtUserDialogs {
 public:
  BoxAnswer messageBox(QWidget*, const MessageBoxSpec&) override { std::exit(1); }
};

}  // namespace

int main(int argc, char* argv[]) {
  pk::ProtectFileWritesFromSignals();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("platterkin"));

  FailingDialogs dialogs;
  ProcessInstanceStarter starter;
  QStringList arguments = QApplication::arguments().mid(1);
  const std::optional<QString> floppy = TakeFloppyOption(arguments);
  TForm1 form(dialogs, starter, arguments);
  form.Floppy().SetFloppyDrive(
      std::make_unique<pk::FloppyDrive>(pk::FloppyDevicePath(floppy ? QStringToPath(*floppy) : "")));
  QuitOnListingPainted quit(form);
  form.findChild<QTreeWidget*>(QStringLiteral("ListView1"))->viewport()->installEventFilter(&quit);
  form.show();
  return app.exec();
}
