#include "testhome.h"

#include "core/dataservices.h"
#include "import/importer.h"
#include "widgets/gridmodel.h"
#include "workbook/gridsheet.h"

#include <QSqlRecord>
#include <QtTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(ImportKind)
Q_DECLARE_METATYPE(RowMark)

namespace {

const ImportClass kClass{1, u"默认分类"_s};

// A data row of the working table with the given cells from column 1 on.
QStringList Row(ImportKind kind, const QMap<int, QString> &cells)
{
    QStringList row(ImportColumns(kind).size() + 1, QString());
    for (auto it = cells.begin(); it != cells.end(); ++it)
        row[it.key()] = it.value();
    return row;
}

QStringList ProductRow(const QString &name, const QString &spec, const QString &code = {})
{
    return Row(ImportKind::Products, {{1, code}, {4, name}, {5, spec}});
}

// Every column of every row, in key order: what "exactly as before" compares.
QList<QVariantList> TableContent(const QSqlDatabase &db, const QString &table, const QString &key)
{
    QSqlQuery query = ExecSql(db, u"select * from "_s + table + u" order by "_s + key);
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < query.record().count(); ++i)
            row << query.value(i);
        rows << row;
    }
    return rows;
}

QVariantList RowValues(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query = ExecSql(db, sql, values);
    QVariantList row;
    if (query.next())
        for (int i = 0; i < query.record().count(); ++i)
            row << query.value(i);
    return row;
}

} // namespace

class TestImporter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void check_data();
    void check();
    void customerRowsAreStoredWithPinyinAndIndex();
    void productRowsAreStoredAsTheirColumnsSay();
    void filledTemplateLoadsIntoTheRequiredColumns_data();
    void filledTemplateLoadsIntoTheRequiredColumns();
    void workbooksWrittenByLibreOffice_data();
    void workbooksWrittenByLibreOffice();
    void failureHalfwayLeavesTheTableAsItWas();
    void cancelLeavesNothingHalfImported();
    void tidyingRowsAndColumns();
};

void TestImporter::check_data()
{
    QTest::addColumn<ImportKind>("kind");
    QTest::addColumn<ImportTable>("rows");
    QTest::addColumn<QList<RowMark>>("marks");
    QTest::addColumn<int>("imported");

    const auto customer = [](const QString &name) { return Row(ImportKind::Customers, {{1, name}}); };
    using enum RowMark;
    // The database holds the class "默认分类", the customer "Huaxin 五金" and the product "AB" / "C".
    QTest::newRow("customer named like a class")
        << ImportKind::Customers << ImportTable{customer(u"默认分类"_s)} << QList<RowMark>{Existing} << 0;
    QTest::newRow("existing customer, other case")
        << ImportKind::Customers << ImportTable{customer(u"新客户"_s), customer(u" huaxin 五金 "_s)}
        << QList<RowMark>{Clear, Existing} << 0;
    QTest::newRow("empty customer name")
        << ImportKind::Customers << ImportTable{customer(u"  "_s)} << QList<RowMark>{Existing} << 0;
    QTest::newRow("two equal new names both go in")
        << ImportKind::Customers << ImportTable{customer(u"新客户"_s), customer(u"新客户"_s)}
        << QList<RowMark>{Clear, Clear} << 2;
    QTest::newRow("name and spec joined meet another split")
        << ImportKind::Products << ImportTable{ProductRow(u"A"_s, u"BC"_s)} << QList<RowMark>{Existing} << 0;
    QTest::newRow("same product, other case")
        << ImportKind::Products << ImportTable{ProductRow(u"ab"_s, u"c"_s)} << QList<RowMark>{Existing} << 0;
    QTest::newRow("neither name nor spec")
        << ImportKind::Products << ImportTable{ProductRow(u"X"_s, QString()), ProductRow(u" "_s, u" "_s)}
        << QList<RowMark>{Clear, Incomplete} << 0;
    QTest::newRow("name alone, spec alone")
        << ImportKind::Products << ImportTable{ProductRow(u"AB"_s, QString()), ProductRow(QString(), u"C"_s)}
        << QList<RowMark>{Clear, Clear} << 2;
}

