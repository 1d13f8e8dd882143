/*
 * Checks the rows of a worksheet of customers or products and stores them under one class.
 * ImportRows refuses an unconfirmed column mapping or a missing required column, then turns each
 * row into trimmed texts in field order. It runs checkCustomers or checkProducts against the
 * database and within the table, and only when every row passes does it insert all rows in one
 * transaction. The check phase reports progress over the first half of a doubled total and
 * insertRows over the second. ImportResultMessage turns any outcome into the text shown to the
 * user, and ReadImportNumber gives the plain form stored for number cells.
 */
#include "importer.h"

#include "core/chinesetext.h"
#include "core/database.h"
#include "core/dataservices.h"
#include "masterdata/customers.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Fields of ImportFields(kind), by their place.
constexpr int kCustomerName = 0;
// kCode shares place 0 with kCustomerName, because each kind indexes its own field list; the four
// places after kSalePrice1 are the further sale-price fields checked in kNumberFields.
constexpr int kCode = 0;
constexpr int kBarcode = 1;
constexpr int kProductName = 3;
constexpr int kSpec = 4;
constexpr int kUnit = 5;
constexpr int kWeight = 6;
constexpr int kMaxStock = 7;
constexpr int kMinStock = 8;
constexpr int kFactoryPrice = 9;
constexpr int kCostPrice = 10;
constexpr int kSalePrice1 = 11;
constexpr int kPieces = 36;

// The number fields in the order the product dialog checks them.
const QList<int> kNumberFields = {kWeight,         kPieces,         kFactoryPrice,   kSalePrice1,
                                  kSalePrice1 + 1, kSalePrice1 + 2, kSalePrice1 + 3, kSalePrice1 + 4,
                                  kCostPrice,      kMinStock,       kMaxStock};

// A stock limit may hold this text instead of a number: checkProducts lets it pass the number
// test, and productValues stores it, like an empty cell, as -1.0.
const QString kNoLimit = u"不限"_s;
// With ten, 14 question lines show the first ten plus one line counting the other 4.
constexpr int kListedProblems = 10; // lines a message lists before it only counts the rest

QString caption(ImportKind kind, int field)
{
    return ImportFieldCaption(kind, field);
}

// The trimmed values of a row by field; never a null text (that would be stored as NULL).
QStringList fieldValues(const ImportTable::Row &row, const QList<int> &columnOfField)
{
    QStringList values;
    values.reserve(columnOfField.size());
    for (const int col : columnOfField) {
        // A field with no column (col < 0) and a column beyond the row's cells both give empty
        // text, since QList::value returns a default-constructed value for an index out of range;
        // trimming a null QString stays null, hence the conversion below.
        const QString text = col < 0 ? QString() : row.cells.value(col).trimmed();
        values << (text.isNull() ? u""_s : text);
    }
    return values;
}

// Also true for a row whose text lies only in columns that no field is mapped to, so such a row is
// skipped as empty.
bool allEmpty(const QStringList &values)
{
    return std::all_of(values.begin(), values.end(), [](const QString &v) { return v.isEmpty(); });
}

// "第3行", "第3行和第7行", "第3、7、9行".
QString rowsText(const QList<int> &sheetRows)
{
    // For example, sheet rows {3} give one number, {3, 7} join two with the word between, and {3,
    // 7, 9} list all three separated by the enumeration comma.
    if (sheetRows.size() == 1)
        return u"第%1行"_s.arg(sheetRows.first());
    if (sheetRows.size() == 2)
        return u"第%1行和第%2行"_s.arg(sheetRows.at(0)).arg(sheetRows.at(1));
    QStringList numbers;
    for (const int row : sheetRows)
        numbers << QString::number(row);
    return u"第%1行"_s.arg(numbers.join(u'、'));
}

// Folded with FoldLetterCase so that lookups by a folded key ignore letter case; used for customer
// names, product name plus spec, and barcodes.
QSet<QString> foldedValues(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query = ExecSql(db, sql);
    QSet<QString> values;
    while (query.next())
        values.insert(FoldLetterCase(query.value(0).toString()));
    return values;
}

