/*
 * Runs a headless browser as a child process and talks to it as a client of its debugging
 * protocol. Start must come first: it launches the process, reads port and path from the profile,
 * opens the socket, creates a page target and attaches to it; every later page command carries
 * that session. Call is the single request path: Send numbers each message with the next id, the
 * socket's handler files each reply carrying an id, and Call waits for that id, takes the reply
 * out and returns its result. The destructor closes the browser and, if it lingers, terminates and
 * then kills it.
 */
#pragma once
// Debian's chromium, headless, driven through the Chrome DevTools Protocol over a QWebSocket: it
// starts with its own temporary profile and debugging port 0, and writes the port it chose into
// "DevToolsActivePort" in that profile. One page target, attached with a flat session. Every wait
// runs the event loop (so a server in the same thread answers meanwhile) up to a deadline.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>

#include <map>

namespace kv::test {

class HeadlessChromium {
public:
    // The browser's program; empty when it is not installed.
    static QString Executable() { return QStandardPaths::findExecutable(QStringLiteral("chromium")); }

    HeadlessChromium()
    {
        // Replies are filed by id; messages without one, such as protocol events, are dropped.
        QObject::connect(&socket_, &QWebSocket::textMessageReceived, [this](const QString& aText) {
            const QJsonObject m = QJsonDocument::fromJson(aText.toUtf8()).object();
            if (m.contains(QLatin1String("id")))
                replies_[m.value(QLatin1String("id")).toInt()] = m;
        });
    }
    ~HeadlessChromium()
    {
        if (socket_.state() == QAbstractSocket::ConnectedState) {
            // Browser.close is a browser-level command, so it goes without the page session.
            Send(QStringLiteral("Browser.close"), {}, false);
            socket_.close();
        }
        // Ten seconds for a normal exit, then terminate, then kill, each with its own wait.
        if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(10000)) {
            process_.terminate();
            if (!process_.waitForFinished(5000))
                process_.kill();
            process_.waitForFinished(5000);
        }
    }
    HeadlessChromium(const HeadlessChromium&) = delete;
    HeadlessChromium& operator=(const HeadlessChromium&) = delete;

