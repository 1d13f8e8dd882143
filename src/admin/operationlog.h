#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <vector>

// What the log viewer asks for: a range of days, optionally one user and one module (each compared
// whole, without regard to letter case) and search words that must each occur in the user, module,
// function or memo.
struct OperationLogFilter
{
    QDate from;
    QDate to;
    QString user;
    QString module;
    QString words;
};

struct OperationLogEntry
{
    qint64 id = 0;
    QString time; // yyyy-MM-dd hh:mm:ss
    QString user;
    QString module;
    QString function;
    QString memo;
};

// Reads the log newest first, one portion at a time. Each portion starts after the last entry read
// (by time, then id), so the first screen costs what it shows however long the log has grown.
class OperationLogReader
{
public:
    OperationLogReader(const QSqlDatabase &db, const OperationLogFilter &filter);

    // Appends up to maxRows entries; false once the last one has been read. Throws DatabaseError.
    bool read(int maxRows, std::vector<OperationLogEntry> &entries);

private:
    QSqlDatabase m_db;
    OperationLogFilter m_filter;
    bool m_started = false;
    bool m_done = false;
    QString m_lastTime;
    qint64 m_lastId = 0;
};

// The users who can appear in the log: every user of the program, by name.
QStringList OperationLogUsers(const QSqlDatabase &db);
// Every module the log names, in order.
QStringList OperationLogModules(const QSqlDatabase &db);

// The bill an entry is about: the sale bill whose number is the memo of an entry of the bill type's
// module (signing back, printing, saving ...). 0 when the entry names no bill that exists.
qint64 BillOfLogEntry(const QSqlDatabase &db, const OperationLogEntry &entry, const QString &billCaption);

// The log's index for the viewer: newest first within a range of days.
void IndexOperationLogByTime(const QSqlDatabase &db);