// The check marks rows blue (existing) or red (incomplete); one marked row refuses the whole sheet.
void TestImporter::check()
{
    QFETCH(ImportKind, kind);
    QFETCH(ImportTable, rows);
    QFETCH(QList<RowMark>, marks);
    QFETCH(int, imported);
    TestHome t;
    ExecSql(t.db(), u"insert into picuslink(FParentID,FName) values(1,'Huaxin 五金')"_s);
    ExecSql(t.db(), u"insert into cqproduct(FModelID,FClassID,FXinghao,FGuige) values(1,1,'AB','C')"_s);
    const int customersBefore = GetCount(t.db(), u"picuslink"_s, u"FItemID"_s);

    const ImportResult result = ImportRows(t.db(), kind, kClass, rows);
    QCOMPARE(result.marks, marks);
    QCOMPARE(result.imported, imported);
    const bool refused = imported == 0;
    QCOMPARE(result.status, refused ? ImportResult::Status::Refused : ImportResult::Status::Imported);
    const ImportMessage message = ImportResultMessage(kind, kClass.name, result);
    QCOMPARE(message.error, refused);
    if (refused) {
        QCOMPARE(message.text, kind == ImportKind::Customers ? u"客户名称有重复，请检查！"_s
                                                             : u"产品名称+规格有重复，请检查！"_s);
        QCOMPARE(GetCount(t.db(), u"picuslink"_s, u"FItemID"_s), customersBefore);
        QCOMPARE(GetCount(t.db(), u"cqproduct"_s, u"FModelID"_s), 1);
    } else {
        QCOMPARE(message.text, kind == ImportKind::Customers
                                   ? u"在客户分类【默认分类】下成功导入了【2】个客户。"_s
                                   : u"在产品分类【默认分类】下成功导入了【2】个规格。"_s);
        // Pressing "数据导入" again finds every row present and writes nothing.
        if (kind == ImportKind::Products)
            QCOMPARE(ImportRows(t.db(), kind, kClass, rows).status, ImportResult::Status::Refused);
    }
}

void TestImporter::customerRowsAreStoredWithPinyinAndIndex()
{
    TestHome t;
    ExecSql(t.db(), u"insert into picuslink(FParentID,FName,FIndex) values(1,'老客户',7)"_s);
    const ImportTable rows = {
        Row(ImportKind::Customers, {{0, u"A列"_s},
                                    {1, u" 张三建材 "_s},
                                    {2, u"广州"_s},
                                    {3, u"020-1"_s},
                                    {4, u"020-2"_s},
                                    {5, u"李四"_s},
                                    {6, u"138"_s}}),
        Row(ImportKind::Customers, {{1, u"O'Brien 100%"_s}}),
    };
    const ImportResult result = ImportRows(t.db(), ImportKind::Customers, kClass, rows);
    QCOMPARE(result.status, ImportResult::Status::Imported);
    const QString select =
        u"select FParentID,FCSPYM,FQUANPIN,faddress,fphone,ffax,flinker,flinkerphone,FIndex from picuslink where FName=?"_s;
    QCOMPARE(RowValues(t.db(), select, {u"张三建材"_s}),
             (QVariantList{1, u"ZSJC"_s, u"ZHANGSANJIANCAI"_s, u"广州"_s, u"020-1"_s, u"020-2"_s, u"李四"_s,
                           u"138"_s, 8}));
    QCOMPARE(RowValues(t.db(), u"select FIndex from picuslink where FName=?"_s, {u"O'Brien 100%"_s}),
             QVariantList{9});
}

void TestImporter::productRowsAreStoredAsTheirColumnsSay()
{
    TestHome t;
    ExecSql(t.db(), u"insert into cqproduct(FModelID,FClassID,FXinghao,FIndex) values(41,1,'旧',5)"_s);
    QMap<int, QString> cells;
    for (int column = 1; column <= 37; ++column)
        cells[column] = u" c"_s + QString::number(column) + u" "_s;
    cells[4] = u"螺丝"_s;
    cells[8] = u"不限"_s;
    cells[9] = u"0"_s;
    cells[37] = u"1,200"_s;
    QMap<int, QString> sparse = {{4, u"垫片"_s}, {8, u""_s}, {9, u"5.5"_s}, {37, u"几件"_s}};
    const ImportResult result =
        ImportRows(t.db(), ImportKind::Products, kClass,
                   {Row(ImportKind::Products, cells), Row(ImportKind::Products, sparse)});
    QCOMPARE(result.status, ImportResult::Status::Imported);

    const QVariantList stored = RowValues(
        t.db(),
        u"select "
        u"FModelID,FClassID,FBianma,FTiaoma,FName,FXINGHAOPYM,FGuige,FUnit,FWeight,FMaxStock,FMinStock,"
        "FFactoryPrice,FCBPrice,FSalePrice1,FSalePrice5,FMemo1,FMemo20,FJIANQTY,FIndex from cqproduct where FXinghao=?"_s,
        {u"螺丝"_s});
    QCOMPARE(stored,
             (QVariantList{42, 1, u"c1"_s, u"c2"_s, u"c3"_s, u"LS"_s, u"c5"_s, u"c6"_s, u"c7"_s, -1.0, 0.0,
                           u"c10"_s, u"c11"_s, u"c12"_s, u"c16"_s, u"c17"_s, u"c36"_s, 1200.0, 6}));
    QCOMPARE(
        RowValues(t.db(),
                  u"select FModelID,FMaxStock,FMinStock,FJIANQTY,FIndex from cqproduct where FXinghao=?"_s,
                  {u"垫片"_s}),
        (QVariantList{43, -1.0, 5.5, 0.0, 7}));
}

