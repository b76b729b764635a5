/*
 * Keeps at most one program translator installed, held in a function-local static, and replaces it
 * on each call, so language switches never stack translations.
 */
#include "ui/main/Language.h"

#include "ui/main/MainTexts.h"

#include <QCoreApplication>
#include <QTranslator>

#include <memory>

namespace kv {

namespace {

// Owns the translator QCoreApplication currently uses; the static keeps it alive while installed.
std::unique_ptr<QTranslator>& Installed()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

int& Current()
{
    static int language = langDeutsch;
    return language;
}

} // namespace

bool ApplyLanguage(int aLanguage)
{
    auto& installed = Installed();
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    // Reset to German first, so a failed load leaves CurrentLanguage() reporting German, matching
    // the untranslated texts.
    Current() = langDeutsch;
    const char* file = nullptr;
    if (aLanguage == langEnglish)
        file = ":/i18n/korvell_en.qm";
    else if (aLanguage == langNederlands)
        file = ":/i18n/korvell_nl.qm";
    // Removing a translation already told every window (Qt sends the change event itself).
    if (file == nullptr)
        return true;
    // Installed only after a successful load; on failure it is discarded, and the previous
    // translator is already gone.
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QString::fromLatin1(file)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    Current() = aLanguage;
    return true;
}

int CurrentLanguage() { return Current(); }

} // namespace kv
