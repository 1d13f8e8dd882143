#include "sqldialect.h"

#include "database.h"
#include "dataservices.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

QStringList SqlDialect::tableNames(const QSqlDatabase &db) const
{
    QStringList names;
    const QStringList tables = db.tables(QSql::Tables);
    for (const QString &table : tables)
        names << table.toLower();
    return names;
}

namespace {

// A text index names a row by its bill and line in one whole number.
constexpr int kLineBits = 20;
// A word of one or two characters is looked up by the trigrams that begin with it. A word that begins
// more of them than this, or that many rows, is too common for the index to narrow the rows: reading
// the range is then as quick as finding each row.
constexpr int kMostTermsOfShortWord = 400;
constexpr qint64 kMostRowsOfShortWord = 50'000;

// The row's columns as one text, each value followed by a blank (a search word never holds one) and
// one more at the end: every character of a value then begins a trigram of the text.
QString indexedText(const TextIndex &index, const QString &prefix, const QString &columnForm)
{
    QStringList values;
    for (const QString &column : index.columns)
        values << columnForm.arg(prefix + column);
    return values.join(u" || ' ' || "_s) + u" || '  '"_s;
}

// The word with every ASCII letter in both cases (the databases' LIKE folds those letters only).
QStringList letterCaseForms(const QList<uint> &chars)
{
    QStringList forms{QString()};
    for (const uint code : chars) {
        const char32_t c = code;
        QStringList next;
        const bool letter = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
        for (const QString &form : std::as_const(forms)) {
            if (letter) {
                next << form + QChar(char16_t(c | 0x20)) << form + QChar(char16_t(c & ~0x20));
            } else {
                next << form + QString::fromUcs4(&c, 1);
            }
        }
        forms = next;
    }
    return forms;
}

QString ftsTerm(QString text)
{
    return u'"' + text.replace(u'"', u"\"\""_s) + u'"';
}

QString anyOf(const QStringList &forms)
{
    QStringList terms;
    for (const QString &form : forms)
        terms << ftsTerm(form);
    return u'(' + terms.join(u" OR "_s) + u')';
}

class SqliteDialect final : public SqlDialect
{
public:
    QString driverName() const override { return u"QSQLITE"_s; }
    bool streamsResults() const override { return true; }
    bool writesOneAtATime() const override { return true; }
    QSqlError beginWriting(QSqlDatabase &db) const override
    {
        QSqlQuery begin(db);
        return begin.exec(u"BEGIN IMMEDIATE"_s) ? QSqlError() : begin.lastError();
    }

    void configureConnection(const QSqlDatabase &db) const override
    {
        ExecSql(db, u"PRAGMA foreign_keys=ON"_s);
        ExecSql(db, u"PRAGMA journal_mode=WAL"_s);
        // A million bill lines: a larger page cache and memory-mapped reads keep saves and lists off
        // the disk; synchronous=NORMAL is safe with WAL (a power cut loses at most the last commit,
        // never consistency).
        ExecSql(db, u"PRAGMA cache_size=-65536"_s);
        ExecSql(db, u"PRAGMA mmap_size=268435456"_s);
        ExecSql(db, u"PRAGMA synchronous=NORMAL"_s);
    }

    void prepareNewDatabase(const QSqlDatabase &) const override {}
    QString schemaStatement(const QString &statement) const override { return statement; }
    void afterSchemaStep(const QSqlDatabase &) const override {}

    int schemaVersion(const QSqlDatabase &db) const override
    {
        QSqlQuery query = ExecSql(db, u"PRAGMA user_version"_s);
        return query.next() ? query.value(0).toInt() : 0;
    }

    void setSchemaVersion(const QSqlDatabase &db, int version) const override
    {
        ExecSql(db, u"PRAGMA user_version=%1"_s.arg(version));
    }

    // SQLite locks the whole file for writing: a write to the row takes that lock until the commit.
    void lockRow(const QSqlDatabase &db, const QString &table, const QString &keyColumn,
                 const QVariant &key) const override
    {
        ExecChange(db, u"update %1 set %2=%2 where %2=?"_s.arg(table, keyColumn), {key});
    }

