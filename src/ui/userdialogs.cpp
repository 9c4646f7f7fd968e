/*
 * Turns the plain specs of the UserDialogs seam into Qt widgets, runs them modally and hands the
 * outcome back as plain values. Each message box or file dialog is built on the stack for one
 * call, filled from its spec, executed and read before it goes away, so nothing is kept between
 * calls. A separate starter launches a second process of the running executable.
 */
#include "ui/userdialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QCheckBox>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>

// CR LF pairs must be replaced first: done after the lone CRs, each pair would turn into two line
// breaks. "\rA\r\nB" becomes "\nA\nB".
QString DisplayedMessageText(const QString& text) {
  QString shown = text;
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

BoxAnswer QtUserDialogs::messageBox(QWidget* parent, const MessageBoxSpec& spec) {
  QMessageBox box(parent);
  box.setWindowTitle(spec.title);
  box.setText(DisplayedMessageText(spec.text));
  // With Qt's automatic format, a text that looks like HTML, for instance through a file name in
  // it, would be rendered as markup.
  box.setTextFormat(Qt::PlainText);
  box.setIcon(spec.icon == MessageBoxSpec::Icon::Question ? QMessageBox::Question : QMessageBox::Critical);
  switch (spec.buttons) {
    case MessageBoxSpec::Buttons::Ok:
      // The standard buttons have to be set before their captions, since button() returns null for
      // one the box does not have.
      box.setStandardButtons(QMessageBox::Ok);
      box.button(QMessageBox::Ok)->setText(QCoreApplication::translate("UserDialogs", "OK"));
      box.setDefaultButton(QMessageBox::Ok);
      box.setEscapeButton(QMessageBox::Ok);
      break;
    case MessageBoxSpec::Buttons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.button(QMessageBox::Yes)->setText(QCoreApplication::translate("UserDialogs", "&Yes"));
      box.button(QMessageBox::No)->setText(QCoreApplication::translate("UserDialogs", "&No"));
      box.setDefaultButton(QMessageBox::Yes);
      // The escape button is also the answer when the box is closed without a click on a button.
      box.setEscapeButton(QMessageBox::No);
      break;
    case MessageBoxSpec::Buttons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      box.button(QMessageBox::Yes)->setText(QCoreApplication::translate("UserDialogs", "&Yes"));
      box.button(QMessageBox::No)->setText(QCoreApplication::translate("UserDialogs", "&No"));
      box.button(QMessageBox::Cancel)->setText(QCoreApplication::translate("UserDialogs", "Cancel"));
      box.setDefaultButton(QMessageBox::Yes);
      box.setEscapeButton(QMessageBox::Cancel);
      break;
    case MessageBoxSpec::Buttons::OpenAddCancel:
      // Yes, No and Cancel serve here only as result codes under other captions, so the mapping
      // after exec() needs no case of its own for this set.
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      box.button(QMessageBox::Yes)->setText(QCoreApplication::translate("UserDialogs", "&Open"));
      box.button(QMessageBox::No)->setText(QCoreApplication::translate("UserDialogs", "&Add"));
      box.button(QMessageBox::Cancel)->setText(QCoreApplication::translate("UserDialogs", "Cancel"));
      box.setDefaultButton(QMessageBox::Yes);
      box.setEscapeButton(QMessageBox::Cancel);
      break;
    case MessageBoxSpec::Buttons::ReplaceKeepSkip:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      box.button(QMessageBox::Yes)->setText(QCoreApplication::translate("UserDialogs", "&Replace"));
      box.button(QMessageBox::No)->setText(QCoreApplication::translate("UserDialogs", "&Keep both"));
      box.button(QMessageBox::Cancel)->setText(QCoreApplication::translate("UserDialogs", "&Skip"));
      // Enter keeps both files and Esc skips, so replacing takes a deliberate choice.
      box.setDefaultButton(QMessageBox::No);
      box.setEscapeButton(QMessageBox::Cancel);
      break;
  }
  if (spec.applyToAll) box.setCheckBox(new QCheckBox(QCoreApplication::translate("UserDialogs", "Apply to &all"), &box));
  if (spec.topLeft) {
    // An explicit position keeps Qt from centring the box on its parent.
    box.move(*spec.topLeft);
  }
  const int result = box.exec();
  // Written whichever button closed the box, Cancel included, so the caller's earlier value does
  // not survive.
  if (spec.applyToAll) *spec.applyToAll = box.checkBox() && box.checkBox()->isChecked();
  switch (result) {
    case QMessageBox::Yes:
      return BoxAnswer::Yes;
    case QMessageBox::No:
      return BoxAnswer::No;
    case QMessageBox::Ok:
      return BoxAnswer::Ok;
    default:
      // Whatever is not Yes, No or Ok ends here. A Yes/No box offers no Cancel, so its caller gets
      // No instead of an answer it did not ask for.
      return spec.buttons == MessageBoxSpec::Buttons::YesNo ? BoxAnswer::No : BoxAnswer::Cancel;
  }
}

FileDialogResult QtUserDialogs::fileDialog(QWidget* parent, const FileDialogSpec& spec) {
  // Qt's own dialog: it honours the per-type extension rule and asks before replacing, on every
  // desktop alike.
  QFileDialog dialog(parent, spec.title);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  switch (spec.mode) {
    case FileDialogSpec::Mode::OpenOne:
      dialog.setAcceptMode(QFileDialog::AcceptOpen);
      dialog.setFileMode(QFileDialog::ExistingFile);
      break;
    case FileDialogSpec::Mode::OpenMany:
      dialog.setAcceptMode(QFileDialog::AcceptOpen);
      dialog.setFileMode(QFileDialog::ExistingFiles);
      break;
    case FileDialogSpec::Mode::Save:
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setFileMode(QFileDialog::AnyFile);
      // Qt asks before replacing unless told not to, hence the negation.
      dialog.setOption(QFileDialog::DontConfirmOverwrite, !spec.confirmOverwrite);
      break;
    case FileDialogSpec::Mode::Folder:
      dialog.setAcceptMode(QFileDialog::AcceptOpen);
      dialog.setFileMode(QFileDialog::Directory);
      dialog.setOption(QFileDialog::ShowDirsOnly, true);
      break;
  }
  if (!spec.filters.isEmpty()) {
    dialog.setNameFilters(spec.filters);
    // An index out of range is pulled to the nearest filter: with two filters, 5 gives 1 and -1
    // gives 0. The check for an empty list keeps the upper bound from falling to -1.
    const int index = qBound(0, spec.selectedFilter, int(spec.filters.size()) - 1);
    dialog.selectNameFilter(spec.filters.at(index));
    if (index < spec.typeSuffixes.size()) dialog.setDefaultSuffix(spec.typeSuffixes.at(index));
  }
  // Keeps the default suffix in step with the chosen filter. A filter without an entry in
  // typeSuffixes leaves the previous suffix in force. Capturing by reference is sound because
  // dialog and spec both outlive exec().
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &spec](const QString& filter) {
    const qsizetype index = spec.filters.indexOf(filter);
    if (index >= 0 && index < spec.typeSuffixes.size()) dialog.setDefaultSuffix(spec.typeSuffixes.at(index));
  });
  // Where nothing says otherwise the dialog starts in the home folder, not in the working
  // folder, which for a program started from the desktop is the program's own.
  if (spec.mode == FileDialogSpec::Mode::Folder) {
    dialog.setDirectory(spec.proposed.isEmpty() ? QDir::homePath() : spec.proposed);
  } else if (!spec.proposed.isEmpty()) {
    const QFileInfo proposed(spec.proposed);
    // A name the program made up (a disk or file name) has no folder of its own.
    const bool bareName = spec.mode == FileDialogSpec::Mode::Save && !spec.proposed.contains(QLatin1Char('/')) &&
                          !spec.proposed.contains(QLatin1Char('\\'));
    // absolutePath() would resolve a bare name against the working folder, so "disk.dsk" starts in
    // the home folder, while "/a/b.dsk" starts in /a with b.dsk selected. The folder is set before
    // the name, which is then selected inside it.
    dialog.setDirectory(bareName ? QDir::homePath() : proposed.absolutePath());
    dialog.selectFile(proposed.fileName());
  } else {
    dialog.setDirectory(QDir::homePath());
  }

  FileDialogResult result;
  if (dialog.exec() != QDialog::Accepted) return result;
  result.accepted = true;
  result.files = dialog.selectedFiles();
  // Without a match, as when the spec has no filters, indexOf gives -1, reported as 0.
  result.selectedFilter = qMax(0, int(spec.filters.indexOf(dialog.selectedNameFilter())));
  return result;
}

bool QtUserDialogs::execDialog(QDialog& dialog) {
  return dialog.exec() == QDialog::Accepted;
}

void QtUserDialogs::beep() {
  QApplication::beep();
}

// The path travels as one list element, so spaces in it do not split it. The new process is
// detached and goes on after this one ends.
void ProcessInstanceStarter::startInstance(const QString& path) {
  // An absolute path: a relative name such as "-style" could otherwise be read as an option by Qt.
  QProcess::startDetached(QCoreApplication::applicationFilePath(), {QFileInfo(path).absoluteFilePath()});
}
