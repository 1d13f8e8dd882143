#include "billing/billstore.h"

#include "billing/billnumber.h"
#include "billing/billparas.h"
#include "billing/billrecording.h"
#include "billing/notepayments.h"
#include "billing/returns.h"
#include "core/appcontext.h"
#include "core/chinesetext.h"
#include "core/dataservices.h"
#include "core/sqldialect.h"

#include <QSet>
#include <QSqlError>
#include <QSqlRecord>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// Header values stored on every row of a bill, in the order they are written.
struct HeaderText
{
    const char16_t *column;
    QString SaleBillHeader::*member;
};

const HeaderText kHeaderTexts[] = {
    {u"fbillno", &SaleBillHeader::billNo},
    {u"fzbbillno", &SaleBillHeader::ownNo},
    {u"fcs", &SaleBillHeader::customer},
    {u"faddress", &SaleBillHeader::deliveryAddress},
    {u"fzhidan", &SaleBillHeader::maker},
    {u"fyewuyuan", &SaleBillHeader::salesman},
    {u"fmemo", &SaleBillHeader::memo},
    {u"fcsaddress", &SaleBillHeader::customerAddress},
    {u"fcsphone", &SaleBillHeader::customerPhone},
    {u"fcsfax", &SaleBillHeader::customerFax},
    {u"fcslinker", &SaleBillHeader::contact},
    {u"fcslinkerphone", &SaleBillHeader::contactPhone},
    {u"forderno", &SaleBillHeader::orderNo},
    {u"fcontractno", &SaleBillHeader::contractNo},
    {u"finvoiceno", &SaleBillHeader::invoiceNo},
    {u"fpaystyle", &SaleBillHeader::payment},
    {u"fsiji", &SaleBillHeader::driver},
    {u"fchepai", &SaleBillHeader::plate},
    {u"fdayin", &SaleBillHeader::printer},
    {u"FBillStatus", &SaleBillHeader::status},
    {u"fzhidantime", &SaleBillHeader::makerTime},
    {u"fcsbianma", &SaleBillHeader::customerCode},
    {u"FMemo2", &SaleBillHeader::memo2},
    {u"FMemo3", &SaleBillHeader::memo3},
    {u"FMemo4", &SaleBillHeader::memo4},
    {u"FMemo5", &SaleBillHeader::memo5},
    {u"fdayintime", &SaleBillHeader::printTime},
    {u"FSaveKey", &SaleBillHeader::saveKey},
};

// Line fields stored as numbers: trimmed, without ",", 0 when blank.
bool isStoredAsNumber(const QString &field)
{
    static const QSet<QString> fields = {
        u"FQTY"_s,          u"FPRICE"_s,  u"FAMOUNT"_s,  u"FWEIGHT"_s,       u"FQUOTEINTERID"_s,
        u"FQUOTEENTRYID"_s, u"FGRCB"_s,   u"FZHEKOU"_s,  u"FZHEKOUAMOUNT"_s, u"FAMOUNTBEFORE"_s,
        u"FSHUILV"_s,       u"FQTY2"_s,   u"FPRICE2"_s,  u"FTDQTY1"_s,       u"FTDQTY2"_s,
        u"FTDQTY3"_s,       u"FTDQTY4"_s, u"FJIANQTY"_s,
    };
    return fields.contains(field);
}

QVariant textValue(const QString &text)
{
    return text.isNull() ? u""_s : text;
}

double numberIn(const SaleBill &bill, int row, const QString &field)
{
    const std::optional<CellNumber> number = ParseCellNumber(bill.cell(row, field));
    return number ? number->value : 0.0;
}

// A numeric cell as it is stored: trimmed, without ",", "0" when blank.
QString bareNumberText(const SaleBill &bill, int row, const QString &field)
{
    const QString text = bill.cell(row, field).trimmed().remove(u',');
    return text.isEmpty() ? u"0"_s : text;
}