    // An FTS5 index of the rows' trigrams without a copy of their text (the table has it) and without
    // positions: a row whose text holds every trigram of a word is a candidate, tested exactly after.
    // Trigrams keep their letter case; the query asks for each case of the ASCII letters, as LIKE does.
    // An index made before is left as it is.
    void createTextIndex(const QSqlDatabase &db, const TextIndex &index) const override
    {
        const QString name = index.name;
        if (ExecScalar(db, u"SELECT 1 FROM sqlite_master WHERE name=?"_s, {name}))
            return;
        const QString table = index.table;
        const auto key = [&index](const QString &row) {
            return u"%1.%2 * %4 + %1.%3"_s.arg(row, index.billColumn, index.lineColumn)
                .arg(qint64(1) << kLineBits);
        };
        const auto text = [&index](const QString &row) {
            return indexedText(index, row + u'.', u"ifnull(%1,'')"_s);
        };
        const QString insertNew =
            u"INSERT INTO %1(rowid, ftext) VALUES (%2, %3);"_s.arg(name, key(u"new"_s), text(u"new"_s));
        const QString deleteOld = u"INSERT INTO %1(%1, rowid, ftext) VALUES ('delete', %2, %3);"_s.arg(
            name, key(u"old"_s), text(u"old"_s));
        ExecSql(db, u"CREATE VIRTUAL TABLE %1 USING fts5(ftext, content='', detail='none', "
                    "tokenize='trigram case_sensitive 1')"_s.arg(name));
        ExecSql(db, u"CREATE VIRTUAL TABLE %1_terms USING fts5vocab(%1, 'row')"_s.arg(name));
        ExecSql(db,
                u"CREATE TRIGGER %1_insert AFTER INSERT ON %2 BEGIN %3 END"_s.arg(name, table, insertNew));
        ExecSql(db,
                u"CREATE TRIGGER %1_delete AFTER DELETE ON %2 BEGIN %3 END"_s.arg(name, table, deleteOld));
        ExecSql(db, u"CREATE TRIGGER %1_update AFTER UPDATE OF %2 ON %3 BEGIN %4 %5 END"_s.arg(
                        name, (QStringList{index.billColumn, index.lineColumn} + index.columns).join(u','),
                        table, deleteOld, insertNew));
        ExecSql(db, u"INSERT INTO %1(rowid, ftext) SELECT %2, %3 FROM %4 AS t"_s.arg(name, key(u"t"_s),
                                                                                     text(u"t"_s), table));
        ExecSql(db, u"INSERT INTO %1(%1) VALUES ('optimize')"_s.arg(name));
    }

    SqlCondition textCandidates(const QSqlDatabase &db, const TextIndex &index,
                                const QStringList &words) const override
    {
        QStringList query;
        for (const QString &word : words) {
            const QList<uint> chars = word.trimmed().toUcs4();
            if (chars.isEmpty())
                continue;
            if (chars.size() >= 3) {
                for (qsizetype at = 0; at + 3 <= chars.size(); ++at)
                    query << anyOf(letterCaseForms(chars.mid(at, 3)));
                continue;
            }
            const std::optional<QStringList> terms = termsBeginningWith(db, index, chars);
            if (!terms)
                continue;
            if (terms->isEmpty())
                return {u"1=0"_s, {}}; // in no row at all
            query << anyOf(*terms);
        }
        if (query.isEmpty())
            return {};
        return {u"(%1, %2) IN (SELECT rowid >> %4, rowid & %5 FROM %3 WHERE %3 MATCH ?)"_s
                    .arg(index.billColumn, index.lineColumn, index.name)
                    .arg(kLineBits)
                    .arg((qint64(1) << kLineBits) - 1),
                {query.join(u" AND "_s)}};
    }

    // A unary plus keeps the column's value and collation and hides its indexes from the planner.
    QString withoutIndex(const QString &column) const override { return u'+' + column; }

private:
    // The stored trigrams that begin with the characters in any letter case; nothing when they are too
    // many or in too many rows.
    static std::optional<QStringList> termsBeginningWith(const QSqlDatabase &db, const TextIndex &index,
                                                         const QList<uint> &chars)
    {
        static constexpr char32_t kLast = 0x10FFFF;
        QStringList terms;
        qint64 rows = 0;
        for (const QString &form : letterCaseForms(chars)) {
            const QList<QVariantList> found = ExecRows(
                db, u"SELECT term, doc FROM %1_terms WHERE term >= ? AND term < ? LIMIT ?"_s.arg(index.name),
                {form, form + QString::fromUcs4(&kLast, 1), kMostTermsOfShortWord + 1});
            for (const QVariantList &term : found) {
                terms << term.value(0).toString();
                rows += term.value(1).toLongLong();
            }
            if (terms.size() > kMostTermsOfShortWord || rows > kMostRowsOfShortWord)
                return std::nullopt;
        }
        return terms;
    }
};

class PostgresDialect final : public SqlDialect
{
public:
    QString driverName() const override { return u"QPSQL"_s; }
    bool streamsResults() const override { return false; }
    bool writesOneAtATime() const override { return false; }
    QSqlError beginWriting(QSqlDatabase &db) const override
    {
        return db.transaction() ? QSqlError() : db.lastError();
    }

