/*
 * Implements the data helpers declared with it: id counters kept in cqidcounter, one-value lookups
 * assembled from checked table and column names plus a bound SqlCondition, text splitting and LIKE
 * search conditions, and stored pictures mirrored to a working copy under gifDir. CreateIdCounters
 * must have run as a schema step before TakeNextId can find a counter row. The picture functions
 * catch DatabaseError and report failure as a null image or false, while the other database
 * helpers let it propagate to the caller.
 */
#include "dataservices.h"

#include "apphome.h"
#include "sqldialect.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

QString checkedName(const QString &name)
{
    // Returns the name unchanged so it can be used inline while SQL text is built; anything
    // IsSqlIdentifier refuses throws before a statement is run.
    if (!IsSqlIdentifier(name))
        throw DatabaseError(u"invalid table or column name: "_s + name);
    return name;
}

// The value of a one-value query on the table, reused from the connection's prepared statements.
QVariant scalarWithCondition(const QSqlDatabase &db, const QString &select, const QString &table,
                             const SqlCondition &condition)
{
    // Only the table is checked here; the select part and clause come from the callers. No row
    // gives an invalid QVariant, so callers get "" from toString and 0 from toInt.
    return ExecScalar(db, select + u" from "_s + checkedName(table) + u' ' + condition.clause, condition.values)
        .value_or(QVariant());
}

QString workingCopy(const AppHome &home, const QString &name)
{
    // Only the file-name part is kept, so "a/b/x.png" becomes gifDir/x.png and a name cannot reach
    // outside the folder.
    return home.gifDir() + u'/' + QFileInfo(name).fileName();
}

// The stored bytes of a picture, or an empty array when none is stored.
QByteArray storedPictureBytes(const QSqlDatabase &db, const QString &name)
{
    QSqlQuery query = ExecSql(db, u"select FContent from cq_doc_photo where FName=?"_s, {name});
    // No row and a NULL content both give an empty array, which callers treat as no picture
    // stored.
    return query.next() ? query.value(0).toByteArray() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile replaces the target only when commit succeeds, so a failed write leaves the
    // previous working copy in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    return file.commit();
}

// The picture in the format its name asks for, or PNG when that format cannot be written (GIF).
QByteArray encodePicture(const QImage &picture, const QString &name)
{
    // "Photo.JPG" gives "jpg"; a suffix not writable here, or none, falls back to PNG while the
    // name keeps its suffix. A failed save leaves the bytes empty, which callers check.
    QByteArray format = QFileInfo(name).suffix().toLower().toLatin1();
    if (!QImageWriter::supportedImageFormats().contains(format))
        format = "png";
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format.constData());
    return bytes;
}

} // namespace

void CreateIdCounters(const QSqlDatabase &db)
{
    ExecSql(db, u"CREATE TABLE cqidcounter (FName TEXT NOT NULL PRIMARY KEY, FLastID INTEGER NOT NULL DEFAULT 0)"_s);
    // Ids still recorded in allocations or the print log count as used even when their bill is
    // gone, so a deleted bill's id is not handed out again.
    const QString billIds = u"select max(FInterID) as fused from cqsalebill union all select max(FInterID) from"
                            " cqreceiptalloc union all select max(FInterID) from cqprintlog"_s;
    const QString receiptIds =
        u"select max(FItemID) as fused from cqreceipt union all select max(FReceiptID) from cqreceiptalloc"_s;
    // COALESCE gives 0 when every table is empty. Example: cqsalebill max 12, cqprintlog max 15
    // gives FLastID 15, so the next bill id is 16.
    for (const auto &[counter, used] : {std::pair{kBillIds, billIds}, std::pair{kReceiptIds, receiptIds}})
        ExecSql(db, u"INSERT INTO cqidcounter (FName, FLastID) select ?, COALESCE(max(fused),0) from ("_s + used +
                        u") ids"_s,
                {counter.table});
}

