/*
 * Tests ExportGridToExcel, which writes a DataGrid to an Excel file, with FakeDialogs standing in
 * for the save dialog, the overwrite question and the message box. Each test builds a Fixture
 * whose grid has a hidden column, a column dragged to a new place and a footer sum. It queues the
 * fake dialog's replies in fileChoices, selectedFilters and answers, runs the export, and checks
 * the recorded dialog requests and the file read back through ReadSheetNames and ReadSheet. In
 * these tests the export returns true whenever the dialog yielded a file, even when the write then
 * failed or the user declined to overwrite. It returns false when the dialog was cancelled or no
 * dialog was shown.
 */
#include "fakedialogs.h"
#include "testhome.h"

#include "widgets/datagrid.h"
#include "widgets/gridexport.h"

#include "core/appcontext.h"

#include <QFile>
#include <QHeaderView>
#include <QStandardPaths>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The sheet name as the caller passes it; kSheetInFile is the name the written workbook reports
// once the "/" has been replaced.
const QString kSheet = u"查询送货单 12/01"_s;
const QString kSheetInFile = u"查询送货单 12_01"_s; // Excel allows no "/" in a sheet name

// The members are built in declaration order, so home and dialogs exist before ctx takes their
// addresses; reordering them would hand ctx dangling objects.
struct Fixture
{
    TestHome home;
    FakeDialogs dialogs;
    AppContext ctx{home.home(), &home.database(), {}, nullptr, &dialogs};
    DataGrid grid;

    // 编码 | 名称 | 金额 (right-aligned) | 内码 (hidden); 名称 dragged before 编码; a footer with the sum.
    Fixture()
    {
        // Grid column 0 gets no caption and row 0 holds the captions; in the export, column 0
        // becomes the row number (1.0 and 2.0 in the expected rows).
        grid.setColCount(5);
        grid.setRowCount(3);
        const QStringList captions = {QString(), u"编码"_s, u"名称"_s, u"金额"_s, u"内码"_s};
        for (int col = 1; col < 5; ++col)
            grid.setCell(col, 0, captions.at(col));
        const QList<QStringList> rows = {{u"00123"_s, u"螺丝"_s, u"1,234.50"_s, u"77"_s},
                                         {u"00124"_s, u"垫片"_s, u"2"_s, u"78"_s}};
        for (int row = 1; row <= 2; ++row)
            for (int col = 1; col < 5; ++col)
                grid.setCell(col, row, rows.at(row - 1).at(col - 1));
        // Only the right-aligned 金额 column turns "1,234.50" into the number 1234.5; the
        // left-aligned code "00123" stays text.
        grid.gridModel()->setColumnAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        grid.setColWidth(1, 80);
        grid.setColWidth(2, 120);
        // Width 0 hides 内码, so its values 77 and 78 appear nowhere in the expected rows.
        grid.setColWidth(4, 0);
        // Moves 名称 in front of 编码 on screen only; the export follows this visual order, which is
        // why 名称 is the second expected column.
        grid.horizontalHeader()->moveSection(grid.horizontalHeader()->visualIndex(2),
                                             grid.horizontalHeader()->visualIndex(1));
        grid.setFooterVisible(true);
        grid.gridModel()->setFooterText(2, u"合计"_s);
        // The footer sum is 1,234.50 + 2 = 1236.5, which reads back as a number in the last
        // expected row.
        grid.gridModel()->setFooterSum(3, u"#,##0.00"_s);
    }

    QString path(const QString &name) const { return home.home().root() + u'/' + name; }

    // Returns no rows unless the file holds exactly one sheet named kSheetInFile, so a wrong sheet
    // name shows up as a row-count mismatch.
    QList<QList<QVariant>> readBack(const QString &file) const
    {
        QStringList names;
        QString error;
        if (!ReadSheetNames(file, &names, &error) || names != QStringList{kSheetInFile})
            return {};
        QList<QList<QVariant>> rows;
        ReadSheet(file, kSheetInFile, &rows, &error);
        return rows;
    }
};

QByteArray contents(const QString &file)
{
    QFile f(file);
    // Empty bytes when the file cannot be opened, so a missing file never equals "old".
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestGridExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesTheGridAsTheUserSeesIt_data();
    void writesTheGridAsTheUserSeesIt();
    void existingFileNeedsConsent();
    void cancelWritesNothing();
    void nextDialogStartsWhereTheLastFileWent();
    void givenFileNameAsksNothing();
    void failedWriteIsReported();
};

void TestGridExport::writesTheGridAsTheUserSeesIt_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("target");
    // The chosen name has no extension, so each format appends its own: ".XLS" in upper case for
    // xls, ".xlsx" for xlsx.
    QTest::newRow("xls") << kXlsFilter << u"查询送货单 12_01.XLS"_s;
    QTest::newRow("xlsx") << kXlsxFilter << u"查询送货单 12_01.xlsx"_s;
}

