#pragma once

#include "management/billquery.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QueryTextReader;
struct TSysParas;

// One row of a bill list or the statement as the grid shows it: a text per grid column (column 0, the
// row number, left empty), and what the window needs besides the texts.
struct BillListRow
{
    enum class Kind
    {
        Line,
        Subtotal
    };

    Kind kind = Kind::Line;
    QStringList cells;
    qint64 interId = 0; // 0 on a subtotal row
    QString status;
    QString type; // ftype as stored, where the query reads it
};

// How the rows are written.
struct BillRowsOptions
{
    QStringList gridFields;     // the field of each grid column, column 0 included (empty: no field)
    bool subtotals = false;     // a "本单小计" row after every bill; header cells once per bill
    QStringList footerFields;   // summed into footer texts over the lines (never the subtotal rows)
    QString footerCaptionField; // the column that says "合计" / "所有合计"
    QString footerCaption;
    bool statement = false; // the statement's own rules for FJIANQTY, fshuilv and fsalesyle
};

// Reads a list statement in portions and turns its records into rows: numbers in the patterns of the
// system parameters, a 0 as an empty cell, the line profit flirun, subtotal rows and the footer sums.
// Throws DatabaseError.
class BillRowsReader
{
public:
    BillRowsReader(const QSqlDatabase &db, const BoundSql &query, const TSysParas &sys,
                   BillRowsOptions options);
    ~BillRowsReader();

    // Appends up to maxRows rows; false once the last row has been handed out.
    bool read(int maxRows, std::vector<BillListRow> &rows);
    bool atEnd() const { return m_done; }
    // Footer texts by grid column once every row was read.
    QHash<int, QString> footer() const;

private:
    void readRecord(std::vector<BillListRow> &rows);
    void addSubtotal(std::vector<BillListRow> &rows);
    QString formatted(int col, QStringView text) const;

    enum class Format
    {
        Text,
        Qty,
        Price,
        Amount,
        Weight,
        Raw
    };
    struct Column
    {
        int field = -1; // in the query's record
        Format format = Format::Text;
        bool zeroShown = false;
        bool header = false; // cleared on the later lines of a bill when subtotals are shown
    };

    QSqlQuery m_query;
    std::unique_ptr<QueryTextReader> m_reader;
    BillRowsOptions m_options;
    QString m_qty, m_price, m_amount, m_weight;
    int m_footerDecimals = 2;
    std::vector<Column> m_columns;
    int m_interIdField = -1, m_statusField = -1, m_typeField = -1;
    std::vector<int> m_subtotalCols;
    std::vector<double> m_billSums;
    std::vector<int> m_footerCols;
    std::vector<double> m_footerSums;
    qint64 m_currentBill = 0;
    bool m_started = false;
    bool m_done = false;
};