// A line qualifies as a product line under the "名称型号规格" rule.
bool isProductLine(const QString &rule, const SaleBill &bill, int row)
{
    const QString name = bill.cell(row, u"FXINGHAO"_s).trimmed();
    const QString specification = bill.cell(row, u"FGUIGE"_s).trimmed();
    if (rule == u"1")
        return !(name + specification).isEmpty();
    if (rule == u"2")
        return !name.isEmpty() && !specification.isEmpty();
    if (rule == u"3")
        return !(bill.cell(row, u"FNAME"_s).trimmed() + name + specification).isEmpty();
    return false;
}

const QString kVoidBillNotSaved = u"本单在【已作废】状态，不能再次编辑并保存！"_s;

SaveOutcome refusal(const QString &message, BillFocus focus = BillFocus::None,
                    SaveOutcome::Kind kind = SaveOutcome::Kind::Information)
{
    SaveOutcome outcome;
    outcome.message = message;
    outcome.kind = kind;
    outcome.focus = focus;
    return outcome;
}

SaveOutcome cellRefusal(const SaleBill &bill, int row, int column)
{
    SaveOutcome outcome =
        refusal(u"【"_s + bill.columns()[column].caption + u"】列数据录入不完整，请检查！"_s, BillFocus::Cell,
                SaveOutcome::Kind::Warning);
    outcome.row = row;
    outcome.column = column;
    return outcome;
}

// What a saved bill keeps from its stored rows.
struct StoredBill
{
    QString status, makerTime, printer, printTime, customer;
};

StoredBill readStoredBill(const QSqlDatabase &db, qint64 interId)
{
    const QList<QVariantList> rows = ExecRows(db,
                                              u"select FBillStatus,fzhidantime,fdayin,fdayintime,fcs from cqsalebill"
                                              " where FInterID=? order by FEntryID limit 1"_s,
                                              {interId});
    if (rows.isEmpty())
        return {};
    const QVariantList &row = rows.first();
    return {row[0].toString().trimmed(), row[1].toString(), row[2].toString(), row[3].toString(),
            row[4].toString().trimmed()};
}

// One save: the checks, then the writes on a copy of the bill that replaces it once committed.
class BillSave
{
public:
    BillSave(const AppContext &ctx, const TBillParas &paras, SaleBill &bill, const SaveOptions &options)
        : m_ctx(ctx), m_paras(paras), m_bill(bill), m_options(options), m_db(ctx.db())
    {
    }

    SaveOutcome run();

private:
    std::optional<SaveOutcome> checkAndStore();
    void adoptEarlierSave();
    std::optional<SaveOutcome> checkHeader();
    std::optional<SaveOutcome> takeNumber(SaleBill &work);
    std::optional<SaveOutcome> checkLines();
    std::optional<SaveOutcome> missingRequiredCell() const;
    std::optional<SaveOutcome> nonNumericStoredCell() const;
    std::optional<SaveOutcome> amountBeyondCapitals() const;
    void write(SaleBill &work);
    QStringList insertColumns(const SaleBill &work);
    QVariantList lineValues(SaleBill &work, int row, int entry) const;
    void insertLines(SaleBill &work);
    void recordProducts(const SaleBill &work) const;
    void recordCosts(const SaleBill &work) const;
    void normaliseReturnLinks();
    std::optional<SaveOutcome> customerKeptWithItsLedger() const;
    std::optional<SaveOutcome> refreshLedger(const SaleBillHeader &header);
    std::optional<SaveOutcome> keepPaymentsWithinDue(qint64 noteId);
    SaveOutcome returnRefusal(const ReturnRefusal &refused) const;

    const AppContext &m_ctx;
    const TBillParas &m_paras;
    SaleBill &m_bill;
    const SaveOptions m_options;
    QSqlDatabase m_db;
    StoredBill m_stored;
    QList<int> m_lines;       // the rows stored, in order
    QList<int> m_lineColumns; // the bill columns the insert stores after the header
};

