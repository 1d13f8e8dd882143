/*
 * Reads what the bill window lists: customers for the customer drop-down and the search over them,
 * the stored styles of the header labels, and the items of the line grid's drop-down editors.
 * Nothing here writes. The line items chain through the row's own cells, a description narrowing
 * the names and a name narrowing the specifications, from the table the "销售单列取数来自" parameter
 * picks.
 */
#include "billing/billlists.h"

#include "billing/salebill.h"
#include "core/chinesetext.h"
#include "core/database.h"
#include "core/dataservices.h"
#include "core/sysparas.h"

#include <QRegularExpression>

#include <array>

using namespace Qt::StringLiterals;

QList<CustomerListRow> LoadCustomerList(const QSqlDatabase &db)
{
    // FParentID<>0 leaves out the class rows; columns are read in the field order of
    // CustomerListRow.
    QSqlQuery query = ExecSql(db, u"select FItemID,fbianma,fname,fphone,faddress,FQUANPIN from picuslink"
                                  " where FParentID<>0 order by fname"_s);
    QList<CustomerListRow> rows;
    while (query.next())
        rows.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                     query.value(3).toString(), query.value(4).toString(), query.value(5).toString()});
    return rows;
}

int SearchCustomerList(const QList<CustomerListRow> &rows, const QString &text)
{
    // Both sides are trimmed and upper-cased, so " ab " finds "xAbc".
    const QString wanted = text.trimmed().toUpper();
    using Field = QString CustomerListRow::*;
    // The outer loop is the column, so a code hit on the last row beats a name hit on the first.
    constexpr std::array<Field, 5> fields{&CustomerListRow::code, &CustomerListRow::name, &CustomerListRow::phone,
                                          &CustomerListRow::address, &CustomerListRow::quanpin};
    for (const Field field : fields)
        for (int row = 0; row < rows.size(); ++row)
            if ((rows[row].*field).trimmed().toUpper().contains(wanted))
                return row;
    // Pinyin is tried only after every plain column failed, and on names alone.
    const PinyinMatcher pinyin(wanted);
    for (int row = 0; row < rows.size(); ++row)
        if (pinyin.matches(rows[row].name))
            return row;
    return -1;
}

QList<BillHeaderLabel> ReadBillHeaderLabels(const QSqlDatabase &db)
{
    QSqlQuery query = ExecSql(db, u"select FItemID,FColID,fshowname,FFONTSIZE,FFONTSTYLE,FFONTNAME,FFONTCOLOR,FStr1"
                                  " from picxGridsetting where ftablename=? order by FItemID"_s,
                              {u"送货单表头文字"_s});
    QList<BillHeaderLabel> labels;
    while (query.next()) {
        BillHeaderLabel label;
        label.colId = query.value(1).toInt();
        label.text = query.value(2).toString().trimmed();
        // FStr1 stands in when fshowname is blank; with both blank the row is dropped.
        if (label.text.isEmpty())
            label.text = query.value(7).toString();
        if (label.text.isEmpty())
            continue;
        const QString font = query.value(5).toString().trimmed();
        label.fontName = font.isEmpty() ? u"TAHOMA"_s : font;
        const QString color = query.value(6).toString().trimmed();
        label.colorName = u"cl"_s + (color.isEmpty() ? u"BLACK"_s : color);
        // A stored "1", "0" or non-numeric size reads below 2 and falls back to 8.
        const int size = query.value(3).toString().trimmed().toInt();
        label.pointSize = size < 2 ? 8 : size;
        const QString style = query.value(4).toString();
        // Flags are found as substrings without case, so "[fsBold,fsItalic]" sets both.
        label.bold = style.contains(u"fsBold"_s, Qt::CaseInsensitive);
        label.italic = style.contains(u"fsItalic"_s, Qt::CaseInsensitive);
        label.underline = style.contains(u"fsUnderline"_s, Qt::CaseInsensitive);
        labels.append(label);
    }
    return labels;
}

