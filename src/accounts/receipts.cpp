/*
 * Stores customer receipts and their split over delivery notes. CustomerNotes builds each live
 * note's due amount (bill amount plus its negative linked returns) and its paid amount
 * (allocations from this customer's receipts). AllocateOldestFirst proposes a split over that
 * list. SaveReceipt re-reads the same list inside a transaction to check a split, then inserts the
 * receipt and its allocation rows. Every change to allocations is followed by RefreshNotePayment
 * for each note it touched. CreateReceiptsSchema sets up the tables, the payment methods, the bill
 * type and the permission codes that the other functions use.
 */
#include "accounts/receipts.h"

#include "billing/billnumber.h"
#include "billing/notepayments.h"
#include "billing/salebill.h"
#include "core/appcontext.h"
#include "core/database.h"
#include "core/dataservices.h"
#include "management/billquery.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

bool PayableNote::settled() const
{
    // Anything less than kCent still open counts as settled, so a rounding remainder and an
    // overpayment (negative open) both count as settled.
    return open() < kCent;
}

void CreateReceiptsSchema(const QSqlDatabase &db)
{
    // FBillNo is unique regardless of letter case, and fcs compares without case, in line with the
    // name lookups on customers.
    ExecSql(db, u"CREATE TABLE cqreceipt ("
                "FItemID INTEGER PRIMARY KEY, "
                "FBillNo TEXT COLLATE NOCASE NOT NULL UNIQUE, "
                "FDate TEXT NOT NULL DEFAULT '', "
                "fcs TEXT COLLATE NOCASE NOT NULL DEFAULT '', "
                "FAmount REAL NOT NULL DEFAULT 0, "
                "FMethod TEXT COLLATE NOCASE NOT NULL DEFAULT '', "
                "FMemo TEXT COLLATE NOCASE NOT NULL DEFAULT '', "
                "FMaker TEXT COLLATE NOCASE NOT NULL DEFAULT '', "
                "FMakeTime TEXT NOT NULL DEFAULT '')"_s);
    ExecSql(db, u"CREATE INDEX ix_cqreceipt_customer ON cqreceipt (fcs, FDate)"_s);
    ExecSql(db, u"CREATE INDEX ix_cqreceipt_date ON cqreceipt (FDate)"_s);
    // The primary key allows one row per receipt and note, so a receipt allocates to a given note
    // at most once.
    ExecSql(db, u"CREATE TABLE cqreceiptalloc ("
                "FReceiptID INTEGER NOT NULL, "
                "FInterID INTEGER NOT NULL, "
                "FAmount REAL NOT NULL, "
                "PRIMARY KEY (FReceiptID, FInterID))"_s);
    ExecSql(db, u"CREATE INDEX ix_cqreceiptalloc_note ON cqreceiptalloc (FInterID)"_s);
    ExecSql(db, u"CREATE TABLE cqpaymethod (FItemID INTEGER NOT NULL PRIMARY KEY, "
                "FName TEXT COLLATE NOCASE NOT NULL DEFAULT '')"_s);
    // Method ids run from 1 to 4 in this order; PaymentMethods lists the methods by that id.
    int id = 0;
    for (const QString &method : {u"现金"_s, u"转账"_s, u"支票"_s, u"其他"_s})
        ExecSql(db, u"INSERT INTO cqpaymethod (FItemID, FName) VALUES (?, ?)"_s, {++id, method});
    // Adds the row kReceiptBillType that SaveReceipt passes to MakeBillNo, with the prefix SK- and
    // a query for the highest receipt id in use.
    ExecSql(db, u"INSERT INTO cqStockBillType (FTypeID, FName, FCaptionName, FPrefix, FDescription, FHide, FIndex,"
                " FTableName, FInterIDFieldByName, FBillNoSQL) VALUES (?, ?, ?, ?, ?, 1, 4, 'cqreceipt', 'FItemID',"
                " 'select max(FItemID) as FItemID from cqreceipt where FItemID>0')"_s,
            {kReceiptBillType, u"收款单"_s, u"收款单"_s, u"SK-"_s, u"客户付款的单据"_s});
    // Module 1106 under parent 11. The permission codes below are attached to the same module id.
    ExecSql(db, u"INSERT INTO cq_Module (FModuleID, FParentID, FName, FIndex, FICON1, FICON2)"
                " VALUES (1106, 11, ?, 3, 21, 22)"_s,
            {kReceiptModule});
    const struct
    {
        int code;
        const char16_t *name, *description;
    } codes[] = {
        {kReceiptView, u"收款单-查看", u"打开收款单列表、应收账款"},
        {kReceiptEdit, u"收款单-编辑", u"新增收款单，把收款分配到送货单"},
        {kReceiptDelete, u"收款单-删除", u"删除收款单"},
        {kReceiptExport, u"收款单-打印(导出)", u"打印、导出收款单列表和应收账款"},
    };
    // FIndex runs from 1 to 4 in the order of the codes array.
    int index = 0;
    for (const auto &code : codes)
        ExecSql(db, u"INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex)"
                    " VALUES (?, 1106, ?, ?, ?)"_s,
                {code.code, QString::fromUtf16(code.name), QString::fromUtf16(code.description), ++index});
}