SaveOutcome BillSave::run()
{
    // The key outlives a save cut off by a lost connection: the next save of the bill looks it up.
    if (!m_bill.isSaved() && m_bill.header.saveKey.isEmpty())
        m_bill.header.saveKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
    try {
        if (std::optional<SaveOutcome> refused = checkAndStore())
            return *refused;
    } catch (const DatabaseError &error) {
        return refusal(error.text(), BillFocus::None, SaveOutcome::Kind::Error);
    } catch (const BillNoError &error) {
        return refusal(error.text(), BillFocus::None, SaveOutcome::Kind::Error);
    }
    SaveOutcome outcome;
    outcome.saved = true;
    if (m_ctx.sys.savehint == u"1")
        outcome.message = m_paras.BillName_ss + u"保存成功。"_s;
    outcome.totals = ComputeTotals(m_bill, BillPatterns::fromSysParas(m_ctx.sys));
    return outcome;
}

// The numbering lock is held from the moment the number is taken to the commit: on a server the checks
// come first, so that other workstations' saves wait only for the writing.
std::optional<SaveOutcome> BillSave::checkAndStore()
{
    Transaction transaction(m_db);
    const bool lockFirst = SqlDialect::of(m_db).writesOneAtATime();
    if (lockFirst)
        LockBillNumbering(m_db, kSaleBillType);
    adoptEarlierSave();
    normaliseReturnLinks();
    if (std::optional<SaveOutcome> refused = checkHeader())
        return refused;
    if (std::optional<SaveOutcome> refused = checkLines())
        return refused;
    if (!lockFirst)
        LockBillNumbering(m_db, kSaleBillType);
    // One lock order everywhere: the numbering, then the notes (the bill and the note a return gives
    // back to), then their receipts. The stored status is read again under it.
    LockBills(m_db, {m_bill.header.interId, m_bill.header.sourceInterId});
    if (m_bill.isSaved()) {
        m_stored = readStoredBill(m_db, m_bill.header.interId);
        if (m_stored.status == kStatusVoid)
            return refusal(kVoidBillNotSaved);
        if (std::optional<SaveOutcome> refused = customerKeptWithItsLedger())
            return refused;
    }
    if (std::optional<ReturnRefusal> refused = CheckReturnFits(m_db, m_bill, m_lines))
        return returnRefusal(*refused);
    // The writing works on a copy: a save that fails leaves the bill as typed, for the next try.
    SaleBill work = m_bill;
    if (std::optional<SaveOutcome> refused = takeNumber(work))
        return refused;
    write(work);
    if (std::optional<SaveOutcome> refused = refreshLedger(work.header))
        return refused;
    transaction.commit();
    m_bill = work;
    return std::nullopt;
}

// Only a return against a delivery note links its lines to the note's lines; a delivery note and a
// standalone return carry no links.
void BillSave::normaliseReturnLinks()
{
    SaleBillHeader &header = m_bill.header;
    if (header.kind != BillKind::Return)
        header.sourceInterId = 0;
    if (header.sourceInterId != 0)
        return;
    for (int row = 0; row < m_bill.rowCount(); ++row)
        m_bill.setSourceEntry(row, 0);
}

// Returns and receipts belong to the note's customer: a note that has them keeps its customer.
std::optional<SaveOutcome> BillSave::customerKeptWithItsLedger() const
{
    const SaleBillHeader &header = m_bill.header;
    if (header.kind != BillKind::Delivery || header.customer.trimmed().compare(m_stored.customer, Qt::CaseInsensitive) == 0)
        return std::nullopt;
    if (LiveReturnsOf(m_db, header.interId).isEmpty() && NoteAllocations(m_db, header.interId).isEmpty())
        return std::nullopt;
    return refusal(u"本单已有退货单或收款，不能更改客户【%1】。如确需更改，请先作废退货单、删除收款单。"_s.arg(m_stored.customer),
                   BillFocus::Customer);
}

