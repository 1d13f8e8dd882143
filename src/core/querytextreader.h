#pragma once

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringDecoder>

// Reads an open query, positioned before its first record, record by record as texts: NULL as an
// empty text, numbers as the database writes them except that a whole REAL value loses its ".0"
// ("100", not "100.0"). A SQLite query is read straight from its statement, which fills a large list
// several times faster than going through a QVariant per value; any other query goes through
// QSqlQuery::value. The query is finished after its last record. Throws DatabaseError.
class QueryTextReader
{
public:
    explicit QueryTextReader(QSqlQuery &query);

    int fieldCount() const { return m_fieldCount; }
    // Moves to the next record; false after the last one.
    bool next();
    // The current record's texts back to back, and where each field's text ends in it.
    QStringView texts() const { return QStringView(m_buffer.constData(), m_length); }
    const QList<qsizetype> &ends() const { return m_ends; }

private:
    bool nextStatementRow();
    bool nextQueryRow();
    void readStatementRow();
    void readQueryRow();

    QSqlQuery &m_query;
    void *m_statement = nullptr; // the SQLite statement when it can be read directly
    bool m_onFirstRow = false;
    bool m_atEnd = false;
    int m_fieldCount = 0;
    QList<bool> m_realField;
    QString m_buffer;
    qsizetype m_length = 0;
    QList<qsizetype> m_ends;
    QStringDecoder m_decoder;
};