void TestImporter::filledTemplateLoadsIntoTheRequiredColumns_data()
{
    QTest::addColumn<ImportKind>("kind");
    QTest::addColumn<QString>("suffix");
    for (const QString &suffix : {u".xls"_s, u".xlsx"_s}) {
        QTest::addRow("customers%s", qPrintable(suffix)) << ImportKind::Customers << suffix;
        QTest::addRow("products%s", qPrintable(suffix)) << ImportKind::Products << suffix;
    }
}

// The template goes out as the export writes a grid (row-number column and caption row included) and,
// filled in by the clerk, comes back with every value under its header.
void TestImporter::filledTemplateLoadsIntoTheRequiredColumns()
{
    QFETCH(ImportKind, kind);
    QFETCH(QString, suffix);
    const int width = int(ImportColumns(kind).size()) + 1;
    GridModel model;
    model.setColCount(width);
    model.setGridRowCount(2);
    const QStringList headers = ImportHeaders(kind, width);
    const QStringList marks = TemplateRow(kind);
    QList<GridSheetColumn> columns;
    for (int col = 0; col < width; ++col) {
        model.setCell(col, 0, headers.at(col));
        model.setCell(col, 1, marks.at(col));
        columns << GridSheetColumn{col, 80};
    }
    SheetData sheet = BuildGridSheet(model, columns, {}, u"导入格式"_s);
    QList<SheetCell> filled{{u"2"_s}};
    for (int col = 1; col < width; ++col)
        filled << SheetCell{u"v"_s + QString::number(col)};
    sheet.rows << filled;

    QTemporaryDir dir;
    const QString file = dir.filePath(u"template"_s + suffix);
    QString error;
    QVERIFY2(suffix == u".xls" ? WriteXls(file, sheet, &error) : WriteXlsx(file, sheet, &error),
             qPrintable(error));
    ImportTable table;
    QVERIFY2(LoadImportSheet(kind, file, u"导入格式"_s, &table, &error), qPrintable(error));
    QCOMPARE(table.size(), 2);
    QCOMPARE(table.at(0), (QStringList{u"1"_s} + marks.mid(1)));
    QCOMPARE(table.at(1).size(), width);
    for (int col = 1; col < width; ++col)
        QCOMPARE(table.at(1).at(col), u"v"_s + QString::number(col));
}

void TestImporter::workbooksWrittenByLibreOffice_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("xls") << QFINDTESTDATA("import/data/products.xls");
    QTest::newRow("xlsx") << QFINDTESTDATA("import/data/products.xlsx");
}

// Workbooks written by LibreOffice Calc from import/data/products.csv (import/data/make-workbooks.sh).
void TestImporter::workbooksWrittenByLibreOffice()
{
    QFETCH(QString, file);
    QVERIFY(!file.isEmpty());
    QStringList sheets;
    QString error;
    QVERIFY2(ReadSheetNames(file, &sheets, &error), qPrintable(error));
    QCOMPARE(sheets, QStringList{u"products"_s});
    ImportTable table;
    QVERIFY2(LoadImportSheet(ImportKind::Products, file, sheets.first(), &table, &error), qPrintable(error));
    QCOMPARE(table.size(), 3);

    TestHome t;
    const ImportResult result = ImportRows(t.db(), ImportKind::Products, kClass, table);
    QCOMPARE(result.status, ImportResult::Status::Imported);
    QCOMPARE(result.imported, 3);
    const QString select =
        u"select FBianma,FTiaoma,FName,FGuige,FUnit,FWeight,FMaxStock,FMinStock,FFactoryPrice,"
        "FCBPrice,FSalePrice1,FMemo1,FJIANQTY from cqproduct where FXinghao=?"_s;
    QCOMPARE(RowValues(t.db(), select, {u"螺丝"_s}),
             (QVariantList{u"00123"_s, u"6901234567892"_s, u"不锈钢螺丝"_s, u"M6*20"_s, u"个"_s, u"0.005"_s,
                           -1.0, 0.0, u"1.2"_s, u"0.8"_s, u"1.5"_s, u"镀锌"_s, 100.0}));
    QCOMPARE(RowValues(t.db(), select, {u"垫片"_s}),
             (QVariantList{u"A-01"_s, u""_s, u""_s, u"Φ8"_s, u"片"_s, u""_s, 500.0, 10.0, u""_s, u"0.05"_s,
                           u"0.1"_s, u""_s, 0.0}));
    QCOMPARE(
        RowValues(t.db(), u"select FGuige,FMaxStock,FJIANQTY from cqproduct where FXinghao=?"_s, {u"弹簧"_s}),
        (QVariantList{u""_s, -1.0, 0.0}));
}

