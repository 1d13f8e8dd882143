/*
 * Drives the spreadsheet import from cells to stored rows. Cells are laid out as SheetData,
 * written to .xls or .xlsx by the program's writers, and read back with LoadImportSheet into an
 * ImportTable. That table goes to ImportRows, and ImportResultMessage turns the ImportResult into
 * the clerk's message. Other slots build the ImportTable directly with TableOf to test row rules,
 * duplicate handling, cancellation and rollback without a file. Each slot gets a fresh database
 * from TestHome, and the tests expect refused, asked, cancelled and failed runs to leave the
 * tables as they were.
 */
#include "testhome.h"

#include "core/dataservices.h"
#include "import/importer.h"
#include "masterdata/customers.h"
#include "widgets/gridmodel.h"
#include "workbook/gridsheet.h"
#include "workbook/workbook.h"

#include <QSqlRecord>
#include <QtTest>

using namespace Qt::StringLiterals;

// Registers ImportKind so it can be used as a QTest data column.
Q_DECLARE_METATYPE(ImportKind)

namespace {

// Every import here goes into class id 1; its name is quoted in the success message.
const ImportClass kClass{1, u"默认分类"_s};

// A cell of a worksheet by its name in the spreadsheet ("B3").
struct CellAt
{
    // An A1-style reference, or a range such as 'C:C' or '5:5' that marks a hidden column or row.
    QString ref;
    QVariant value;
};
using Cells = QList<CellAt>;

// The cells as a sheet for the program's own writers. "C:C" hides column C, "5:5" hides row 5.
SheetData SheetOf(const Cells &cells, const QString &name = u"客户"_s)
{
    SheetData sheet;
    sheet.name = name;
    for (const CellAt &cell : cells) {
        // For a range only the part before the colon is read. A number marks a hidden row, stored
        // 0-based, so '5:5' adds index 4. Otherwise the first letter picks a column whose width
        // becomes 0, and any earlier columns not yet sized get width 64.
        if (cell.ref.contains(u':')) {
            const QString part = cell.ref.section(u':', 0, 0);
            bool isRow = false;
            const int row = part.toInt(&isRow);
            if (isRow) {
                sheet.hiddenRows << row - 1;
                continue;
            }
            const int col = part.at(0).unicode() - u'A';
            if (sheet.columnWidths.size() <= col)
                sheet.columnWidths.resize(col + 1, 64);
            sheet.columnWidths[col] = 0;
            continue;
        }
        // Letters are read in base 26 with A=1, so 'B3' gives column 2 and 'AA1' gives 27; the
        // digits after them are the 1-based row. Rows and the row's cells grow as needed, and the
        // value lands at index col-1.
        int col = 0;
        qsizetype i = 0;
        for (; cell.ref.at(i).isLetter(); ++i)
            col = col * 26 + (cell.ref.at(i).unicode() - u'A' + 1);
        const int row = cell.ref.mid(i).toInt() - 1;
        if (sheet.rows.size() <= row)
            sheet.rows.resize(row + 1);
        if (sheet.rows[row].size() < col)
            sheet.rows[row].resize(col);
        sheet.rows[row][col - 1].value = cell.value;
    }
    return sheet;
}

// A row of cells from column A on: {"A1", a}, {"B1", b}, ...
Cells RowOf(int row, const QVariantList &values, QChar firstColumn = u'A')
{
    // Invalid QVariant entries leave their cell out, so later values keep their columns. Letters
    // come from adding i to firstColumn, e.g. firstColumn 'B' with three values gives B, C and D.
    Cells cells;
    for (int i = 0; i < values.size(); ++i)
        if (values.at(i).isValid())
            cells << CellAt{QString(QChar(firstColumn.unicode() + i)) + QString::number(row), values.at(i)};
    return cells;
}

bool WriteWorkbook(const QString &file, const SheetData &sheet, QString *error)
{
    // The writer is chosen by suffix: '.xls' goes to WriteXls and anything else to WriteXlsx.
    return file.endsWith(u".xls"_s) ? WriteXls(file, sheet, error) : WriteXlsx(file, sheet, error);
}

// A working table as the window hands it over: headers, fields by header, and rows numbered from 2.
ImportTable TableOf(ImportKind kind, const QStringList &headers, const QList<QStringList> &rows)
{
    // headerRow 1 and data rows numbered from 2 match a sheet whose header is its first line, so
    // the first data row is quoted as row 2 in messages. Fields come from MatchImportHeader
    // without grid captions.
    ImportTable table;
    table.headerRow = 1;
    table.headersRecognised = true;
    for (int col = 0; col < headers.size(); ++col)
        table.columns << ImportTable::Column{headers.at(col), col, MatchImportHeader(kind, headers.at(col))};
    for (int r = 0; r < rows.size(); ++r)
        table.rows << ImportTable::Row{r + 2, rows.at(r)};
    return table;
}

QList<QStringList> Texts(QSqlQuery query)
{
    // Every value is read as a string, so NULL and empty text both compare as an empty string.
    QList<QStringList> rows;
    while (query.next()) {
        QStringList row;
        for (int i = 0; i < query.record().count(); ++i)
            row << query.value(i).toString();
        rows << row;
    }
    return rows;
}

// The customers of the class in the order they were imported.
QList<QStringList> StoredCustomers(const QSqlDatabase &db)
{
    // Ordered by FIndex so the list follows import order; only the six fields a customer sheet can
    // fill are read.
    return Texts(ExecSql(db,
                         u"select fname,faddress,fphone,ffax,flinker,flinkerphone from picuslink "
                         "where FParentID=? order by FIndex"_s,
                         {kClass.id}));
}

QVariantList RowValues(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    // Only the first row is read; a query with no row gives an empty list.
    QSqlQuery query = ExecSql(db, sql, values);
    QVariantList row;
    if (query.next())
        for (int i = 0; i < query.record().count(); ++i)
            row << query.value(i);
    return row;
}

// Every column of every row, in key order: what "exactly as before" compares.
QList<QVariantList> TableContent(const QSqlDatabase &db, const QString &table, const QString &key)
{
    // select * with a fixed order makes two snapshots comparable column by column, so any change a
    // failed import leaves behind shows up.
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

// The delivered template's header row: column A stays empty for the row number, and the six
// customer fields follow in template order.
const QVariantList kTemplateHeader = {QVariant(),    u"客户名称"_s, u"客户地址"_s,  u"客户电话"_s,
                                      u"客户传真"_s, u"联系人"_s,   u"联系人电话"_s};
// Expected rows in the order StoredCustomers reads them: name, address, phone, fax, contact and
// contact phone; an empty string is a field the sheet left blank.
const QStringList kHuaxin = {u"华鑫五金"_s, u"广州"_s, u"020-1"_s, u""_s, u"李四"_s, u""_s};
const QStringList kZhang = {u"张三建材"_s, u"深圳"_s, u""_s, u""_s, u""_s, u"138"_s};

} // namespace

class TestImporter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void customerWorkbooks_data();
    void customerWorkbooks();
    void headersNameTheirFields();
    void productRules_data();
    void productRules();
    void customerRules();
    void usedNameAndSpecAreAskedAbout();
    void filledTemplateLoadsIntoTheRequiredColumns_data();
    void filledTemplateLoadsIntoTheRequiredColumns();
    void workbooksWrittenByLibreOffice_data();
    void workbooksWrittenByLibreOffice();
    void failureHalfwayLeavesTheTableAsItWas();
    void cancelLeavesNothingHalfImported();
    void tidyingRowsAndColumns();
};

