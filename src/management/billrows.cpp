/*
 * BillRowsReader runs a bill-list statement in its constructor and turns the records, a batch per
 * read call, into grid rows. The constructor maps each grid column after column 0 to a record
 * field, a number format, a header flag, and subtotal and footer roles. read is called again and
 * again until it returns false. Each record's cells are formatted, and while subtotals are on, a
 * subtotal row is added whenever the bill id changes and after the last record. This relies on a
 * bill's records being adjacent, which an order by FInterID ensures. footer reports the sums of
 * every record read so far.
 */
#include "management/billrows.h"

#include "core/database.h"
#include "core/numberpattern.h"
#include "core/querytextreader.h"
#include "core/sysparas.h"

#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

// Names match whole and ignore case.
bool isOneOf(const QString &field, std::initializer_list<const char16_t *> names)
{
    for (const char16_t *name : names)
        if (field.compare(QStringView(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool isQuantity(const QString &f)
{
    return isOneOf(f,
                   {u"fqty", u"FTDQty1", u"FTDQty2", u"FTDQty3", u"FTDQty4", u"FOrderQty", u"FOrderOutQty",
                    u"FReturnQty"});
}

bool isAmount(const QString &f)
{
    return isOneOf(f, {u"famount", u"flirun", u"FZhekouAmount", u"FAmountBefore", u"FReceived", u"FBalance"});
}

bool isRawNumber(const QString &f)
{
    return isOneOf(f, {u"FJIANQTY", u"FZhekou", u"fshuilv"});
}

// The bill's header: shown on its first line only when subtotals are shown.
bool isHeader(const QString &f)
{
    return isOneOf(f, {u"fbillno",   u"FBillStatus", u"FDate",       u"fcs",         u"faddress",
                       u"fsiji",     u"fchepai",     u"forderno",    u"fcontractno", u"finvoiceno",
                       u"fzbbillno", u"fzhidan",     u"fyewuyuan",   u"fmemo",       u"fmemo2",
                       u"fmemo3",    u"fmemo4",      u"fmemo5",      u"fmemo6",      u"fmemo7",
                       u"fmemo8",    u"fmemo9",      u"fcsbianma",   u"fcsaddress",  u"fcsphone",
                       u"fcsfax",    u"fcslinker",   u"fzhidantime", u"fdayin",      u"fdayintime",
                       u"FReturnMark"});
}

bool isSubtotalled(const QString &f)
{
    return isOneOf(f, {u"fqty", u"famount", u"fweight", u"flirun", u"FTDQty1", u"FTDQty2", u"FTDQty3",
                       u"FTDQty4", u"FJIANQTY"});
}

// Grid column 0 is never bound to a field; the constructor skips it too. It returns -1 when no
// column has the field, and callers check for a value above 0.
int fieldColumn(const QStringList &gridFields, const QString &field)
{
    for (int col = 1; col < gridFields.size(); ++col)
        if (gridFields[col].compare(field, Qt::CaseInsensitive) == 0)
            return col;
    return -1;
}

// Text that does not parse counts as a default CellNumber's value.
double cellValue(const QString &text)
{
    return ParseCellNumber(text).value_or(CellNumber{}).value;
}

} // namespace

BillRowsReader::BillRowsReader(const QSqlDatabase &db, const BoundSql &query, const TSysParas &sys,
                               BillRowsOptions options)
    : m_options(std::move(options)), m_qty(sys.qtyround), m_price(sys.priceround), m_amount(sys.jineround),
      m_weight(sys.weighrround), m_footerDecimals(FooterDecimals(sys))
{
    // The reader wraps m_query, so the query must run before the reader is made.
    m_query = ExecSql(db, query.sql, query.values);
    m_reader = std::make_unique<QueryTextReader>(m_query);

    const QSqlRecord record = m_query.record();
    // indexOf gives -1 for a field the statement did not select, and readRecord's field lambda
    // turns -1 into an empty view.
    m_interIdField = record.indexOf(u"FInterID"_s);
    m_statusField = record.indexOf(u"FBillStatus"_s);
    m_typeField = record.indexOf(u"ftype"_s);
    const QStringList &fields = m_options.gridFields;
    // m_columns is sized to the grid, so cells and columns share grid indexes. Column 0 and
    // columns with an empty field name are left as default-constructed Column values.
    m_columns.resize(fields.size());
    for (int col = 1; col < fields.size(); ++col) {
        const QString &field = fields[col];
        if (field.isEmpty())
            continue;
        Column &column = m_columns[col];
        column.field = record.indexOf(field);
        // The tests run in order and the first match wins. Field names in none of the lists stay
        // Text.
        column.format = isQuantity(field)                                       ? Format::Qty
                        : field.compare(u"fprice"_s, Qt::CaseInsensitive) == 0  ? Format::Price
                        : isAmount(field)                                       ? Format::Amount
                        : field.compare(u"fweight"_s, Qt::CaseInsensitive) == 0 ? Format::Weight
                        : isRawNumber(field)                                    ? Format::Raw
                                                                                : Format::Text;
        // A balance of nought is a figure the customer reads, not an empty cell.
        column.zeroShown = m_options.statement && isOneOf(field, {u"FJIANQTY", u"FBalance"});
        column.header = m_options.subtotals && isHeader(field);
        if (m_options.subtotals && isSubtotalled(field))
            m_subtotalCols.push_back(col);
        if (m_options.footerFields.contains(field, Qt::CaseInsensitive))
            m_footerCols.push_back(col);
    }
    // Each sum lines up by position with m_subtotalCols or m_footerCols.
    m_billSums.assign(m_subtotalCols.size(), 0);
    m_footerSums.assign(m_footerCols.size(), 0);
}

BillRowsReader::~BillRowsReader() = default;

bool BillRowsReader::read(int maxRows, std::vector<BillListRow> &rows)
{
    // Each pass reads one record or ends the read. A call can add up to maxRows record rows plus
    // the subtotal rows they trigger. It returns true while more records may follow.
    for (int count = 0; count < maxRows && !m_done; ++count) {
        if (m_reader->next()) {
            readRecord(rows);
            continue;
        }
        // m_started keeps an empty result from getting a subtotal row. The last bill's subtotal is
        // added once, when the records run out.
        if (m_started && m_options.subtotals)
            addSubtotal(rows);
        m_done = true;
    }
    return !m_done;
}

void BillRowsReader::readRecord(std::vector<BillListRow> &rows)
{
    const QStringView texts = m_reader->texts();
    const QList<qsizetype> &ends = m_reader->ends();
    const auto field = [&](int index) {
        if (index < 0)
            return QStringView();
        // ends holds the end offset of each field within the one text, so field i spans ends[i-1]
        // to ends[i]. For ends {3, 3, 8}, field 1 is empty and field 2 is characters 3 to 7.
        const qsizetype start = index == 0 ? 0 : ends[index - 1];
        return texts.sliced(start, ends[index] - start);
    };

    BillListRow row;
    row.interId = field(m_interIdField).toLongLong();
    row.status = field(m_statusField).trimmed().toString();
    row.type = field(m_typeField).toString();
    const bool laterLine = m_started && row.interId == m_currentBill;
    // A new bill id closes the previous bill: its subtotal row goes in before this record's row.
    if (m_options.subtotals && m_started && !laterLine)
        addSubtotal(rows);
    m_started = true;
    m_currentBill = row.interId;

    row.cells.resize(m_columns.size());
    for (int col = 1; col < int(m_columns.size()); ++col) {
        const Column &column = m_columns[col];
        // On a bill's later lines the header cells stay blank, so the header shows once per bill.
        if (column.field < 0 || (laterLine && column.header))
            continue;
        row.cells[col] = formatted(col, field(column.field));
    }
    // The sums add the formatted cell text, that is, rounded values. Blank cells add a default
    // CellNumber's value.
    for (std::size_t i = 0; i < m_subtotalCols.size(); ++i)
        m_billSums[i] += cellValue(row.cells[m_subtotalCols[i]]);
    for (std::size_t i = 0; i < m_footerCols.size(); ++i)
        m_footerSums[i] += cellValue(row.cells[m_footerCols[i]]);
    rows.push_back(std::move(row));
}

void BillRowsReader::addSubtotal(std::vector<BillListRow> &rows)
{
    BillListRow subtotal;
    subtotal.kind = BillListRow::Kind::Subtotal;
    subtotal.cells.resize(m_columns.size());
    // The subtotal caption goes in the customer column, and only if the grid has one.
    const int captionCol = fieldColumn(m_options.gridFields, u"fcs"_s);
    if (captionCol > 0)
        subtotal.cells[captionCol] = u"本单小计"_s;
    for (std::size_t i = 0; i < m_subtotalCols.size(); ++i) {
        const int col = m_subtotalCols[i];
        const Format format = m_columns[col].format;
        // Raw columns such as FJIANQTY take the quantity pattern here.
        const QString &pattern = format == Format::Amount   ? m_amount
                                 : format == Format::Weight ? m_weight
                                                            : m_qty;
        // A zero subtotal is left blank. The sum is reset either way, ready for the next bill.
        if (m_billSums[i] != 0)
            subtotal.cells[col] = FormatNumber(m_billSums[i], pattern);
        m_billSums[i] = 0;
    }
    rows.push_back(std::move(subtotal));
}

QString BillRowsReader::formatted(int col, QStringView text) const
{
    const Column &column = m_columns[col];
    // Text columns, and text in a numeric column that does not parse, pass through unchanged.
    if (column.format == Format::Text)
        return text.toString();
    const std::optional<CellNumber> number = ParseCellNumber(text.toString());
    if (!number)
        return text.toString();
    // Zero shows as a blank cell unless the column is marked zeroShown.
    if (number->value == 0 && !column.zeroShown)
        return {};
    switch (column.format) {
    case Format::Qty:
        return FormatNumber(number->value, m_qty);
    case Format::Price:
        return FormatNumber(number->value, m_price);
    case Format::Amount:
        return FormatNumber(number->value, m_amount);
    case Format::Weight:
        return FormatNumber(number->value, m_weight);
    default:
        return text.toString();
    }
}

QHash<int, QString> BillRowsReader::footer() const
{
    QHash<int, QString> texts;
    const int captionCol = fieldColumn(m_options.gridFields, m_options.footerCaptionField);
    if (captionCol > 0)
        texts.insert(captionCol, m_options.footerCaption);
    // For example, 3 footer decimals give "#0.000". Subtotal rows never pass through readRecord,
    // so they are not counted in the footer sums.
    const QString pattern = u"#0."_s + QString(m_footerDecimals, u'0');
    for (std::size_t i = 0; i < m_footerCols.size(); ++i)
        texts.insert(m_footerCols[i], FormatNumber(m_footerSums[i], pattern));
    return texts;
}