QList<PayableNote> CustomerNotes(const QSqlDatabase &db, const QString &customer, bool openOnly)
{
    // A return against a note lowers what the note asks; a standalone return is the account's.
    QHash<qint64, double> returned;
    // Return amounts are stored negative, so their sum per source note is added to the note's
    // amount below. Void returns are excluded.
    for (QSqlQuery query = ExecSql(db,
                                   u"select FSrcInterID,sum(famount) from cqsalebill where fcs=? and ftype=2"
                                   " and FSrcInterID<>0 and FBillStatus<>? group by FSrcInterID"_s,
                                   {customer.trimmed(), kStatusVoid});
         query.next();)
        returned.insert(query.value(0).toLongLong(), query.value(1).toDouble());
    QHash<qint64, double> paid;
    // Paid counts the allocations of receipts whose customer is this one, joined through
    // cqreceipt. A note with no allocation gets 0 from value().
    for (QSqlQuery query = ExecSql(db,
                                   u"select a.FInterID,sum(a.FAmount) from cqreceiptalloc a join cqreceipt r"
                                   " on r.FItemID=a.FReceiptID where r.fcs=? group by a.FInterID"_s,
                                   {customer.trimmed()});
         query.next();)
        paid.insert(query.value(0).toLongLong(), query.value(1).toDouble());

    // Bill lines are grouped into one note per FInterID, and their amounts are summed. Ordering by
    // date, then by id, gives the oldest-first order that AllocateOldestFirst walks.
    QSqlQuery query = ExecSql(db,
                              u"select FInterID,max(fbillno),max(FDate),sum(famount) from cqsalebill where fcs=?"
                              " and ftype=1 and FBillStatus<>? group by FInterID order by max(FDate),FInterID"_s,
                              {customer.trimmed(), kStatusVoid});
    QList<PayableNote> notes;
    while (query.next()) {
        PayableNote note;
        note.interId = query.value(0).toLongLong();
        note.billNo = query.value(1).toString();
        // Only the first ten characters are parsed, so a stored date-time still gives its day. Any
        // other text gives an invalid date.
        note.date = QDate::fromString(query.value(2).toString().left(10), u"yyyy-MM-dd"_s);
        // For example, a note of 500.00 with a linked return of -120.00 is due 380.00. With 200.00
        // allocated, its open amount is 180.00.
        note.due = query.value(3).toDouble() + returned.value(note.interId);
        note.paid = paid.value(note.interId);
        // With openOnly false, settled notes are kept too. SaveReceipt relies on this to recognise
        // every live note of the customer.
        if (!openOnly || !note.settled())
            notes << note;
    }
    return notes;
}

QList<Allocation> AllocateOldestFirst(const QList<PayableNote> &notes, double amount)
{
    QList<Allocation> allocations;
    for (const PayableNote &note : notes) {
        // Stops once less than a cent is left, so no allocation below a cent is proposed.
        if (amount < kCent)
            break;
        if (note.settled())
            continue;
        // For example, with notes open 300 and 500 and an amount of 650, the first note takes 300,
        // the second takes 350, and nothing is left.
        const double applied = std::min(amount, note.open());
        allocations.append({note.interId, applied});
        amount -= applied;
    }
    return allocations;
}

QStringList PaymentMethods(const QSqlDatabase &db)
{
    QStringList methods;
    for (QSqlQuery query = ExecSql(db, u"select FName from cqpaymethod order by FItemID"_s); query.next();)
        methods << query.value(0).toString();
    return methods;
}