void TestImporter::customerWorkbooks_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<Cells>("cells");
    QTest::addColumn<QList<QStringList>>("stored"); // none: refused
    QTest::addColumn<QString>("message");           // what the message says first, or in full

    const QString stored2 = u"在客户分类【默认分类】下成功导入了【2】个客户。"_s;
    // Every case is added for both formats; the row lambda appends the suffix to the tag and
    // streams it as the first data column.
    for (const QString &suffix : {u".xls"_s, u".xlsx"_s}) {
        const auto row = [](const char *tag, const QString &suffix) -> QTestData & {
            return QTest::addRow("%s%s", tag, qPrintable(suffix)) << suffix;
        };
        // The far row of the format: its last row.
        const int far = suffix == u".xls" ? 65536 : 1000000;
        // Two customers on rows 3 and 4, under the caption row. The first has no fax, and the
        // second has only its contact phone, in column G.
        const Cells data =
            RowOf(3, {QVariant(), u"华鑫五金"_s, u"广州"_s, u"020-1"_s, QVariant(), u"李四"_s}) +
            RowOf(4, {QVariant(), u"张三建材"_s, u"深圳"_s, QVariant(), QVariant(), QVariant(), u"138"_s});
        row("template as delivered", suffix)
            << RowOf(1, kTemplateHeader) + RowOf(2, {u"1"_s, u"必录项"_s}) + data
            << QList<QStringList>{kHuaxin, kZhang} << stored2;
        row("必录项 row deleted", suffix)
            << RowOf(1, kTemplateHeader) + data << QList<QStringList>{kHuaxin, kZhang} << stored2;
        row("starting in column B", suffix)
            << RowOf(1, kTemplateHeader.mid(1), u'B') +
                   RowOf(2, {u"华鑫五金"_s, u"广州"_s, u"020-1"_s}, u'B') +
                   RowOf(3, {u"张三建材"_s, u"深圳"_s}, u'B')
            << QList<QStringList>{{u"华鑫五金"_s, u"广州"_s, u"020-1"_s, u""_s, u""_s, u""_s},
                                  {u"张三建材"_s, u"深圳"_s, u""_s, u""_s, u""_s, u""_s}}
            << stored2;
        // A title cell above the header and an empty row 2 must be taken neither for the header
        // nor for data.
        row("header in row 3 from column C", suffix)
            << Cells{{u"C1"_s, u"2026年客户名单"_s}} + RowOf(3, kTemplateHeader.mid(1), u'C') +
                   RowOf(4, {u"华鑫五金"_s, u"广州"_s}, u'C') + RowOf(5, {u"张三建材"_s}, u'C')
            << QList<QStringList>{{u"华鑫五金"_s, u"广州"_s, u""_s, u""_s, u""_s, u""_s},
                                  {u"张三建材"_s, u""_s, u""_s, u""_s, u""_s, u""_s}}
            << stored2;
        // Synonyms in any order map to their fields, the unmatched remark column is left out, and
        // the number 138.0 under the contact-phone header is stored as the text 138.
        row("columns in another order, other words", suffix)
            << RowOf(1, {u"联系人"_s, u"地址"_s, u"名称"_s, u"电话"_s, u"联系电话"_s, u"备注"_s}) +
                   RowOf(2, {u"李四"_s, u"广州"_s, u"华鑫五金"_s, u"020-1"_s, QVariant(), u"老客户"_s}) +
                   RowOf(3, {QVariant(), u"深圳"_s, u"张三建材"_s, QVariant(), 138.0})
            << QList<QStringList>{kHuaxin, kZhang} << stored2;
        row("names in column A", suffix)
            << RowOf(1, {u"客户名称"_s, u"客户地址"_s}) + RowOf(2, {u"华鑫五金"_s, u"广州"_s}) +
                   RowOf(3, {u"张三建材"_s, u"深圳"_s})
            << QList<QStringList>{{u"华鑫五金"_s, u"广州"_s, u""_s, u""_s, u""_s, u""_s},
                                  {u"张三建材"_s, u"深圳"_s, u""_s, u""_s, u""_s, u""_s}}
            << stored2;
        // A blank row, and a row with nothing but its number in the row-number column.
        row("empty rows in the middle", suffix)
            << RowOf(1, kTemplateHeader) +
                   RowOf(3, {u"2"_s, u"华鑫五金"_s, u"广州"_s, u"020-1"_s, QVariant(), u"李四"_s}) +
                   RowOf(4, {u"3"_s}) + Cells{{u"C5"_s, u"  "_s}} +
                   RowOf(6, {u"4"_s, u"张三建材"_s, u"深圳"_s, QVariant(), QVariant(), QVariant(), 138.0})
            << QList<QStringList>{kHuaxin, kZhang} << stored2 + u"\n表格中的【1】个空行没有导入。"_s;
        // Names differing only in A–Z case are duplicates. Nothing is imported, and the message
        // quotes both rows with the first spelling.
        row("a name twice, once in other case", suffix)
            << RowOf(1, kTemplateHeader) + RowOf(2, {u"1"_s, u"Acme 五金"_s}) +
                   RowOf(3, {u"2"_s, u"张三建材"_s}) + RowOf(4, {u"3"_s, u"ACME 五金"_s})
            << QList<QStringList>{}
            << u"表格中有【2】行不能导入，没有导入任何资料。请改正标了颜色的行后再导入：\n"
               "第2行和第4行：客户名称【Acme 五金】重复。"_s;
        // A value in a column without a header makes that row count as an empty row, which is
        // reported but does not refuse the import, however far down it sits.
        row("a far cell without header", suffix)
            << RowOf(1, kTemplateHeader) + data + Cells{{u"Z"_s + QString::number(far), u"x"_s}}
            << QList<QStringList>{kHuaxin, kZhang} << stored2 + u"\n表格中的【1】个空行没有导入。"_s;
        // The same far row under the address header becomes a data row without a name. It refuses
        // the import, and the message quotes the far row's number.
        row("a far cell under a header", suffix)
            << RowOf(1, kTemplateHeader) + data + Cells{{u"C"_s + QString::number(far), u"广州"_s}}
            << QList<QStringList>{}
            << u"表格中有【1】行不能导入，没有导入任何资料。请改正标了颜色的行后再导入：\n第%1行：请输入【客户名称】。"_s
                   .arg(far);
        // A hidden column is not imported, not even when its header names a field plainer than a
        // visible column's; a hidden row is left out.
        row("hidden column beside a visible one", suffix)
            << RowOf(1, {u"客户名称"_s, u"客户电话"_s, u"电话"_s}) +
                   RowOf(2, {u"华鑫五金"_s, u"0757-111(旧)"_s, u"0757-222"_s}) + Cells{{u"B:B"_s, {}}}
            << QList<QStringList>{{u"华鑫五金"_s, u""_s, u"0757-222"_s, u""_s, u""_s, u""_s}}
            << u"在客户分类【默认分类】下成功导入了【1】个客户。"_s;
        // Row 5 is hidden with '5:5', so its customer is neither imported nor counted as an empty
        // row.
        row("hidden row", suffix)
            << RowOf(1, kTemplateHeader) + data + RowOf(5, {u"9"_s, u"已停用客户"_s}) + Cells{{u"5:5"_s, {}}}
            << QList<QStringList>{kHuaxin, kZhang} << stored2;
        // Notes above the header, more than a screenful of them: titles, not customers or empty rows.
        Cells notes;
        // Twenty-three notes in column B push the header down to row 24.
        for (int r = 1; r <= 23; ++r)
            notes << CellAt{u"B"_s + QString::number(r), u"说明第%1行"_s.arg(r)};
        row("header below row 20", suffix)
            << notes + RowOf(24, kTemplateHeader) + RowOf(25, {QVariant(), u"华鑫五金"_s, u"广州"_s}) +
                   RowOf(26, {QVariant(), u"张三建材"_s, u"深圳"_s})
            << QList<QStringList>{{u"华鑫五金"_s, u"广州"_s, u""_s, u""_s, u""_s, u""_s},
                                  {u"张三建材"_s, u"深圳"_s, u""_s, u""_s, u""_s, u""_s}}
            << stored2;
        // No header is recognised: the first row is taken as the header row, the first column as the
        // row-number column, and the fields follow in the template's order, once the clerk confirms.
        row("no header recognised", suffix)
            << RowOf(1, {u"No."_s, u"Name"_s, u"Address"_s}) + RowOf(2, {1.0, u"华鑫五金"_s, u"广州"_s}) +
                   RowOf(3, {2.0, u"张三建材"_s, u"深圳"_s})
            << QList<QStringList>{{u"华鑫五金"_s, u"广州"_s, u""_s, u""_s, u""_s, u""_s},
                                  {u"张三建材"_s, u"深圳"_s, u""_s, u""_s, u""_s, u""_s}}
            << stored2;
    }
}

