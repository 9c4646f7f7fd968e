#include "ui/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace {

// Where the build embeds the program's .qm files.
constexpr const char* kOwnFolder = ":/i18n";

void Replace(std::unique_ptr<QTranslator>& slot, std::unique_ptr<QTranslator> next) {
  if (slot) QCoreApplication::removeTranslator(slot.get());
  slot = std::move(next);
  if (slot) QCoreApplication::installTranslator(slot.get());
}

}  // namespace

bool InstallTranslations(const QLocale& locale) {
  static std::unique_ptr<QTranslator> own;
  static std::unique_ptr<QTranslator> qt;

  // Qt's own texts (the buttons of its dialogs, the context menus of its fields): from the Qt
  // installation, or beside the program where a Windows package puts them.
  auto qtTranslator = std::make_unique<QTranslator>();
  const QString qtFolders[] = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                               QCoreApplication::applicationDirPath() + QStringLiteral("/translations")};
  bool qtFound = false;
  for (const QString& folder : qtFolders) {
    if (qtTranslator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
      qtFound = true;
      break;
    }
  }
  Replace(qt, qtFound ? std::move(qtTranslator) : nullptr);

  auto ownTranslator = std::make_unique<QTranslator>();
  const bool ownFound =
      ownTranslator->load(locale, QStringLiteral("platterkin"), QStringLiteral("_"), QString::fromLatin1(kOwnFolder));
  Replace(own, ownFound ? std::move(ownTranslator) : nullptr);
  return ownFound;
}
