#pragma once

#include <QDialog>

#include "samfs/document.h"

class QLabel;
class QPlainTextEdit;

// "Check disk": what the disk check finds in the open image, one finding a line, and whether the
// disk boots, in a window of its own. The main window shows it again after every change and
// closes it when the image goes.
class CheckWindow : public QDialog {
  Q_OBJECT
 public:
  CheckWindow(const pk::Document& doc, QWidget* parent);

  // Checks the image again and shows what it finds.
  void ShowFindings(const pk::Document& doc);
  // The findings shown, one a line (for tests).
  QString Report() const;
  // The boot line, as the command line's check gives it.
  QString BootLine() const;

 private:
  QLabel* m_summary;
  QLabel* m_boot;
  QPlainTextEdit* Memo1;
};