// Sheets as clerks make them, written by the program's own writers in both formats: each value is
// stored in the field its header names, or nothing at all is stored.
void TestImporter::customerWorkbooks()
{
    QFETCH(QString, suffix);
    QFETCH(Cells, cells);
    QFETCH(QList<QStringList>, stored);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"客户"_s + suffix);
    QString error;
    // The workbook is written into its own temporary folder before TestHome is created.
    QVERIFY2(WriteWorkbook(file, SheetOf(cells), &error), qPrintable(error));

    TestHome t;
    ImportTable table;
    // Grid captions from the database are passed so that headers renamed in the list also match.
    QVERIFY2(LoadImportSheet(ImportKind::Customers, file, u"客户"_s,
                             LoadImportGridCaptions(t.db(), ImportKind::Customers), &table, &error),
             qPrintable(error));
    // Only rows that hold a value are loaded, however far down the sheet's last cell is.
    QVERIFY2(table.rows.size() <= 4, qPrintable(QString::number(table.rows.size())));
    // Only the data tag tells which case is matched by position, so this prefix must stay in step
    // with the tag used in customerWorkbooks_data.
    const bool byPosition = QByteArray(QTest::currentDataTag()).startsWith("no header");
    QCOMPARE(table.headersRecognised, !byPosition);
    if (byPosition)
        QCOMPARE(
            ImportMatchNote(ImportKind::Customers, table),
            u"工作表中没有找到可识别的标题行，已按导入格式的列顺序对应：第1行当作标题行，A列当作行号不导入，"
            "其后各列依次为客户名称、客户地址……。请检查表格上方每一列对应的项目，确认无误后才能导入。"_s);

    ImportResult result = ImportRows(t.db(), ImportKind::Customers, kClass, table);
    if (byPosition) {
        // Nothing is stored on a guess: the clerk confirms the columns first.
        QCOMPARE(result.status, ImportResult::Status::Refused);
        QVERIFY(StoredCustomers(t.db()).isEmpty());
        const QString question = ImportMappingQuestion(ImportKind::Customers, table);
        QVERIFY2(question.contains(u"B列 → 客户名称（如：华鑫五金）"_s), qPrintable(question));
        // Setting mappingConfirmed and running again stands for the clerk's confirmation; the
        // second result is the one checked below.
        table.mappingConfirmed = true;
        result = ImportRows(t.db(), ImportKind::Customers, kClass, table);
    }
    const ImportMessage said = ImportResultMessage(ImportKind::Customers, kClass.name, result);
    QCOMPARE(said.text, message);
    // An empty expected list marks a refused case, whose message must be flagged as an error.
    QCOMPARE(said.error, stored.isEmpty());
    QCOMPARE(StoredCustomers(t.db()), stored);
    if (stored.isEmpty())
        QCOMPARE(result.status, ImportResult::Status::Refused);
}