QString SaveReceipt(const AppContext &ctx, Receipt &receipt, const QList<Allocation> &allocations)
{
    const QSqlDatabase db = ctx.db();
    // The name is trimmed for both the checks and storage, so the stored fcs has no outer blanks.
    const QString customer = receipt.customer.trimmed();
    if (customer.isEmpty())
        return u"必须输入【客户名称】！"_s;
    if (!receipt.date.isValid())
        return u"必须输入【收款日期】！"_s;
    if (receipt.amount < kCent)
        return u"【收款金额】必须大于零！"_s;
    double allocated = 0.0;
    for (const Allocation &allocation : allocations)
        allocated += allocation.amount;
    // The total of the split may exceed the amount by up to a cent, to allow for rounding.
    if (allocated > receipt.amount + kCent)
        return u"分配到送货单的金额合计超过了收款金额。"_s;

    // Everything below runs in this transaction. The refusals returned before commit() skip the
    // commit.
    Transaction transaction(db);
    // LockBillNumbering and LockBills are called before the notes are re-read, so the checks below
    // use what is read after them.
    LockBillNumbering(db, kReceiptBillType);
    QList<qint64> noteIds;
    for (const Allocation &allocation : allocations)
        noteIds << allocation.interId;
    LockBills(db, noteIds);
    QHash<qint64, PayableNote> notes;
    // All live notes are loaded, settled ones included. An allocation to a settled note is
    // therefore judged against its open amount instead of being refused as a note of another
    // customer.
    for (const PayableNote &note : CustomerNotes(db, customer, false))
        notes.insert(note.interId, note);
    for (const Allocation &allocation : allocations) {
        const auto note = notes.constFind(allocation.interId);
        if (note == notes.cend())
            return u"要分配的送货单不是该客户的有效送货单。"_s;
        // A negative part is refused. A part may exceed the note's open amount by up to a cent.
        if (allocation.amount < 0.0 || allocation.amount > note->open() + kCent)
            return u"送货单%1还欠%2元，分配金额不能超过它。"_s.arg(note->billNo, QString::number(note->open(), 'f', 2));
    }
    receipt.customer = customer;
    receipt.maker = ctx.sys.UserName;
    // The number and id are taken only after every check has passed.
    receipt.billNo = MakeBillNo(db, ctx.sys, *ctx.clock, kReceiptBillType, CustomerCodeOf(db, customer));
    receipt.itemId = TakeNextId(db, kReceiptIds);
    ExecChange(db,
               u"insert into cqreceipt(FItemID,FBillNo,FDate,fcs,FAmount,FMethod,FMemo,FMaker,FMakeTime)"
               " values(?,?,?,?,?,?,?,?,?)"_s,
               {receipt.itemId, receipt.billNo, DateText(receipt.date), customer, receipt.amount,
                receipt.method.trimmed(), receipt.memo.trimmed(), receipt.maker, DateTimeText(ctx.clock->now())});
    receipt.allocated = 0.0;
    for (const Allocation &allocation : allocations) {
        // Parts under a cent store no allocation row, and the receipt's allocated total counts
        // only the parts that were stored.
        if (allocation.amount < kCent)
            continue;
        ExecSql(db, u"insert into cqreceiptalloc(FReceiptID,FInterID,FAmount) values(?,?,?)"_s,
                {receipt.itemId, allocation.interId, allocation.amount});
        // Runs after each insert, so the note's stored paid amount and last payment date include
        // this receipt.
        RefreshNotePayment(db, allocation.interId);
        receipt.allocated += allocation.amount;
    }
    ctx.log(kReceiptModule, u"保存"_s, receipt.billNo);
    transaction.commit();
    return {};
}

void DeleteReceipt(const AppContext &ctx, qint64 itemId)
{
    const QSqlDatabase db = ctx.db();
    Transaction transaction(db);
    // Read before the delete, so the log can name the receipt that was removed.
    const QString billNo = GetFieldValue(db, u"cqreceipt"_s, u"FBillNo"_s, {u"where FItemID=?"_s, {itemId}});
    QList<qint64> notes;
    // The notes are collected before the allocations are deleted, because after that nothing links
    // them to this receipt.
    for (QSqlQuery query = ExecSql(db, u"select FInterID from cqreceiptalloc where FReceiptID=?"_s, {itemId});
         query.next();)
        notes << query.value(0).toLongLong();
    LockBills(db, notes);
    ExecSql(db, u"delete from cqreceiptalloc where FReceiptID=?"_s, {itemId});
    ExecSql(db, u"delete from cqreceipt where FItemID=?"_s, {itemId});
    // Runs after both deletes, so each note's figures no longer count this receipt.
    for (const qint64 note : std::as_const(notes))
        RefreshNotePayment(db, note);
    ctx.log(kReceiptModule, u"删除"_s, billNo);
    transaction.commit();
}

QList<Receipt> ListReceipts(const QSqlDatabase &db, const QDate &from, const QDate &to, const QString &words)
{
    const BoundSql dates = DateRangeCondition(from, to);
    const BoundSql search =
        SearchWordsCondition(words, {u"FBillNo"_s, u"fcs"_s, u"FMethod"_s, u"FMemo"_s, u"FMaker"_s});
    // The subquery adds each receipt's allocated total. "where 1=1" lets the date and word
    // conditions be appended as they are.
    QSqlQuery query = ExecSql(db,
                              u"select FItemID,FBillNo,FDate,fcs,FAmount,FMethod,FMemo,FMaker,"
                              "(select coalesce(sum(a.FAmount),0) from cqreceiptalloc a where a.FReceiptID=cqreceipt.FItemID)"
                              " from cqreceipt where 1=1"_s +
                                  dates.sql + search.sql + u" order by FDate,FBillNo"_s,
                              dates.values + search.values);
    QList<Receipt> receipts;
    while (query.next()) {
        Receipt receipt;
        receipt.itemId = query.value(0).toLongLong();
        receipt.billNo = query.value(1).toString();
        receipt.date = QDate::fromString(query.value(2).toString().left(10), u"yyyy-MM-dd"_s);
        receipt.customer = query.value(3).toString();
        receipt.amount = query.value(4).toDouble();
        receipt.method = query.value(5).toString();
        receipt.memo = query.value(6).toString();
        receipt.maker = query.value(7).toString();
        receipt.allocated = query.value(8).toDouble();
        receipts << receipt;
    }
    return receipts;
}