// A bill never saved whose key is stored was saved after all: the connection broke while its COMMIT
// was answered. It is the stored bill, saved again with what the window holds now.
void BillSave::adoptEarlierSave()
{
    SaleBillHeader &header = m_bill.header;
    if (m_bill.isSaved())
        return;
    const QList<QVariantList> stored =
        ExecRows(m_db, u"select FInterID,fbillno from cqsalebill where FSaveKey=? limit 1"_s, {header.saveKey});
    if (stored.isEmpty())
        return;
    header.interId = stored.first()[0].toLongLong();
    header.billNo = stored.first()[1].toString();
}

std::optional<SaveOutcome> BillSave::checkHeader()
{
    SaleBillHeader &header = m_bill.header;
    if (m_bill.isSaved()) {
        m_stored = readStoredBill(m_db, header.interId);
        if (m_stored.status == kStatusVoid)
            return refusal(kVoidBillNotSaved);
    }
    if (header.customer.trimmed().isEmpty())
        return refusal(u"必须输入【客户名称】！"_s, BillFocus::Customer);
    if (header.billNo.trimmed().isEmpty())
        return refusal(u"必须输入【单号】！"_s, BillFocus::BillNo);
    if (!m_bill.isSaved())
        return std::nullopt;
    header.makerTime = m_stored.makerTime;
    if (GetCount(m_db, u"cqsalebill"_s, u"FInterID"_s,
                 {u"where fbillno=? and FInterID<>?"_s, {header.billNo.trimmed(), header.interId}}) > 0)
        return refusal(u"单号已被使用。单号不允许重复，请更改！"_s, BillFocus::OwnNo);
    return std::nullopt;
}

// A new bill is numbered under the numbering lock, and gets its id there.
std::optional<SaveOutcome> BillSave::takeNumber(SaleBill &work)
{
    SaleBillHeader &header = work.header;
    if (work.isSaved())
        return std::nullopt;
    header.billNo = MakeBillNo(m_db, m_ctx.sys, *m_ctx.clock, BillTypeOfKind(header.kind), CustomerCodeOf(m_db, header.customer));
    header.makerTime = DateTimeText(m_ctx.clock->now());
    header.status = kStatusNotPrinted;
    if (GetCount(m_db, u"cqsalebill"_s, u"FInterID"_s, {u"where fbillno=?"_s, {header.billNo.trimmed()}}) > 0)
        return refusal(u"单号已被使用。单号不允许重复，请更改！"_s, BillFocus::OwnNo);
    return std::nullopt;
}

std::optional<SaveOutcome> BillSave::checkLines()
{
    const QString rule = m_ctx.sys.savepanduan.trimmed();
    bool anyProduct = false;
    for (int row = 0; row < m_bill.rowCount() && !anyProduct; ++row)
        anyProduct = isProductLine(rule, m_bill, row);
    if (!anyProduct)
        return refusal(u"必须在表格至少录入一个产品！"_s);
    for (int row = m_bill.rowCount() - 1; row >= 0; --row)
        if (!isProductLine(rule, m_bill, row))
            m_bill.deleteRow(row);
    for (int row = 0; row < m_bill.rowCount(); ++row)
        if (isProductLine(rule, m_bill, row))
            m_lines << row;
    if (std::optional<SaveOutcome> refused = missingRequiredCell())
        return refused;
    if (std::optional<SaveOutcome> refused = nonNumericStoredCell())
        return refused;
    return amountBeyondCapitals();
}

std::optional<SaveOutcome> BillSave::amountBeyondCapitals() const
{
    const std::optional<AmountOverflow> overflow = FindAmountOverflow(m_bill);
    if (!overflow)
        return std::nullopt;
    SaveOutcome outcome = refusal(overflow->message, BillFocus::None, SaveOutcome::Kind::Warning);
    if (overflow->row >= 0) {
        outcome.focus = BillFocus::Cell;
        outcome.row = overflow->row;
        outcome.column = m_bill.columnOf(u"FAMOUNT"_s);
    }
    return outcome;
}

