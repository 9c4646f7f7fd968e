#include "ui/checkwindow.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/paths.h"
#include "samfs/check.h"
#include "ui/qtstrings.h"

CheckWindow::CheckWindow(const pk::Document& doc, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CheckWindow"));
  setAttribute(Qt::WA_DeleteOnClose);
  const QString name = PathToQString(std::string(pk::LastComponent(doc.ImageFileName)));
  setWindowTitle(tr("Check disk - %1").arg(name));

  const std::vector<pk::Damage> damage = pk::CheckDisk(doc);
  auto* summary = new QLabel(this);
  summary->setObjectName(QStringLiteral("CheckSummary"));
  summary->setText(damage.empty()         ? tr("No damage found.")
                   : damage.size() == 1 ? tr("1 problem found:")
                                        : tr("%1 problems found:").arg(qsizetype(damage.size())));
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  // The findings are the core's own lines, in English as the command-line tool prints them.
  Memo1->setAccessibleName(tr("Findings"));
  Memo1->setAccessibleDescription(tr("One line for each damaged file or sector found on the disk"));
  summary->setAccessibleName(tr("Summary"));
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  QStringList lines;
  for (const pk::Damage& d : damage) lines << FromDisk(pk::DamageLine(d));
  Memo1->setPlainText(lines.join(QLatin1Char('\n')));
  Memo1->setVisible(!damage.empty());

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->button(QDialogButtonBox::Close)->setText(tr("&Close"));
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(summary);
  layout->addWidget(Memo1, 1);
  layout->addWidget(buttons);
  resize(damage.empty() ? 320 : 560, damage.empty() ? 100 : 320);
}

QString CheckWindow::Report() const {
  return Memo1->toPlainText();
}