void TestImporter::headersNameTheirFields()
{
    // Header matching ignores spaces, a leading asterisk, a trailing full-width colon and the case
    // of database field names. It accepts synonyms and renamed grid captions, and gives -1 for an
    // unknown header.
    TestHome t;
    // The clerk renamed the list's name column; an exported list comes back under that caption.
    ExecSql(
        t.db(),
        u"update picxGridsetting set fshowname='顾客' where ftablename='picuslink' and ffieldname='FName'"_s);
    const ImportGridCaptions captions = LoadImportGridCaptions(t.db(), ImportKind::Customers);
    const QList<std::pair<QString, int>> customers = {
        {u"客户名称"_s, 0},  {u" 客户 名称 "_s, 0}, {u"*客户名称："_s, 0}, {u"名称"_s, 0},
        {u"FNAME"_s, 0},     {u"顾客"_s, 0},        {u"电话"_s, 2},        {u"联系电话"_s, 5},
        {u"客户编号"_s, -1}, {u"联系人 电话"_s, 5},
    };
    for (const auto &[header, field] : customers)
        QVERIFY2(MatchImportHeader(ImportKind::Customers, header, captions) == field, qPrintable(header));
    // For products, field 1 is the barcode and 11 the first sale price; the database column name
    // ftiaoma matches as well.
    QCOMPARE(MatchImportHeader(ImportKind::Products, u"条码"_s), 1);
    QCOMPARE(MatchImportHeader(ImportKind::Products, u"ftiaoma"_s), 1);
    QCOMPARE(MatchImportHeader(ImportKind::Products, u"销售价"_s), 11);

    // Two headers for one field: the template's caption keeps it, the synonym goes unimported.
    ImportTable table =
        BuildImportTable(ImportKind::Customers,
                         {SheetRow{0, {{0, u"名称"_s}, {1, u"客户名称"_s}, {2, u"地址"_s}}},
                          SheetRow{1, {{0, u"a"_s}, {1, u"b"_s}, {2, u"c"_s}}}});
    QCOMPARE(table.columns.at(0).field, kNotImported);
    QCOMPARE(table.columns.at(1).field, 0);
    // The clerk gives the name to the first column: the second one loses it.
    SetImportColumnField(&table, 0, 0);
    QCOMPARE(table.columns.at(0).field, 0);
    QCOMPARE(table.columns.at(1).field, kNotImported);
    QCOMPARE(table.columns.at(2).field, 1);
}