qint64 TakeNextId(const QSqlDatabase &db, const IdCounter &counter)
{
    // One update both picks and reserves the id: the larger of the counter's last value and the
    // table's current max, plus one. Example: FLastID 15, table max 20 gives 21; an empty table
    // (max NULL, ignored by the outer max) gives 16. The table name is bound twice, for the inner
    // and the outer FName test.
    const QList<QVariantList> taken =
        ExecRows(db, u"update cqidcounter set FLastID=(select max(fused) from (select FLastID as fused from cqidcounter"
                     " where FName=? union all select max(%2) from %1) ids)+1 where FName=? returning FLastID"_s.arg(
                         checkedName(counter.table), checkedName(counter.idColumn)),
                 {counter.table, counter.table});
    // A missing counter row makes the update change nothing and return no row.
    if (taken.isEmpty())
        throw DatabaseError(u"编号计数器【%1】不存在，数据库不完整。"_s.arg(counter.table));
    return taken.first().value(0).toLongLong();
}

QString GetNextID(const QSqlDatabase &db, const QString &table, const QString &column,
                  const SqlCondition &condition)
{
    // An empty table gives NULL, hence an invalid QVariant and "" here, and the result "1". "41"
    // gives "42"; "A7" throws.
    const QString largest =
        scalarWithCondition(db, u"select max("_s + checkedName(column) + u")"_s, table, condition).toString().trimmed();
    if (largest.isEmpty())
        return u"1"_s;
    bool ok = false;
    const qlonglong value = largest.toLongLong(&ok);
    if (!ok)
        throw DatabaseError(u"'%1' is not a whole number (%2.%3)"_s.arg(largest, table, column));
    return QString::number(value + 1);
}

QString GetFieldValue(const QSqlDatabase &db, const QString &table, const QString &expression,
                      const SqlCondition &condition)
{
    // NULL (the largest of no rows) is no value; the server's driver would make it "0".
    return scalarWithCondition(db, u"select "_s + expression + u" as FFF"_s, table, condition).toString();
}

int GetCount(const QSqlDatabase &db, const QString &table, const QString &column,
             const SqlCondition &condition)
{
    return scalarWithCondition(db, u"select count("_s + checkedName(column) + u")"_s, table, condition).toInt();
}

int GetDistinctCount(const QSqlDatabase &db, const QString &table, const QString &column)
{
    // The derived table needs its alias "d"; distinct keeps one NULL, which count(*) then counts.
    QSqlQuery query = ExecSql(db, u"select count(*) from (select distinct "_s + checkedName(column) +
                                      u" from "_s + checkedName(table) + u") d"_s);
    return query.next() ? query.value(0).toInt() : 0;
}

void WriteOperationLog(const QSqlDatabase &db, const QString &userName, const QString &module,
                       const QString &function, const QString &memo)
{
    // ExecChange reuses one prepared statement per connection, since entries are written often;
    // the user name is stored untrimmed.
    ExecChange(db, u"insert into piOperation(FUserName,FModule,FFunction,FMemo) values(?,?,?,?)"_s,
            {userName, module.trimmed(), function.trimmed(), memo.trimmed()});
}

QStringList SplitText(const QString &text, const QString &separator)
{
    QStringList items;
    QString rest = text;
    while (!rest.isEmpty()) {
        // An empty separator keeps the whole text as one item; empty text gives an empty list.
        // "a,,b," yields "a", "", "b", then rest is empty and the loop ends.
        const qsizetype at = separator.isEmpty() ? -1 : rest.indexOf(separator);
        if (at < 0) {
            items << rest;
            break;
        }
        items << rest.left(at);
        rest = rest.mid(at + separator.size());
    }
    return items;
}

QString ContainsPattern(const QString &text)
{
    QString escaped = text;
    // The backslash is escaped first; otherwise the escapes added for % and _ would be doubled.
    // "5%_off" becomes "%5\%\_off%".
    escaped.replace(u'\\', u"\\\\"_s).replace(u'%', u"\\%"_s).replace(u'_', u"\\_"_s);
    return u'%' + escaped + u'%';
}

SqlCondition WordsCondition(const QStringList &words, const QStringList &columns)
{
    SqlCondition condition;
    QStringList perWord;
    for (const QString &word : words) {
        if (word.trimmed().isEmpty())
            continue;
        QStringList tests;
        for (const QString &column : columns) {
            tests << column + u" like ? escape '\\'"_s;
            // One pattern per column, appended in the order the placeholders appear: words
            // {"ab","cd"} over columns {x,y} give four values.
            condition.values << ContainsPattern(word.trimmed());
        }
        perWord << u'(' + tests.join(u" or "_s) + u')';
    }
    condition.clause = perWord.join(u" and "_s);
    return condition;
}

