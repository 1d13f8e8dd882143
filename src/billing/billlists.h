#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

class SaleBill;
struct TSysParas;

// One customer of the drop-down list under the customer field of the bill window.
struct CustomerListRow
{
    QString itemId;
    QString code;    // fbianma
    QString name;    // fname
    QString phone;   // fphone
    QString address; // faddress
    QString quanpin; // FQUANPIN, the full pinyin of the name
};

// The customers (not the classes) ordered by name. Throws DatabaseError.
QList<CustomerListRow> LoadCustomerList(const QSqlDatabase &db);

// The row the typed text selects: the trimmed text, ignoring letter case, is looked for as part of the
// code of every row, then of every name, phone, address and full pinyin, in that order of columns and
// top to bottom within a column; the first hit wins. Failing that, the first name the text spells in
// pinyin (PinyinMatcher: any reading of a polyphonic character, whole syllables or initials, so
// customers without a stored full pinyin are found too). -1 when nothing matches. An empty text
// selects the first row.
int SearchCustomerList(const QList<CustomerListRow> &rows, const QString &text);

// The header labels of the bill window as "单据标题文字设置" left them.
struct BillHeaderLabel
{
    int colId = 0; // which label: 1 to 25 as the window numbers them
    QString text;
    QString fontName;  // "TAHOMA" when none is stored
    QString colorName; // a Delphi colour name: "cl" + the stored colour, "clBLACK" when none
    int pointSize = 8; // 8 when none is stored or the stored size is below 2
    bool bold = false, italic = false, underline = false;
};

// The stored header labels; rows without any text are left out (their labels keep their captions).
// Throws DatabaseError.
QList<BillHeaderLabel> ReadBillHeaderLabels(const QSqlDatabase &db);

// The items of the line grid's drop-down editor of a field, read when the editor opens: names,
// descriptions and specifications from the product list or earlier bills ("销售单列取数来自"), units,
// colours, packings, companies, and the memos used before when "记忆送货单中的备注" is "1". Nothing
// when the field keeps the plain text editor. Throws DatabaseError.
std::optional<QStringList> LineComboItems(const QSqlDatabase &db, const TSysParas &sys, const SaleBill &bill,
                                          int row, const QString &field);
