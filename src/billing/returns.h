#pragma once

#include "billing/billparas.h"
#include "billing/linearithmetic.h"
#include "billing/salebill.h"

#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>

#include <optional>


// The bill type of a bill's kind.
int BillTypeOfKind(BillKind kind);

// The marks a delivery note carries once goods came back against it.
inline const QString kPartlyReturned = QStringLiteral("部分退货");
inline const QString kFullyReturned = QStringLiteral("全部退货");

// Schema step: the return note's bill type and the columns that tie a return line to its delivery
// line (FSrcInterID, FSrcEntryID) and keep a delivery line's returned quantity (FReturnQty).
void CreateReturnsSchema(const QSqlDatabase &db);

// A quantity-like line field that a return stores negative (so that every sum over both kinds nets
// them) and the bill window shows positive. Prices, rates and factors keep their sign.
bool IsSignedByKind(const QString &field);

// One line of a delivery note as a return against it sees it.
struct ReturnableLine
{
    int entry = 0;
    QString product, specification, unit;
    double price = 0.0;
    double delivered = 0.0;
    double returned = 0.0; // by the saved, not voided returns against the line
    double left() const { return delivered - returned; }
};

// The lines of a delivery note that is not void, in line order; empty when there is none.
QList<ReturnableLine> ReturnableLines(const QSqlDatabase &db, qint64 deliveryInterId);

// The live (not void) return notes made against the delivery note, by number.
struct LiveReturn
{
    qint64 interId = 0;
    QString billNo;
};
QList<LiveReturn> LiveReturnsOf(const QSqlDatabase &db, qint64 deliveryInterId);

// "部分退货", "全部退货" or empty, from a note's delivered and returned totals.
QString ReturnMark(double delivered, double returned);
// The same from the note's lines: "全部退货" once every line is given back in full.
QString ReturnMark(const QList<ReturnableLine> &lines);

// What the delivery note's window shows of its returns: the mark and each returned line's quantity,
// "部分退货：第1行【螺丝】已退3"; empty when nothing came back.
QString ReturnedLinesHint(const QList<ReturnableLine> &lines, const NumberPattern &qtyPattern);

// Why no return can be made against the delivery note (nothing is left on it, or it is void); none
// when one can.
std::optional<QString> ReturnAgainstRefusal(const QSqlDatabase &db, qint64 deliveryInterId);

// A new return note against the delivery note: its header (customer and contacts, the date given),
// and one line per picked entry with that quantity, priced as delivered. Empty when the note cannot
// be loaded.
std::optional<SaleBill> ReturnNoteFrom(const QSqlDatabase &db, const BillPatterns &patterns,
                                       const QList<BillColumn> &columns, qint64 deliveryInterId,
                                       const QMap<int, double> &quantities, const QDate &date);

// Inside a save's transaction, before the return is written and with the delivery note it returns
// against locked (two workstations cannot give back the same pieces at once): a return against a note
// is the note customer's, every line is linked to a line of the note with the same product, and no
// line returns more than was delivered minus what other returns took. The refusal names the row.
struct ReturnRefusal
{
    int row = -1;
    QString message;
};
std::optional<ReturnRefusal> CheckReturnFits(const QSqlDatabase &db, const SaleBill &bill,
                                             const QList<int> &storedRows);

// Inside a save's transaction, after a delivery note was written again: the returns made against
// it must still fit its lines (same product, no more than delivered). The message when they do not.
std::optional<QString> CheckDeliveryKeepsItsReturns(const QSqlDatabase &db, qint64 deliveryInterId);

// Recomputes the returned quantity on the lines of the delivery note from its returns.
void RefreshReturnedQty(const QSqlDatabase &db, qint64 deliveryInterId);