    // Starts the browser and attaches to its page; false with the reason when that failed.
    bool Start(QString& aWhy)
    {
        if (!profile_.isValid()) {
            aWhy = QStringLiteral("no temporary folder");
            return false;
        }
        // The browser's output is discarded.
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setStandardErrorFile(QProcess::nullDevice());
        process_.start(Executable(), {QStringLiteral("--headless=new"), QStringLiteral("--no-sandbox"),
                                      QStringLiteral("--remote-debugging-port=0"),
                                      QStringLiteral("--user-data-dir=") + profile_.path(),
                                      QStringLiteral("--remote-allow-origins=*"), QStringLiteral("--disable-gpu"),
                                      QStringLiteral("--no-first-run"), QStringLiteral("--no-default-browser-check"),
                                      QStringLiteral("--disable-extensions"), QStringLiteral("--lang=de-DE"),
                                      QStringLiteral("--hide-scrollbars"), QStringLiteral("about:blank")});
        if (!process_.waitForStarted(10000)) {
            aWhy = QStringLiteral("chromium did not start: ") + process_.errorString();
            return false;
        }
        QStringList lines;
        const QString portFile = QDir(profile_.path()).filePath(QStringLiteral("DevToolsActivePort"));
        // The file may exist before both lines are written, so it is read again until it holds the
        // port and the socket path.
        const bool written = QTest::qWaitFor(
            [&] {
                QFile f(portFile);
                if (!f.open(QIODevice::ReadOnly))
                    return false;
                lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                return lines.size() >= 2;
            },
            30000);
        if (!written) {
            aWhy = QStringLiteral("chromium wrote no DevToolsActivePort");
            return false;
        }
        // The URL joins the first line as port and the second as path.
        socket_.open(QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(lines.at(0).trimmed(), lines.at(1).trimmed())));
        if (!QTest::qWaitFor([this] { return socket_.state() == QAbstractSocket::ConnectedState; }, 10000)) {
            aWhy = QStringLiteral("no DevTools connection: ") + socket_.errorString();
            return false;
        }
        // Browser-level calls, as no page session exists yet.
        const QJsonObject target =
            Call(QStringLiteral("Target.createTarget"), {{QStringLiteral("url"), QStringLiteral("about:blank")}}, false);
        const QString targetId = target.value(QLatin1String("targetId")).toString();
        const QJsonObject attached = Call(QStringLiteral("Target.attachToTarget"),
                                          {{QStringLiteral("targetId"), targetId}, {QStringLiteral("flatten"), true}},
                                          false);
        session_ = attached.value(QLatin1String("sessionId")).toString();
        // A timed-out call returns an empty object, so an empty session id means either step
        // failed.
        if (session_.isEmpty()) {
            aWhy = QStringLiteral("no page session");
            return false;
        }
        Call(QStringLiteral("Page.enable"));
        SetLanguage(QStringLiteral("de-DE"));
        return true;
    }

    // A command and its result (empty when no answer came within the deadline).
    QJsonObject Call(const QString& aMethod, const QJsonObject& aParams = {}, bool aPage = true)
    {
        const int id = Send(aMethod, aParams, aPage);
        // Waits up to 20 s while the event loop runs; the reply is removed once taken, so the map
        // holds only unclaimed answers.
        if (!QTest::qWaitFor([&] { return replies_.count(id) > 0; }, 20000))
            return {};
        const QJsonObject reply = replies_[id];
        replies_.erase(id);
        // An error reply has no result and yields an empty object, as a timeout does.
        return reply.value(QLatin1String("result")).toObject();
    }

    // The browser language the page sees (navigator.languages), for pages opened after this.
    void SetLanguage(const QString& aLanguage)
    {
        // The override needs a user agent, so the browser's own is kept and only the accepted
        // language changes.
        const QString agent = Call(QStringLiteral("Browser.getVersion"), {}, false).value(QLatin1String("userAgent")).toString();
        Call(QStringLiteral("Emulation.setUserAgentOverride"),
             {{QStringLiteral("userAgent"), agent}, {QStringLiteral("acceptLanguage"), aLanguage}});
    }

    void Navigate(const QString& aUrl) { Call(QStringLiteral("Page.navigate"), {{QStringLiteral("url"), aUrl}}); }

    // The value of a JavaScript expression in the page (promises awaited).
    QJsonValue Evaluate(const QString& aExpression)
    {
        const QJsonObject r = Call(QStringLiteral("Runtime.evaluate"), {{QStringLiteral("expression"), aExpression},
                                                                        {QStringLiteral("returnByValue"), true},
                                                                        {QStringLiteral("awaitPromise"), true}});
        return r.value(QLatin1String("result")).toObject().value(QLatin1String("value"));
    }

    // Waits until the expression is true in the page.
    bool WaitUntil(const QString& aExpression, int aMs = 15000)
    {
        // The expression is evaluated again on each poll, and each evaluation may itself wait up
        // to 20 s.
        return QTest::qWaitFor([&] { return Evaluate(aExpression).toBool(); }, aMs);
    }

    // The page at a window size, as a PNG.
    QByteArray Screenshot(int aWidth, int aHeight, bool aMobile)
    {
        Call(QStringLiteral("Emulation.setDeviceMetricsOverride"),
             {{QStringLiteral("width"), aWidth}, {QStringLiteral("height"), aHeight},
              {QStringLiteral("deviceScaleFactor"), 1}, {QStringLiteral("mobile"), aMobile}});
        // Waiting two animation frames lets the page lay out and paint at the new size before the
        // capture.
        Evaluate(QStringLiteral("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => r(true))))"));
        const QJsonObject shot = Call(QStringLiteral("Page.captureScreenshot"), {{QStringLiteral("format"), QStringLiteral("png")}});
        // The image comes back base64-encoded.
        return QByteArray::fromBase64(shot.value(QLatin1String("data")).toString().toLatin1());
    }

private:
    int Send(const QString& aMethod, const QJsonObject& aParams, bool aPage)
    {
        // Ids start at 1 and never repeat within one instance.
        const int id = ++nextId_;
        QJsonObject m{{QStringLiteral("id"), id}, {QStringLiteral("method"), aMethod}, {QStringLiteral("params"), aParams}};
        if (aPage)
            m.insert(QStringLiteral("sessionId"), session_);
        socket_.sendTextMessage(QString::fromUtf8(QJsonDocument(m).toJson(QJsonDocument::Compact)));
        return id;
    }

    QTemporaryDir profile_;
    QProcess process_;
    QWebSocket socket_;
    QString session_;
    int nextId_ = 0;
    // Answers not yet claimed by Call, keyed by message id.
    std::map<int, QJsonObject> replies_;
};

} // namespace kv::test
