#include "app/SingleInstance.h"

#include "storage/KorvellFolders.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocalSocket>

#include <memory>

namespace kv {

namespace {
const QByteArray kMagic = QByteArrayLiteral("korvell-start");
} // namespace

TSingleInstance::TSingleInstance(QString aName, QObject* aParent) : QObject(aParent), name_(std::move(aName))
{
    connect(&server_, &QLocalServer::newConnection, this, &TSingleInstance::Accept);
}

TSingleInstance::~TSingleInstance() { server_.close(); }

QString TSingleInstance::DefaultName()
{
    const QByteArray key = qgetenv("USER") + '\n' + CommonDataFolder().toUtf8();
    return QStringLiteral("korvell-") +
           QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
}

bool TSingleInstance::Start(const QStringList& aArguments, int aTimeoutMs)
{
    QLocalSocket other;
    other.connectToServer(name_);
    if (other.waitForConnected(aTimeoutMs / 4)) {
        QStringList absolute;
        for (const QString& a : aArguments)
            absolute << (QFileInfo::exists(a) ? QFileInfo(a).absoluteFilePath() : a);
        // The magic word, then each argument in UTF-8 after a NUL (no argument can hold one).
        QByteArray message = kMagic;
        for (const QString& a : absolute)
            message += '\0' + a.toUtf8();
        other.write(message);
        other.waitForBytesWritten(aTimeoutMs);
        other.disconnectFromServer();
        if (other.state() != QLocalSocket::UnconnectedState)
            other.waitForDisconnected(aTimeoutMs);
        return false;
    }
    // Nobody answers: a socket file left by an instance that crashed is in the way.
    QLocalServer::removeServer(name_);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    server_.listen(name_); // without it the program still runs, only alone
    return true;
}

void TSingleInstance::Accept()
{
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer] {
            buffer->append(socket->readAll());
            if (buffer->size() > kMaxMessage) {
                buffer->clear();
                socket->abort(); // no start sends this much: not one of ours
            }
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // Anything that is not a message of another start is dropped.
            if (!buffer->startsWith(kMagic))
                return;
            QStringList arguments;
            const QList<QByteArray> parts = buffer->mid(kMagic.size()).split('\0');
            for (qsizetype i = 1; i < parts.size(); ++i) // parts[0]: the empty text before the first NUL
                arguments << QString::fromUtf8(parts[i]);
            if (parts.isEmpty() || !parts.front().isEmpty())
                return;
            emit argumentsReceived(arguments);
        });
    }
}

} // namespace kv
