#pragma once

#include <QDialog>
#include <cstdint>
#include <vector>

#include "host/addpcfile.h"
#include "samfs/document.h"
#include "samfs/typedfile.h"
#include "ui/lazydialog.h"
#include "view/screenconvert.h"

class DirectoryView;
class WindowBoxes;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// A dialog's line for a refusal: the request stays in the fields, the refusal is shown above the
// buttons and the field it is about is selected, so that the user mends it and tries again.
class RefusalLine {
 public:
  void Build(QWidget* parent);
  void Show(const std::string& message, QWidget* field);  // 8-bit text of the core
  void Clear();
  QLabel* Label = nullptr;
};

// "Add as...": what kind of SAM file a PC file becomes, with the fields of that kind.
class AddAsDialog : public QDialog {
  Q_OBJECT
 public:
  // The kinds offered, in the order of the type list.
  enum Kind { kCode, kBasic, kPicture, kScreen, kNumericArray, kStringArray };

  explicit AddAsDialog(QWidget* parent = nullptr);
  // Clears the fields for a PC file and guesses the kind from its extension; the name is left
  // empty (the PC file's name, shown as the placeholder). The content is kept for the preview of a
  // picture made into a screen.
  void Prepare(const QString& pcPath, std::vector<std::uint8_t> content = {});
  Kind SelectedKind() const;
  // What the fields ask for; refuses a field that does not hold a number, saying which
  // (`field` is then that field).
  pk::Outcome<pk::AddRequest> Request(const std::string& pcPath, QWidget*& field) const;
  // How a picture becomes a screen: the mode, fit and dither fields.
  pk::ScreenOptions PictureOptions() const;
  RefusalLine Refusal;

  QComboBox* Type;
  QLineEdit* Name;
  QLineEdit* Load;
  QLineEdit* Exec;
  QLineEdit* Autorun;
  QComboBox* Mode;
  QCheckBox* Fit;
  QComboBox* Dither;
  QLabel* Preview;  // the picture as the screen will show it, or why it cannot become one
  QCheckBox* Auto;
  QCheckBox* Protect;
  QCheckBox* Hide;

 private:
  void EnableFields();
  void ShowPreview();
  std::vector<std::uint8_t> m_content;
};

// "Properties...": the selected file's name, type, flags, addresses, auto-run line and mode.
class PropertiesDialog : public QDialog {
  Q_OBJECT
 public:
  explicit PropertiesDialog(QWidget* parent = nullptr);
  void Show(const pk::FileProperties& props);
  // The properties the fields hold, over `before`; refuses a field that does not hold a number
  // (`field` is then that field).
  pk::Outcome<pk::FileProperties> Properties(const pk::FileProperties& before, QWidget*& field) const;
  RefusalLine Refusal;

  QLineEdit* Name;
  QComboBox* Type;
  QCheckBox* Protect;
  QCheckBox* Hide;
  QLineEdit* Load;
  QLineEdit* Exec;
  QLineEdit* Autorun;
  QComboBox* Mode;

 private:
  void EnableFields();
  bool m_samType = true;
};

// The commands of these dialogs and "Make bootable...".
class TypedCommands {
 public:
  TypedCommands(pk::Document& doc, DirectoryView& view, WindowBoxes& boxes, QWidget* parent)
      : m_doc(doc),
        m_view(view),
        m_boxes(boxes),
        m_addAs([parent] { return new AddAsDialog(parent); }),
        m_properties([parent] { return new PropertiesDialog(parent); }) {}

  void AddAsClick();
  void PropertiesClick();
  void MakeBootableClick();

 private:
  void Relist();

  pk::Document& m_doc;
  DirectoryView& m_view;
  WindowBoxes& m_boxes;
  LazyDialog<AddAsDialog> m_addAs;  // children of `parent`
  LazyDialog<PropertiesDialog> m_properties;
};

// Shows what an add or a change noted (UTF-8 lines: a name made to fit, a .samfile restored, why
// an AUTO file would not run) in one box; nothing when there is nothing to say.
void ShowNotes(WindowBoxes& boxes, const QString& title, const std::vector<std::string>& notes);

// A typed number: decimal, or hexadecimal after 0x or &; empty is none. Refuses other text,
// naming the field.
pk::Outcome<std::optional<std::uint32_t>> ParseField(const QString& text, const char* field);