void TestImporter::productRules_data()
{
    // Going by the cases below, '1' refuses a name and spec already in the database, while '0'
    // lets them in.
    QTest::addColumn<QString>("duplicates"); // "产品重复处理方式"
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("problem");     // the first line after the headline; empty: imported
    QTest::addColumn<QVariantList>("stored"); // FFactoryPrice, FSalePrice1, FMinStock, FMaxStock, FJIANQTY

    // Columns: 产品编码, 条形码, 产品名称, 规格, 单位, 出厂价, 销售价1, 最小库存, 最大库存, 件数.
    // The database holds 螺丝 / M6 with barcode 690ABC and code P-1.
    const auto product = [](const QString &name, const QString &spec, const QString &unit,
                            const QStringList &more = {}) {
        // The first two entries of more fill the code and barcode columns. From the third on,
        // name, spec and unit are skipped, so entry i lands at column i+3, e.g. more[2] is the
        // factory price in column 5. A null entry leaves its cell empty.
        QStringList row = {u""_s, u""_s, name, spec, unit, u""_s, u""_s, u""_s, u""_s, u""_s};
        for (int i = 0; i < more.size(); ++i)
            if (!more.at(i).isNull())
                row[i < 2 ? i : i + 3] = more.at(i);
        return row;
    };
    const QString s = QString(); // a cell left as it is
    // Currency signs and thousands separators are removed. Prices are stored as written digits
    // (1200.50), a maximum of 不限 is stored as -1, and 1,000 pieces become 1000.
    QTest::newRow("currency sign and thousands")
        << u"1"_s
        << QList<QStringList>{product(u"垫片"_s, u"Φ8"_s, u"片"_s,
                                      {s, s, u"¥8"_s, u"￥1,200.50"_s, u"0"_s, u"不限"_s, u"1,000"_s})}
        << QString() << QVariantList{u"8"_s, u"1200.50"_s, 0.0, -1.0, 1000.0};
    // Empty stock limits are stored as -1 and empty pieces as 0; prices are kept as written, the
    // negative -3 included.
    QTest::newRow("plain numbers, empty limits")
        << u"1"_s
        << QList<QStringList>{product(u"垫片"_s, u""_s, u"片"_s, {s, s, u"1.20"_s, u"-3"_s, u""_s, u"50"_s})}
        << QString() << QVariantList{u"1.20"_s, u"-3"_s, -1.0, 50.0, 0.0};
    QTest::newRow("no unit") << u"1"_s << QList<QStringList>{product(u"垫片"_s, u""_s, u" "_s)}
                             << u"第2行：必须输入【单位】！"_s << QVariantList{};
    QTest::newRow("neither name nor spec")
        << u"1"_s << QList<QStringList>{product(u""_s, u""_s, u"个"_s, {u"X-1"_s})}
        << u"第2行：【产品名称】和【规格】必须录入一个！"_s << QVariantList{};
    // A decimal comma is refused rather than read as 1.5.
    QTest::newRow("decimal comma") << u"1"_s
                                   << QList<QStringList>{product(u"垫片"_s, u""_s, u"片"_s,
                                                                 {s, s, s, u"1,5"_s})}
                                   << u"第2行：【销售价1】“1,5”不是正确的数字。"_s << QVariantList{};
    QTest::newRow("price with a word")
        << u"1"_s << QList<QStringList>{product(u"垫片"_s, u""_s, u"片"_s, {s, s, u"¥8元"_s})}
        << u"第2行：【出厂价】“¥8元”不是正确的数字。"_s << QVariantList{};
    // Text that would parse as a special floating-point value is refused like any other
    // non-number, here and for pieces below.
    QTest::newRow("nan as a stock limit")
        << u"1"_s << QList<QStringList>{product(u"垫片"_s, u""_s, u"片"_s, {s, s, s, s, u"nan"_s})}
        << u"第2行：【最小库存】“nan”不是正确的数字。"_s << QVariantList{};
    QTest::newRow("inf pieces") << u"1"_s
                                << QList<QStringList>{product(u"垫片"_s, u""_s, u"片"_s,
                                                              {s, s, s, s, s, s, u"inf"_s})}
                                << u"第2行：【件数】“inf”不是正确的数字。"_s << QVariantList{};
    // Barcodes compare against the stored 690ABC without case, while product codes compare with
    // case, as the next two rows show.
    QTest::newRow("barcode used, other case")
        << u"1"_s << QList<QStringList>{product(u"垫片"_s, u""_s, u"片"_s, {s, u"690abc"_s})}
        << u"第2行：【条形码】“690abc”已经使用。"_s << QVariantList{};
    QTest::newRow("code used") << u"1"_s << QList<QStringList>{product(u"垫片"_s, u""_s, u"片"_s, {u"P-1"_s})}
                               << u"第2行：【产品编码】“P-1”已经使用。"_s << QVariantList{};
    QTest::newRow("code in other case is another code")
        << u"1"_s << QList<QStringList>{product(u"垫片"_s, u""_s, u"片"_s, {u"p-1"_s})} << QString()
        << QVariantList{u""_s, u""_s, -1.0, -1.0, 0.0};
    // Duplicates within the sheet are refused even with the setting at '0', and the message names
    // both rows.
    QTest::newRow("barcode twice in the sheet")
        << u"0"_s
        << QList<QStringList>{product(u"垫片"_s, u""_s, u"片"_s, {s, u"111"_s}),
                              product(u"螺母"_s, u""_s, u"个"_s),
                              product(u"弹簧"_s, u""_s, u"个"_s, {s, u"111"_s})}
        << u"第2行和第4行：【条形码】“111”重复。"_s << QVariantList{};
    // Name and spec are joined before comparing, so 螺 with 丝M6 clashes with the stored 螺丝 with M6.
    QTest::newRow("name and spec used, refused")
        << u"1"_s << QList<QStringList>{product(u"螺"_s, u"丝M6"_s, u"个"_s)}
        << u"第2行：【产品名称+规格】“螺丝M6”已经使用。"_s << QVariantList{};
    // Name and spec within the sheet also compare without case, so 'a' and 'A' clash.
    QTest::newRow("name and spec twice, refused")
        << u"1"_s
        << QList<QStringList>{product(u"垫片"_s, u"a"_s, u"片"_s), product(u"垫片"_s, u"A"_s, u"片"_s)}
        << u"第2行和第3行：【产品名称+规格】“垫片a”重复。"_s << QVariantList{};
    QTest::newRow("name and spec used, let in")
        << u"0"_s << QList<QStringList>{product(u"螺丝"_s, u"M6"_s, u"个"_s)} << QString()
        << QVariantList{u""_s, u""_s, -1.0, -1.0, 0.0};
}