// A statement that fails at row 7,000 of 10,000 (a code the database holds unique) leaves the
// product table exactly as it was, and the message names the row.
void TestImporter::failureHalfwayLeavesTheTableAsItWas()
{
    TestHome t;
    ExecSql(
        t.db(),
        u"insert into cqproduct(FModelID,FClassID,FBianma,FXinghao,FGuige,FIndex) values(5,1,'P7000','旧','x',3)"_s);
    ExecSql(t.db(), u"create unique index ux_test_bianma on cqproduct (FBianma)"_s);
    const QList<QVariantList> before = TableContent(t.db(), u"cqproduct"_s, u"FModelID"_s);
    ImportTable rows;
    for (int i = 1; i <= 10000; ++i)
        rows << ProductRow(u"产品"_s + QString::number(i), u"规格"_s, u"P"_s + QString::number(i));

    const ImportResult result = ImportRows(t.db(), ImportKind::Products, kClass, rows);
    QCOMPARE(result.status, ImportResult::Status::Failed);
    QCOMPARE(result.failedRow, 7000);
    QCOMPARE(TableContent(t.db(), u"cqproduct"_s, u"FModelID"_s), before);
    const ImportMessage message = ImportResultMessage(ImportKind::Products, kClass.name, result);
    QVERIFY2(message.text.startsWith(u"导入过程中处理表格时出现问题，请检查表格是否按要求进行了调整。"_s),
             qPrintable(message.text));
    QVERIFY2(message.text.contains(u"第7000行未能导入："_s + result.error), qPrintable(message.text));
    QVERIFY(message.text.endsWith(u"没有导入任何资料。"_s));
    QVERIFY(!result.error.isEmpty());
}

void TestImporter::cancelLeavesNothingHalfImported()
{
    TestHome t;
    ImportTable rows;
    for (int i = 1; i <= 300; ++i)
        rows << Row(ImportKind::Customers, {{1, u"客户"_s + QString::number(i)}});
    const int before = GetCount(t.db(), u"picuslink"_s, u"FItemID"_s);
    int calls = 0;
    // Cancelled during the check, then halfway through the insert.
    for (int cancelAt : {100, 450}) {
        const ImportResult result =
            ImportRows(t.db(), ImportKind::Customers, kClass, rows, [&](int done, int total) -> bool {
                ++calls;
                if (total != 600)
                    qFatal("the progress counts every row twice");
                return done < cancelAt;
            });
        QCOMPARE(result.status, ImportResult::Status::Cancelled);
        QCOMPARE(GetCount(t.db(), u"picuslink"_s, u"FItemID"_s), before);
    }
    QCOMPARE(calls, 100 + 450);
    ImportResult cancelled;
    cancelled.status = ImportResult::Status::Cancelled;
    QCOMPARE(ImportResultMessage(ImportKind::Customers, kClass.name, cancelled).text,
             u"导入已取消，没有导入任何资料。"_s);
}

void TestImporter::tidyingRowsAndColumns()
{
    const auto row = [](QStringList cells) {
        cells.resize(ImportColumns(ImportKind::Customers).size() + 1);
        return cells;
    };
    ImportTable table = {row({u"1"_s, u"a"_s, u"b"_s, u"c"_s}), row({u"2"_s, u"d"_s}), row({u"3"_s, u"e"_s})};
    DeleteImportRows(&table, {1, 1});
    QCOMPARE(table, (ImportTable{row({u"1"_s, u"a"_s, u"b"_s, u"c"_s}), row({u"3"_s, u"e"_s})}));
    // Columns move left under the fixed headers; the width of the required columns stays.
    DeleteImportColumns(ImportKind::Customers, &table, {1, 0});
    QCOMPARE(table, (ImportTable{row({u"1"_s, u"b"_s, u"c"_s}), row({u"3"_s})}));
    // A sheet wider than the required columns keeps its extra columns until the clerk deletes them.
    ImportTable wide =
        TableFromSheet(ImportKind::Customers, {{u"x"_s}, {1.0, u"名"_s, 3.5, 1e20, 7, 8, 9, u"多"_s}});
    QCOMPARE(wide, (ImportTable{{u"1"_s, u"名"_s, u"3.5"_s, u"1e+20"_s, u"7"_s, u"8"_s, u"9"_s, u"多"_s}}));
    DeleteImportColumns(ImportKind::Customers, &wide, {7});
    QCOMPARE(wide.first().size(), 7);
    DeleteImportRows(&wide, {0});
    QCOMPARE(wide, (ImportTable{QStringList(7, QString())}));
    QCOMPARE(TableFromSheet(ImportKind::Customers, {}), (ImportTable{QStringList(7, QString())}));
}

QTEST_MAIN(TestImporter)
#include "tst_importer.moc"
