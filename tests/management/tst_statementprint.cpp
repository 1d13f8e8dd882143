#include "../printing/printfixtures.h"

#include "fakereportoutput.h"

#include "management/statement.h"
#include "printing/billprintjob.h"
#include "printing/reportpainter.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace Qt::StringLiterals;

// The shipped statement template on the statement's own query: a statement of several customers must
// not read as one customer's.
class TestStatementPrint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachCustomerOnItsOwnPages();
    void wordsKeepTheBalancesOnPaper();
};

namespace {

// Two customers' December: the bills, a return, a void bill, November's debt and a receipt.
void insertAccounts(const QSqlDatabase &db)
{
    InsertBill(db, 1, u"佛山顺德建材批发部"_s, 3);               // 9.00
    InsertBill(db, 2, u"广州白云五金商行"_s, 40);                // 1,230.00 over two pages
    InsertBill(db, 3, u"广州白云五金商行"_s, 2, u"已签回"_s, 2); // a return: -4.50
    ExecSql(db, u"update cqsalebill set fqty=-fqty, famount=-famount where FInterID=3"_s);
    InsertBill(db, 4, u"佛山顺德建材批发部"_s, 5, u"已作废"_s); // never printed
    InsertBill(db, 5, u"广州白云五金商行"_s, 2);                // 4.50 owed from November
    ExecSql(db, u"update cqsalebill set FDate='2026-11-20' where FInterID=5"_s);
    ExecSql(db,
            u"insert into cqreceipt(FBillNo,FDate,fcs,FAmount,FMethod) values('SK-1','2026-12-15',?,200,?)"_s,
            {u"广州白云五金商行"_s, u"转账"_s});
}

// December's statement for the words on the shipped template.
PreparedReport printedStatement(PrintContext &t, const QString &words)
{
    const BoundSql query =
        StatementQuery(t.db(), {QDate(2026, 12, 1), QDate(2026, 12, 31), words, u"张三"_s});
    const TemplateLoad load = LoadWorkingTemplate(t.context, u"销售对账单-A4"_s);
    if (load.problem != TemplateProblem::None)
        qFatal("the statement template does not load");
    ReportJob job = MakeReportJob(t.context, u"销售对账单-A4"_s, load.report);
    BindQuery(t.db(), job, {query.sql, query.values});
    return job.prepare();
}

// The text pdftotext reads from the report written as a PDF, without blanks; empty without pdftotext.
QString pdfText(const PreparedReport &report, const QString &pdf)
{
    QString error;
    if (!WriteReportPdf(report, pdf, &error))
        qFatal("%s", qPrintable(error));
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        return {};
    QProcess pdftotext;
    pdftotext.start(u"pdftotext"_s, {u"-raw"_s, pdf, u"-"_s});
    pdftotext.waitForFinished(30000);
    QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    text.removeIf([](QChar c) { return c.isSpace(); });
    return text;
}

} // namespace

void TestStatementPrint::eachCustomerOnItsOwnPages()
{
    PrintContext t;
    insertAccounts(t.db());
    const PreparedReport report = printedStatement(t, QString());

    QCOMPARE(report.pages.size(), 3u);
    const QStringList first = PageTexts(report.pages[0]);
    const QStringList second = PageTexts(report.pages[1]);
    const QStringList third = PageTexts(report.pages[2]);
    QVERIFY2(first.contains(u"客户名称：佛山顺德建材批发部"_s), qPrintable(first.join(u'|')));
    QVERIFY(first.contains(u"对账期间：2026-12-01 至 2026-12-31"_s));
    QVERIFY(first.contains(u"第1页 共1页"_s));
    QVERIFY(first.contains(u"本客户合计"_s));
    QVERIFY(first.contains(u"佛山顺德建材批发部 合计金额（大写）：玖元整"_s));
    QVERIFY(first.contains(u"期末余额：9.00"_s));
    QVERIFY(!first.join(u'|').contains(u"广州白云"_s));

    for (const QStringList &page : {second, third}) {
        QVERIFY(page.contains(u"客户名称：广州白云五金商行"_s));
        QVERIFY(!page.join(u'|').contains(u"佛山"_s));
    }
    QVERIFY(second.contains(u"第1页 共2页"_s));
    QVERIFY(third.contains(u"第2页 共2页"_s));
    // The account opens with what November left and runs line by line.
    QCOMPARE(second.mid(second.indexOf(u"期初余额"_s), 2), (QStringList{u"期初余额"_s, u"4.50"_s}));
    QVERIFY(!second.contains(u"本客户合计"_s));
    QVERIFY(third.contains(u"本客户合计"_s));
    QVERIFY2(third.contains(u"1,225.50"_s), qPrintable(third.join(u'|'))); // deliveries less the return
    QVERIFY(third.contains(u"广州白云五金商行 合计金额（大写）：壹仟贰佰贰拾伍元伍角整"_s));
    QVERIFY(third.contains(u"退货"_s));
    QVERIFY(third.contains(u"收款"_s));
    QVERIFY(third.contains(u"200.00"_s));
    QVERIFY(third.contains(u"期末余额：1,030.00"_s));
    QVERIFY(third.contains(u"制表：张三"_s));

    // The file the clerk sends reads the same: the balances can be searched and copied.
    const QString text =
        pdfText(report, qEnvironmentVariable("MERIDO_KEEP_PDF", t.home.home().root() + u"/statement.pdf"_s));
    if (text.isEmpty())
        QSKIP("pdftotext is not installed");
    for (const QString &words : {u"期初余额4.50"_s, u"期末余额：9.00"_s, u"收款200.00"_s, u"期末余额：1,030.00"_s})
        QVERIFY2(text.contains(words), qPrintable(words));
}

// Printed for the return's number alone, the statement shows in their places what the bill before it
// and the receipt after it changed, so that its balances still run from 4.50 to 1,030.00.
void TestStatementPrint::wordsKeepTheBalancesOnPaper()
{
    PrintContext t;
    insertAccounts(t.db());
    const PreparedReport report = printedStatement(t, u"XS-3"_s);
    QCOMPARE(report.pages.size(), 1u);
    const QString text = pdfText(report, t.home.home().root() + u"/statement-words.pdf"_s);
    if (text.isEmpty())
        QSKIP("pdftotext is not installed");
    for (const QString &words :
         {u"期初余额4.50"_s, u"其他往来（未列出）1,230.001,234.50"_s, u"XS-3退货产品1/1×40mm"_s,
          u"其他往来（未列出）200.001,030.00"_s, u"本客户合计-31,225.50200.00"_s, u"期末余额：1,030.00"_s})
        QVERIFY2(text.contains(words), qPrintable(text));
}

QTEST_MAIN(TestStatementPrint)
#include "tst_statementprint.moc"
