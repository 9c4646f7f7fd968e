// The yardstick of the start-up benchmark: the least a Qt Widgets program does to show a window.
// One empty window, shown; the program ends once it has been painted.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

// Ends the program after the first paint of the widget it watches.
class QuitOnFirstPaint : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Minimal"));
  window.resize(538, 340);
  QuitOnFirstPaint quit;
  window.installEventFilter(&quit);
  window.show();
  return app.exec();
}
