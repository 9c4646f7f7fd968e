/*
 * Builds a fixed-size modal progress window whose bar follows the count of finished cylinders, and
 * ignores the user's attempts to close it.
 */
#include "ui/progbar.h"

#include <QCloseEvent>
#include <QProgressBar>

namespace {
constexpr int kStart = 2;
constexpr int kStep = 2;
constexpr int kMaximum = 160;
}  // namespace

TForm2::TForm2(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("Form2"));
  setFixedSize(kClientWidth, kClientHeight);
  // Shown while a transfer runs: the main window takes no input meanwhile, but still repaints.
  setWindowModality(Qt::ApplicationModal);

  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setGeometry(16, 24, 193, 25);
  ProgressBar1->setRange(0, kMaximum);
  ProgressBar1->setValue(kStart);
  ProgressBar1->setTextVisible(false);
}

void TForm2::StepTo(int cylindersDone) {
  // 79 cylinders give 2 + 2 * 79 = 160, so the 80th would overshoot and is held at the maximum.
  ProgressBar1->setValue(qMin(kMaximum, kStart + kStep * cylindersDone));
}

void TForm2::reject() {}

// hide() sends no close event, so code can still take the window down.
void TForm2::closeEvent(QCloseEvent* event) {
  event->ignore();
}