// The product dialog's rules, row by row, with the row's number in the sheet.
void TestImporter::productRules()
{
    QFETCH(QString, duplicates);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, problem);
    QFETCH(QVariantList, stored);
    TestHome t;
    // The one existing product has FModelID 1, so an imported row is expected to get FModelID 2,
    // and a refused run leaves the count at 1.
    ExecSql(t.db(), u"insert into cqproduct(FModelID,FClassID,FXinghao,FGuige,ftiaoma,FBianma,FUnit) "
                    "values(1,1,'螺丝','M6','690ABC','P-1','个')"_s);
    const ImportTable table = TableOf(ImportKind::Products,
                                      {u"产品编码"_s, u"条形码"_s, u"产品名称"_s, u"规格"_s, u"单位"_s,
                                       u"出厂价"_s, u"销售价1"_s, u"最小库存"_s, u"最大库存"_s, u"件数"_s},
                                      rows);
    const ImportResult result =
        ImportRows(t.db(), ImportKind::Products, kClass, table, {DuplicateNamesRule(duplicates)});
    const QString text = ImportResultMessage(ImportKind::Products, kClass.name, result).text;
    if (!problem.isEmpty()) {
        QCOMPARE(result.status, ImportResult::Status::Refused);
        // Only the line after the headline is compared, so the headline's row count is not checked
        // here.
        QCOMPARE(text.section(u'\n', 1, 1), problem);
        QCOMPARE(GetCount(t.db(), u"cqproduct"_s, u"FModelID"_s), 1);
        return;
    }
    QCOMPARE(result.status, ImportResult::Status::Imported);
    QCOMPARE(RowValues(t.db(),
                       u"select FFactoryPrice,FSalePrice1,FMinStock,FMaxStock,FJIANQTY from cqproduct "
                       "where FModelID=2"_s),
             stored);
    // The product dialog saves what was imported as it is.
    QVERIFY(!CheckProduct(t.db(), LoadProduct(t.db(), 2), DuplicateNamesRule(duplicates)));
}

// Names compare as in the customer dialog, so each imported customer can be saved there again.
void TestImporter::customerRules()
{
    TestHome t;
    // Letters other than A to Z keep their case, as in the customer dialog: ａｃｍｅ is not ＡＣＭＥ.
    ExecSql(t.db(), u"insert into picuslink(FParentID,FName) values(1,'ＡＣＭＥ'),(1,'Huaxin 五金')"_s);
    const QStringList headers = {u"客户名称"_s};
    ImportResult result =
        ImportRows(t.db(), ImportKind::Customers, kClass,
                   TableOf(ImportKind::Customers, headers, {{u"ａｃｍｅ"_s}, {u"huaxin 五金"_s}}));
    QCOMPARE(result.status, ImportResult::Status::Refused);
    // One mark per table row. The full-width name is clear because its letters lie outside A–Z,
    // while the second matches the stored name when A–Z case is ignored.
    QCOMPARE(result.marks, (QList<RowMark>{RowMark::Clear, RowMark::Existing}));
    QCOMPARE(result.problems.first().text, u"第3行：客户名称【huaxin 五金】已经使用。"_s);
    // Importing only the clear row then succeeds.
    result = ImportRows(t.db(), ImportKind::Customers, kClass,
                        TableOf(ImportKind::Customers, headers, {{u"ａｃｍｅ"_s}}));
    QCOMPARE(result.status, ImportResult::Status::Imported);

    // Every imported customer can be edited and saved in the dialog again.
    const int id =
        GetFieldValue(t.db(), u"picuslink"_s, u"FItemID"_s, {u"where FName=?"_s, {u"ａｃｍｅ"_s}}).toInt();
    QVERIFY(!CheckCustomer(t.db(), LoadCustomer(t.db(), id)));
}