// The last required column, in grid order, with a missing cell. A numeric required column holding
// something that is not a number ends the check without a refusal.
std::optional<SaveOutcome> BillSave::missingRequiredCell() const
{
    std::optional<SaveOutcome> missing;
    const QList<BillColumn> &columns = m_bill.columns();
    for (int column = 0; column < columns.size(); ++column) {
        if (!columns[column].required)
            continue;
        int firstMissingRow = -1;
        for (const int row : m_lines) {
            const QString text = m_bill.cell(row, column).trimmed();
            bool isMissing = text.isEmpty();
            if (columns[column].isNumeric()) {
                const std::optional<CellNumber> number = ParseCellNumber(text);
                if (!number)
                    return std::nullopt;
                isMissing = number->blank || number->value == 0.0;
            }
            if (isMissing && firstMissingRow < 0)
                firstMissingRow = row;
        }
        if (firstMissingRow >= 0)
            missing = cellRefusal(m_bill, firstMissingRow, column);
    }
    return missing;
}

// A stored number column must hold numbers: its text would otherwise be stored as the number.
std::optional<SaveOutcome> BillSave::nonNumericStoredCell() const
{
    const QList<BillColumn> &columns = m_bill.columns();
    for (int column = 0; column < columns.size(); ++column) {
        if (!columns[column].saved || !isStoredAsNumber(columns[column].field))
            continue;
        for (const int row : m_lines)
            if (!ParseCellNumber(m_bill.cell(row, column)))
                return cellRefusal(m_bill, row, column);
    }
    return std::nullopt;
}

void BillSave::write(SaleBill &work)
{
    SaleBillHeader &header = work.header;
    if (work.isSaved()) {
        ExecChange(m_db, u"delete from cqsalebill where FInterID=?"_s, {header.interId});
        // The status and print data stay as stored: a print, sign-back or void made elsewhere since
        // loading is not undone by an older screen.
        if (!m_stored.status.isEmpty())
            header.status = m_stored.status;
        if (!m_stored.printTime.isEmpty())
            header.printer = m_stored.printer;
        header.printTime = m_stored.printTime;
    } else {
        header.interId = TakeNextId(m_db, kBillIds);
        header.printTime.clear();
    }
    insertLines(work);
    if (m_ctx.sys.AUTOSAVECSINFO == u"1")
        RecordCustomer(m_db, {header.customer.trimmed(), header.customerCode.trimmed(),
                              header.customerAddress.trimmed(), header.customerPhone.trimmed(),
                              header.customerFax.trimmed(), header.contact.trimmed(),
                              header.contactPhone.trimmed()});
    if (m_ctx.sys.AUTOSAVEMODEL == u"1")
        recordProducts(work);
    if (m_ctx.sys.AutoSaveCB == u"1")
        recordCosts(work);
    m_ctx.log(m_paras.BillName_ss, u"保存"_s, header.billNo);
}

// A delivery note written again must still carry the returns made against it; its lines get back
// their returned quantities and payments, and a return updates the note it gives goods back to. Either
// way the note must not hold more receipt money than it now asks.
std::optional<SaveOutcome> BillSave::refreshLedger(const SaleBillHeader &header)
{
    if (header.kind == BillKind::Return) {
        if (header.sourceInterId == 0)
            return std::nullopt;
        RefreshReturnedQty(m_db, header.sourceInterId);
        return keepPaymentsWithinDue(header.sourceInterId);
    }
    if (std::optional<QString> broken = CheckDeliveryKeepsItsReturns(m_db, header.interId))
        return refusal(*broken);
    RefreshReturnedQty(m_db, header.interId);
    RefreshNotePayment(m_db, header.interId);
    return keepPaymentsWithinDue(header.interId);
}

