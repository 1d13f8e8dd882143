/*
 * Reads and writes the per-key column settings of configurable grids, kept as rows of
 * picxGridsetting ordered by findex. Readers bind the key as a parameter and turn each row into a
 * TCols, a GridListColumn or a GridSettingRow. The settings dialog reads with ReadGridSettingRows
 * and writes back with SaveGridSettingRows, which turns the shown texts and optional boxes back
 * into stored integers. SaveGridPositions and SaveGridSettingRows each run their updates in one
 * Transaction that commits only after the last statement, so a thrown DatabaseError skips the
 * commit. Alignment values -1, 0 and 1 map both to Qt flags and to the dialog's captions.
 */
#include "gridsettings.h"

#include "database.h"
#include "dataservices.h"

#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

// This order fixes the indexes colsFromQuery reads, from value(0) for FItemID to value(19) for
// FSTR5, so adding or moving a name means shifting those indexes too.
const QString kSettingColumns =
    u"FItemID, FCOLID, findex, ftablename, fshowname, ffieldname, fwidth, ftype, falign, FIsSave, "
    "FReadOnly, FCalc, FHint, FEDITORTYPE, FNULL, FSTR1, FSTR2, FSTR3, FSTR4, FSTR5"_s;

// A stored number that must be whole; an empty or other text is refused the way a conversion would.
int wholeNumber(const QVariant &value)
{
    bool ok = false;
    // Trimming first lets " 80 " read as 80; "", "8.5" or "abc" fail toInt, and each throws with
    // the untrimmed text in the message.
    const int number = value.toString().trimmed().toInt(&ok);
    if (!ok)
        throw DatabaseError(u"'%1' is not a valid integer value"_s.arg(value.toString()));
    return number;
}

// Maps one row of a kSettingColumns select by position; toInt gives 0 for a NULL or non-numeric
// cell here rather than throwing as wholeNumber does.
TCols colsFromQuery(const QSqlQuery &query)
{
    TCols c;
    c.FItemID = query.value(0).toInt();
    c.FCOLID = query.value(1).toInt();
    c.findex = query.value(2).toInt();
    c.ftablename = query.value(3).toString();
    c.fshowname = query.value(4).toString();
    c.ffieldname = query.value(5).toString();
    c.fwidth = query.value(6).toInt();
    c.ftype = query.value(7).toString();
    c.falign = query.value(8).toInt();
    c.FIsSave = query.value(9).toInt();
    c.FReadOnly = query.value(10).toInt();
    c.FCalc = query.value(11).toString();
    c.FHint = query.value(12).toString();
    c.FEDITORTYPE = query.value(13).toString();
    c.FNULL = query.value(14).toInt();
    c.FSTR1 = query.value(15).toString();
    c.FSTR2 = query.value(16).toString();
    c.FSTR3 = query.value(17).toString();
    c.FSTR4 = query.value(18).toString();
    c.FSTR5 = query.value(19).toString();
    return c;
}

QList<TCols> readSettings(const QSqlDatabase &db, const QString &key, const QString &visibleFlag)
{
    // visibleFlag is pasted into the SQL, so callers pass only the fixed names fhide or fsethide,
    // while the key stays bound; sorting by findex gives display order.
    QSqlQuery query = ExecSql(db, u"select "_s + kSettingColumns + u" from picxGridsetting where ftablename=? and "_s
                                      + visibleFlag + u"=0 order by findex asc"_s,
                              {key});
    QList<TCols> settings;
    while (query.next())
        settings << colsFromQuery(query);
    return settings;
}

// A check box shows for the two values the column knows; any other value shows none.
std::optional<bool> boxFor(int value, int tickedValue, int clearValue)
{
    // For FReadOnly (ticked 0, clear -1): 0 gives true, -1 gives false, and 5 gives nullopt, so
    // the dialog shows no box.
    if (value == tickedValue)
        return true;
    if (value == clearValue)
        return false;
    return std::nullopt;
}

QVariant storedWidth(const QString &text)
{
    const QString width = text.trimmed();
    // A blank width stores 0; any other text must be whole, so "abc" throws and the whole save is
    // rolled back with it.
    return width.isEmpty() ? 0 : wholeNumber(width);
}

} // namespace