// A name and specification already used, with "提示,但允许重复": one question for all such rows, and a
// yes imports them.
void TestImporter::usedNameAndSpecAreAskedAbout()
{
    TestHome t;
    ExecSql(t.db(),
            u"insert into cqproduct(FModelID,FClassID,FXinghao,FGuige,FUnit) values(1,1,'螺丝','M6','个')"_s);
    const ImportTable products = TableOf(ImportKind::Products, {u"产品名称"_s, u"规格"_s, u"单位"_s},
                                         {{u"螺丝"_s, u"m6"_s, u"个"_s}, {u"垫片"_s, u""_s, u"片"_s}});
    // With DuplicateNames::Asked, ImportRows stops with a single question and stores nothing.
    // Setting duplicateNamesAccepted and calling again imports every row, the one asked about
    // included.
    ImportOptions options{DuplicateNames::Asked};
    ImportResult result = ImportRows(t.db(), ImportKind::Products, kClass, products, options);
    QCOMPARE(result.status, ImportResult::Status::Asked);
    QCOMPARE(
        result.question,
        u"下列产品的【产品名称+规格】已经使用：\n第2行：【产品名称+规格】“螺丝m6”已经使用。\n\n是否继续导入？"_s);
    QCOMPARE(GetCount(t.db(), u"cqproduct"_s, u"FModelID"_s), 1);
    options.duplicateNamesAccepted = true;
    result = ImportRows(t.db(), ImportKind::Products, kClass, products, options);
    QCOMPARE(result.status, ImportResult::Status::Imported);
    QCOMPARE(result.imported, 2);
    // One existing product and two imported ones give 3.
    QCOMPARE(GetCount(t.db(), u"cqproduct"_s, u"FModelID"_s), 3);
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
// filled in below its "必录项" row, comes back with every value under its header.
void TestImporter::filledTemplateLoadsIntoTheRequiredColumns()
{
    QFETCH(ImportKind, kind);
    QFETCH(QString, suffix);
    const QStringList headers = TemplateHeaders(kind);
    const QStringList marks = TemplateRow(kind);
    const int width = int(headers.size());
    // Row 0 holds the headers and row 1 the 必录项 marks, as the grid shows them; column 0 is the
    // row-number column.
    GridModel model;
    model.setColCount(width);
    model.setGridRowCount(2);
    QList<GridSheetColumn> columns;
    for (int col = 0; col < width; ++col) {
        model.setCell(col, 0, headers.at(col));
        model.setCell(col, 1, marks.at(col));
        columns << GridSheetColumn{col, 80};
    }
    SheetData sheet = BuildGridSheet(model, columns, {}, u"导入格式"_s);
    // The appended row becomes sheet row 3. Its first cell, '2', stands in the row-number column,
    // followed by v1 to v(width-1), so field f must read v(f+1) from the column columnOf gives.
    QList<SheetCell> filled{{u"2"_s}};
    for (int col = 1; col < width; ++col)
        filled << SheetCell{u"v"_s + QString::number(col)};
    sheet.rows << filled;

    QTemporaryDir dir;
    const QString file = dir.filePath(u"template"_s + suffix);
    QString error;
    QVERIFY2(WriteWorkbook(file, sheet, &error), qPrintable(error));
    ImportTable table;
    // No grid captions are passed, so the template's own headers must be enough.
    QVERIFY2(LoadImportSheet(kind, file, u"导入格式"_s, {}, &table, &error), qPrintable(error));
    QVERIFY(table.headersRecognised);
    QCOMPARE(table.headerRow, 1);
    QCOMPARE(table.rows.size(), 1);
    // The marks row is skipped, leaving sheet row 3 as the only data row.
    QCOMPARE(table.rows.first().sheetRow, 3);
    for (int field = 0; field < width - 1; ++field)
        QCOMPARE(table.rows.first().cells.at(table.columnOf(field)), u"v"_s + QString::number(field + 1));
}

void TestImporter::workbooksWrittenByLibreOffice_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("xls") << QFINDTESTDATA("import/data/products.xls");
    QTest::newRow("xlsx") << QFINDTESTDATA("import/data/products.xlsx");
}

// Workbooks written by LibreOffice Calc from import/data/products.csv (import/data/make-workbooks.sh).
// Its third product has no unit and "x" pieces: refused until the clerk deletes the row.
void TestImporter::workbooksWrittenByLibreOffice()
{
    QFETCH(QString, file);
    // QFINDTESTDATA gives an empty path when the file cannot be found.
    QVERIFY(!file.isEmpty());
    QStringList sheets;
    QString error;
    QVERIFY2(ReadSheetNames(file, &sheets, &error), qPrintable(error));
    QCOMPARE(sheets, QStringList{u"products"_s});
    ImportTable table;
    QVERIFY2(LoadImportSheet(ImportKind::Products, file, sheets.first(), {}, &table, &error),
             qPrintable(error));
    // All three products load, including the one that will be refused.
    QCOMPARE(table.rows.size(), 3);

    TestHome t;
    ImportResult result = ImportRows(t.db(), ImportKind::Products, kClass, table);
    QCOMPARE(result.status, ImportResult::Status::Refused);
    QCOMPARE(result.problems.first().text, u"第4行：必须输入【单位】！"_s);
    // Index 2 is the third table row, which is sheet row 4; once it is deleted the two remaining
    // rows import.
    DeleteImportRows(&table, {2});
    result = ImportRows(t.db(), ImportKind::Products, kClass, table);
    QCOMPARE(result.status, ImportResult::Status::Imported);
    QCOMPARE(result.imported, 2);
    const QString select =
        u"select FBianma,FTiaoma,FName,FGuige,FUnit,FWeight,FMaxStock,FMinStock,FFactoryPrice,"
        "FCBPrice,FSalePrice1,FMemo1,FJIANQTY from cqproduct where FXinghao=?"_s;
    // Text fields keep their written form, such as the leading zeros of 00123. Stock limits and
    // pieces come back as numbers, with -1 for an empty maximum and 0 for empty pieces.
    QCOMPARE(RowValues(t.db(), select, {u"螺丝"_s}),
             (QVariantList{u"00123"_s, u"6901234567892"_s, u"不锈钢螺丝"_s, u"M6*20"_s, u"个"_s, u"0.005"_s,
                           -1.0, 0.0, u"1.2"_s, u"0.8"_s, u"1.5"_s, u"镀锌"_s, 100.0}));
    QCOMPARE(RowValues(t.db(), select, {u"垫片"_s}),
             (QVariantList{u"A-01"_s, u""_s, u""_s, u"Φ8"_s, u"片"_s, u""_s, 500.0, 10.0, u""_s, u"0.05"_s,
                           u"0.1"_s, u""_s, 0.0}));
}

