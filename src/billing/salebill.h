#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The status texts a bill carries.
inline const QString kStatusNotPrinted = QStringLiteral("未打印");
inline const QString kStatusPrinted = QStringLiteral("已打印");
inline const QString kStatusSignedBack = QStringLiteral("已签回");
inline const QString kStatusVoid = QStringLiteral("已作废");

// What a bill is (its stored ftype): a delivery, or goods the customer brings back.
enum class BillKind
{
    Delivery = 1,
    Return = 2
};

// One line column of the bill grid, as its grid setting describes it.
struct BillColumn
{
    QString field;         // line field in upper case: FQTY, FXINGHAO ...
    QString caption;       // the column's caption, named in the save's messages
    bool saved = true;     // the column's cells are stored with the bill
    bool required = false; // every line must fill it (a numeric column: with a number other than 0)
    QString editorType;    // "edFloat" for a numeric column
    bool isNumeric() const { return editorType.compare(QStringLiteral("edFloat"), Qt::CaseInsensitive) == 0; }
};

// The line columns of the sale bill grid in grid order, from its grid settings (key "cqsalebill").
QList<BillColumn> ReadBillColumns(const QSqlDatabase &db);

// The header of a sale bill; the comment names the stored column. Texts are kept as typed.
struct SaleBillHeader
{
    qint64 interId = 0;                 // FInterID; 0 while the bill has never been saved
    BillKind kind = BillKind::Delivery; // ftype
    qint64 sourceInterId = 0;           // FSrcInterID: the delivery note a return is made against; 0 for none
    QString billNo;                     // fbillno, made by the numbering
    QString ownNo;                      // fzbbillno, the firm's own number
    QDate date;                         // FDate, the delivery date
    QString customer;                   // fcs
    QString customerCode;               // fcsbianma
    QString customerAddress;            // fcsaddress
    QString customerPhone;              // fcsphone
    QString customerFax;                // fcsfax
    QString contact;                    // fcslinker
    QString contactPhone;               // fcslinkerphone
    QString orderNo;                    // forderno
    QString contractNo;                 // fcontractno
    QString invoiceNo;                  // finvoiceno
    QString payment;                    // fpaystyle
    QString salesman;                   // fyewuyuan
    QString driver;                     // fsiji
    QString plate;                      // fchepai
    QString deliveryAddress;            // faddress
    QString memo;                       // fmemo
    QString memo2, memo3, memo4, memo5; // FMemo2 to FMemo5, shown as 备注1 to 备注4
    QString maker;                      // fzhidan
    QString makerTime;                  // fzhidantime, the moment of the first save
    QString printer;                    // fdayin
    QString printTime;                  // fdayintime
    QString status;                     // FBillStatus
    QString saveKey;                    // FSaveKey: made for the bill's first save, kept with it

    bool operator==(const SaleBillHeader &) const = default;
};

// A sale bill as the window holds it: the header and a grid of text cells, one row per line and one
// column per line field of the grid settings. Cells hold text as the number patterns wrote it. A
// field that no column carries reads as empty text and ignores writes. Rows count from 0.
class SaleBill
{
public:
    explicit SaleBill(const QList<BillColumn> &columns = {}, int rowCount = 2);

    SaleBillHeader header;

    bool isSaved() const { return header.interId != 0; }
    const QList<BillColumn> &columns() const { return m_columns; }
    // Index of the column that carries the field (any letter case); -1 when none does.
    int columnOf(const QString &field) const;

    int rowCount() const { return static_cast<int>(m_rows.size()); }
    // Adds empty rows at the end or drops the last rows.
    void setRowCount(int count);
    // Empties every cell and sets the row count.
    void clearRows(int count);
    // Empties the row and removes it while the bill has more than one row.
    void deleteRow(int row);

    QString cell(int row, int column) const { return column < 0 ? QString() : m_rows[row][column]; }
    QString cell(int row, const QString &field) const { return cell(row, columnOf(field)); }
    void setCell(int row, int column, const QString &text);
    void setCell(int row, const QString &field, const QString &text) { setCell(row, columnOf(field), text); }

    // The line of the source delivery note that a return line gives back (FSrcEntryID); 0 for none.
    // It travels with its row.
    int sourceEntry(int row) const { return m_sourceEntries[row]; }
    void setSourceEntry(int row, int entry) { m_sourceEntries[row] = entry; }

    // The same header and the same lines; empty rows at the end do not count.
    bool sameContent(const SaleBill &other) const;

private:
    QList<BillColumn> m_columns;
    QHash<QString, int> m_columnOf;
    QList<QStringList> m_rows;
    QList<int> m_sourceEntries; // one per row
};