QString QueryFieldNames(const QSqlQuery &query)
{
    const QSqlRecord record = query.record();
    QStringList names;
    // Walks the fields by index so the names keep the query's column order.
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    return names.join(u',');
}

QString GridSettingValues(const QSqlDatabase &db, const QString &key, const QString &table, const QString &column)
{
    // Table and column are concatenated into the SQL, so both must pass IsSqlIdentifier before
    // anything runs; only the key is bound.
    if (!IsSqlIdentifier(table) || !IsSqlIdentifier(column))
        throw DatabaseError(u"invalid table or column name: "_s + table + u'.' + column);
    QSqlQuery query = ExecSql(db, u"select "_s + column + u" from "_s + table
                                      + u" where ftablename=? and fhide=0 order by findex asc"_s,
                              {key});
    QStringList values;
    while (query.next())
        values << query.value(0).toString();
    return values.join(u',');
}

QList<TCols> ReadGridSettings(const QSqlDatabase &db, const QString &key)
{
    return readSettings(db, key, u"fhide"_s);
}

std::optional<Qt::Alignment> GridAlignment(int falign)
{
    switch (falign) {
    // Left and right add AlignVCenter so their text stays vertically centred like AlignCenter; for
    // example 1 gives AlignRight|AlignVCenter, 2 gives nullopt.
    case -1: return Qt::AlignLeft | Qt::AlignVCenter;
    case 0: return Qt::AlignCenter;
    case 1: return Qt::AlignRight | Qt::AlignVCenter;
    default: return std::nullopt;
    }
}

QList<GridListColumn> ReadGridListColumns(const QSqlDatabase &db, const QString &key)
{
    // Read row by row rather than split joined texts, so that a caption holding "," stays one column.
    QSqlQuery query = ExecSql(
        db, u"select fshowname, fwidth, falign, ffieldname from picxGridsetting where ftablename=? and fhide=0"
          " order by findex asc"_s,
        {key});
    QList<GridListColumn> columns;
    while (query.next()) {
        // falign is read as text and parsed, so an empty or non-numeric cell leaves the grid's
        // default instead of becoming 0, which would mean centred.
        const QString align = query.value(2).toString().trimmed();
        bool isNumber = false;
        const int alignValue = align.toInt(&isNumber);
        // The width goes through wholeNumber, so a NULL or blank width throws here, unlike the
        // alignment.
        columns << GridListColumn{query.value(0).toString(), wholeNumber(query.value(1)),
                                  isNumber ? GridAlignment(alignValue) : std::nullopt,
                                  query.value(3).toString().trimmed()};
    }
    return columns;
}

void InsertGridColumn(const QSqlDatabase &db, const NewGridColumn &column)
{
    // The findex of the afterField column; when that field has no row, the key's largest findex is
    // used so the column lands last. For a key with no rows, max gives empty text, toInt gives 0
    // and the position is 1.
    QString after = GetFieldValue(db, u"picxGridsetting"_s, u"findex"_s,
                                  {u"where ftablename=? and ffieldname=?"_s, {column.key, column.afterField}});
    if (after.isEmpty())
        after = GetFieldValue(db, u"picxGridsetting"_s, u"max(findex)"_s, {u"where ftablename=?"_s, {column.key}});
    // Example: afterField at findex 4 gives position 5; the update moves findex 5, 6, … to 6, 7,
    // …, freeing 5.
    const int position = after.toInt() + 1;
    // Shifting runs before the insert, so the new row is not moved with the others.
    ExecSql(db, u"update picxGridsetting set findex=findex+1 where ftablename=? and findex>=?"_s,
            {column.key, position});
    // FItemID is numbered over the whole table, FCOLID only over the key's rows through the where
    // clause.
    const QString itemId = GetNextID(db, u"picxGridsetting"_s, u"FItemID"_s);
    const QString colId = GetNextID(db, u"picxGridsetting"_s, u"FCOLID"_s, {u"where ftablename=?"_s, {column.key}});
    // The caption fills both fshowname and FSTR1, the standard caption; fhide 0 and fsethide 0
    // make the column appear in the grid and in the dialog.
    ExecSql(db,
            u"insert into picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth,"
            " falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, FSTR1, fhide, fsethide)"
            " values (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, '', 0, ?, 0, 0)"_s,
            {itemId.toInt(), column.key, colId.toInt(), position, column.caption, column.field, column.width,
             column.falign, column.caption});
}

