#include "printfixtures.h"

#include "printing/billprintjob.h"
#include "printing/reportpainter.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestReportLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void deliveryFormOfTwentyLinesPrintsOnFourPages();
};

void TestReportLayout::deliveryFormOfTwentyLinesPrintsOnFourPages()
{
    PrintContext t;
    ExecSql(t.db(), u"update cqcompanyinfo set FCName=?, FCAddress=?, FCPhone=? where FItemID=1"_s,
            {u"广州岚拓五金有限公司"_s, u"广州市白云区石井大道88号"_s, u"020-12345678"_s});
    InsertBill(t.db(), 57, u"佛山顺德建材批发部"_s, 20);
    const BillPrintJob prepared = PrepareBillPrintJob(t.context, u"送货单-241x140"_s, 57, PrintOption::AllData);
    QCOMPARE(prepared.problem, TemplateProblem::None);
    const PreparedReport report = prepared.job.prepare();
    QCOMPARE(report.pages.size(), 4u);
    const QString pdf = qEnvironmentVariable("MERIDO_KEEP_PDF", t.home.home().root() + u"/bill.pdf"_s);
    QString error;
    QVERIFY2(WriteReportPdf(report, pdf, &error), qPrintable(error));
}

QTEST_MAIN(TestReportLayout)
#include "tst_reportlayout.moc"
