/*
 * Chooses, stores and installs the interface language. The choice is kept in QSettings as a short
 * code, and an unset or unknown code falls back to the system locale. ApplyLanguage loads the
 * workbench translator (for English only) and Qt's own translator. It then swaps both into the
 * application through Replace, and a function-local static owns them so they outlive each call.
 * RemoveTranslations goes back to the untranslated source texts.
 */
#include "desktop/app/Language.h"

#include "desktop/messages/InterfaceLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

#include <memory>

namespace {

const QString LanguageKey = QStringLiteral("language");

struct LoadedTranslations {
    std::unique_ptr<QTranslator> workbench;
    std::unique_ptr<QTranslator> qt;
};

LoadedTranslations& Loaded()
{
    static LoadedTranslations loaded;
    return loaded;
}

// Every language other than English maps to the Chinese code.
QString Code(Language language) { return language == Language::English ? QStringLiteral("en") : QStringLiteral("zh"); }

// Replaces an installed translator; the application sends LanguageChange on each change.
void Replace(std::unique_ptr<QTranslator>& slot, std::unique_ptr<QTranslator> next)
{
    if (slot)
        QCoreApplication::removeTranslator(slot.get());
    slot = std::move(next);
    if (slot)
        QCoreApplication::installTranslator(slot.get());
}

} // namespace

Language SystemLanguage()
{
    return QLocale::system().language() == QLocale::Chinese ? Language::Chinese : Language::English;
}

Language SavedLanguage()
{
    const QString saved = QSettings().value(LanguageKey).toString();
    if (saved == Code(Language::English))
        return Language::English;
    if (saved == Code(Language::Chinese))
        return Language::Chinese;
    return SystemLanguage();
}

void SaveLanguage(Language language) { QSettings().setValue(LanguageKey, Code(language)); }

QString TranslationsFolder()
{
    const QString installed =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/dipwb/translations"));
    if (QFileInfo::exists(installed + QStringLiteral("/dipwb_en.qm")))
        return installed;
    return QStringLiteral(DIPWB_BUILD_TRANSLATIONS);
}

bool ApplyLanguage(Language language)
{
    LoadedTranslations& loaded = Loaded();
    std::unique_ptr<QTranslator> workbench;
    if (language == Language::English) {
        workbench = std::make_unique<QTranslator>();
        // A missing English file returns before anything changes, so the translators installed
        // before stay in place.
        if (!workbench->load(QStringLiteral("dipwb_en"), TranslationsFolder()))
            return false;
    }
    // Qt's own texts (file dialogs, standard buttons) in the same language.
    auto qt = std::make_unique<QTranslator>();
    const QString qtFile = language == Language::English ? QStringLiteral("qtbase_en") : QStringLiteral("qtbase_zh_CN");
    // Qt's translation is optional: if it fails to load, the old one is still removed and nothing
    // replaces it.
    if (!qt->load(qtFile, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        qt.reset();
    // Set first: the windows word their messages in it as they take the change.
    SetInterfaceLanguage(language);
    Replace(loaded.qt, std::move(qt));
    // For Chinese this passes null, which removes the English translator.
    Replace(loaded.workbench, std::move(workbench));
    return true;
}

Language CurrentLanguage() { return InterfaceLanguage(); }

void RemoveTranslations()
{
    LoadedTranslations& loaded = Loaded();
    SetInterfaceLanguage(Language::Chinese);
    Replace(loaded.qt, nullptr);
    Replace(loaded.workbench, nullptr);
}