// Kept as stored, so product codes are compared with letter case.
QSet<QString> exactValues(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query = ExecSql(db, sql);
    QSet<QString> values;
    while (query.next())
        values.insert(query.value(0).toString());
    return values;
}

// Collects the problems and marks of a check.
class Check
{
public:
    // One mark per table row, all Clear until a problem sets them; the table is held by reference
    // and must outlive the Check.
    Check(const ImportTable &table, int rowCount) : m_table(table), m_marks(rowCount, RowMark::Clear) {}

    void row(int row, RowMark mark, const QString &text)
    {
        // A later problem on the same row overwrites its mark, while every problem stays in the
        // list.
        m_marks[row] = mark;
        m_problems << ImportProblem{{row}, mark, rowsText({m_table.rows.at(row).sheetRow}) + u"："_s + text};
    }

    // Rows that share a key; a row already marked keeps its first mark.
    void sameRows(const QList<int> &rows, const QString &text)
    {
        QList<int> numbers;
        for (const int row : rows) {
            numbers << m_table.rows.at(row).sheetRow;
            if (m_marks.at(row) == RowMark::Clear)
                m_marks[row] = RowMark::Duplicate;
        }
        // One problem covers the whole group with one text, so a duplicated key gives one line
        // however many rows share it.
        m_problems << ImportProblem{rows, RowMark::Duplicate, rowsText(numbers) + u"："_s + text};
    }

    QList<RowMark> marks() const { return m_marks; }
    QList<ImportProblem> problems() const
    {
        // Problems are recorded check by check, not row by row; a stable sort on each problem's
        // first row puts them in sheet order and keeps problems that start on the same row in the
        // order they were found.
        QList<ImportProblem> sorted = m_problems;
        std::stable_sort(sorted.begin(), sorted.end(), [](const ImportProblem &a, const ImportProblem &b) {
            return a.rows.first() < b.rows.first();
        });
        return sorted;
    }

private:
    const ImportTable &m_table;
    QList<RowMark> m_marks;
    QList<ImportProblem> m_problems;
};

