/*
 * Handles sale returns made against a delivery note, over the shared cqsalebill table where a
 * return line points at its delivery line through FSrcInterID and FSrcEntryID. ReturnableLines and
 * returnedByOthers net delivered against returned quantities, and these feed the marks, the hints
 * and the refusals. ReturnNoteFrom builds an unsaved return from picked entries. Inside a save,
 * CheckReturnFits runs before a return is written and CheckDeliveryKeepsItsReturns after a
 * delivery note is rewritten. RefreshReturnedQty then stores the totals on the delivery lines.
 */
#include "billing/returns.h"

#include "billing/billparas.h"
#include "billing/billstore.h"
#include "core/database.h"

#include <QHash>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Quantities are compared with room for the rounding of sums of decimals.
constexpr double kQtyTolerance = 1e-9;

// Fifteen significant digits hide binary noise in messages: 0.1+0.2 prints as 0.3, not
// 0.30000000000000004.
QString qtyText(double qty)
{
    return QString::number(qty, 'g', 15);
}

// What the other returns (all but the one being saved) took back from each line of the note.
QHash<int, double> returnedByOthers(const QSqlDatabase &db, qint64 deliveryInterId, qint64 exceptInterId)
{
    // Return quantities are stored negative, so the negated sum is positive. Passing 0 as
    // exceptInterId excludes no saved bill, because saved bills have a non-zero FInterID. Void
    // returns never count.
    QSqlQuery query = ExecSql(db,
                              u"select FSrcEntryID,-sum(fqty) from cqsalebill where FSrcInterID=? and FSrcInterID<>0"
                              " and ftype=2 and FBillStatus<>? and FInterID<>? group by FSrcEntryID"_s,
                              {deliveryInterId, kStatusVoid, exceptInterId});
    QHash<int, double> returned;
    // Keyed by delivery FEntryID; an entry with no live return is absent and reads as 0 through
    // value().
    while (query.next())
        returned.insert(query.value(0).toInt(), query.value(1).toDouble());
    return returned;
}

// Callers pass the product and specification already trimmed; only the note's side is trimmed
// here.
bool sameProduct(const ReturnableLine &line, const QString &product, const QString &specification)
{
    return line.product.trimmed().compare(product, Qt::CaseInsensitive) == 0 &&
           line.specification.trimmed().compare(specification, Qt::CaseInsensitive) == 0;
}