std::optional<SaveOutcome> BillSave::keepPaymentsWithinDue(qint64 noteId)
{
    const QString billNo = GetFieldValue(m_db, u"cqsalebill"_s, u"fbillno"_s, {u"where FInterID=? limit 1"_s, {noteId}});
    const QString question = PaidBeyondDueQuestion(m_db, noteId, billNo);
    if (question.isEmpty())
        return std::nullopt;
    if (m_options.freeExcessPayments) {
        FreeAllocationsAbove(m_db, noteId, NoteDue(m_db, noteId));
        return std::nullopt;
    }
    SaveOutcome outcome;
    outcome.question = question;
    return outcome;
}

SaveOutcome BillSave::returnRefusal(const ReturnRefusal &refused) const
{
    SaveOutcome outcome = refusal(refused.message);
    if (refused.row >= 0 && m_bill.columnOf(u"FQTY"_s) >= 0) {
        outcome.focus = BillFocus::Cell;
        outcome.row = refused.row;
        outcome.column = m_bill.columnOf(u"FQTY"_s);
    }
    return outcome;
}

// The columns of a line row: the header columns, then the stored line columns of the grid settings
// that are columns of the bill table (a grid column naming no such column refuses the save).
QStringList BillSave::insertColumns(const SaleBill &work)
{
    QStringList names = {u"FInterID"_s, u"FEntryID"_s, u"ftype"_s,      u"FDate"_s,
                         u"FCSPYM"_s,   u"FSrcInterID"_s, u"FSrcEntryID"_s};
    for (const HeaderText &text : kHeaderTexts)
        names << QString::fromUtf16(text.column);
    QSet<QString> taken;
    for (const QString &name : std::as_const(names))
        taken.insert(name.toUpper());
    const QSqlRecord table = m_db.record(u"cqsalebill"_s);
    const QList<BillColumn> &columns = work.columns();
    for (int column = 0; column < columns.size(); ++column) {
        const QString &field = columns[column].field;
        if (!columns[column].saved || taken.contains(field))
            continue;
        if (!IsSqlIdentifier(field) || !table.contains(field))
            throw DatabaseError(u"表格设置中的列【%1】不是送货单的字段，单据无法保存。"_s.arg(field));
        taken.insert(field);
        names << field;
        m_lineColumns << column;
    }
    return names;
}

// The stored values of one line, in the order of insertColumns; the line's cells take its id, line
// number and the cost it is stored with.
QVariantList BillSave::lineValues(SaleBill &work, int row, int entry) const
{
    const SaleBillHeader &header = work.header;
    if (m_ctx.sys.GRCBZERO == u"1" && bareNumberText(work, row, u"FGRCB"_s).toDouble() == 0.0)
        work.setCell(row, u"FGRCB"_s, bareNumberText(work, row, u"FPRICE"_s));
    const QString name = work.cell(row, u"FXINGHAO"_s).trimmed();
    QVariantList values = {header.interId,
                           entry,
                           static_cast<int>(header.kind),
                           DateText(header.date),
                           PinyinInitials(header.customer.trimmed()),
                           header.sourceInterId,
                           work.sourceEntry(row)};
    const bool negate = header.kind == BillKind::Return; // 0 - x: no "-0" stored
    for (const HeaderText &text : kHeaderTexts)
        values << textValue((header.*text.member).trimmed());
    for (const int column : std::as_const(m_lineColumns)) {
        const QString &field = work.columns()[column].field;
        if (field == u"FXINGHAOPYM")
            values << PinyinInitials(name);
        else if (isStoredAsNumber(field))
            values << (negate && IsSignedByKind(field) ? 0.0 - numberIn(work, row, field)
                                                      : numberIn(work, row, field));
        else
            values << textValue(work.cell(row, column));
    }
    work.setCell(row, u"FINTERID"_s, QString::number(header.interId));
    work.setCell(row, u"FENTRYID"_s, QString::number(entry));
    return values;
}