// Groups of two or more rows under one key, in the order their first rows come.
QList<std::pair<QString, QList<int>>> repeated(const QHash<QString, QList<int>> &rowsByKey)
{
    QList<std::pair<QString, QList<int>>> groups;
    for (auto it = rowsByKey.cbegin(); it != rowsByKey.cend(); ++it)
        if (it->size() > 1)
            groups.append({it.key(), *it});
    // Each group's rows were appended in ascending order and no two groups share a row, so
    // comparing the lists comes down to comparing their first rows.
    std::sort(groups.begin(), groups.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
    return groups;
}

// The rows' values by field, and which rows hold nothing to import.
struct RowValues
{
    QList<QStringList> values;
    QList<bool> empty;
};

struct CheckOutcome
{
    QList<RowMark> marks;
    QList<ImportProblem> problems;
    QStringList asked; // lines of the question about used names and specifications
    // The rows to mark Existing if the question is asked; a row can appear more than once when it
    // is both an existing name and part of a repeated-name group.
    QList<int> askedRows;
};

CheckOutcome checkCustomers(const QSqlDatabase &db, const ImportTable &table, const RowValues &rows,
                            const ImportProgress &progress, int total, bool *cancelled)
{
    // Existing customer names, folded, read once for lookups across the whole table.
    const QSet<QString> existing = foldedValues(db, u"select FName from picuslink"_s);
    Check check(table, int(rows.values.size()));
    QHash<QString, QList<int>> byName;
    for (int r = 0; r < rows.values.size(); ++r) {
        // Progress counts row r+1 of total, which is twice the row count, so this phase fills the
        // first half; a false answer stops the check with an empty outcome and *cancelled set.
        if (progress && !progress(r + 1, total)) {
            *cancelled = true;
            return {};
        }
        if (rows.empty.at(r))
            continue;
        const QString name = rows.values.at(r).at(kCustomerName);
        const QString key = FoldLetterCase(name);
        // Only rows that pass both tests enter byName, so repeated names are reported only among
        // new names, and a row already marked Incomplete or Existing gets no Duplicate mark from
        // its name.
        if (name.isEmpty()) {
            check.row(r, RowMark::Incomplete, u"请输入【客户名称】。"_s);
        } else if (existing.contains(key)) {
            check.row(r, RowMark::Existing, u"客户名称【%1】已经使用。"_s.arg(name));
        } else {
            byName[key] << r;
        }
    }
    for (const auto &[key, group] : repeated(byName))
        check.sameRows(group, u"客户名称【%1】重复。"_s.arg(rows.values.at(group.first()).at(kCustomerName)));
    return {check.marks(), check.problems(), {}, {}};
}

// Numbers are left in rows in their plain form ("¥1,200" as "1200"), as they are stored.
CheckOutcome checkProducts(const QSqlDatabase &db, const ImportTable &table, RowValues &rows,
                           const ImportOptions &options, const ImportProgress &progress, int total,
                           bool *cancelled)
{
    // With duplicateNamesAccepted set, names are not checked at all, so a call made with it set
    // goes straight to inserting instead of returning Asked again; with Allowed, names are never
    // checked.
    const bool namesChecked =
        options.duplicateNames != DuplicateNames::Allowed && !options.duplicateNamesAccepted;
    const bool namesRefused = options.duplicateNames == DuplicateNames::Refused;
    // FXinghao || FGuige joins the two columns the same way joined below joins name and spec, so
    // "AB" with "C" and "A" with "BC" give the same key.
    const QSet<QString> names =
        namesChecked ? foldedValues(db, u"select FXinghao || FGuige from cqproduct"_s) : QSet<QString>();
    const QSet<QString> barcodes = foldedValues(db, u"select ftiaoma from cqproduct where ftiaoma <> ''"_s);
    const QSet<QString> codes = exactValues(db, u"select FBianma from cqproduct where FBianma <> ''"_s);

    Check check(table, int(rows.values.size()));
    CheckOutcome outcome;
    QHash<QString, QList<int>> byName, byBarcode, byCode;
    const ImportKind kind = ImportKind::Products;
    for (int r = 0; r < rows.values.size(); ++r) {
        if (progress && !progress(r + 1, total)) {
            *cancelled = true;
            return {};
        }
        if (rows.empty.at(r))
            continue;
        QStringList &v = rows.values[r];
        const QString joined = v.at(kProductName) + v.at(kSpec);
        const QString nameKey = FoldLetterCase(joined);
        const QString barcodeKey = FoldLetterCase(v.at(kBarcode));
        const QString &code = v.at(kCode);
        // Rows enter the key groups before their own tests, so a row that is also incomplete or
        // invalid still counts toward a repeated key.
        if (namesChecked && !joined.isEmpty())
            byName[nameKey] << r;
        if (!barcodeKey.isEmpty())
            byBarcode[barcodeKey] << r;
        if (!code.isEmpty())
            byCode[code] << r;

        if (joined.isEmpty()) {
            check.row(r, RowMark::Incomplete, u"【产品名称】和【规格】必须录入一个！"_s);
            continue;
        }
        if (v.at(kUnit).isEmpty()) {
            check.row(r, RowMark::Incomplete, u"必须输入【单位】！"_s);
            continue;
        }
        // Tests the fields in kNumberFields order and stops at the first bad one; each good value
        // is rewritten in place with its plain form, so productValues later stores "1200" for a
        // cell reading "¥1,200".
        const auto wrongNumber = std::find_if(kNumberFields.begin(), kNumberFields.end(), [&](int field) {
            const QString &text = v.at(field);
            // Empty cells, and the kNoLimit text on the two stock fields, are not numbers but
            // pass.
            if (text.isEmpty() || ((field == kMinStock || field == kMaxStock) && text == kNoLimit))
                return false;
            const std::optional<QString> number = ReadImportNumber(text);
            if (number)
                v[field] = *number;
            return !number;
        });
        if (wrongNumber != kNumberFields.end()) {
            check.row(r, RowMark::Invalid,
                      u"【%1】“%2”不是正确的数字。"_s.arg(caption(kind, *wrongNumber), v.at(*wrongNumber)));
            continue;
        }
        // When duplicate names are neither Allowed nor Refused, an existing name does not stop the
        // row: it is collected for the question, and the row still goes through the barcode and
        // code tests.
        if (namesChecked && names.contains(nameKey)) {
            if (namesRefused) {
                check.row(r, RowMark::Existing, u"【产品名称+规格】“%1”已经使用。"_s.arg(joined));
                continue;
            }
            outcome.askedRows << r;
            outcome.asked
                << u"第%1行：【产品名称+规格】“%2”已经使用。"_s.arg(table.rows.at(r).sheetRow).arg(joined);
        }
        if (barcodes.contains(barcodeKey)) {
            check.row(r, RowMark::Existing, u"【条形码】“%1”已经使用。"_s.arg(v.at(kBarcode)));
            continue;
        }
        // codes holds only non-empty stored codes, so a row with no code never matches here.
        if (codes.contains(code))
            check.row(r, RowMark::Existing, u"【产品编码】“%1”已经使用。"_s.arg(code));
    }
    for (const auto &[key, group] : repeated(byBarcode))
        check.sameRows(group, u"【条形码】“%1”重复。"_s.arg(rows.values.at(group.first()).at(kBarcode)));
    for (const auto &[code, group] : repeated(byCode))
        check.sameRows(group, u"【产品编码】“%1”重复。"_s.arg(code));
    // Repeated names within the table are errors only when names are Refused; otherwise each group
    // becomes one question line and every row in it is asked about.
    for (const auto &[key, group] : repeated(byName)) {
        const QStringList &first = rows.values.at(group.first());
        const QString text = u"【产品名称+规格】“%1”重复。"_s.arg(first.at(kProductName) + first.at(kSpec));
        if (namesRefused) {
            check.sameRows(group, text);
            continue;
        }
        QList<int> numbers;
        for (const int row : group)
            numbers << table.rows.at(row).sheetRow;
        outcome.asked << rowsText(numbers) + u"："_s + text;
        outcome.askedRows << group;
    }
    outcome.marks = check.marks();
    outcome.problems = check.problems();
    return outcome;
}

// One statement prepared once and run for every row.
class RowInsert
{
public:
    // Preparing once binds placeholders by position for every row; a statement the database
    // rejects throws DatabaseError before any row is inserted.
    RowInsert(const QSqlDatabase &db, QString sql) : m_query(db), m_sql(std::move(sql))
    {
        if (!m_query.prepare(m_sql))
            throw DatabaseError(m_query.lastError(), m_sql, m_query.driver());
    }
    void run(const QVariantList &values)
    {
        // Bindings are replaced by position on each run, so values must have exactly as many
        // entries as the statement has placeholders.
        for (int i = 0; i < values.size(); ++i)
            m_query.bindValue(i, values.at(i));
        if (!m_query.exec())
            throw DatabaseError(m_query.lastError(), m_sql, m_query.driver());
    }

private:
    QSqlQuery m_query;
    QString m_sql;
};

// For example, 3 gives "?,?,?".
QString placeholders(qsizetype count)
{
    return QStringList(count, u"?"_s).join(u',');
}

QString customerInsert()
{
    // Ten columns: the class id, the name and its two pinyin forms, fields 1 to 5 of the customer
    // list in order, and FIndex; customerValues fills them in the same order.
    return u"insert into picuslink(fparentid,fname,FCSPYM,FQUANPIN,faddress,fphone,ffax,flinker,flinkerphone,FIndex) values("_s +
           placeholders(10) + u")"_s;
}

QVariantList customerValues(const ImportClass &target, const QStringList &v, qint64 index)
{
    const QString &name = v.at(kCustomerName);
    QVariantList values{target.id, name, PinyinInitials(name), FullPinyin(name)};
    for (int field = 1; field <= 5; ++field)
        values << v.at(field);
    values << index;
    return values;
}

QString productInsert()
{
    // FModelID and FClassID first, then each product field's column in ImportFields order with
    // FXINGHAOPYM right after FXinghao, then FIndex; productValues must produce its values in
    // exactly this order.
    QStringList columns = {u"FModelID"_s, u"FClassID"_s};
    for (const ImportField &field : ImportFields(ImportKind::Products)) {
        columns << field.column;
        if (field.column == u"FXinghao")
            columns << u"FXINGHAOPYM"_s;
    }
    columns << u"FIndex"_s;
    return u"insert into cqproduct("_s + columns.join(u',') + u") values("_s + placeholders(columns.size()) +
           u")"_s;
}

// The row as checked: its numbers in their plain form.
QVariantList productValues(const ImportClass &target, const QStringList &v, qint64 id, qint64 index)
{
    QVariantList values{id, target.id};
    for (int field = 0; field < v.size(); ++field) {
        const QString &text = v.at(field);
        // The two stock fields store -1.0 when empty or holding the kNoLimit text, and pieces
        // store 0.0 when empty; the pinyin initials follow the kProductName value, which lines up
        // with FXINGHAOPYM only while that field's column is FXinghao.
        if (field == kMinStock || field == kMaxStock)
            values << (text.isEmpty() || text == kNoLimit ? -1.0 : text.toDouble());
        else if (field == kPieces)
            values << (text.isEmpty() ? 0.0 : text.toDouble());
        else
            values << text;
        if (field == kProductName)
            values << PinyinInitials(text);
    }
    values << index;
    return values;
}

qint64 nextNumber(const QSqlDatabase &db, const QString &table, const QString &column,
                  const SqlCondition &condition = {})
{
    // GetNextID's text result read as a 64-bit number; the condition limits which rows it looks
    // at.
    return GetNextID(db, table, column, condition).toLongLong();
}

// Inserts every row that holds a value; returns false when cancelled. A failing row is reported
// through *failedRow.
bool insertRows(const QSqlDatabase &db, ImportKind kind, const ImportClass &target, const ImportTable &table,
                const RowValues &rows, const ImportProgress &progress, int *failedRow, int *inserted)
{
    const int count = int(rows.values.size());
    const int total = count * 2;
    const bool customers = kind == ImportKind::Customers;
    // FIndex starts at the next number GetNextID gives within the target class, and FModelID at
    // the next one over the whole product table; each inserted row takes the next value of both.
    qint64 index = customers
                       ? nextNumber(db, u"picuslink"_s, u"FIndex"_s, {u"where FParentID = ?"_s, {target.id}})
                       : nextNumber(db, u"cqproduct"_s, u"FIndex"_s, {u"where FClassID = ?"_s, {target.id}});
    // Customers take no id here, because their insert has no key column.
    qint64 id = customers ? 0 : nextNumber(db, u"cqproduct"_s, u"FModelID"_s);
    RowInsert insert(db, customers ? customerInsert() : productInsert());
    for (int r = 0; r < count; ++r) {
        if (!rows.empty.at(r)) {
            *failedRow = table.rows.at(r).sheetRow;
            insert.run(customers ? customerValues(target, rows.values.at(r), index)
                                 : productValues(target, rows.values.at(r), id++, index));
            ++index;
            ++*inserted;
        }
        // Progress continues from count up to twice count; with 4 rows the checks report 1 to 4 of
        // 8 and this loop 5 to 8, empty rows included.
        if (progress && !progress(count + r + 1, total))
            return false;
    }
    *failedRow = 0;
    return true;
}

// Why the columns cannot be imported at all: a required field has no column.
QString missingColumns(ImportKind kind, const ImportTable &table)
{
    // Customers need a name column; products need a column for either name or spec, and one for
    // unit, matching checkProducts' rule that every row needs one of the two plus a unit.
    QStringList missing;
    if (kind == ImportKind::Customers) {
        if (table.columnOf(kCustomerName) < 0)
            missing << u"【客户名称】"_s;
    } else {
        if (table.columnOf(kProductName) < 0 && table.columnOf(kSpec) < 0)
            missing << u"【产品名称】或【规格】"_s;
        if (table.columnOf(kUnit) < 0)
            missing << u"【单位】"_s;
    }
    if (missing.isEmpty())
        return {};
    return u"表格中没有对应%1的列。请在表格上方为这些资料所在的列选择对应的项目后再导入。"_s.arg(
        missing.join(u"和"_s));
}

} // namespace

