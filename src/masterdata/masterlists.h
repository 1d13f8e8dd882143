#pragma once

#include "core/database.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

// The record attached to each node of a class tree: customer classes, product classes.
struct TBases
{
    int FClassID = 0;
    int FParentID = 0;
    QString FName;
    QString TableName;
};

// What stops a save or a deletion: the message for the user and the field to put the focus on.
struct RuleFailure
{
    QString message;
    QString field;         // column of the field to focus; empty when none
    bool error = false;    // shown with the error icon instead of the information icon
    bool question = false; // a yes/no question: on yes the caller checks again, allowing what was asked
};

// The select list of a list grid: the field names of the visible grid settings of the key, in display
// order. A stored field name that is not a column of the table becomes '' so that the other columns
// keep their places and no stored text ever becomes SQL. Throws DatabaseError.
QString ListSelectColumns(const QSqlDatabase &db, const QString &key, const QString &table);

// The list grid's columns of the table's rows that meet the condition ("where ..."), in the order given.
QSqlQuery SelectListRows(const QSqlDatabase &db, const QString &key, const QString &table,
                         const SqlCondition &condition, const QString &orderBy);

// The trimmed search text cut into words; empty for a blank text.
QStringList SearchWords(const QString &text);

// True when the trimmed text is empty or reads as a finite number ("1.5", "-3", "1e3"); "inf", "nan"
// and numbers too large for a double are not numbers.
bool IsNumberOrEmpty(const QString &text);
