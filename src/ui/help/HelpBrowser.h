#pragma once
// The help window: the help pages in a text browser with back, forward and contents, in the
// language of the user interface (English where a page is missing). F1 anywhere in the program
// opens the page of the window it was pressed in (InstallHelpKey).

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

class QTextBrowser;
class QToolButton;

namespace kv {

class THelpBrowser : public QWidget {
    Q_OBJECT
public:
    explicit THelpBrowser(QWidget* aParent = nullptr);

    // Shows aTopic ("page.html" or "page.html#anchor") in the current help language.
    void ShowTopic(const QString& aTopic);
    // The page shown now ("qrc:/help/<language>/<page>.html#anchor").
    QUrl Source() const;

    QTextBrowser* Browser() const { return browser_; }
    QToolButton* BackButton() const { return back_; }
    QToolButton* ForwardButton() const { return forward_; }
    QToolButton* HomeButton() const { return home_; }

protected:
    void changeEvent(QEvent* aEvent) override;

private:
    void UpdateTexts();
    // The topic of an address inside the help ("page.html#anchor"); empty for any other address.
    static QString TopicOf(const QUrl& aUrl);

    QTextBrowser* browser_ = nullptr;
    QToolButton* back_ = nullptr;
    QToolButton* forward_ = nullptr;
    QToolButton* home_ = nullptr;
    QString language_;
};

// Opens the help window at aTopic for the window aFrom belongs to and returns it. The help window
// is a window of its own that belongs to aFrom's window (so it stays usable while that window is a
// modal dialog, and closes with it); each window has at most one, which is reused.
THelpBrowser* ShowHelp(const QString& aTopic, QWidget* aFrom);

// Opens the page of aWidget's window (HelpTopicFor).
THelpBrowser* ShowHelpFor(QWidget* aWidget);

// Makes F1 open the help page of the window it is pressed in, everywhere in the application.
// Installed once; a second call does nothing.
void InstallHelpKey();

} // namespace kv