// A statement that fails inside the database at row 7,000 of 10,000 leaves the product table exactly
// as it was, and the message names the row.
void TestImporter::failureHalfwayLeavesTheTableAsItWas()
{
    TestHome t;
    // A product outside the import, with FIndex 3, must come through the failed run unchanged.
    ExecSql(t.db(),
            u"insert into cqproduct(FModelID,FClassID,FXinghao,FGuige,FIndex) values(5,1,'旧','x',3)"_s);
    // The database itself is made to fail the insert of 产品7000, the 7000th row, which is sheet row
    // 7001. The failure is removed right after the import so later statements run normally.
    FailInsideTheDatabase(t.db(), u"cqproduct"_s, u"INSERT"_s, u"new.FXinghao = '产品7000'"_s);
    const QList<QVariantList> before = TableContent(t.db(), u"cqproduct"_s, u"FModelID"_s);
    QList<QStringList> rows;
    for (int i = 1; i <= 10000; ++i)
        rows << QStringList{u"产品"_s + QString::number(i), u"规格"_s, u"个"_s};
    const ImportResult result =
        ImportRows(t.db(), ImportKind::Products, kClass,
                   TableOf(ImportKind::Products, {u"产品名称"_s, u"规格"_s, u"单位"_s}, rows));
    StopFailing(t.db(), u"cqproduct"_s, u"INSERT"_s);
    QCOMPARE(result.status, ImportResult::Status::Failed);
    QCOMPARE(result.failedRow, 7001); // the sheet's row: the header is row 1
    QCOMPARE(TableContent(t.db(), u"cqproduct"_s, u"FModelID"_s), before);
    const ImportMessage message = ImportResultMessage(ImportKind::Products, kClass.name, result);
    QVERIFY2(message.text.startsWith(u"导入过程中处理表格时出现问题，请检查表格是否按要求进行了调整。"_s),
             qPrintable(message.text));
    // The message carries the database's own error text after the row number.
    QVERIFY2(message.text.contains(u"第7001行未能导入："_s + result.error), qPrintable(message.text));
    QVERIFY(message.text.endsWith(u"没有导入任何资料。"_s));
    QVERIFY(!result.error.isEmpty());
}

void TestImporter::cancelLeavesNothingHalfImported()
{
    TestHome t;
    QList<QStringList> rows;
    for (int i = 1; i <= 300; ++i)
        rows << QStringList{u"客户"_s + QString::number(i)};
    const ImportTable table = TableOf(ImportKind::Customers, {u"客户名称"_s}, rows);
    const int before = GetCount(t.db(), u"picuslink"_s, u"FItemID"_s);
    int calls = 0;
    // Cancelled during the check, then halfway through the insert.
    for (int cancelAt : {100, 450}) {
        const ImportResult result =
            ImportRows(t.db(), ImportKind::Customers, kClass, table, {}, [&](int done, int total) -> bool {
                ++calls;
                // qFatal is used because QTest's comparison macros return nothing and cannot sit
                // inside a lambda that returns bool.
                if (total != 600)
                    qFatal("the progress counts every row twice");
                return done < cancelAt;
            });
        QCOMPARE(result.status, ImportResult::Status::Cancelled);
        QCOMPARE(GetCount(t.db(), u"picuslink"_s, u"FItemID"_s), before);
    }
    QCOMPARE(calls, 100 + 450);
    // A hand-made Cancelled result checks the message on its own.
    ImportResult cancelled;
    cancelled.status = ImportResult::Status::Cancelled;
    QCOMPARE(ImportResultMessage(ImportKind::Customers, kClass.name, cancelled).text,
             u"导入已取消，没有导入任何资料。"_s);
}

void TestImporter::tidyingRowsAndColumns()
{
    ImportTable table =
        TableOf(ImportKind::Customers, {u"客户名称"_s, u"地址"_s, u"备注"_s},
                {{u"a"_s, u"b"_s, u"c"_s}, {u"d"_s, u"e"_s, u"f"_s}, {u"g"_s, u"h"_s, u"i"_s}});
    // Duplicate indices remove a row once: {1, 1} deletes only sheet row 3, leaving sheet rows 2
    // and 4.
    DeleteImportRows(&table, {1, 1});
    QCOMPARE(table.rows.size(), 2);
    QCOMPARE(table.rows.at(1).sheetRow, 4);
    // A column goes with its field; the others keep theirs.
    DeleteImportColumns(&table, {0});
    QCOMPARE(table.columns.size(), 2);
    QCOMPARE(table.columns.at(0).field, 1);
    QCOMPARE(table.rows.at(1).cells, (QStringList{u"h"_s, u"i"_s}));
    // A default, unopened QSqlDatabase is enough, since the refusal comes from the missing name
    // column alone.
    QCOMPARE(ImportRows(QSqlDatabase(), ImportKind::Customers, kClass, table).refusal,
             u"表格中没有对应【客户名称】的列。请在表格上方为这些资料所在的列选择对应的项目后再导入。"_s);
    // Deleting both remaining indices empties the table.
    DeleteImportRows(&table, {0, 1});
    QVERIFY(table.rows.isEmpty());
}

QTEST_MAIN(TestImporter)
#include "tst_importer.moc"