ImportResult ImportRows(const QSqlDatabase &db, ImportKind kind, const ImportClass &target,
                        const ImportTable &table, const ImportOptions &options,
                        const ImportProgress &progress)
{
    ImportResult result;
    // Every row starts Clear, so the marks list has the table's length even when the import is
    // refused early.
    result.marks = QList<RowMark>(table.rows.size(), RowMark::Clear);
    // Columns given their fields by position alone may be wrong: nothing is stored on a guess.
    if (!table.mappingConfirmed) {
        result.status = ImportResult::Status::Refused;
        result.refusal = u"工作表中没有找到标题行，各列是按导入格式的顺序对应的。"
                         "请先检查表格上方每一列对应的项目并确认，然后再导入。"_s;
        return result;
    }
    result.refusal = missingColumns(kind, table);
    if (!result.refusal.isEmpty()) {
        result.status = ImportResult::Status::Refused;
        return result;
    }

    QList<int> columnOfField;
    // The field's place is the index into columnOfField, which is negative where the table has no
    // column for that field.
    for (int field = 0; field < ImportFields(kind).size(); ++field)
        columnOfField << table.columnOf(field);
    RowValues rows;
    rows.values.reserve(table.rows.size());
    rows.empty.reserve(table.rows.size());
    for (const ImportTable::Row &row : table.rows) {
        rows.values << fieldValues(row, columnOfField);
        rows.empty << allEmpty(rows.values.last());
        result.skipped += rows.empty.last() ? 1 : 0;
    }
    // Also true for a table with no rows: 0 skipped of 0.
    if (result.skipped == table.rows.size()) {
        result.status = ImportResult::Status::Refused;
        result.refusal = u"表格中没有可以导入的资料。"_s;
        return result;
    }

    const int total = int(table.rows.size()) * 2;
    bool cancelled = false;
    const CheckOutcome checked = kind == ImportKind::Customers
                                     ? checkCustomers(db, table, rows, progress, total, &cancelled)
                                     : checkProducts(db, table, rows, options, progress, total, &cancelled);
    if (cancelled) {
        result.status = ImportResult::Status::Cancelled;
        return result;
    }
    result.marks = checked.marks;
    result.problems = checked.problems;
    // Problems take precedence over the question: if any row is refused nothing is asked, and the
    // marks show only the problems.
    if (!result.problems.isEmpty()) {
        result.status = ImportResult::Status::Refused;
        return result;
    }
    if (!checked.askedRows.isEmpty()) {
        result.status = ImportResult::Status::Asked;
        // Asked rows are marked here rather than in the Check, so they count as Existing only when
        // the question is actually put.
        for (const int row : checked.askedRows)
            result.marks[row] = RowMark::Existing;
        // For example, 13 question lines give the first ten and a line counting the other 3.
        QStringList lines = checked.asked.mid(0, kListedProblems);
        if (checked.asked.size() > kListedProblems)
            lines << u"……另有【%1】处。"_s.arg(checked.asked.size() - kListedProblems);
        result.question =
            u"下列产品的【产品名称+规格】已经使用：\n"_s + lines.join(u'\n') + u"\n\n是否继续导入？"_s;
        return result;
    }

    int failedRow = 0;
    int inserted = 0;
    try {
        // All rows go in under one transaction: on cancel the function returns before commit is
        // reached, and a DatabaseError leaves through the catch without commit.
        Transaction transaction(db);
        if (!insertRows(db, kind, target, table, rows, progress, &failedRow, &inserted)) {
            result.status = ImportResult::Status::Cancelled;
            return result;
        }
        transaction.commit();
    } catch (const DatabaseError &error) {
        result.status = ImportResult::Status::Failed;
        result.failedRow = failedRow;
        result.error = error.text();
        return result;
    }
    result.imported = inserted;
    return result;
}