// All lines in as few statements as the databases' limits on bound values allow (one for any usual
// bill): a round trip per line is what makes a save slow on a server.
void BillSave::insertLines(SaleBill &work)
{
    constexpr int kMaxBoundValues = 30000;
    const QStringList names = insertColumns(work);
    const QString rowPlaceholders = u'(' + QStringList(names.size(), u"?"_s).join(u',') + u')';
    const qsizetype rowsPerStatement = std::max<qsizetype>(1, kMaxBoundValues / names.size());
    for (qsizetype first = 0; first < m_lines.size(); first += rowsPerStatement) {
        const qsizetype count = std::min(rowsPerStatement, m_lines.size() - first);
        QVariantList values;
        values.reserve(count * names.size());
        for (qsizetype i = first; i < first + count; ++i)
            values << lineValues(work, m_lines[i], int(i) + 1);
        ExecChange(m_db, u"insert into cqsalebill("_s + names.join(u',') + u") values"_s
                          + QStringList(count, rowPlaceholders).join(u','),
                values);
    }
}

// The product list keeps the latest cost of each product sold.
void BillSave::recordCosts(const SaleBill &work) const
{
    for (const int row : std::as_const(m_lines)) {
        const QString cost = bareNumberText(work, row, u"FGRCB"_s);
        if (cost.toDouble() != 0.0)
            ExecChange(m_db, u"update cqproduct set FCBPrice=? where FXinghao=? and FGuige=?"_s,
                    {cost, work.cell(row, u"FXINGHAO"_s).trimmed(), work.cell(row, u"FGUIGE"_s).trimmed()});
    }
}

void BillSave::recordProducts(const SaleBill &work) const
{
    QList<ProductRecord> products;
    for (const int row : std::as_const(m_lines))
        products << ProductRecord{work.cell(row, u"FBIANMA"_s).trimmed(), work.cell(row, u"FNAME"_s).trimmed(),
                                  work.cell(row, u"FXINGHAO"_s).trimmed(), work.cell(row, u"FUNIT"_s).trimmed(),
                                  work.cell(row, u"FGUIGE"_s).trimmed()};
    RecordProducts(m_db, products);
}

// How a stored line value is shown in its cell.
enum class Shown
{
    Text,
    TextUnlessZero,
    Qty,
    Price,
    Amount,
    Weight
};

std::optional<Shown> shownAs(const QString &field)
{
    static const QHash<QString, Shown> kinds = [] {
        QHash<QString, Shown> map;
        for (const QString &field :
             {u"FINTERID"_s, u"FENTRYID"_s, u"FBIANMA"_s, u"FNAME"_s, u"FXINGHAO"_s, u"FGUIGE"_s, u"FCOLOR"_s,
              u"FPACK"_s, u"FFENDUAN"_s, u"FUNIT"_s, u"FCOMPANY"_s, u"FDESCRIPTION"_s, u"FQUOTEINTERID"_s,
              u"FQUOTEENTRYID"_s, u"FBATCHNO"_s, u"FJIANQTY"_s, u"FUNIT2"_s, u"FXINGHAOPYM"_s})
            map.insert(field, Shown::Text);
        for (int i = 1; i <= 9; ++i) {
            if (i <= 5) {
                map.insert(u"FGUIGE"_s + QString::number(i), Shown::Text);
                map.insert(u"FLINKPROPERTY"_s + QString::number(i), Shown::Text);
            }
            if (i >= 2)
                map.insert(u"FDESCRIPTION"_s + QString::number(i), Shown::Text);
        }
        map.insert(u"FSHUILV"_s, Shown::TextUnlessZero);
        for (const QString &field :
             {u"FQTY"_s, u"FQTY2"_s, u"FTDQTY1"_s, u"FTDQTY2"_s, u"FTDQTY3"_s, u"FTDQTY4"_s})
            map.insert(field, Shown::Qty);
        for (const QString &field : {u"FPRICE"_s, u"FGRCB"_s, u"FPRICE2"_s})
            map.insert(field, Shown::Price);
        for (const QString &field : {u"FAMOUNT"_s, u"FZHEKOU"_s, u"FZHEKOUAMOUNT"_s, u"FAMOUNTBEFORE"_s})
            map.insert(field, Shown::Amount);
        map.insert(u"FWEIGHT"_s, Shown::Weight);
        return map;
    }();
    const auto found = kinds.constFind(field);
    return found == kinds.cend() ? std::nullopt : std::optional<Shown>(*found);
}

