#pragma once

#include "billing/salebill.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

struct AppContext;
struct TSysParas;

// The moments a new bill starts.
enum class NewBillOccasion
{
    WindowOpened, // the window opens for a new bill: numbered before the default customer is put in
    NewCommand,   // "新增F2", also after a save: numbered with the default customer's code
};

// Replaces the bill with an empty unsaved one of its kind and "默认单据行数" rows: today's date, the user as maker,
// the default customer and a new number; status "未打印" for the new-bill command. Throws BillNoError
// (or DatabaseError) with the bill unchanged when no number can be made.
void StartNewBill(const AppContext &ctx, SaleBill &bill, NewBillOccasion occasion);

// "拷贝": the bill becomes a new unsaved one with the same customer, header and lines: a new number,
// the user as maker now, today's date, status "未打印", no print data. Throws as StartNewBill.
void CopyBill(const AppContext &ctx, SaleBill &bill);

// After the customer field was left: when editing and the name is not blank, a new bill is numbered
// for this customer and the customer's code, address, phones, fax, contact, payment and salesman are
// filled from the source "自动填充的客户资料来源" names. Returns whether the bill changed.
// Throws as StartNewBill.
bool ApplyCustomerEntered(const AppContext &ctx, SaleBill &bill, bool editing);

// The lines of a new bill: "默认单据行数" counts the grid's caption row, and a bill has one line at least.
int DefaultLineCount(const TSysParas &sys);

// The stored kind of the bill; nothing for an unknown id.
std::optional<BillKind> StoredBillKind(const QSqlDatabase &db, qint64 interId);

// The status stored for the bill, trimmed; empty for an unknown id.
QString StoredBillStatus(const QSqlDatabase &db, qint64 interId);
// The bill's number as stored, trimmed; empty for an unknown id. Lists with subtotals show it on the
// bill's first line only, so the log takes it from here.
QString StoredBillNo(const QSqlDatabase &db, qint64 interId);

// Whether "修改" may switch the bill to editing: a refusal text to show (a void bill), or that the
// extra review permission is needed (a printed or signed-back bill). An unsaved bill is always editable.
struct EditCheck
{
    QString refusal;
    bool needsReviewPermission = false;
};
EditCheck CheckBillEditable(const QSqlDatabase &db, const SaleBill &bill);

// The id of the bill of the kind before or after the given one; nothing at either end. For an
// unsaved bill (id 0) both steps give the latest bill.
enum class BillStep
{
    Previous = 1,
    Next = 2
};
std::optional<qint64> GetPreNextBill(const QSqlDatabase &db, qint64 interId, BillStep step,
                                     BillKind kind = BillKind::Delivery);

// The distinct non-empty values of a bill header column (fpaystyle, fyewuyuan, fsiji, fchepai), sorted.
QStringList DistinctBillValues(const QSqlDatabase &db, const QString &column);

// The distinct non-empty delivery addresses of the customer's earlier bills, sorted.
QStringList DeliveryAddresses(const QSqlDatabase &db, const QString &customer);
