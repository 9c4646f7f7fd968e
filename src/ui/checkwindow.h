#pragma once

#include <QDialog>

#include "samfs/document.h"

class QPlainTextEdit;

// "Check disk": what the disk check finds in the open image, one finding a line, in a window of
// its own. It shows the image as it was when the command ran.
class CheckWindow : public QDialog {
  Q_OBJECT
 public:
  CheckWindow(const pk::Document& doc, QWidget* parent);

  // The text shown (for tests).
  QString Report() const;

 private:
  QPlainTextEdit* Memo1;
};
