/*
 * Maps topics and windows to help page addresses in the compiled-in resources. HelpUrl splits a
 * topic, keeps only page names from HelpPageNames and a two-letter language whose page exists, and
 * builds the qrc address. HelpTopicFor climbs from a widget through its parents, asking each first
 * for kHelpTopicProperty and then for its class in HelpTopicTable. The language comes from a
 * function the program installs, held in a function-local static.
 */
#include "ui/help/HelpPages.h"

#include <QFile>
#include <QRegularExpression>
#include <QWidget>

namespace kv {

namespace {

std::function<QString()>& LanguageSource()
{
    // A function-local static is created on first use, so it exists even when it is first reached
    // while other statics are being set up.
    static std::function<QString()> source;
    return source;
}

} // namespace

QStringList HelpLanguages() { return {QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("nl")}; }

QStringList HelpPageNames()
{
    return {QStringLiteral("index.html"),    QStringLiteral("start.html"),   QStringLiteral("effects.html"),
            QStringLiteral("hardware.html"), QStringLiteral("modelday.html"), QStringLiteral("sharing.html")};
}

QString HelpPagePath(const QString& aLanguage, const QString& aPage)
{
    return QStringLiteral(":/help/%1/%2").arg(aLanguage, aPage);
}

QUrl HelpUrl(const QString& aTopic, const QString& aLanguage)
{
    // The first '#' splits: "hardware.html#dcc" gives page "hardware.html" and anchor "dcc";
    // without '#' the anchor stays empty.
    const qsizetype hash = aTopic.indexOf(QLatin1Char('#'));
    QString page = hash < 0 ? aTopic : aTopic.left(hash);
    QString anchor = hash < 0 ? QString() : aTopic.mid(hash + 1);
    // Only the names of the table of pages: a topic never leads out of the help's folder.
    if (!HelpPageNames().contains(page)) {
        // The anchor is dropped too, since it belonged to the unknown page.
        page = QString::fromLatin1(kHelpHomePage);
        anchor.clear();
    }
    // A language is two small letters (so it names a folder of the help and nothing else); a
    // language without the page shows the English one.
    static const QRegularExpression languageCode(QStringLiteral("^[a-z]{2}$"));
    QString language = aLanguage;
    // E.g. "nl" without an nl copy of the page, or "../x" that fails the pattern, both lead to the
    // English page.
    if (!languageCode.match(language).hasMatch() || !QFile::exists(HelpPagePath(language, page)))
        language = QString::fromLatin1(kHelpFallbackLanguage);
    // HelpPagePath starts with ':', so this gives an address such as "qrc:/help/en/index.html".
    QUrl url(QStringLiteral("qrc") + HelpPagePath(language, page));
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return url;
}

const std::vector<std::pair<const char*, const char*>>& HelpTopicTable()
{
    static const std::vector<std::pair<const char*, const char*>> table = {
        {"kv::TTamselForm", "start.html"},
        {"kv::TWizzardForm", "start.html#wizard"},
        {"kv::TListPreview", "start.html#print"},
        {"kv::TBackupListForm", "sharing.html#backup"},
        {"kv::TInfoForm", "index.html"},
        {"kv::TSchnittstelleForm", "hardware.html#interfaces"},
        {"kv::TGeneratorOptionForm", "hardware.html#dcc"},
        {"kv::TOptionIPForm", "hardware.html#controller"},
        {"kv::TSelectIPForm", "hardware.html#controller"},
        {"kv::TEinschaltForm", "hardware.html#startvalues"},
        {"kv::TDMXMonitorForm", "hardware.html#dmx"},
        {"kv::TWiderstandForm", "hardware.html#resistor"},
        {"kv::TRaumlichtForm", "modelday.html#roomlight"},
        {"kv::TWetterForm", "modelday.html#weather"},
        {"kv::TTageszeitenForm", "modelday.html#phases"},
        {"kv::TSchaltzeitenForm", "modelday.html#groups"},
        {"kv::TZeitsteuerungForm", "sharing.html#clock"},
        {"kv::TWebAccessForm", "sharing.html#web"},
        {"kv::TEditListForm", "effects.html"},
        {"kv::TEditListSoundForm", "modelday.html#sounds"},
        {"kv::TLayoutView", "start.html#layout"},
        {"kv::THelpBrowser", "index.html"},
    };
    return table;
}

QString HelpTopicFor(const QWidget* aWidget)
{
    for (const QWidget* w = aWidget; w != nullptr; w = w->parentWidget()) {
        // At each level the window's own property wins over the table; an empty text counts as not
        // set.
        const QVariant own = w->property(kHelpTopicProperty);
        if (own.isValid() && !own.toString().isEmpty())
            return own.toString();
        // Names compare exactly, namespace included: "kv::TWetterForm" gives
        // "modelday.html#weather"; a widget whose class is not in the table passes on to its
        // parent.
        const QLatin1String name(w->metaObject()->className());
        for (const auto& [className, topic] : HelpTopicTable())
            if (name == QLatin1String(className))
                return QString::fromLatin1(topic);
    }
    return QString::fromLatin1(kHelpHomePage);
}

void SetHelpLanguageSource(std::function<QString()> aSource) { LanguageSource() = std::move(aSource); }

QString CurrentHelpLanguage()
{
    const auto& source = LanguageSource();
    return source ? source() : QStringLiteral("de");
}

} // namespace kv
