// The yardsticks of the start-up benchmark: the least a Qt Widgets program does to show a window.
// Without arguments, one empty window; with --list, a main window with a menu, a status line and a
// list of 80 rows of six columns of text, which is what any program that shows a directory pays
// for first of all (the fonts, the text layout). The program ends once it has been painted.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>
#include <cstdio>

namespace {

// Ends the program after the first paint of the widget it watches.
class QuitOnFirstPaint : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !m_drawn) {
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
  bool m_drawn = false;
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QuitOnFirstPaint quit;
  if (argc > 1 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("--list")) {
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Minimal list"));
    window.resize(538, 340);
    window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("&Open..."));
    auto* list = new QTreeWidget;
    list->setHeaderLabels({QStringLiteral("No."), QStringLiteral("Name"), QStringLiteral("Size"),
                           QStringLiteral("Type"), QStringLiteral("Details"), QStringLiteral("Date")});
    for (int i = 1; i <= 80; ++i)
      new QTreeWidgetItem(list, {QString::number(i), QStringLiteral("FILE%1").arg(i), QStringLiteral("20"),
                                 QStringLiteral("CODE"), QStringLiteral("32768,9681"), QStringLiteral("24/12/90 18:30")});
    window.setCentralWidget(list);
    window.statusBar()->showMessage(QStringLiteral("80 Files"));
    list->viewport()->installEventFilter(&quit);
    window.show();
    return app.exec();
  }
  QWidget window;
  window.setWindowTitle(QStringLiteral("Minimal"));
  window.resize(538, 340);
  window.installEventFilter(&quit);
  window.show();
  return app.exec();
}