void TestGridExport::writesTheGridAsTheUserSeesIt()
{
    QFETCH(QString, filter);
    QFETCH(QString, target);
    Fixture f;
    // The fake dialog hands out queued replies in order; one file and one filter are queued for
    // this single export.
    f.dialogs.fileChoices << f.path(u"查询送货单 12_01"_s);
    f.dialogs.selectedFilters << filter;
    QVERIFY(ExportGridToExcel(f.ctx, f.grid, TSAVEGRID{QString(), kSheet}, nullptr));

    QCOMPARE(f.dialogs.fileRequests.size(), 1);
    QCOMPARE(f.dialogs.fileRequests[0].title, u"保存"_s);
    // The first dialog of a run starts in the documents folder; the sheet name's "/" cannot be in a file
    // name.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QCOMPARE(f.dialogs.fileRequests[0].path, QDir(documents).filePath(u"查询送货单 12_01"_s));
    QCOMPARE(f.dialogs.fileRequests[0].filter, u"Excel文件（*.XLS） (*.XLS *.xls);;Excel 2007+ (*.xlsx)"_s);
    QVERIFY(f.dialogs.questions.isEmpty());
    QVERIFY(f.dialogs.messages.isEmpty());

    // Caption row, two lines in visual order with the hidden column left out, then the footer; the
    // row numbers and the amounts are doubles.
    const QList<QList<QVariant>> expected = {
        {QVariant(), u"名称"_s, u"编码"_s, u"金额"_s},
        {1.0, u"螺丝"_s, u"00123"_s, 1234.5},
        {2.0, u"垫片"_s, u"00124"_s, 2.0},
        {QVariant(), u"合计"_s, QVariant(), 1236.5},
    };
    const QList<QList<QVariant>> rows = f.readBack(f.path(target));
    QCOMPARE(rows.size(), expected.size());
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < expected[r].size(); ++c)
            QCOMPARE(rows[r].value(c), expected[r][c]);
}

void TestGridExport::existingFileNeedsConsent()
{
    Fixture f;
    const QString file = f.path(u"a.xls"_s);
    QFile old(file);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    f.dialogs.fileChoices << file;
    // Declining the overwrite leaves the old bytes in place while the export still returns true.
    f.dialogs.answers << false;
    QVERIFY(ExportGridToExcel(f.ctx, f.grid, TSAVEGRID{QString(), kSheet}, nullptr));
    QCOMPARE(f.dialogs.questions, QStringList{u"File %1 文件已经存在，是否覆盖文件 ?"_s.arg(file)});
    QCOMPARE(contents(file), QByteArray("old"));

    f.dialogs.fileChoices << file;
    f.dialogs.answers << true;
    QVERIFY(ExportGridToExcel(f.ctx, f.grid, TSAVEGRID{QString(), kSheet}, nullptr));
    QCOMPARE(f.readBack(file).value(1).value(1), QVariant(u"螺丝"_s));
}

void TestGridExport::cancelWritesNothing()
{
    Fixture f;
    // With no queued file choice, the fake dialog acts as if cancelled: the export returns false,
    // asks nothing and writes no file.
    QVERIFY(!ExportGridToExcel(f.ctx, f.grid, TSAVEGRID{QString(), kSheet}, nullptr));
    QVERIFY(f.dialogs.questions.isEmpty());
    QVERIFY(QDir(f.home.home().root()).entryList({u"*.XLS"_s, u"*.xlsx"_s}).isEmpty());
}

// The bill window proposes the bill number; the folder is the one the clerk chose last time.
void TestGridExport::nextDialogStartsWhereTheLastFileWent()
{
    Fixture f;
    f.dialogs.fileChoices << f.path(u"first"_s);
    QVERIFY(ExportGridToExcel(f.ctx, f.grid, TSAVEGRID{QString(), kSheet}, nullptr));
    // This call has no queued choice, so its dialog is cancelled; only the proposed path matters
    // here, which is the bill number in the folder of the previous file.
    QVERIFY(!ExportGridToExcel(f.ctx, f.grid, TSAVEGRID{QString(), kSheet, u"XS2026-0001"_s}, nullptr));
    QCOMPARE(f.dialogs.fileRequests.value(1).path, f.path(u"XS2026-0001"_s));
}

void TestGridExport::givenFileNameAsksNothing()
{
    Fixture f;
    // A file name in TSAVEGRID skips the dialog; the name has no extension, so ".XLS" is added,
    // and the 4 rows are the caption, two lines and the footer.
    QVERIFY(!ExportGridToExcel(f.ctx, f.grid, TSAVEGRID{f.path(u"b"_s), kSheet}, nullptr));
    QVERIFY(f.dialogs.fileRequests.isEmpty());
    QCOMPARE(f.readBack(f.path(u"b.XLS"_s)).size(), 4);
}

void TestGridExport::failedWriteIsReported()
{
    Fixture f;
    // The folder does not exist, so the write fails after the dialog; the failure surfaces as one
    // error message and not as the return value.
    f.dialogs.fileChoices << f.path(u"no such folder/c"_s);
    QVERIFY(ExportGridToExcel(f.ctx, f.grid, TSAVEGRID{QString(), kSheet}, nullptr));
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].icon, Dialogs::Icon::Error);
    QVERIFY(!f.dialogs.messages[0].text.isEmpty());
}

QTEST_MAIN(TestGridExport)
#include "tst_gridexport.moc"