ImportMessage ImportResultMessage(ImportKind kind, const QString &className, const ImportResult &result)
{
    const bool customers = kind == ImportKind::Customers;
    switch (result.status) {
    case ImportResult::Status::Imported: {
        QString text =
            customers ? u"在客户分类【%1】下成功导入了【%2】个客户。"_s.arg(className).arg(result.imported)
                      : u"在产品分类【%1】下成功导入了【%2】个规格。"_s.arg(className).arg(result.imported);
        if (result.skipped > 0)
            text += u"\n表格中的【%1】个空行没有导入。"_s.arg(result.skipped);
        return {text};
    }
    case ImportResult::Status::Refused: {
        if (!result.refusal.isEmpty())
            return {result.refusal + u"\n没有导入任何资料。"_s, true};
        // Counts rows that carry any mark, so a row with two problems is counted once even though
        // both lines may be listed.
        const int marked = int(std::count_if(result.marks.begin(), result.marks.end(),
                                             [](RowMark mark) { return mark != RowMark::Clear; }));
        QStringList lines;
        for (int i = 0; i < std::min<qsizetype>(result.problems.size(), kListedProblems); ++i)
            lines << result.problems.at(i).text;
        if (result.problems.size() > kListedProblems)
            lines << u"……另有【%1】处问题。"_s.arg(result.problems.size() - kListedProblems);
        return {u"表格中有【%1】行不能导入，没有导入任何资料。请改正标了颜色的行后再导入：\n"_s.arg(marked) +
                    lines.join(u'\n'),
                true};
    }
    case ImportResult::Status::Asked:
        return {result.question};
    case ImportResult::Status::Cancelled:
        return {u"导入已取消，没有导入任何资料。"_s};
    // Failed falls out of the switch to the text below; a failedRow of 0 means the error came
    // before any row was inserted, for example while preparing the statement.
    case ImportResult::Status::Failed:
        break;
    }
    QString text =
        u"导入过程中处理表格时出现问题，请检查表格是否按要求进行了调整。\n注意：红字颜色标示的行和列可能存在问题。"_s;
    if (result.failedRow > 0)
        text += u"\n\n第%1行未能导入：%2\n没有导入任何资料。"_s.arg(result.failedRow).arg(result.error);
    else
        text += u"\n\n%1\n没有导入任何资料。"_s.arg(result.error);
    return {text};
}

