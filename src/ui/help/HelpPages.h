#pragma once
// The help pages compiled into the program (":/help/<language>/<page>.html", German, English and
// Dutch) and the table that leads each window to its page.

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <utility>
#include <vector>

class QWidget;

namespace kv {

// The languages the help is written in; English is the one every missing page falls back to.
QStringList HelpLanguages();
inline constexpr const char* kHelpFallbackLanguage = "en";

// The page names ("index.html", ...), the same in every language.
QStringList HelpPageNames();

// The contents page.
inline constexpr const char* kHelpHomePage = "index.html";

// The resource path of a page in a language (the page need not exist).
QString HelpPagePath(const QString& aLanguage, const QString& aPage);

// The address of aTopic ("page.html" or "page.html#anchor") in aLanguage: the page of that
// language when it exists, else the English one. A page that is not one of HelpPageNames gives
// the contents page.
QUrl HelpUrl(const QString& aTopic, const QString& aLanguage);

// A window can name its topic itself through this property (a text "page.html#anchor").
inline constexpr const char* kHelpTopicProperty = "korvellHelpTopic";

// The topic of a window: its own property, else its class in the table below, else those of
// the windows it belongs to (a message box of a dialog shows the dialog's page), else the contents.
QString HelpTopicFor(const QWidget* aWidget);

// The table: class name (as Qt names it, with its namespace) and topic.
const std::vector<std::pair<const char*, const char*>>& HelpTopicTable();

// The language code ("de", "en", "nl") the help is shown in; the program installs a function
// that gives the user interface's language. Without one the help is German.
void SetHelpLanguageSource(std::function<QString()> aSource);
QString CurrentHelpLanguage();

} // namespace kv
