#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// ---- Print texts (cqprintpara): named constants every printed sale bill carries ----

struct PrintText
{
    qint64 id = 0;
    QString name;
    QString value;
};

// The texts the settings window lists (FHide 0) in their order.
QList<PrintText> ListPrintTexts(const QSqlDatabase &db);
std::optional<PrintText> FindPrintText(const QSqlDatabase &db, qint64 id);

// A refused input and the box that takes the focus.
struct TextRefusal
{
    enum class Field
    {
        First,
        Second,
        Third
    };
    QString message;
    Field field = Field::First;
};

// Checks a new (id 0) or edited print text.
std::optional<TextRefusal> CheckPrintText(const QSqlDatabase &db, const QString &name, const QString &value,
                                          qint64 id);
// Adds (id 0: next FItemID and FIndex) or changes a print text; returns its id.
qint64 SavePrintText(const QSqlDatabase &db, const QString &name, const QString &value, qint64 id);
void DeletePrintText(const QSqlDatabase &db, qint64 id);

// ---- Captions of the sale bill window's header ----

inline const QString kBillTitleKey = QStringLiteral("送货单表头文字");

struct TitleRow
{
    qint64 id = 0;
    int colId = 0;
    QString name;
    QString fontSize;
    QString fontName;
    QString fontColour;
    QString fontStyle;
    QString defaultName;
};

// The rows the editor offers (fsethide 0), in their order.
QList<TitleRow> LoadTitleRows(const QSqlDatabase &db, const QString &key = kBillTitleKey);
// Stores every row, all or nothing: a blank name stores the default caption, a size that is blank or
// below 2 stores 8, a blank font "Tahoma", the colour in upper case or "BLACK".
void SaveTitleRows(const QSqlDatabase &db, const QList<TitleRow> &rows);
// The row as it is stored.
TitleRow NormalisedTitle(const TitleRow &row);

// ---- Bill types (cqStockBillType) ----

struct BillTypeRow
{
    qint64 id = 0;
    QString name;
    QString caption;
    QString prefix;
    QString description;
};

QList<BillTypeRow> ListBillTypes(const QSqlDatabase &db);
std::optional<BillTypeRow> FindBillType(const QSqlDatabase &db, qint64 id);
std::optional<TextRefusal> CheckBillType(const QSqlDatabase &db, const BillTypeRow &row);
void SaveBillType(const QSqlDatabase &db, const BillTypeRow &row);