QString shownText(const QVariant &value, Shown shown, const BillPatterns &patterns)
{
    if (shown == Shown::Text)
        return value.toString();
    const double number = value.toDouble();
    if (number == 0.0)
        return {};
    switch (shown) {
    case Shown::Qty:
        return FormatNumber(number, patterns.qty);
    case Shown::Price:
        return FormatNumber(number, patterns.price);
    case Shown::Amount:
        return FormatNumber(number, patterns.amount);
    case Shown::Weight:
        return FormatNumber(number, patterns.weight);
    default:
        return value.toString();
    }
}

// Where each loaded cell comes from: bill column, result column, how it is shown.
struct LoadedCell
{
    int column;
    int resultColumn;
    Shown shown;
};

QList<LoadedCell> loadPlan(const SaleBill &bill, const QSqlRecord &record)
{
    QList<LoadedCell> plan;
    for (int column = 0; column < bill.columns().size(); ++column) {
        const std::optional<Shown> shown = shownAs(bill.columns()[column].field);
        const int resultColumn = record.indexOf(bill.columns()[column].field);
        if (shown && resultColumn >= 0)
            plan.append({column, resultColumn, *shown});
    }
    return plan;
}

void readHeader(const QSqlQuery &query, const QSqlRecord &record, SaleBillHeader &header)
{
    for (const HeaderText &text : kHeaderTexts)
        header.*text.member = query.value(record.indexOf(QString::fromUtf16(text.column))).toString();
    header.date =
        QDate::fromString(query.value(record.indexOf(u"FDate"_s)).toString().left(10), u"yyyy-MM-dd"_s);
    header.kind = query.value(record.indexOf(u"ftype"_s)).toInt() == static_cast<int>(BillKind::Return)
                      ? BillKind::Return
                      : BillKind::Delivery;
    header.sourceInterId = query.value(record.indexOf(u"FSrcInterID"_s)).toLongLong();
}

} // namespace

SaveOutcome SaveBill(const AppContext &ctx, const TBillParas &paras, SaleBill &bill, const SaveOptions &options)
{
    return BillSave(ctx, paras, bill, options).run();
}

bool LoadBill(const QSqlDatabase &db, const BillPatterns &patterns, qint64 interId, SaleBill &bill)
{
    QSqlQuery query =
        ExecSql(db, u"select * from cqsalebill where FInterID=? order by FEntryID"_s, {interId});
    const QSqlRecord record = query.record();
    SaleBill loaded(bill.columns(), 0);
    const QList<LoadedCell> plan = loadPlan(loaded, record);
    int row = 0;
    for (; query.next(); ++row) {
        if (row == 0)
            readHeader(query, record, loaded.header);
        loaded.setRowCount(row + 1);
        loaded.setSourceEntry(row, query.value(record.indexOf(u"FSrcEntryID"_s)).toInt());
        // A return is stored negative and shown as the quantities given back.
        const bool negate = loaded.header.kind == BillKind::Return;
        for (const LoadedCell &cell : plan) {
            QVariant value = query.value(cell.resultColumn);
            if (negate && !value.isNull() && IsSignedByKind(loaded.columns()[cell.column].field))
                value = 0.0 - value.toDouble();
            loaded.setCell(row, cell.column, shownText(value, cell.shown, patterns));
        }
    }
    if (row == 0)
        return false;
    loaded.header.interId = interId;
    bill = std::move(loaded);
    return true;
}
