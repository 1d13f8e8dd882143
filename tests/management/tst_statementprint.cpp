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
};

void TestStatementPrint::eachCustomerOnItsOwnPages()
{
    PrintContext t;
    InsertBill(t.db(), 1, u"佛山顺德建材批发部"_s, 3);               // 9.00
    InsertBill(t.db(), 2, u"广州白云五金商行"_s, 40);                // 1,230.00 over two pages
    InsertBill(t.db(), 3, u"广州白云五金商行"_s, 2, u"已签回"_s, 2); // a return: -4.50
    ExecSql(t.db(), u"update cqsalebill set fqty=-fqty, famount=-famount where FInterID=3"_s);
    InsertBill(t.db(), 4, u"佛山顺德建材批发部"_s, 5, u"已作废"_s);  // never printed
    InsertBill(t.db(), 5, u"广州白云五金商行"_s, 2);                 // 4.50 owed from November
    ExecSql(t.db(), u"update cqsalebill set FDate='2026-11-20' where FInterID=5"_s);
    ExecSql(t.db(), u"insert into cqreceipt(FBillNo,FDate,fcs,FAmount,FMethod) values('SK-1','2026-12-15',?,200,?)"_s,
            {u"广州白云五金商行"_s, u"转账"_s});

    const BoundSql query =
        StatementQuery(t.db(), {QDate(2026, 12, 1), QDate(2026, 12, 31), QString(), u"张三"_s});
    const TemplateLoad load = LoadWorkingTemplate(t.context, u"销售对账单-A4"_s);
    QCOMPARE(load.problem, TemplateProblem::None);
    ReportJob job = MakeReportJob(t.context, u"销售对账单-A4"_s, load.report);
    BindQuery(t.db(), job, {query.sql, query.values});
    const PreparedReport report = job.prepare();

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
    const QString pdf = qEnvironmentVariable("MERIDO_KEEP_PDF", t.home.home().root() + u"/statement.pdf"_s);
    QString error;
    QVERIFY2(WriteReportPdf(report, pdf, &error), qPrintable(error));
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        QSKIP("pdftotext is not installed");
    QProcess pdftotext;
    pdftotext.start(u"pdftotext"_s, {u"-raw"_s, pdf, u"-"_s});
    QVERIFY(pdftotext.waitForFinished(30000));
    QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    text.removeIf([](QChar c) { return c.isSpace(); });
    for (const QString &words : {u"期初余额4.50"_s, u"期末余额：9.00"_s, u"收款200.00"_s, u"期末余额：1,030.00"_s})
        QVERIFY2(text.contains(words), qPrintable(words));
}

QTEST_MAIN(TestStatementPrint)
#include "tst_statementprint.moc"