    void configureConnection(const QSqlDatabase &db) const override
    {
        ExecSql(db, u"SET client_min_messages TO WARNING"_s);
    }

    // Text columns compare without regard to letter case through the citext type.
    void prepareNewDatabase(const QSqlDatabase &db) const override
    {
        ExecSql(db, u"CREATE EXTENSION IF NOT EXISTS citext"_s);
    }

    QString schemaStatement(const QString &statement) const override
    {
        struct Rule
        {
            QRegularExpression pattern;
            QString replacement;
        };
        static const Rule rules[] = {
            {QRegularExpression(u"\\bINTEGER PRIMARY KEY\\b"_s), u"BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"_s},
            {QRegularExpression(u"\\bTEXT COLLATE NOCASE\\b"_s), u"CITEXT"_s},
            {QRegularExpression(u"\\bINTEGER\\b"_s), u"BIGINT"_s},
            {QRegularExpression(u"\\bREAL\\b"_s), u"DOUBLE PRECISION"_s},
            {QRegularExpression(u"\\bBLOB\\b"_s), u"BYTEA"_s},
            {QRegularExpression(u"\\(strftime\\('%Y-%m-%d %H:%M:%S', 'now', 'localtime'\\)\\)"_s),
             u"(to_char(localtimestamp, 'YYYY-MM-DD HH24:MI:SS'))"_s},
        };
        QString translated = statement;
        for (const Rule &rule : rules)
            translated.replace(rule.pattern, rule.replacement);
        return translated;
    }

    // SQLite gives a new row the largest key plus one, also after rows were written with keys of
    // their own (seed rows, a copied firm, a key the program chose). A server sequence knows nothing
    // of such rows: each autonumber table gets a trigger that moves its sequence past a larger key.
    void afterSchemaStep(const QSqlDatabase &db) const override
    {
        ExecSql(db, u"CREATE OR REPLACE FUNCTION merido_follow_key() RETURNS trigger LANGUAGE plpgsql AS $$\n"
                    u"DECLARE seq text := pg_get_serial_sequence(quote_ident(TG_TABLE_NAME), TG_ARGV[0]);\n"
                    u"  key bigint; used bigint;\n"
                    u"BEGIN\n"
                    u"  EXECUTE format('SELECT ($1).%I', TG_ARGV[0]) USING NEW INTO key;\n"
                    u"  EXECUTE format('SELECT CASE WHEN is_called THEN last_value ELSE last_value - 1 END FROM %s', seq) INTO used;\n"
                    u"  IF key > used THEN PERFORM setval(seq, key); END IF;\n"
                    u"  RETURN NULL;\n"
                    u"END $$"_s);
        QSqlQuery columns = ExecSql(db, u"SELECT table_name, column_name FROM information_schema.columns "
                                        u"WHERE table_schema = current_schema() AND is_identity = 'YES'"_s);
        while (columns.next()) {
            const QString table = columns.value(0).toString();
            const QString column = columns.value(1).toString();
            ExecSql(db, u"SELECT setval(pg_get_serial_sequence(?, ?), COALESCE((SELECT max(%2) FROM %1), 0) + 1, false)"_s
                            .arg(table, column),
                    {table, column});
            ExecSql(db, u"CREATE OR REPLACE TRIGGER merido_follow_key AFTER INSERT ON %1 FOR EACH ROW "
                        u"EXECUTE FUNCTION merido_follow_key('%2')"_s.arg(table, column));
        }
    }

    int schemaVersion(const QSqlDatabase &db) const override
    {
        if (!tableNames(db).contains(u"merido_schema"_s))
            return 0;
        QSqlQuery query = ExecSql(db, u"SELECT version FROM merido_schema"_s);
        return query.next() ? query.value(0).toInt() : 0;
    }

    void setSchemaVersion(const QSqlDatabase &db, int version) const override
    {
        ExecSql(db, u"CREATE TABLE IF NOT EXISTS merido_schema (version INTEGER NOT NULL)"_s);
        ExecSql(db, u"DELETE FROM merido_schema"_s);
        ExecSql(db, u"INSERT INTO merido_schema (version) VALUES (?)"_s, {version});
    }

