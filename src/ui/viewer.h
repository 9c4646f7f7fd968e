#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "ui/userdialogs.h"
#include "view/view.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The characters a listing or a hex line is made of, which must all have one advance in the
// viewer's font for its columns to line up.
QString FixedPitchSample();
// True when every character of FixedPitchSample() has the same advance in `font`.
bool HasEqualAdvances(const QFont& font);
// `preferred` when its characters have equal advances; otherwise the first font of this system
// whose characters really do (a font that calls itself fixed-pitch is not always so, and one
// that does not, such as Noto Sans Mono, can be), at the same size.
QFont FixedPitchFont(const QFont& preferred);

// A window that shows one file of the image: a screen as a picture at 512 x 384 with "Save
// picture as PNG...", a BASIC program as a listing in a fixed-width font with "Copy" and "Save as
// text...", anything else as its bytes. A screen or program that cannot be read shows why, above
// its bytes. Esc closes the window, which then deletes itself. File dialogs and error boxes go
// through the dialog seam.
class ViewerWindow : public QWidget {
  Q_OBJECT
 public:
  // `name` is the file's name as the listing shows it (8-bit bytes read as Latin-1), the title.
  ViewerWindow(UserDialogs& dialogs, const QString& name, pk::FileView view, QWidget* parent = nullptr);

  // The shown picture (512 x 384), or a null image for a listing or bytes.
  const QImage& Picture() const { return m_picture; }
  // The listing's or the bytes' text, as shown and as "Copy" and "Save as text..." give it.
  QString Text() const;
  QPlainTextEdit* TextView() const { return m_text; }
  QLabel* ProblemLabel() const { return m_problem; }
  QPushButton* SavePictureButton() const { return m_savePicture; }
  QPushButton* CopyButton() const { return m_copy; }
  QPushButton* SaveTextButton() const { return m_saveText; }

  // Shown in a pane rather than a window of its own: the picture scaled to the room it is given
  // (the screen's shape kept), a listing wrapped to the pane's width, bytes scrolled sideways.
  void FitToPane();

  void SavePictureClick();
  void CopyClick();
  void SaveTextClick();

  // Find (Ctrl+F): the next place after the cursor that holds the text, any case; in a view of
  // bytes, a run of hex pairs ("C9 3E 01") finds those bytes. Wraps round; false when nowhere.
  bool FindNext(const QString& what);
  QLineEdit* FindEdit() const { return m_find; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ShowPicture(const pk::ScreenResult& screen);
  void ShowText(const QStringList& lines);
  void ShowProblem(const std::string& problem);
  void ShowFindBar();
  bool FindBytes(const std::vector<std::uint8_t>& wanted);
  QPushButton* AddButton(const QString& caption, void (ViewerWindow::*handler)());
  // Asks for a file name to save under; empty when cancelled.
  QString AskSaveName(const QString& title, const QString& filter, const QString& suffix);
  // Runs a save; a file error is shown in the application's error box.
  void RunSave(const std::function<void()>& save);
  void ShowError(const QString& text);

  UserDialogs& m_dialogs;
  QString m_name;
  pk::Picture m_shown;  // the picture as shown, at the desktop's size
  QImage m_picture;
  QLabel* m_pictureLabel = nullptr;  // a FittedPicture
  QLabel* m_caption = nullptr;
  QPlainTextEdit* m_text = nullptr;
  QLabel* m_problem = nullptr;
  QPushButton* m_savePicture = nullptr;
  QPushButton* m_copy = nullptr;
  QPushButton* m_saveText = nullptr;
  QHBoxLayout* m_buttons = nullptr;
  QLineEdit* m_find = nullptr;
  QLabel* m_findStatus = nullptr;
  std::vector<std::uint8_t> m_bytes;  // the bytes shown in hex, if that is what is shown
};