void SaveGridPositions(const QSqlDatabase &db, const QList<GridColumnPlace> &places)
{
    // Commit runs only after every update; an exception from ExecSql leaves before it.
    Transaction transaction(db);
    for (const GridColumnPlace &place : places) {
        ExecSql(db, u"update picxGridsetting set FIndex=? where FItemID=?"_s, {place.index, place.itemId});
        ExecSql(db, u"update picxGridsetting set FWidth=? where FItemID=?"_s, {place.width, place.itemId});
    }
    transaction.commit();
}

bool GridSettingBoxesLocked(const QString &kind)
{
    // Exact, case-sensitive compare: "base" is not locked.
    return kind == u"BASE"_s || kind == u"REPORT"_s;
}

QString GridAlignmentCaption(int falign)
{
    switch (falign) {
    case -1: return u"靠左"_s;
    case 0: return u"居中"_s;
    case 1: return u"靠右"_s;
    default: return QString();
    }
}

std::optional<int> GridAlignmentValue(const QString &caption)
{
    // Tries each known value against its caption, so the mapping lives in GridAlignmentCaption
    // alone; a text matching none of the three gives nullopt.
    for (int value : {-1, 0, 1})
        if (caption == GridAlignmentCaption(value))
            return value;
    return std::nullopt;
}

QList<GridSettingRow> ReadGridSettingRows(const QSqlDatabase &db, const QString &key)
{
    QList<GridSettingRow> rows;
    // Uses fsethide, not fhide, so a column hidden from the grid is still listed here when its
    // fsethide is 0.
    const QList<TCols> settings = readSettings(db, key, u"fsethide"_s);
    // FReadOnly ticks at 0 (cannot be edited) and FNULL at -1 (must be filled); numbers become
    // text for the dialog's cells.
    for (const TCols &c : settings)
        rows << GridSettingRow{QString::number(c.FItemID), c.fshowname, QString::number(c.fwidth),
                               boxFor(c.FReadOnly, 0, -1), GridAlignmentCaption(c.falign),
                               boxFor(c.FNULL, -1, 0), c.FEDITORTYPE, c.FSTR1, QString::number(c.FCOLID)};
    return rows;
}

void SaveGridSettingRows(const QSqlDatabase &db, const QList<GridSettingRow> &rows)
{
    // Rows with a blank id are skipped; every other id must be whole, else wholeNumber throws
    // inside the transaction.
    QList<GridSettingRow> stored;
    for (const GridSettingRow &row : rows)
        if (!row.id.trimmed().isEmpty())
            stored << row;
    // The column name is concatenated into the SQL; each call passes a fixed literal.
    auto update = [&db](const QString &assignment, const QVariant &value, const GridSettingRow &row) {
        ExecSql(db, u"update picxGridsetting set "_s + assignment + u"=? where fitemid=?"_s,
                {value, wholeNumber(row.id)});
    };

    // One pass per field, all in one transaction: a bad width or id in any row throws before
    // commit.
    Transaction transaction(db);
    for (const GridSettingRow &row : stored)
        update(u"fwidth"_s, storedWidth(row.width), row);
    // A blank caption leaves fshowname as stored.
    for (const GridSettingRow &row : stored)
        if (!row.caption.trimmed().isEmpty())
            update(u"fshowname"_s, row.caption.trimmed(), row);
    // Inverse of boxFor: ticked stores 0; cleared or no box stores -1, can be edited.
    for (const GridSettingRow &row : stored)
        update(u"FReadOnly"_s, row.readOnlyTicked.value_or(false) ? 0 : -1, row);
    // A caption that is none of the three leaves falign as stored.
    for (const GridSettingRow &row : stored)
        if (const std::optional<int> align = GridAlignmentValue(row.alignment.trimmed()))
            update(u"falign"_s, *align, row);
    // Ticked stores -1, must be filled; cleared or no box stores 0.
    for (const GridSettingRow &row : stored)
        update(u"FNULL"_s, row.requiredTicked.value_or(false) ? -1 : 0, row);
    transaction.commit();
}
