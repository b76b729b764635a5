/*
 * Shows the help pages in a window of its own and routes help requests to it. The constructor
 * links the browser's history to the back and forward buttons and handles every clicked link
 * itself. Help links are reduced by TopicOf to a topic and reloaded through HelpUrl, so the
 * language choice and its fallback apply again. ShowHelp finds or creates the single browser of a
 * window, and InstallHelpKey adds an application-wide filter that calls it on F1. language_ holds
 * the language of the page shown, so a language change reloads only when it differs.
 */
#include "ui/help/HelpBrowser.h"

#include "ui/help/HelpPages.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv {

// Qt::Window makes the widget a separate window while aParent stays its owner; WA_DeleteOnClose
// deletes it once closed, so ShowHelp builds a new one on the next request.
THelpBrowser::THelpBrowser(QWidget* aParent) : QWidget(aParent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpBrowser"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    back_ = new QToolButton;
    back_->setObjectName(QStringLiteral("btnHelpBack"));
    forward_ = new QToolButton;
    forward_->setObjectName(QStringLiteral("btnHelpForward"));
    home_ = new QToolButton;
    home_->setObjectName(QStringLiteral("btnHelpHome"));
    back_->setEnabled(false);
    forward_->setEnabled(false);
    bar->addWidget(back_);
    bar->addWidget(forward_);
    bar->addWidget(home_);
    bar->addStretch();
    layout->addLayout(bar);

    browser_ = new QTextBrowser;
    browser_->setObjectName(QStringLiteral("HelpText"));
    // Links inside the help are followed here; any other address goes to the desktop's browser.
    browser_->setOpenLinks(false);
    layout->addWidget(browser_);
    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& aUrl) {
        if (aUrl.scheme() == QLatin1String("http") || aUrl.scheme() == QLatin1String("https")) {
            QDesktopServices::openUrl(aUrl);
            return;
        }
        // A relative link is resolved against the page shown: "start.html#print" on
        // qrc:/help/nl/index.html becomes qrc:/help/nl/start.html#print, topic "start.html#print".
        // Any target TopicOf rejects, such as another scheme or a page outside the table, leaves
        // the page unchanged.
        const QUrl target = browser_->source().resolved(aUrl);
        const QString topic = TopicOf(target);
        if (!topic.isEmpty())
            browser_->setSource(HelpUrl(topic, language_));
    });
    // The history decides when the buttons work; they start disabled because the history is empty.
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QToolButton::setEnabled);
    connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    connect(home_, &QToolButton::clicked, this, [this] { ShowTopic(QString::fromLatin1(kHelpHomePage)); });

    UpdateTexts();
    resize(720, 620);
}

void THelpBrowser::ShowTopic(const QString& aTopic)
{
    // The language is read on each call, so a window reused after a language change opens in the
    // new one.
    language_ = CurrentHelpLanguage();
    browser_->setSource(HelpUrl(aTopic, language_));
}

QUrl THelpBrowser::Source() const { return browser_->source(); }

QString THelpBrowser::TopicOf(const QUrl& aUrl)
{
    if (aUrl.scheme() != QLatin1String("qrc"))
        return {};
    const QString path = aUrl.path();
    if (!path.startsWith(QLatin1String("/help/")))
        return {};
    // Only the last path part is kept and the language folder is dropped, so HelpUrl chooses it
    // again: qrc:/help/de/hardware.html#dcc gives "hardware.html#dcc".
    const QString page = path.section(QLatin1Char('/'), -1);
    if (!HelpPageNames().contains(page))
        return {};
    return aUrl.hasFragment() ? page + QLatin1Char('#') + aUrl.fragment() : page;
}

void THelpBrowser::UpdateTexts()
{
    setWindowTitle(tr("Korvell-Hilfe"));
    back_->setText(tr("Zurück"));
    forward_->setText(tr("Vorwärts"));
    home_->setText(tr("Inhalt"));
}

void THelpBrowser::changeEvent(QEvent* aEvent)
{
    if (aEvent->type() == QEvent::LanguageChange) {
        UpdateTexts();
        // The same page in the new language.
        const QString language = CurrentHelpLanguage();
        const QString topic = TopicOf(browser_->source());
        // Reloads only when the language really changed and a help page is shown; otherwise page
        // and history are left alone.
        if (language != language_ && !topic.isEmpty()) {
            language_ = language;
            browser_->setSource(HelpUrl(topic, language_));
        }
    }
    QWidget::changeEvent(aEvent);
}

THelpBrowser* ShowHelp(const QString& aTopic, QWidget* aFrom)
{
    QWidget* owner = aFrom != nullptr ? aFrom->window() : nullptr;
    // A menu or other popup closes at once: the help belongs to the window it opened from.
    while (owner != nullptr && owner->windowType() == Qt::Popup && owner->parentWidget() != nullptr)
        owner = owner->parentWidget()->window();
    // F1 pressed inside a help window finds that window itself as owner, and it is reused.
    auto* browser = qobject_cast<THelpBrowser*>(owner);
    if (browser == nullptr && owner != nullptr)
        browser = owner->findChild<THelpBrowser*>(QString(), Qt::FindDirectChildrenOnly);
    if (browser == nullptr)
        browser = new THelpBrowser(owner);
    browser->ShowTopic(aTopic);
    browser->show();
    browser->raise();
    browser->activateWindow();
    return browser;
}

THelpBrowser* ShowHelpFor(QWidget* aWidget) { return ShowHelp(HelpTopicFor(aWidget), aWidget); }

namespace {

// F1 in any widget: the page of its window. The key is taken, so nothing else acts on it.
class THelpKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override
    {
        if (aEvent->type() == QEvent::KeyPress && aWatched->isWidgetType()) {
            const auto* key = static_cast<QKeyEvent*>(aEvent);
            // Only plain F1 is taken; returning true ends the event's delivery.
            if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
                ShowHelpFor(static_cast<QWidget*>(aWatched));
                return true;
            }
        }
        return QObject::eventFilter(aWatched, aEvent);
    }
};

} // namespace

void InstallHelpKey()
{
    auto* app = QCoreApplication::instance();
    // The filter is found by its object name among the application's direct children; that check
    // keeps a second call from adding another.
    if (app == nullptr || app->findChild<QObject*>(QStringLiteral("HelpKeyFilter"), Qt::FindDirectChildrenOnly) != nullptr)
        return;
    auto* filter = new THelpKeyFilter(app);
    filter->setObjectName(QStringLiteral("HelpKeyFilter"));
    app->installEventFilter(filter);
}

} // namespace kv