ImportGridCaptions LoadImportGridCaptions(const QSqlDatabase &db, ImportKind kind)
{
    // Selects the grid-setting rows for this kind and returns them in FItemID order, each as a
    // pair of shown caption and field name.
    const QString key = kind == ImportKind::Customers ? kCustomerListKey : kProductListKey;
    QSqlQuery query = ExecSql(
        db, u"select fshowname, ffieldname from picxGridsetting where ftablename = ? order by FItemID"_s,
        {key});
    ImportGridCaptions captions;
    while (query.next())
        captions.append({query.value(0).toString(), query.value(1).toString()});
    return captions;
}

std::optional<QString> ReadImportNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Most cells hold plain digits with at most a point: they read as they are, and fast.
    const qsizetype start = trimmed.startsWith(u'-') ? 1 : 0;
    qsizetype points = 0;
    qsizetype digits = 0;
    for (qsizetype i = start; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        if (c == u'.')
            ++points;
        else if (c >= u'0' && c <= u'9')
            ++digits;
        else {
            digits = -1;
            break;
        }
    }
    if (digits > 0 && digits <= 300 && points == 0)
        return trimmed;
    if (digits > 0 && digits <= 300 && points == 1 && !trimmed.endsWith(u'.'))
        return trimmed;

    // Anything else must match the pattern: an optional sign, an optional currency sign, an
    // optional second sign, then digits either grouped by commas in threes or plain, with optional
    // decimals, and an optional exponent.
    static const QRegularExpression number(
        u"^([+-])?\\s*[¥￥$€£]?\\s*([+-])?(\\d{1,3}(?:,\\d{3})+(?:\\.\\d*)?|\\d+(?:\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"_s);
    const QRegularExpressionMatch match = number.match(trimmed);
    // A sign on both sides of the currency sign, as in "-¥+5", is refused.
    if (!match.hasMatch() || (match.capturedLength(1) > 0 && match.capturedLength(2) > 0))
        return std::nullopt;
    // For example, "¥1,200." has the digits "1,200.", which become "1200"; with no sign or
    // exponent, the plain form is "1200".
    QString plainDigits = match.captured(3).remove(u',');
    if (plainDigits.endsWith(u'.'))
        plainDigits.chop(1);
    const QString plain = match.captured(1) + match.captured(2) + plainDigits + match.captured(4);
    bool ok = false;
    const double value = plain.toDouble(&ok);
    // A value beyond the range of double, such as "1e999", is refused by either the ok flag or the
    // finiteness test.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return plain;
}
