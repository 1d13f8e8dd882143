#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

// Lets one program run per home folder and user. The first start holds a lock and listens on a
// local socket in the user's private runtime folder; a later start finds the lock taken, asks the
// running program through the socket to come to the front, and ends.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(const QString &homeFolder, QObject *parent = nullptr);

    // True when another instance runs for this home: it has been asked to come to the front and this
    // process should end without showing anything. False when this process is the first.
    bool handOver();

    QString serverName() const { return m_name; }

Q_SIGNALS:
    void activationRequested();

private:
    void listen();
    void acceptRequest();
    bool askToActivate() const;

    QString m_name;
    QLockFile m_lock;
    QLocalServer m_server;
};
