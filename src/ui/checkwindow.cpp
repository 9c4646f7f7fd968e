/*
 * Shows the result of a disk check as a summary line, a read-only list of findings and a line
 * about booting. The constructor builds the widgets and then calls ShowFindings, which can be
 * called again whenever the document changes and refills all three. The document is not kept, so
 * each call must be given it, and the two getters return only what the last call left in the
 * widgets.
 */
#include "ui/checkwindow.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/paths.h"
#include "samfs/boot.h"
#include "samfs/check.h"
#include "ui/qtstrings.h"

CheckWindow::CheckWindow(const pk::Document& doc, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CheckWindow"));
  // Closing destroys the window, so it must be created with new, and a pointer kept to it dangles
  // once the user closes it.
  setAttribute(Qt::WA_DeleteOnClose);
  m_summary = new QLabel(this);
  m_summary->setObjectName(QStringLiteral("CheckSummary"));
  m_boot = new QLabel(this);
  m_boot->setObjectName(QStringLiteral("CheckBoot"));
  // Plain text keeps Qt from reading anything in the boot report as markup.
  m_boot->setTextFormat(Qt::PlainText);
  m_boot->setWordWrap(true);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  // Long findings wrap at the window's width rather than hiding past its edge.
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // The findings are the core's own lines, in English as the command-line tool prints them.
  Memo1->setAccessibleName(tr("Findings"));
  Memo1->setAccessibleDescription(tr("One line for each damaged file or sector found on the disk"));
  m_summary->setAccessibleName(tr("Summary"));
  m_boot->setAccessibleName(tr("Booting"));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->button(QDialogButtonBox::Close)->setText(tr("&Close"));
  // The Close button has the reject role, so its click arrives as rejected.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_summary);
  layout->addWidget(Memo1, 1);
  layout->addWidget(m_boot);
  layout->addWidget(buttons);
  // Comes after all the widgets exist, since it writes to each of them.
  ShowFindings(doc);
  resize(560, Memo1->isVisible() ? 320 : 120);
}

void CheckWindow::ShowFindings(const pk::Document& doc) {
  const QString name = PathToQString(std::string(pk::LastComponent(doc.ImageFileName)));
  setWindowTitle(tr("Check disk - %1").arg(name));
  const std::vector<pk::Damage> damage = pk::CheckDisk(doc);
  // None, one and several have separate texts, so that each can be translated whole: three
  // findings give "3 problems found:".
  m_summary->setText(damage.empty()        ? tr("No damage found.")
                     : damage.size() == 1 ? tr("1 problem found:")
                                          : tr("%1 problems found:").arg(qsizetype(damage.size())));
  QStringList lines;
  for (const pk::Damage& d : damage) lines << FromDisk(pk::DamageLine(d));
  Memo1->setPlainText(lines.join(QLatin1Char('\n')));
  // Set both ways on every call: a list hidden by a check that found nothing returns when a later
  // one finds damage.
  Memo1->setVisible(!damage.empty());
  m_boot->setText(FromDisk(pk::BootReport(doc)));
}

QString CheckWindow::Report() const {
  // Empty when the last check found nothing; the text can be read even while the list is hidden.
  return Memo1->toPlainText();
}

QString CheckWindow::BootLine() const {
  return m_boot->text();
}
