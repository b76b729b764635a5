// The help: every page in every language with every link and anchor between the pages, each
// window's topic, the language fallback, and the help window itself: F1 in a dialog opens the
// dialog's page (also in a modal dialog, where the help window must still take input), back,
// forward, contents, links and a change of language.

#include "hardware/zelnet/ZelnetTypes.h"
#include "support/QtApp.h"
#include "ui/help/HelpBrowser.h"
#include "ui/help/HelpPages.h"
#include "ui/roomlight/DMXMonitorForm.h"
#include "ui/zelnet/SelectIPForm.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace kv::test {
namespace {

const bool kWidgetsApp = (WidgetsApp(), true);

QString ReadPage(const QString& aLanguage, const QString& aPage)
{
    QFile f(HelpPagePath(aLanguage, aPage));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QSet<QString> Anchors(const QString& aHtml)
{
    static const QRegularExpression name(QStringLiteral(R"re(<a\s+name="([^"]+)")re"));
    QSet<QString> anchors;
    for (const auto& m : name.globalMatch(aHtml))
        anchors.insert(m.captured(1));
    return anchors;
}

QStringList Links(const QString& aHtml)
{
    static const QRegularExpression href(QStringLiteral(R"re(href="([^"]*)")re"));
    QStringList links;
    for (const auto& m : href.globalMatch(aHtml))
        links << m.captured(1);
    return links;
}

// The page and anchor of a topic exist in a language.
::testing::AssertionResult TopicExists(const QString& aLanguage, const QString& aTopic)
{
    const QString page = aTopic.section(QLatin1Char('#'), 0, 0);
    const QString anchor = aTopic.section(QLatin1Char('#'), 1);
    const QString html = ReadPage(aLanguage, page);
    if (html.isEmpty())
        return ::testing::AssertionFailure() << "no page " << page.toStdString() << " in " << aLanguage.toStdString();
    if (!anchor.isEmpty() && !Anchors(html).contains(anchor))
        return ::testing::AssertionFailure() << "no anchor " << anchor.toStdString() << " on " << aLanguage.toStdString()
                                             << "/" << page.toStdString();
    return ::testing::AssertionSuccess();
}

TEST(HelpPages, EveryPageExistsInEveryLanguageAndEveryLinkAndAnchorResolves)
{
    ASSERT_EQ(HelpLanguages(), (QStringList{"de", "en", "nl"}));
    for (const QString& language : HelpLanguages()) {
        SCOPED_TRACE(language.toStdString());
        // No page of a language is missing from the table, and none of the table is missing.
        QStringList files = QDir(QStringLiteral(":/help/") + language).entryList(QDir::Files);
        QStringList pages = HelpPageNames();
        files.sort();
        pages.sort();
        EXPECT_EQ(files, pages);
        for (const QString& page : HelpPageNames()) {
            SCOPED_TRACE(page.toStdString());
            const QString html = ReadPage(language, page);
            ASSERT_FALSE(html.isEmpty());
            EXPECT_TRUE(html.contains(QStringLiteral("<html lang=\"%1\">").arg(language)));
            EXPECT_TRUE(html.contains(QLatin1String("<h1>")));
            // The same anchors in every language, so a window's topic works in each.
            EXPECT_EQ(Anchors(html), Anchors(ReadPage(QStringLiteral("en"), page)));
            for (const QString& link : Links(html)) {
                SCOPED_TRACE(link.toStdString());
                ASSERT_FALSE(link.startsWith(QLatin1String("http")) || link.contains(QLatin1Char('/')))
                    << "help pages link only to each other";
                const QString topic = link.startsWith(QLatin1Char('#')) ? page + link : link;
                EXPECT_TRUE(TopicExists(language, topic));
            }
        }
    }
}

TEST(HelpPages, EveryWindowOfTheTableLeadsToAPageAndAnchorInEveryLanguage)
{
    ASSERT_FALSE(HelpTopicTable().empty());
    QSet<QString> classes;
    for (const auto& [className, topic] : HelpTopicTable()) {
        SCOPED_TRACE(className);
        EXPECT_FALSE(classes.contains(QLatin1String(className))) << "each window once";
        classes.insert(QLatin1String(className));
        for (const QString& language : HelpLanguages())
            EXPECT_TRUE(TopicExists(language, QString::fromLatin1(topic)));
    }
}

TEST(HelpPages, TheLanguageFallsBackToEnglishAndUnknownPagesToTheContents)
{
    struct Case {
        const char* topic;
        const char* language;
        const char* url;
    };
    const Case cases[] = {
        {"start.html#wizard", "de", "qrc:/help/de/start.html#wizard"},
        {"effects.html", "nl", "qrc:/help/nl/effects.html"},
        {"hardware.html#udev", "en", "qrc:/help/en/hardware.html#udev"},
        // A language the help is not written in: every page in English.
        {"start.html#wizard", "fr", "qrc:/help/en/start.html#wizard"},
        {"modelday.html", "", "qrc:/help/en/modelday.html"},
        // Nothing but a language code names a folder.
        {"start.html", "../en", "qrc:/help/en/start.html"},
        {"start.html", "de/..", "qrc:/help/en/start.html"},
        // Unknown pages: the contents, in the language asked for.
        {"nothing.html#x", "de", "qrc:/help/de/index.html"},
        {"../../etc/passwd", "nl", "qrc:/help/nl/index.html"},
        {"", "en", "qrc:/help/en/index.html"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HelpUrl(QString::fromLatin1(c.topic), QString::fromLatin1(c.language)).toString().toStdString(),
                  c.url)
            << c.topic << " in " << c.language;

    SetHelpLanguageSource({});
    EXPECT_EQ(CurrentHelpLanguage(), QStringLiteral("de")) << "the source language without a source";
    SetHelpLanguageSource([] { return QStringLiteral("nl"); });
    EXPECT_EQ(CurrentHelpLanguage(), QStringLiteral("nl"));
    SetHelpLanguageSource({});
}

TEST(HelpPages, AWindowsTopicIsItsOwnOrThatOfTheWindowItBelongsTo)
{
    TDMXMonitorForm monitor;
    auto* box = new QMessageBox(&monitor); // a question asked by the dialog
    auto* label = new QLabel(box);
    QWidget plain;
    QWidget named;
    named.setProperty(kHelpTopicProperty, QStringLiteral("sharing.html#archives"));
    auto* inNamed = new QLabel(&named);

    EXPECT_EQ(HelpTopicFor(&monitor), QStringLiteral("hardware.html#dmx"));
    EXPECT_EQ(HelpTopicFor(box), QStringLiteral("hardware.html#dmx"));
    EXPECT_EQ(HelpTopicFor(label), QStringLiteral("hardware.html#dmx"));
    EXPECT_EQ(HelpTopicFor(&plain), QStringLiteral("index.html"));
    EXPECT_EQ(HelpTopicFor(nullptr), QStringLiteral("index.html"));
    EXPECT_EQ(HelpTopicFor(inNamed), QStringLiteral("sharing.html#archives"));
}

class HelpBrowserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        language_ = QStringLiteral("nl");
        SetHelpLanguageSource([this] { return language_; });
        InstallHelpKey();
        InstallHelpKey(); // a second call adds no second filter (one F1, one page)
    }
    void TearDown() override { SetHelpLanguageSource({}); }

    QString language_;
};

TEST_F(HelpBrowserTest, F1InADialogOpensItsPageOnceAndTheWindowNavigates)
{
    TDMXMonitorForm dialog;
    dialog.show();
    dialog.activateWindow();
    QPointer<THelpBrowser> help;
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        QTest::keyClick(&dialog, Qt::Key_F1);
        const auto helps = dialog.findChildren<THelpBrowser*>();
        ASSERT_EQ(helps.size(), 1) << "the second F1 reuses the dialog's help window";
        if (press == 1)
            help = helps.front();
        EXPECT_EQ(helps.front(), help.data());
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(help->Source().toString(), QStringLiteral("qrc:/help/nl/hardware.html#dmx"));
        EXPECT_TRUE(help->Browser()->toPlainText().contains(QStringLiteral("DMX-monitor")));
    }

    // A link to another page, back, forward and the contents.
    emit help->Browser()->anchorClicked(QUrl(QStringLiteral("modelday.html#roomlight")));
    EXPECT_EQ(help->Source().toString(), QStringLiteral("qrc:/help/nl/modelday.html#roomlight"));
    ASSERT_TRUE(help->BackButton()->isEnabled());
    QTest::mouseClick(help->BackButton(), Qt::LeftButton);
    EXPECT_EQ(help->Source().toString(), QStringLiteral("qrc:/help/nl/hardware.html#dmx"));
    ASSERT_TRUE(help->ForwardButton()->isEnabled());
    QTest::mouseClick(help->ForwardButton(), Qt::LeftButton);
    EXPECT_EQ(help->Source().toString(), QStringLiteral("qrc:/help/nl/modelday.html#roomlight"));
    QTest::mouseClick(help->HomeButton(), Qt::LeftButton);
    EXPECT_EQ(help->Source().toString(), QStringLiteral("qrc:/help/nl/index.html"));
    // An anchor on the same page, and an address outside the help, which changes nothing here.
    emit help->Browser()->anchorClicked(QUrl(QStringLiteral("hardware.html")));
    emit help->Browser()->anchorClicked(QUrl(QStringLiteral("#udev")));
    EXPECT_EQ(help->Source().toString(), QStringLiteral("qrc:/help/nl/hardware.html#udev"));
    emit help->Browser()->anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
    EXPECT_EQ(help->Source().toString(), QStringLiteral("qrc:/help/nl/hardware.html#udev"));

    // The interface switches to English: the same place in English, the buttons too.
    language_ = QStringLiteral("en");
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(help, &change);
    EXPECT_EQ(help->Source().toString(), QStringLiteral("qrc:/help/en/hardware.html#udev"));

    // F1 in the help window shows its contents in itself.
    QTest::keyClick(help->Browser(), Qt::Key_F1);
    EXPECT_EQ(help->Source().toString(), QStringLiteral("qrc:/help/en/index.html"));
    EXPECT_EQ(dialog.findChildren<THelpBrowser*>().size(), 1);

    // Closed, it is gone; the next F1 opens a new one.
    help->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(help.isNull());
    QTest::keyClick(&dialog, Qt::Key_F1);
    EXPECT_EQ(dialog.findChildren<THelpBrowser*>().size(), 1);
}

TEST_F(HelpBrowserTest, F1InAModalDialogOpensAHelpWindowThatTakesInputAndClosesWithTheDialog)
{
    language_ = QStringLiteral("de");
    auto dialog = std::make_unique<TSelectIPForm>(std::vector<TController>{}, false);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    ASSERT_EQ(QApplication::activeModalWidget(), dialog.get());
    QTest::keyClick(dialog.get(), Qt::Key_F1);
    QPointer<THelpBrowser> help = dialog->findChild<THelpBrowser*>();
    ASSERT_FALSE(help.isNull());
    EXPECT_EQ(help->Source().toString(), QStringLiteral("qrc:/help/de/hardware.html#controller"));
    EXPECT_TRUE(help->isWindow());
    EXPECT_EQ(QApplication::activeModalWidget(), dialog.get()) << "the help opens no modal window of its own";
    // A real click reaches it although the dialog is modal.
    QTest::mouseClick(help->HomeButton(), Qt::LeftButton);
    EXPECT_EQ(help->Source().toString(), QStringLiteral("qrc:/help/de/index.html"));
    dialog.reset();
    EXPECT_TRUE(help.isNull());
}

TEST_F(HelpBrowserTest, TheHelpCommandOpensTheContentsInTheInterfacesLanguage)
{
    QWidget window;
    window.show();
    THelpBrowser* help = ShowHelp(QString::fromLatin1(kHelpHomePage), &window);
    EXPECT_EQ(help->parentWidget(), &window);
    EXPECT_EQ(help->Source().toString(), QStringLiteral("qrc:/help/nl/index.html"));
    EXPECT_EQ(ShowHelp(QStringLiteral("effects.html#traffic"), &window), help);
    EXPECT_EQ(help->Source().toString(), QStringLiteral("qrc:/help/nl/effects.html#traffic"));
}

} // namespace
} // namespace kv::test