    void lockRow(const QSqlDatabase &db, const QString &table, const QString &keyColumn,
                 const QVariant &key) const override
    {
        ExecScalar(db, u"SELECT %2 FROM %1 WHERE %2=? FOR UPDATE"_s.arg(table, keyColumn), {key});
    }

    // A trigram index (pg_trgm) over the row's columns as one text, and, for words of one or two
    // characters (which hold no trigram), an index of every single character and pair of the text in
    // lower case. Only a superuser, or a database owner where the extension is trusted, may install
    // pg_trgm; without it searches read the rows. Adds the parts an earlier version did not make.
    void createTextIndex(const QSqlDatabase &db, const TextIndex &index) const override
    {
        const bool available =
            ExecScalar(db, u"SELECT EXISTS (SELECT 1 FROM pg_extension WHERE extname = 'pg_trgm')"
                           " OR EXISTS (SELECT 1 FROM pg_available_extension_versions WHERE name = 'pg_trgm'"
                           " AND (trusted AND has_database_privilege(current_database(), 'CREATE')"
                           " OR (SELECT rolsuper FROM pg_roles WHERE rolname = current_user)))"_s)
                .value_or(QVariant(false))
                .toBool();
        if (!available)
            return;
        const QString text = indexedText(index, QString(), u"%1::text"_s);
        ExecSql(db, u"CREATE EXTENSION IF NOT EXISTS pg_trgm"_s);
        ExecSql(db, u"CREATE INDEX IF NOT EXISTS %1 ON %2 USING gin ((%3) gin_trgm_ops)"_s.arg(
                        index.name, index.table, text));
        // The index keeps each distinct element once, so the pairs need no sorting out here.
        ExecSql(db, u"CREATE OR REPLACE FUNCTION merido_short_grams(t text) RETURNS text[] LANGUAGE sql"
                    " IMMUTABLE PARALLEL SAFE AS $$ SELECT coalesce(array_agg(substr(t, i, 1))"
                    " || array_agg(substr(t, i, 2)), '{}') FROM generate_series(1, length(t)) i $$"_s);
        ExecSql(db, u"CREATE INDEX IF NOT EXISTS %1 ON %2 USING gin (%3)"_s.arg(
                        shortWordIndex(index), index.table, shortGrams(index)));
    }

    // pg_trgm serves a LIKE pattern with three or more characters; ILIKE folds letters as citext does.
    // A shorter word is one of the text's characters or pairs, compared in lower case as ILIKE does.
    SqlCondition textCandidates(const QSqlDatabase &db, const TextIndex &index,
                                const QStringList &words) const override
    {
        QStringList indexes;
        for (const QList<QVariant> &row : ExecRows(db, u"SELECT indexname FROM pg_indexes WHERE indexname IN (?, ?)"_s,
                                                  {index.name.toLower(), shortWordIndex(index)}))
            indexes << row.value(0).toString();
        const QString text = indexedText(index, QString(), u"%1::text"_s);
        SqlCondition condition;
        QStringList tests;
        for (const QString &word : words) {
            const qsizetype length = word.trimmed().toUcs4().size();
            if (length >= 3 && indexes.contains(index.name.toLower())) {
                tests << u"(%1) ILIKE ? ESCAPE '\\'"_s.arg(text);
                condition.values << ContainsPattern(word.trimmed());
            } else if (length > 0 && length < 3 && indexes.contains(shortWordIndex(index))) {
                tests << shortGrams(index) + u" @> ARRAY[lower(CAST(? AS text))]"_s;
                condition.values << word.trimmed();
            }
        }
        condition.clause = tests.join(u" AND "_s);
        return condition;
    }

    // The server weighs the order and the range by itself.
    QString withoutIndex(const QString &column) const override { return column; }

private:
    static QString shortWordIndex(const TextIndex &index) { return index.name.toLower() + u"_short"_s; }
    // The expression of the short-word index, as a query must write it for the index to serve.
    static QString shortGrams(const TextIndex &index)
    {
        return u"merido_short_grams(lower(%1))"_s.arg(indexedText(index, QString(), u"%1::text"_s));
    }
};

} // namespace

const SqlDialect &SqlDialect::sqlite()
{
    static const SqliteDialect dialect;
    return dialect;
}

const SqlDialect &SqlDialect::postgres()
{
    static const PostgresDialect dialect;
    return dialect;
}

const SqlDialect &SqlDialect::of(const QSqlDatabase &db)
{
    return db.driverName() == u"QPSQL"_s ? postgres() : sqlite();
}
