#pragma once

#include <QDialog>

class QProgressBar;

// The progress window of floppy transfers: a bar that starts at 2 and gains 2 for every whole
// cylinder, up to 160. It has no close box and no cancel button: while a transfer runs it keeps
// the user from acting on the program, and nothing closes it but the transfer's end.
class TForm2 : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kClientWidth = 229;
  static constexpr int kClientHeight = 73;

  explicit TForm2(QWidget* parent = nullptr);

  // Shows the bar's position for so many finished cylinders.
  void StepTo(int cylindersDone);

  QProgressBar* ProgressBar1;

 public Q_SLOTS:
  void reject() override;  // Escape does not end a transfer

 protected:
  void closeEvent(QCloseEvent* event) override;
};