namespace {

// Keeps the non-empty values of the first column in query order, each once; the unit, colour and
// pack lists are read without distinct, so repeats are dropped here.
QStringList values(QSqlQuery query)
{
    QStringList items;
    while (query.next())
        if (const QString value = query.value(0).toString(); !value.isEmpty() && !items.contains(value))
            items << value;
    return items;
}

// Distinct values of a product column (fname, fxinghao, fguige) by the source parameter, narrowed by
// one condition on the same source.
QStringList productValues(const QSqlDatabase &db, const TSysParas &sys, const QString &customer,
                          const QString &column, const QString &condition, const QVariantList &conditionValues)
{
    // Source "1" reads the product list, "2" and "3" earlier bills, and "3" only those whose FCS
    // contains the customer; any other value gives no items.
    const QString source = sys.xsdqslzy.trimmed();
    QString table;
    QStringList where{column + u"<>''"_s};
    QVariantList bound;
    if (source == u"1")
        table = u"cqproduct"_s;
    else if (source == u"2" || source == u"3")
        table = u"cqsalebill"_s;
    else
        return {};
    if (source == u"3") {
        where << u"FCS like ? escape '\\'"_s;
        bound << ContainsPattern(customer.trimmed());
    }
    if (!condition.isEmpty()) {
        where << condition;
        bound << conditionValues;
    }
    // Column and condition are always literals from LineComboItems; only the values are bound.
    return values(ExecSql(db, u"select distinct "_s + column + u" from "_s + table + u" where "_s +
                                  where.join(u" and "_s) + u" order by "_s + column,
                          bound));
}

} // namespace

std::optional<QStringList> LineComboItems(const QSqlDatabase &db, const TSysParas &sys, const SaleBill &bill,
                                          int row, const QString &field)
{
    const QString name = field.trimmed().toUpper();
    const QString customer = bill.header.customer;
    if (name == u"FNAME")
        return productValues(db, sys, customer, u"fname"_s, {}, {});
    // Names follow the description in the row's FNAME cell, matched as a part; a blank cell offers
    // every name.
    if (name == u"FXINGHAO") {
        const QString description = bill.cell(row, u"FNAME"_s).trimmed();
        if (description.isEmpty())
            return productValues(db, sys, customer, u"fxinghao"_s, {}, {});
        return productValues(db, sys, customer, u"fxinghao"_s, u"fname like ? escape '\\'"_s,
                             {ContainsPattern(description)});
    }
    if (name == u"FGUIGE") {
        const QString productName = bill.cell(row, u"FXINGHAO"_s).trimmed();
        if (productName.isEmpty())
            return productValues(db, sys, customer, u"fguige"_s, {}, {});
        // Specifications must belong to exactly the name in the row's FXINGHAO cell.
        return productValues(db, sys, customer, u"fguige"_s, u"fxinghao=?"_s, {productName});
    }
    if (name == u"FUNIT" || name == u"FUNIT2")
        return values(ExecSql(db, u"select FName from cqunit order by FItemID"_s));
    if (name == u"FCOLOR")
        return values(ExecSql(db, u"select FName from cqcolor order by FItemID"_s));
    if (name == u"FPACK")
        return values(ExecSql(db, u"select FName from cqpack order by FItemID"_s));
    if (name == u"FCOMPANY")
        return values(ExecSql(db, u"select distinct fcompany from cqsalebill order by fcompany"_s));
    // Only FDESCRIPTION and FDESCRIPTION2 to FDESCRIPTION9 pass, which is what lets the name go
    // straight into the SQL below.
    static const QRegularExpression memo(u"^FDESCRIPTION[2-9]?$"_s);
    if (memo.match(name).hasMatch()) {
        // With memory off, memo fields get nothing, unlike unknown fields, which get an empty
        // list.
        if (sys.REMSALEMEMO.trimmed() != u"1")
            return std::nullopt;
        return values(ExecSql(db, u"select distinct "_s + name + u" from cqsalebill order by "_s + name));
    }
    return QStringList();
}