IndexedWords IndexedWordsCondition(const QSqlDatabase &db, const TextIndex &index, const QStringList &words,
                                   const QStringList &columns)
{
    // Q_ASSERT runs only in debug builds; [[maybe_unused]] keeps release builds free of the
    // unused-variable warning.
    for ([[maybe_unused]] const QString &column : columns)
        Q_ASSERT(index.columns.contains(column, Qt::CaseInsensitive));
    const SqlCondition exact = WordsCondition(words, columns);
    if (exact.clause.isEmpty())
        return {exact};
    const SqlCondition candidates = SqlDialect::of(db).textCandidates(db, index, words);
    // No narrowing from the dialect: the exact test alone, flagged as reading every row.
    if (candidates.clause.isEmpty())
        return {exact, true};
    // The candidate values come first because their clause precedes the exact one in the text.
    return {{candidates.clause + u" and "_s + exact.clause, candidates.values + exact.values}};
}

void CreateTextIndex(const QSqlDatabase &db, const TextIndex &index)
{
    SqlDialect::of(db).createTextIndex(db, index);
}

QStringList SplitWords(const QString &text)
{
    QStringList words;
    QString rest = text;
    for (;;) {
        // Runs of blanks collapse because rest is trimmed; " a" gives "" then "a", "a " gives "a"
        // then "", and empty text gives one empty word.
        const qsizetype blank = rest.indexOf(u' ');
        if (blank < 0) {
            words << rest;
            return words;
        }
        words << rest.left(blank + 1).trimmed();
        rest = rest.mid(blank + 1).trimmed();
    }
}

QString FoldLetterCase(const QString &text)
{
    QString folded = text;
    for (QChar &c : folded)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return folded;
}

bool SameIgnoringLetterCase(const QString &a, const QString &b)
{
    // The same folding as FoldLetterCase, applied character by character without building folded
    // copies; different lengths can never match.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a.at(i).unicode();
        char16_t y = b.at(i).unicode();
        if (x >= u'A' && x <= u'Z')
            x += u'a' - u'A';
        if (y >= u'A' && y <= u'Z')
            y += u'a' - u'A';
        if (x != y)
            return false;
    }
    return true;
}

QImage LoadStoredPicture(const QSqlDatabase &db, const AppHome &home, const QString &name)
{
    try {
        const QByteArray bytes = storedPictureBytes(db, name);
        // A picture is returned only when its working copy could be written; undecodable bytes
        // give a null QImage.
        if (bytes.isEmpty() || !writeFile(workingCopy(home, name), bytes))
            return {};
        return QImage::fromData(bytes);
    } catch (const DatabaseError &) {
        return {};
    }
}

bool SaveStoredPicture(const QSqlDatabase &db, const AppHome &home, const QString &name,
                       const QImage &picture)
{
    try {
        const QByteArray bytes = encodePicture(picture, name);
        // The working copy is written first, and the database is touched only after that succeeds.
        if (bytes.isEmpty() || !writeFile(workingCopy(home, name), bytes))
            return false;
        // An existing row is updated in place; otherwise a new row is inserted.
        QSqlQuery existing = ExecSql(db, u"select FName from cq_doc_photo where FName=?"_s, {name});
        if (existing.next())
            ExecSql(db, u"update cq_doc_photo set FContent=? where FName=?"_s, {bytes, name});
        else
            ExecSql(db, u"insert into cq_doc_photo(FName,FContent) values(?,?)"_s, {name, bytes});
        return true;
    } catch (const DatabaseError &) {
        return false;
    }
}

bool ExtractStoredPicture(const QSqlDatabase &db, const AppHome &home, const QString &name)
{
    try {
        const QByteArray bytes = storedPictureBytes(db, name);
        return !bytes.isEmpty() && writeFile(workingCopy(home, name), bytes);
    } catch (const DatabaseError &) {
        return false;
    }
}

void DeleteFolderFiles(const QString &folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return;
    // Hidden and system files are removed too; QDir::Files lists no subfolders, and a file that
    // cannot be removed is passed over.
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &file : files)
        QFile::remove(dir.filePath(file));
}
