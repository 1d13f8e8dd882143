#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <optional>

// A class of the customer or product tree of the pickers.
struct PickerClass
{
    qint64 id = 0;
    qint64 parentId = 0; // 0 for a top class
    QString name;
};

// The customer classes (one level) and the product classes (top classes, then each one's sub classes),
// by their display order.
QList<PickerClass> CustomerClasses(const QSqlDatabase &db);
QList<PickerClass> ProductClasses(const QSqlDatabase &db);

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
