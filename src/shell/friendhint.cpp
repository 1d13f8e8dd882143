/*
 * Picks a status-bar hint by drawing an id from 0 to the hint count, inclusive, and reading the
 * text stored under that id.
 */
#include "friendhint.h"

#include "core/database.h"
#include "core/dataservices.h"

#include <QRandomGenerator>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

QString PickFriendHint(const QSqlDatabase &db, const HintPicker &pick)
{
    const int count = GetCount(db, u"cqfriendhint"_s, u"finterid"_s);
    // bounded(count + 1) yields 0..count; with 5 hints, n ranges over 0..5, and an id with no row
    // returns empty text.
    const int n = pick ? pick(count) : int(QRandomGenerator::global()->bounded(count + 1));
    QSqlQuery query = ExecSql(db, u"select fhint from cqfriendhint where finterid=?"_s, {n});
    return query.next() ? query.value(0).toString().trimmed() : QString();
}
