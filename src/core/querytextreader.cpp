#include "querytextreader.h"

#include "database.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

#include <charconv>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace {

// The statement of a SQLite query standing on its first record. Qt's SQLite driver steps to the first
// record while executing; a statement that is not busy has no record, or was never stepped, and is
// left to QSqlQuery.
sqlite3_stmt *statementOnFirstRow(const QSqlQuery &query)
{
    if (!query.isActive() || query.at() != QSql::BeforeFirstRow || !query.result())
        return nullptr;
    const QVariant handle = query.result()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    sqlite3_stmt *statement = *static_cast<sqlite3_stmt *const *>(handle.constData());
    return statement && sqlite3_stmt_busy(statement) ? statement : nullptr;
}

// Room for any number written below: sign, 17 digits, point, exponent.
constexpr qsizetype kNumberSpace = 32;

// A whole number, or a real one with 15 significant digits as in "%.15g" ("100", "12.5", "1e+20").
template <typename Number>
QChar *writeNumber(QChar *out, Number value)
{
    char digits[kNumberSpace];
    std::to_chars_result result;
    if constexpr (std::is_floating_point_v<Number>)
        result = std::to_chars(digits, digits + kNumberSpace, value, std::chars_format::general, 15);
    else
        result = std::to_chars(digits, digits + kNumberSpace, value);
    for (const char *digit = digits; digit != result.ptr; ++digit)
        *out++ = QLatin1Char(*digit);
    return out;
}

} // namespace

QueryTextReader::QueryTextReader(QSqlQuery &query)
    : m_query(query), m_decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless)
{
    const QSqlRecord record = query.record();
    m_fieldCount = record.count();
    for (int j = 0; j < m_fieldCount; ++j)
        m_realField << (record.field(j).metaType().id() == QMetaType::Double);
    m_ends.resize(m_fieldCount);
    m_statement = statementOnFirstRow(query);
    m_onFirstRow = m_statement != nullptr;
}

bool QueryTextReader::next()
{
    // Stepping a finished statement would run it again from the start.
    if (m_atEnd)
        return false;
    const bool found = m_statement ? nextStatementRow() : nextQueryRow();
    if (!found) {
        m_atEnd = true;
        m_query.finish();
    }
    return found;
}

bool QueryTextReader::nextStatementRow()
{
    auto *statement = static_cast<sqlite3_stmt *>(m_statement);
    if (m_onFirstRow) {
        m_onFirstRow = false;
    } else {
        const int result = sqlite3_step(statement);
        if (result == SQLITE_DONE)
            return false;
        if (result != SQLITE_ROW)
            throw DatabaseError(QSqlError(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(statement))), QString(),
                                          QSqlError::StatementError, QString::number(result)),
                                QString::fromUtf8(sqlite3_sql(statement)));
    }
    readStatementRow();
    return true;
}

bool QueryTextReader::nextQueryRow()
{
    if (!m_query.next()) {
        if (m_query.lastError().isValid())
            throw DatabaseError(m_query.lastError(), m_query.lastQuery(), m_query.driver());
        return false;
    }
    readQueryRow();
    return true;
}

void QueryTextReader::readStatementRow()
{
    auto *statement = static_cast<sqlite3_stmt *>(m_statement);
    // Numbers are written here rather than by SQLite: its text of a REAL value ends in ".0" when whole,
    // and asking SQLite for the text of a number costs more than writing it.
    QVarLengthArray<int, 64> types(m_fieldCount);
    QVarLengthArray<QByteArrayView, 64> texts(m_fieldCount);
    qsizetype total = 0;
    for (int j = 0; j < m_fieldCount; ++j) {
        types[j] = sqlite3_column_type(statement, j);
        if (types[j] == SQLITE_TEXT || types[j] == SQLITE_BLOB) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, j));
            texts[j] = QByteArrayView(text, text ? sqlite3_column_bytes(statement, j) : 0);
            total += texts[j].size();
        } else if (types[j] != SQLITE_NULL) {
            total += kNumberSpace;
        }
    }
    // UTF-8 never gives more UTF-16 units than it has bytes.
    if (m_buffer.size() < total)
        m_buffer.resize(total);
    QChar *start = m_buffer.data();
    QChar *out = start;
    for (int j = 0; j < m_fieldCount; ++j) {
        if (types[j] == SQLITE_INTEGER)
            out = writeNumber(out, sqlite3_column_int64(statement, j));
        else if (types[j] == SQLITE_FLOAT)
            out = writeNumber(out, sqlite3_column_double(statement, j));
        else if (types[j] != SQLITE_NULL)
            out = m_decoder.appendToBuffer(out, texts[j]);
        m_ends[j] = out - start;
    }
    m_length = out - start;
}

void QueryTextReader::readQueryRow()
{
    m_length = 0;
    for (int j = 0; j < m_fieldCount; ++j) {
        const QVariant value = m_query.value(j);
        QString text = value.isNull()                          ? QString()
                       : value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'g', 15)
                                                             : value.toString();
        if (m_realField.at(j) && text.endsWith(u".0"_s))
            text.chop(2); // a driver that gives REAL values as text
        if (m_buffer.size() < m_length + text.size())
            m_buffer.resize((m_length + text.size()) * 2);
        std::copy(text.cbegin(), text.cend(), m_buffer.begin() + m_length);
        m_length += text.size();
        m_ends[j] = m_length;
    }
}
