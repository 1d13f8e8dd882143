#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <optional>

// The fields a picker's list shows: the visible grid settings of the key ("picuslink", "cqproduct") in
// display order. Throws DatabaseError when a stored field name is not a plain column name.
QStringList PickerFields(const QSqlDatabase &db, const QString &key);

// The rows of a picker's list: a class's own customers or products, or, with a search text, those of
// every class in which each blank-separated word is found in one of the searched columns. Throws
// DatabaseError.
QSqlQuery CustomerPickerRows(const QSqlDatabase &db, const QStringList &fields, qint64 classId,
                             const QString &search);
QSqlQuery ProductPickerRows(const QSqlDatabase &db, const QStringList &fields, qint64 classId,
                            const QString &search);
