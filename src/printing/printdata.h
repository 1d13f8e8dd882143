#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

// A query for the report engine: the SQL text with "?" where each value is bound, in order.
struct PrintQuery
{
    QString sql;
    QVariantList values;
};

// The print option of a bill print: which print view gives the rows.
enum class PrintOption { AllData = 0, NoPrice = 1, NoPriceNoAmount = 2, BlankForm = 3 };

// "打印所有数据", "不打印单价", "不打印单价和金额", "打印空白单据", in option order.
QStringList PrintOptionTexts();

// The print texts of cqprintpara as constant columns, whatever their FHide, in database order:
// "'' as 空白内容,? as 温馨提示,? as 签收说明," with the texts as bound values. A name that is not a
// plain column name is quoted as an identifier, so every print text stays a column under its name.
PrintQuery BuildPrintFieldList(const QSqlDatabase &db);

// "select <print texts> * from <view of the option> where 单据内码=? order by 序号"; the blank form
// "select <print texts> * from piNullPntTable " has no condition.
PrintQuery BillPrintQuery(const QSqlDatabase &db, qint64 interId, PrintOption option);

// "本单总金额": the sum of FAmount over the bill's rows (blank counts as 0).
double BillTotalAmount(const QSqlDatabase &db, qint64 interId);

// "上单总金额": the total of the same customer's sale bill (FType 1, the same FCS exactly) with the
// largest FInterID below this bill's; 0 when there is none.
double PreviousBillTotalAmount(const QSqlDatabase &db, qint64 interId);

// The result of a print query: its column names and its rows.
struct PrintRows
{
    QStringList columns;
    std::vector<QVariantList> rows;
};
PrintRows ReadPrintRows(const QSqlDatabase &db, const PrintQuery &query);
