#pragma once

#include "upgrade/onlineupgrade.h"
#include "upgrade/packageinstaller.h"
#include "upgrade/updateinfo.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>

#include <sodium.h>

// A small HTTP/1.1 server on 127.0.0.1 that answers GET requests from a table, and can break off a
// file half-way (closing, or keeping the connection open and silent).
class UpdateServer : public QObject
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray body{};
        QByteArray location{}; // for a redirect
        qint64 sendOnly = -1;
        bool stayOpen = false; // after sendOnly bytes: no more bytes and no close
        qint64 endless = 0;    // instead of the body: this many bytes of filler, as fast as the client takes them
    };

    QHash<QByteArray, Answer> answers; // by path
    QHash<QByteArray, int> requests;   // by path
    QHash<QByteArray, qint64> sent;    // body bytes the client took, by path

    UpdateServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
        });
    }
    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    void close() { m_server.close(); }
    QString address(const char *path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2")
            .arg(m_server.serverPort())
            .arg(QString::fromLatin1(path));
    }

private:
    void serve(QTcpSocket *socket)
    {
        QByteArray &request = m_pending[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        const QByteArray path = request.split(' ').value(1);
        m_pending.remove(socket);
        ++requests[path];
        const Answer answer = answers.value(path, Answer{.status = 404, .body = "not here"});
        QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\n";
        if (answer.endless == 0)
            head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
        head += "Connection: close\r\n";
        if (!answer.location.isEmpty())
            head += "Location: " + answer.location + "\r\n";
        socket->write(head + "\r\n");
        if (answer.endless > 0) {
            streamFiller(socket, path, answer.endless);
            return;
        }
        socket->write(answer.sendOnly < 0 ? answer.body : answer.body.left(answer.sendOnly));
        if (!answer.stayOpen)
            socket->disconnectFromHost();
    }

    // Keeps a quarter of a megabyte queued until `total` bytes went out or the client hung up.
    void streamFiller(QTcpSocket *socket, const QByteArray &path, qint64 total)
    {
        const QByteArray chunk(64 * 1024, 'x');
        const auto refill = [this, socket, path, total, chunk] {
            while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 256 * 1024 &&
                   m_queued[socket] < total) {
                socket->write(chunk);
                m_queued[socket] += chunk.size();
            }
            if (m_queued[socket] >= total && socket->bytesToWrite() == 0)
                socket->disconnectFromHost();
        };
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket, path, refill](qint64 bytes) {
            sent[path] += bytes;
            refill();
        });
        refill();
    }

    QHash<QTcpSocket *, qint64> m_queued;
    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_pending;
};

// Installs nothing; remembers what it was given.
class RecordingInstaller : public PackageInstaller
{
public:
    QStringList files;
    QByteArrayList contents;
    QList<qint64> sizes;
    QByteArrayList digests;
    Result answer = Result::Installed;

    Result install(const QString &packageFile, qint64 size, const QByteArray &sha256) override
    {
        files << packageFile;
        sizes << size;
        digests << sha256;
        QFile file(packageFile);
        contents << (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
        return answer;
    }
};

// A key pair made for the test run, as the signing tool makes one for a release.
struct ReleaseKeys
{
    QByteArray publicKey = QByteArray(kUpdatePublicKeySize, '\0');
    QByteArray secretKey = QByteArray(kUpdateSecretKeySize, '\0');

    ReleaseKeys()
    {
        if (sodium_init() < 0)
            qFatal("libsodium could not be initialised");
        crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey.data()),
                            reinterpret_cast<unsigned char *>(secretKey.data()));
    }
};

inline QByteArray RandomBytes(qsizetype size)
{
    QByteArray bytes(size, '\0');
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

// The release of `package` signed with the key, as the maker publishes it.
inline QByteArray SignedInfo(const QByteArray &package, const QDate &date, const QByteArray &secretKey,
                             const QString &file = QStringLiteral("merido_1.2_amd64.deb"),
                             const QString &version = QStringLiteral("1.2"))
{
    UpdateRelease release;
    release.version = version;
    release.date = date;
    release.file = file;
    release.size = package.size();
    release.sha256 = QCryptographicHash::hash(package, QCryptographicHash::Sha256);
    release.notes = {QStringLiteral("送货单可以按司机筛选"), QStringLiteral("修正对账单的页脚")};
    return WriteUpdateInfo(release, secretKey);
}
