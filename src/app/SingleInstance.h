#pragma once
// One Korvell per installation: the first start listens on a local socket named after the user
// and the data folder; a later start (a second click on the icon, a double-clicked archive) hands
// its arguments to the running one and ends. Installations in other data folders (tests, a second
// layout) run side by side.

#include <QLocalServer>
#include <QObject>
#include <QStringList>

namespace kv {

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    explicit TSingleInstance(QString aName = DefaultName(), QObject* aParent = nullptr);
    ~TSingleInstance() override;

    // "korvell-" and a hash of the user and the common data folder.
    static QString DefaultName();
    // The longest message taken from another start; anything longer is dropped.
    static constexpr qint64 kMaxMessage = qint64{64} * 1024;

    // Becomes the running instance and answers true; or hands aArguments (files made absolute) to
    // the one that runs and answers false. A socket left behind by a crashed instance is replaced.
    bool Start(const QStringList& aArguments, int aTimeoutMs = 2000);
    bool Listening() const { return server_.isListening(); }

signals:
    // Another start's arguments (main thread).
    void argumentsReceived(const QStringList& aArguments);

private:
    void Accept();

    QString name_;
    QLocalServer server_;
};

} // namespace kv
