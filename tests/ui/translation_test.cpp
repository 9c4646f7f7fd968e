// The window in another language: the system's language chooses the translation, and the German
// one covers every menu command.
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <map>

#include "samfs/summary.h"
#include "ui/qtstrings.h"
#include "ui/translations.h"
#include "ui/typeddialogs.h"
#include "uitestsupport.h"

using namespace uitest;
using pk::test::TempDir;

namespace {

// Every command of the menu bar and its menus, by object name, with its text.
std::map<QString, QString> MenuTexts(const TForm1& form) {
  std::map<QString, QString> texts;
  for (QAction* top : form.menuBar()->actions()) {
    texts[QStringLiteral("menu ") + top->text()] = top->text();
    if (!top->menu()) continue;
    for (QAction* action : top->menu()->actions()) {
      if (action->isSeparator() || action->objectName().isEmpty()) continue;
      texts[action->objectName()] = action->text();
    }
  }
  return texts;
}

}  // namespace

class TranslationTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void cleanup() { InstallTranslations(QLocale(QLocale::English)); }

  // The suite is started with LANG and LANGUAGE naming German, as a German desktop does.
  void theSystemLanguageChoosesGerman() {
    QVERIFY2(QLocale::system().name().startsWith(QStringLiteral("de")),
             qPrintable(QStringLiteral("system locale: ") + QLocale::system().name()));
    QVERIFY(InstallTranslations(QLocale::system()));
    Harness h;
    QCOMPARE(Widget<QMenu>(*h.form, "File1")->title(), QStringLiteral("&Datei"));
    QCOMPARE(Widget<QAction>(*h.form, "Opendiskimage1")->text(), QStringLiteral("Disk-Image ö&ffnen"));
    QCOMPARE(Widget<QMenu>(*h.form, "SAMdisk1")->title(), QStringLiteral("&SAM-Diskette"));
  }

  void englishNeedsNoTranslation() {
    QVERIFY(!InstallTranslations(QLocale(QLocale::English, QLocale::UnitedKingdom)));
    Harness h;
    QCOMPARE(Widget<QMenu>(*h.form, "File1")->title(), QStringLiteral("&File"));
    QCOMPARE(Widget<QAction>(*h.form, "Opendiskimage1")->text(), QStringLiteral("&Open diskimage"));
  }

  // A language the program has no translation for keeps the English texts.
  void anUntranslatedLanguageFallsBackToEnglish() {
    QVERIFY(!InstallTranslations(QLocale(QLocale::Finnish, QLocale::Finland)));
    Harness h;
    QCOMPARE(Widget<QMenu>(*h.form, "File1")->title(), QStringLiteral("&File"));
  }

  // Every command in every menu has its German text, and each menu's are told apart.
  void everyMenuCommandIsTranslated() {
    InstallTranslations(QLocale(QLocale::English));
    std::map<QString, QString> english;
    {
      Harness h;
      english = MenuTexts(*h.form);
    }
    QVERIFY(InstallTranslations(QLocale(QLocale::German, QLocale::Germany)));
    Harness h;
    const std::map<QString, QString> german = MenuTexts(*h.form);
    QStringList same;
    for (const auto& [name, text] : german) {
      const auto it = english.find(name);
      if (it != english.end() && it->second == text) same << name + QStringLiteral(": ") + text;
    }
    QVERIFY2(same.isEmpty(), qPrintable(QStringLiteral("untranslated: ") + same.join(QStringLiteral(", "))));
    QVERIFY(german.size() > 30);
  }

  // The dialogs and the status panels speak it too.
  void theDialogsAndStatusPanelsAreTranslated() {
    QVERIFY(InstallTranslations(QLocale(QLocale::German, QLocale::Germany)));
    Harness h;
    QCOMPARE(h.form->NewDiskDialog().windowTitle(), QStringLiteral("Neues Disk-Image"));
    QCOMPARE(h.form->OptionsDialog().windowTitle(), QStringLiteral("Optionen"));
    QCOMPARE(StatusPanel(*h.form, 0)->toolTip(), QStringLiteral("Verzeichnisformat"));
    AddAsDialog addAs;
    QCOMPARE(addAs.windowTitle(), QStringLiteral("Hinzufügen als"));
    auto* form = addAs.findChild<QFormLayout*>();
    QVERIFY(form);
    auto* label = qobject_cast<QLabel*>(form->labelForField(addAs.Load));
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("&Ladeadresse:"));
    QCOMPARE(addAs.Load->accessibleName(), QStringLiteral("Ladeadresse"));
  }

  // The status panels say the core's facts: in English just as the core (and the CLI) words them,
  // in German in its words.
  void theStatusPanelsFollowTheLanguage() {
    TempDir dir;
    const std::string path = dir.file("panels.mgt");
    WriteImage(path);
    {
      InstallTranslations(QLocale(QLocale::English));
      Harness h({Q(path)});
      h.coldStart();
      QVERIFY(h.doc().ImageLoaded);
      const pk::StatusTexts core = pk::UpdateStatusBar(h.doc());
      QStringList expected;
      for (const std::string& text : core) expected << FromDisk(text);
      QCOMPARE(h.panels(), expected);
    }
    QVERIFY(InstallTranslations(QLocale(QLocale::German, QLocale::Germany)));
    Harness h({Q(path)});
    h.coldStart();
    QCOMPARE(h.panels()[1], QStringLiteral("Disk ohne Namen"));
    QCOMPARE(h.panels()[2], QStringLiteral("0 Dateien"));
    QVERIFY2(h.panels()[4].endsWith(QStringLiteral(" K frei")), qPrintable(h.panels()[4]));
  }
};

QTEST_MAIN(TranslationTest)
#include "translation_test.moc"
