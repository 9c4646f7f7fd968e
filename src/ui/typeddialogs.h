#pragma once

#include <QDialog>

#include <cstdint>
#include <vector>

#include "samfs/document.h"
#include "samfs/typedfile.h"
#include "view/screenconvert.h"

class DirectoryView;
class WindowBoxes;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// "Add as...": what kind of SAM file a PC file becomes, with the fields of that kind.
class AddAsDialog : public QDialog {
  Q_OBJECT
 public:
  // The kinds offered, in the order of the type list.
  enum Kind { kCode, kBasic, kPicture, kScreen, kNumericArray, kStringArray };

  explicit AddAsDialog(QWidget* parent = nullptr);
  // Fills the fields for a PC file: its SAM name, and a kind guessed from its extension. The
  // content is kept for the preview of a picture made into a screen.
  void Prepare(const QString& pcPath, const std::string& samName, std::vector<std::uint8_t> content = {});
  Kind SelectedKind() const;
  std::string SamName() const;
  // What the fields describe; refuses a field that does not hold a number, saying which.
  pk::Outcome<pk::FileSpec> Spec() const;
  // How a picture becomes a screen: the mode, fit and dither fields.
  pk::ScreenOptions PictureOptions() const;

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
  // The properties the fields hold, over `before`; refuses a field that does not hold a number.
  pk::Outcome<pk::FileProperties> Properties(const pk::FileProperties& before) const;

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
      : m_doc(doc), m_view(view), m_boxes(boxes), m_addAs(parent), m_properties(parent) {}

  void AddAsClick();
  void PropertiesClick();
  void MakeBootableClick();

 private:
  void Relist();

  pk::Document& m_doc;
  DirectoryView& m_view;
  WindowBoxes& m_boxes;
  AddAsDialog m_addAs;
  PropertiesDialog m_properties;
};

// A typed number: decimal, or hexadecimal after 0x or &; empty is none. Refuses other text,
// naming the field.
pk::Outcome<std::optional<std::uint32_t>> ParseField(const QString& text, const char* field);
