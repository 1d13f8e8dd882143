#include "singleinstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

constexpr QByteArrayView kActivate = "activate\n";
constexpr int kAnswerTimeoutMs = 800;

QString instanceName(const QString &homeFolder)
{
    const QString home = QDir(homeFolder).canonicalPath().isEmpty() ? QDir(homeFolder).absolutePath()
                                                                    : QDir(homeFolder).canonicalPath();
    const QByteArray key = (home + u'\n' + qEnvironmentVariable("USER")).toUtf8();
    const QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16);
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + u"/merido-"_s + QString::fromLatin1(digest);
}

} // namespace

SingleInstance::SingleInstance(const QString &homeFolder, QObject *parent)
    : QObject(parent), m_name(instanceName(homeFolder)), m_lock(m_name + u".lock"_s)
{
    // Only the process that wrote the lock can make it stale, by ending; age alone never does.
    m_lock.setStaleLockTime(0);
}

bool SingleInstance::handOver()
{
    if (m_lock.tryLock(0)) {
        listen();
        return false;
    }
    // The lock belongs to a running process: hand over even if it does not answer in time, so that
    // the program never runs twice on one home.
    askToActivate();
    return true;
}

void SingleInstance::listen()
{
    QLocalServer::removeServer(m_name); // left behind by a program that crashed
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(m_name))
        qWarning("single-instance socket %s: %s", qPrintable(m_name), qPrintable(m_server.errorString()));
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptRequest);
}

void SingleInstance::acceptRequest()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto read = [this, socket] {
            if (socket->canReadLine() && socket->readLine() == kActivate)
                Q_EMIT activationRequested();
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        read();
    }
}

bool SingleInstance::askToActivate() const
{
    // The running program may be between taking the lock and listening: try again for a moment.
    const QDeadlineTimer deadline(kAnswerTimeoutMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(m_name);
        if (socket.waitForConnected(int(deadline.remainingTime()))) {
            socket.write(kActivate.data(), kActivate.size());
            const bool sent = socket.waitForBytesWritten(int(deadline.remainingTime()));
            socket.disconnectFromServer();
            return sent;
        }
        QThread::msleep(20);
    }
    return false;
}