// Goods come back from the customer they went to.
std::optional<ReturnRefusal> otherCustomerRefusal(const QSqlDatabase &db, qint64 deliveryInterId,
                                                  const QString &customer)
{
    // When the note has no row, its customer reads as empty text.
    const QString noteCustomer = ExecScalar(db, u"select fcs from cqsalebill where FInterID=? limit 1"_s,
                                            {deliveryInterId})
                                     .value_or(QVariant())
                                     .toString()
                                     .trimmed();
    // Customers match ignoring case and surrounding spaces.
    if (noteCustomer.compare(customer.trimmed(), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    // Row -1 means the refusal concerns the bill as a whole, not one line.
    return ReturnRefusal{-1, u"原送货单的客户是【%1】，退货单的客户必须与它相同。"_s.arg(noteCustomer)};
}

} // namespace

// Any kind other than Return maps to the sale bill type.
int BillTypeOfKind(BillKind kind)
{
    return kind == BillKind::Return ? kReturnBillType : kSaleBillType;
}

void CreateReturnsSchema(const QSqlDatabase &db)
{
    // Registers the return bill type in the bill type table, with its own number prefix and the
    // same cqsalebill table and FInterID numbering query as sales.
    ExecSql(db, u"INSERT INTO cqStockBillType (FTypeID, FName, FCaptionName, FPrefix, FDescription, FHide, FIndex,"
                " FTableName, FInterIDFieldByName, FBillNoSQL) VALUES (?, ?, ?, ?, ?, 0, 3, 'cqsalebill',"
                " 'FInterID', 'select max(FInterID) as FInterID from cqsalebill where FInterID>0')"_s,
            {kReturnBillType, u"销售退货单"_s, u"退货单"_s, u"TH-"_s, u"客户退回货物的单据"_s});
    ExecSql(db, u"ALTER TABLE cqsalebill ADD COLUMN FSrcInterID INTEGER NOT NULL DEFAULT 0"_s);
    ExecSql(db, u"ALTER TABLE cqsalebill ADD COLUMN FSrcEntryID INTEGER NOT NULL DEFAULT 0"_s);
    ExecSql(db, u"ALTER TABLE cqsalebill ADD COLUMN FReturnQty REAL NOT NULL DEFAULT 0"_s);
    // Only return lines are indexed: over every line, with table statistics, the planner would find the
    // index useless and scan the table for each delivery line a save refreshes. Queries on it say
    // FSrcInterID<>0 so that they may use it.
    ExecSql(db, u"CREATE INDEX ix_cqsalebill_source ON cqsalebill (FSrcInterID, FSrcEntryID)"
                " WHERE FSrcInterID<>0"_s);
}

bool IsSignedByKind(const QString &field)
{
    // Fields are matched after upper-casing, so "fqty" and "FQty" both count.
    static const QSet<QString> fields = {u"FQTY"_s,    u"FAMOUNT"_s,       u"FWEIGHT"_s,      u"FQTY2"_s,
                                         u"FJIANQTY"_s, u"FZHEKOUAMOUNT"_s, u"FAMOUNTBEFORE"_s};
    return fields.contains(field.toUpper());
}

QList<ReturnableLine> ReturnableLines(const QSqlDatabase &db, qint64 deliveryInterId)
{
    // Passing 0 as the excluded bill counts every live return against the note.
    const QHash<int, double> returned = returnedByOthers(db, deliveryInterId, 0);
    // Only delivery lines of a note that is not void are read; a void or deleted note yields an
    // empty list, which callers use to detect that case.
    QSqlQuery query = ExecSql(db,
                              u"select FEntryID,fxinghao,fguige,funit,fprice,fqty from cqsalebill"
                              " where FInterID=? and ftype=1 and FBillStatus<>? order by FEntryID"_s,
                              {deliveryInterId, kStatusVoid});
    QList<ReturnableLine> lines;
    while (query.next()) {
        ReturnableLine line;
        line.entry = query.value(0).toInt();
        line.product = query.value(1).toString();
        line.specification = query.value(2).toString();
        line.unit = query.value(3).toString();
        line.price = query.value(4).toDouble();
        line.delivered = query.value(5).toDouble();
        // A line that no return touched gets 0.
        line.returned = returned.value(line.entry);
        lines << line;
    }
    return lines;
}

QList<LiveReturn> LiveReturnsOf(const QSqlDatabase &db, qint64 deliveryInterId)
{
    QList<LiveReturn> returns;
    // DISTINCT collapses the many lines of one return into a single entry per return bill.
    for (const QVariantList &row : ExecRows(db,
                                            u"select distinct FInterID,fbillno from cqsalebill where FSrcInterID=?"
                                            " and FSrcInterID<>0 and ftype=? and FBillStatus<>? order by fbillno"_s,
                                            {deliveryInterId, static_cast<int>(BillKind::Return), kStatusVoid}))
        returns.append({row[0].toLongLong(), row[1].toString().trimmed()});
    return returns;
}

QString ReturnMark(double delivered, double returned)
{
    // Anything at or below the tolerance counts as nothing returned, giving an empty mark.
    if (returned <= kQtyTolerance)
        return {};
    // Example: delivered 10 and returned 9.9999999999 counts as fully returned; returned 4 gives
    // the partly returned mark.
    return returned + kQtyTolerance >= delivered ? kFullyReturned : kPartlyReturned;
}

QString ReturnMark(const QList<ReturnableLine> &lines)
{
    // An empty list, or one where nothing came back, gives an empty mark.
    const bool anyReturned = std::any_of(lines.begin(), lines.end(),
                                         [](const ReturnableLine &line) { return line.returned > kQtyTolerance; });
    if (!anyReturned)
        return {};
    // Any line with quantity left keeps the mark at partly returned, even when other lines are
    // fully given back.
    const bool allReturned = std::all_of(lines.begin(), lines.end(),
                                         [](const ReturnableLine &line) { return line.left() <= kQtyTolerance; });
    return allReturned ? kFullyReturned : kPartlyReturned;
}

QString ReturnedLinesHint(const QList<ReturnableLine> &lines, const NumberPattern &qtyPattern)
{
    QStringList returned;
    // Rows are numbered by position in the list (1-based), not by FEntryID.
    for (qsizetype row = 0; row < lines.size(); ++row)
        if (lines[row].returned > kQtyTolerance)
            returned << u"第%1行【%2】已退%3"_s.arg(QString::number(row + 1), lines[row].product,
                                                 FormatNumber(lines[row].returned, qtyPattern));
    // Example: three lines with 3 returned on the first gives the partly returned mark, then a
    // colon and that one line's text.
    return returned.isEmpty() ? QString() : ReturnMark(lines) + u"："_s + returned.join(u"，"_s);
}

std::optional<QString> ReturnAgainstRefusal(const QSqlDatabase &db, qint64 deliveryInterId)
{
    const QList<ReturnableLine> lines = ReturnableLines(db, deliveryInterId);
    // Any positive remainder allows a return. A void or deleted note gives no lines and so is
    // refused.
    if (std::any_of(lines.begin(), lines.end(), [](const ReturnableLine &line) { return line.left() > 0.0; }))
        return std::nullopt;
    return u"本单的货物已全部退回或本单已作废，没有可退的数量。"_s;
}

std::optional<SaleBill> ReturnNoteFrom(const QSqlDatabase &db, const BillPatterns &patterns,
                                       const QList<BillColumn> &columns, qint64 deliveryInterId,
                                       const QMap<int, double> &quantities, const QDate &date)
{
    SaleBill delivery(columns, 0);
    // Only an existing delivery note can be returned against; a return or a failed load yields
    // none.
    if (!LoadBill(db, patterns, deliveryInterId, delivery) || delivery.header.kind != BillKind::Delivery)
        return std::nullopt;
    QList<int> entries;
    // FEntryIDs in entry order; the n-th is paired with the n-th loaded row, so LoadBill is relied
    // on to keep that same order.
    for (QSqlQuery query = ExecSql(db, u"select FEntryID from cqsalebill where FInterID=? order by FEntryID"_s,
                                   {deliveryInterId});
         query.next();)
        entries << query.value(0).toInt();

    SaleBill note(columns, 0);
    // The header starts as a copy of the note's, so the customer and contact fields carry over;
    // the clearing below drops what belongs to the stored note only.
    note.header = delivery.header;
    SaleBillHeader &header = note.header;
    header.interId = 0;
    header.saveKey.clear(); // the return is a bill of its own, never the note saved again
    header.kind = BillKind::Return;
    header.sourceInterId = deliveryInterId;
    header.date = date;
    header.billNo.clear();
    header.status.clear();
    header.makerTime.clear();
    header.printer.clear();
    header.printTime.clear();
    header.memo = u"按送货单%1退货"_s.arg(delivery.header.billNo.trimmed());
    // Rows whose entry was not picked are skipped, and the loop stops at the shorter of rows and
    // entries.
    for (int row = 0; row < delivery.rowCount() && row < entries.size(); ++row) {
        if (!quantities.contains(entries[row]))
            continue;
        const int target = note.rowCount();
        note.setRowCount(target + 1);
        for (int column = 0; column < columns.size(); ++column)
            note.setCell(target, column, delivery.cell(row, column));
        // The link to the delivery line travels with the row; clearing the id cells makes the save
        // assign fresh ones.
        note.setSourceEntry(target, entries[row]);
        note.setCell(target, u"FINTERID"_s, QString());
        note.setCell(target, u"FENTRYID"_s, QString());
        // What goes with the quantity shrinks with it; the amounts follow from the new quantity.
        const double delivered = ParseCellNumber(delivery.cell(row, u"FQTY"_s)).value_or(CellNumber{}).value;
        // Example: delivered 10 and picking 4 gives share 0.4, so a weight of 25 becomes 10. A
        // delivered quantity of 0 sets share to 0, which zeroes any filled secondary quantity.
        const double share = delivered == 0.0 ? 0.0 : quantities[entries[row]] / delivered;
        for (const QString &field : {u"FQTY2"_s, u"FJIANQTY"_s, u"FWEIGHT"_s}) {
            const std::optional<CellNumber> value = ParseCellNumber(note.cell(target, field));
            // Blank cells stay blank instead of becoming 0.
            if (value && !value->blank)
                note.setCell(target, field,
                             FormatNumber(value->value * share, field == u"FWEIGHT" ? patterns.weight : patterns.qty));
        }
        note.setCell(target, u"FQTY"_s, FormatNumber(quantities[entries[row]], patterns.qty));
        // Amounts are recomputed from the new quantity and the copied price, not scaled by share.
        ComputeLineAmounts(note, target, patterns);
    }
    return note;
}

std::optional<ReturnRefusal> CheckReturnFits(const QSqlDatabase &db, const SaleBill &bill,
                                             const QList<int> &storedRows)
{
    // Only returns are checked; a delivery passes at once.
    if (bill.header.kind != BillKind::Return)
        return std::nullopt;
    // The sign check runs even for a return not tied to any note. The window holds return
    // quantities positive, so a negative cell is a negative return.
    for (const int row : storedRows) {
        const std::optional<CellNumber> qty = ParseCellNumber(bill.cell(row, u"FQTY"_s));
        if (qty && qty->value < 0.0)
            return ReturnRefusal{row, u"第%1行的退货数量不能是负数。"_s.arg(row + 1)};
    }
    const qint64 source = bill.header.sourceInterId;
    // A return with no source note is not limited by any delivery.
    if (source == 0)
        return std::nullopt;
    const QList<ReturnableLine> noteLines = ReturnableLines(db, source);
    if (noteLines.isEmpty())
        return ReturnRefusal{-1, u"原送货单已作废或已删除，不能再按它退货。"_s};
    if (std::optional<ReturnRefusal> refused = otherCustomerRefusal(db, source, bill.header.customer))
        return refused;
    // Maps each entry to its 0-based position, used for lookups and the 1-based line number in
    // messages.
    QHash<int, qsizetype> lineOf; // entry -> position on the note
    for (qsizetype i = 0; i < noteLines.size(); ++i)
        lineOf.insert(noteLines[i].entry, i);
    // Excluding this bill's own id keeps a re-save from counting its stored lines against itself.
    const QHash<int, double> others = returnedByOthers(db, source, bill.header.interId);
    QHash<int, double> returning;
    for (const int row : storedRows) {
        const QString product = bill.cell(row, u"FXINGHAO"_s).trimmed();
        const int entry = bill.sourceEntry(row);
        // Every line of a return made against a note must carry a source entry; a typed-in line
        // has 0.
        if (entry == 0)
            return ReturnRefusal{row, u"第%1行【%2】不是原送货单上的一行：按送货单退货，只能退原单上送出的货物。"_s.arg(
                                          QString::number(row + 1), product)};
        const auto position = lineOf.constFind(entry);
        if (position == lineOf.cend())
            return ReturnRefusal{row, u"第%1行在原送货单上已不存在，不能退货。"_s.arg(row + 1)};
        const ReturnableLine &line = noteLines[*position];
        if (!sameProduct(line, product, bill.cell(row, u"FGUIGE"_s).trimmed()))
            return ReturnRefusal{row, u"第%1行【%2】不是原送货单第%3行的产品【%4】，不能按它退货。"_s.arg(
                                          QString::number(row + 1), product, QString::number(*position + 1),
                                          line.product)};
        // Summed per entry, because two rows may point at the same delivery line. Example:
        // delivered 10, others took 3; rows of 4 and 4 give 8 > 7, so the second row is refused.
        returning[entry] += ParseCellNumber(bill.cell(row, u"FQTY"_s)).value_or(CellNumber{}).value;
        // This can go negative when others already exceed the delivery; the message then shows 0
        // as left.
        const double left = line.delivered - others.value(entry);
        if (returning[entry] > left + kQtyTolerance)
            return ReturnRefusal{row, u"第%1行【%2】退货数量超过可退数量：送货%3，已退%4，还可退%5。"_s.arg(
                                          QString::number(row + 1), line.product, qtyText(line.delivered),
                                          qtyText(others.value(entry)), qtyText(std::max(0.0, left)))};
    }
    return std::nullopt;
}

std::optional<QString> CheckDeliveryKeepsItsReturns(const QSqlDatabase &db, qint64 deliveryInterId)
{
    // Each group is one delivery entry that live returns point at. The left join leaves the
    // delivery columns null and count(d.FEntryID) at 0 when the line no longer exists.
    QSqlQuery returned = ExecSql(db,
                                 u"select r.FSrcEntryID,-sum(r.fqty),max(r.fxinghao),max(r.fguige),"
                                 " max(d.fqty),max(d.fxinghao),max(d.fguige),count(d.FEntryID)"
                                 " from cqsalebill r left join cqsalebill d on d.FInterID=r.FSrcInterID"
                                 " and d.FEntryID=r.FSrcEntryID where r.FSrcInterID=? and r.FSrcInterID<>0"
                                 " and r.ftype=2 and r.FBillStatus<>? group by r.FSrcEntryID"_s,
                                 {deliveryInterId, kStatusVoid});
    while (returned.next()) {
        // A line is kept when it still exists and its product and specification match the returned
        // ones, ignoring case.
        const bool lineKept = returned.value(7).toInt() > 0 &&
                              returned.value(2).toString().compare(returned.value(5).toString(),
                                                                   Qt::CaseInsensitive) == 0 &&
                              returned.value(3).toString().compare(returned.value(6).toString(),
                                                                   Qt::CaseInsensitive) == 0;
        const double qty = returned.value(1).toDouble();
        // The returned total may equal but not exceed the rewritten delivered quantity, within the
        // tolerance.
        if (!lineKept || qty > returned.value(4).toDouble() + kQtyTolerance)
            return u"本单第%1行已退货%2（%3），这一行不能删除、改换产品或少于已退数量。"_s.arg(
                returned.value(0).toString(), qtyText(qty), returned.value(2).toString());
    }
    return std::nullopt;
}

void RefreshReturnedQty(const QSqlDatabase &db, qint64 deliveryInterId)
{
    // Only delivery lines of the note are updated; coalesce writes 0 to lines that no live return
    // touches.
    ExecSql(db,
            u"update cqsalebill set FReturnQty=coalesce((select -sum(r.fqty) from cqsalebill r"
            " where r.FSrcInterID=cqsalebill.FInterID and r.FSrcEntryID=cqsalebill.FEntryID"
            " and r.FSrcInterID<>0 and r.ftype=2 and r.FBillStatus<>?),0) where FInterID=? and ftype=1"_s,
            {kStatusVoid, deliveryInterId});
}
