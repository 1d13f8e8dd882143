/*
 * Turns the rows of a worksheet into an import working table, and edits that table.
 * BuildImportTable keeps the visible rows that hold a value and scores up to kHeaderSearchRows of
 * them with a HeaderMatcher to find the header row. It then collects the used columns, gives each
 * a field by header match or by template position, and copies every later row's cells as text.
 * HeaderMatcher keys every caption, field name, synonym and grid caption through headerKey, so a
 * sheet header is normalised the same way before lookup. A field is an index into the statically
 * built ImportFields list, whose order is also the template's and the positional fallback's.
 */
#include "importtable.h"

#include "core/dataservices.h"
#include "workbook/workbook.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <set>

using namespace Qt::StringLiterals;

namespace {

// How many rows holding a value the header row is looked for in: titles, dates and notes above it,
// however many a sheet has, within reason.
constexpr int kHeaderSearchRows = 1000;

// Field indices follow this order, and only 客户名称 carries the required mark.
QList<ImportField> customerFields()
{
    return {{u"客户名称"_s, u"fname"_s, true}, {u"客户地址"_s, u"faddress"_s},
            {u"客户电话"_s, u"fphone"_s},      {u"客户传真"_s, u"ffax"_s},
            {u"联系人"_s, u"flinker"_s},       {u"联系人电话"_s, u"flinkerphone"_s}};
}

QList<ImportField> productFields()
{
    // Eleven fixed fields, then five sale prices and twenty memos, so 件数 ends up as field 36 of
    // 37.
    QList<ImportField> fields = {{u"产品编码"_s, u"FBianma"_s},   {u"条形码"_s, u"FTiaoma"_s},
                                 {u"产品描述"_s, u"FName"_s},     {u"产品名称"_s, u"FXinghao"_s, true},
                                 {u"规格"_s, u"FGuige"_s, true},  {u"单位"_s, u"FUnit"_s},
                                 {u"单重"_s, u"FWeight"_s},       {u"最大库存"_s, u"FMaxStock"_s},
                                 {u"最小库存"_s, u"FMinStock"_s}, {u"出厂价"_s, u"FFactoryPrice"_s},
                                 {u"成本价"_s, u"FCBPrice"_s}};
    for (int i = 1; i <= 5; ++i)
        fields << ImportField{u"销售价"_s + QString::number(i), u"FSalePrice"_s + QString::number(i)};
    for (int i = 1; i <= 20; ++i)
        fields << ImportField{u"备注"_s + QString::number(i), u"FMemo"_s + QString::number(i)};
    fields << ImportField{u"件数"_s, u"FJIANQTY"_s};
    return fields;
}

// Other words clerks write over these columns, by the template's caption.
const QHash<QString, QStringList> &synonyms(ImportKind kind)
{
    // Keyed by the template caption, because HeaderMatcher looks synonyms up by each field's
    // caption; a bare "销售价" therefore goes to 销售价1.
    static const QHash<QString, QStringList> customers = {
        {u"客户名称"_s, {u"名称"_s, u"客户"_s, u"客户名"_s, u"客户全称"_s, u"公司名称"_s, u"单位名称"_s}},
        {u"客户地址"_s, {u"地址"_s, u"公司地址"_s}},
        {u"客户电话"_s, {u"电话"_s, u"公司电话"_s}},
        {u"客户传真"_s, {u"传真"_s}},
        {u"联系人电话"_s, {u"联系电话"_s, u"联系人手机"_s}},
    };
    static const QHash<QString, QStringList> products = {
        {u"产品编码"_s, {u"编码"_s, u"产品编号"_s, u"编号"_s}},
        {u"条形码"_s, {u"条码"_s}},
        {u"产品描述"_s, {u"描述"_s}},
        {u"产品名称"_s, {u"名称"_s, u"品名"_s}},
        {u"规格"_s, {u"规格型号"_s, u"型号"_s}},
        {u"单位"_s, {u"计量单位"_s}},
        {u"单重"_s, {u"重量"_s, u"单位重量"_s}},
        {u"出厂价"_s, {u"厂价"_s}},
        {u"成本价"_s, {u"成本"_s}},
        {u"销售价1"_s, {u"销售价"_s, u"售价"_s}},
    };
    return kind == ImportKind::Customers ? customers : products;
}

// A header as it is compared: without blanks, "*" marks at either end and a final colon, A to Z folded.
QString headerKey(const QString &header)
{
    // Steps run in this order: blanks, then final colons, then leading and trailing stars. So "
    // *名称*：" gives "名称", but "名称：*" keeps its colon.
    QString key;
    key.reserve(header.size());
    for (const QChar c : header)
        if (!c.isSpace())
            key += c;
    while (key.endsWith(u':') || key.endsWith(u'：'))
        key.chop(1);
    while (key.startsWith(u'*') || key.startsWith(u'＊'))
        key.remove(0, 1);
    while (key.endsWith(u'*') || key.endsWith(u'＊'))
        key.chop(1);
    return FoldLetterCase(key);
}

// How plainly a header names its field; lower is plainer.
enum class Plainness
{
    // Declaration order is the ranking: add and BuildImportTable compare these with < and >.
    TemplateCaption,
    GridCaption,
    FieldName,
    Synonym,
    None,
};

struct HeaderMatch
{
    // The default value is "no match", which QHash::value returns for an unknown key.
    int field = kNotImported;
    Plainness plainness = Plainness::None;
};

class HeaderMatcher
{
public:
    // byColumn maps each folded database column to its field, so a grid caption, known only by its
    // field name, can be tied to a field. Adding order does not matter across plainness levels,
    // because add keeps the plainest entry.
    HeaderMatcher(ImportKind kind, const ImportGridCaptions &captions)
    {
        const QList<ImportField> &fields = ImportFields(kind);
        QHash<QString, int> byColumn;
        for (int field = 0; field < fields.size(); ++field) {
            add(fields.at(field).caption, field, Plainness::TemplateCaption);
            add(fields.at(field).column, field, Plainness::FieldName);
            for (const QString &synonym : synonyms(kind).value(fields.at(field).caption))
                add(synonym, field, Plainness::Synonym);
            byColumn.insert(FoldLetterCase(fields.at(field).column), field);
        }
        // Grid captions whose field name is no column of this kind are dropped.
        for (const auto &[caption, fieldName] : captions)
            if (const auto it = byColumn.constFind(FoldLetterCase(fieldName.trimmed()));
                it != byColumn.cend())
                add(caption, *it, Plainness::GridCaption);
    }

    HeaderMatch match(const QString &header) const { return m_keys.value(headerKey(header)); }

private:
    void add(const QString &text, int field, Plainness plainness)
    {
        const QString key = headerKey(text);
        // A header of blanks, stars or colons alone never names a field.
        if (key.isEmpty())
            return;
        HeaderMatch &known = m_keys[key];
        // Among equally plain texts the first one added keeps the key. A fresh entry from
        // operator[] has kNotImported, so it is always filled.
        if (known.field == kNotImported || plainness < known.plainness)
            known = {field, plainness};
    }

    QHash<QString, HeaderMatch> m_keys;
};

// A number as Excel's General format shows it: whole numbers without decimals, others with up to 15
// significant digits.
QString numberText(double value)
{
    // Whole values below 1e15 print as integers, so 3.0 gives "3". Others use 15 significant
    // digits, so 0.30000000000000004 gives "0.3".
    if (std::floor(value) == value && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    return QLocale::c().toString(value, 'g', 15);
}

QString cellText(const QVariant &value)
{
    // Only doubles are reformatted; every other cell type goes through QVariant::toString.
    if (value.typeId() == QMetaType::Double)
        return numberText(value.toDouble());
    return value.toString();
}

bool isBlank(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

// A number, or a text that is not blanks alone.
bool holdsValue(const QVariant &value)
{
    // An empty string is blank as well, since all_of holds on an empty range.
    if (value.typeId() == QMetaType::QString)
        return !isBlank(*static_cast<const QString *>(value.constData()));
    return value.isValid();
}

// The template's second row: "必录项" under the required columns and nothing else that is imported.
bool isTemplateMarkRow(const ImportTable &table, const QStringList &cells)
{
    // At least one marked cell is needed, so a row whose imported cells are all blank is not taken
    // for the mark row. Unimported columns, such as the row-number column, are ignored.
    bool marked = false;
    for (int col = 0; col < cells.size(); ++col) {
        if (table.columns.at(col).field == kNotImported || isBlank(cells.at(col)))
            continue;
        if (cells.at(col).trimmed() != kRequiredMark)
            return false;
        marked = true;
    }
    return marked;
}

// Distinct fields the row's visible cells name.
int headerScore(const HeaderMatcher &matcher, const SheetRow &row, const QList<ColumnSpan> &hiddenColumns)
{
    // Only visible text cells count, and each field counts once, so a row that repeats one caption
    // does not outscore a real header row.
    QList<int> fields;
    for (const SheetValue &cell : row.cells)
        if (cell.value.typeId() == QMetaType::QString && !IsColumnHidden(hiddenColumns, cell.column))
            if (const int field = matcher.match(cell.value.toString()).field;
                field != kNotImported && !fields.contains(field))
                fields << field;
    return int(fields.size());
}

} // namespace

const QList<ImportField> &ImportFields(ImportKind kind)
{
    // Function statics are built once, on first use.
    static const QList<ImportField> customers = customerFields();
    static const QList<ImportField> products = productFields();
    return kind == ImportKind::Customers ? customers : products;
}

QString ImportFieldCaption(ImportKind kind, int field)
{
    const QList<ImportField> &fields = ImportFields(kind);
    // Any out-of-range index, kNotImported included, reads as "不导入".
    return field >= 0 && field < fields.size() ? fields.at(field).caption : kNotImportedCaption;
}

int ImportFieldOf(ImportKind kind, const QString &caption)
{
    const QList<ImportField> &fields = ImportFields(kind);
    // Compares the caption exactly, without headerKey's normalising.
    for (int field = 0; field < fields.size(); ++field)
        if (fields.at(field).caption == caption)
            return field;
    return kNotImported;
}

int ImportTable::columnOf(int field) const
{
    // Returns the leftmost match; SetImportColumnField keeps a field on one column at most.
    for (int col = 0; col < columns.size(); ++col)
        if (columns.at(col).field == field)
            return col;
    return -1;
}

int MatchImportHeader(ImportKind kind, const QString &header, const ImportGridCaptions &captions)
{
    // Builds a whole matcher for each call.
    return HeaderMatcher(kind, captions).match(header).field;
}

ImportTable BuildImportTable(ImportKind kind, const QList<SheetRow> &sheetRows,
                             const ImportGridCaptions &captions, const QList<ColumnSpan> &hiddenColumns)
{
    ImportTable table;
    // The visible rows that hold a value; cells of blanks alone hold nothing.
    QList<const SheetRow *> rows;
    // Holds pointers into sheetRows, valid only while this call runs.
    rows.reserve(sheetRows.size());
    for (const SheetRow &row : sheetRows)
        if (!row.hidden && std::any_of(row.cells.begin(), row.cells.end(),
                                       [](const SheetValue &cell) { return holdsValue(cell.value); }))
            rows << &row;
    if (rows.isEmpty())
        return table;

    const HeaderMatcher matcher(kind, captions);
    int header = -1;
    int bestScore = 0;
    // A row must beat bestScore strictly, so the first of equal rows wins and a row naming no
    // field is never chosen.
    for (int r = 0; r < std::min<qsizetype>(rows.size(), kHeaderSearchRows); ++r)
        if (const int score = headerScore(matcher, *rows.at(r), hiddenColumns); score > bestScore) {
            bestScore = score;
            header = r;
        }
    table.headersRecognised = header >= 0;
    table.mappingConfirmed = table.headersRecognised;
    // On fallback the first row holding a value becomes the header row.
    header = std::max(header, 0);
    // SheetRow::row is zero-based; headerRow is counted from 1.
    table.headerRow = rows.at(header)->row + 1;
    // Hidden rows under the header row are left out; those above it are titles anyway.
    for (const SheetRow &row : sheetRows)
        if (row.hidden && row.row + 1 > table.headerRow &&
            std::any_of(row.cells.begin(), row.cells.end(),
                        [](const SheetValue &cell) { return holdsValue(cell.value); }))
            ++table.hiddenRows;

    // Every column that holds a value from the header row down, left to right.
    std::set<int> used;
    // Cells above the header row do not make a column. std::set keeps the sheet columns sorted, so
    // table columns run left to right.
    for (int r = header; r < rows.size(); ++r)
        for (const SheetValue &cell : rows.at(r)->cells)
            if (holdsValue(cell.value))
                used.insert(cell.column);
    const SheetRow &headerCells = *rows.at(header);
    for (const int col : used)
        table.columns << ImportTable::Column{cellText(headerCells.value(col)).trimmed(), col, kNotImported,
                                             IsColumnHidden(hiddenColumns, col)};

    const int fieldCount = int(ImportFields(kind).size());
    if (table.headersRecognised) {
        QList<HeaderMatch> matches;
        for (const ImportTable::Column &column : std::as_const(table.columns))
            matches << (column.hidden ? HeaderMatch{} : matcher.match(column.header));
        for (int col = 0; col < table.columns.size(); ++col) {
            const HeaderMatch &m = matches.at(col);
            if (m.field == kNotImported)
                continue;
            // A column keeps its field only if every other column naming it is less plain, or
            // equally plain and further right. Example: B "名称" (synonym) and D "客户名称" (caption)
            // both give D the field, and B stays unimported.
            bool plainest = true;
            for (int other = 0; other < table.columns.size() && plainest; ++other)
                if (other != col && matches.at(other).field == m.field)
                    plainest = matches.at(other).plainness > m.plainness ||
                               (matches.at(other).plainness == m.plainness && other > col);
            if (plainest)
                table.columns[col].field = m.field;
        }
    } else {
        // The template's order: the first used column holds row numbers, the fields follow it.
        const int left = table.columns.first().sheetColumn;
        for (ImportTable::Column &column : table.columns)
            if (const int field = column.sheetColumn - left - 1; field >= 0 && field < fieldCount && !column.hidden)
                column.field = field;
    }

    table.rows.reserve(rows.size() - header - 1);
    for (int r = header + 1; r < rows.size(); ++r) {
        const SheetRow &sheetRow = *rows.at(r);
        QStringList cells;
        cells.reserve(table.columns.size());
        for (const ImportTable::Column &column : std::as_const(table.columns))
            cells << cellText(sheetRow.value(column.sheetColumn));
        // Any data row that looks like the mark row is dropped, not only the one right under the
        // header.
        if (!isTemplateMarkRow(table, cells))
            table.rows << ImportTable::Row{sheetRow.row + 1, cells};
    }
    return table;
}

bool LoadImportSheet(ImportKind kind, const QString &filePath, const QString &sheetName,
                     const ImportGridCaptions &captions, ImportTable *table, QString *error)
{
    QList<SheetRow> rows;
    QList<ColumnSpan> hiddenColumns;
    if (!ReadSheetRows(filePath, sheetName, &rows, error, &hiddenColumns))
        return false;
    *table = BuildImportTable(kind, rows, captions, hiddenColumns);
    return true;
}

void SetImportColumnField(ImportTable *table, int column, int field)
{
    if (column < 0 || column >= table->columns.size())
        return;
    // Clearing the field from other columns keeps each field on one column; choosing kNotImported
    // clears nothing else.
    if (field != kNotImported)
        for (ImportTable::Column &other : table->columns)
            if (other.field == field)
                other.field = kNotImported;
    table->columns[column].field = field;
    // Any choice confirms the mapping, even "不导入".
    table->mappingConfirmed = true;
}

void DeleteImportRows(ImportTable *table, QList<int> rows)
{
    // Removing from the highest index down keeps the lower indices valid. unique after the sort
    // drops repeats, so [1,3,1] removes rows 3 and 1 once each.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const int row : std::as_const(rows))
        if (row >= 0 && row < table->rows.size())
            table->rows.removeAt(row);
}

void DeleteImportColumns(ImportTable *table, QList<int> columns)
{
    std::sort(columns.begin(), columns.end(), std::greater<int>());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    for (const int col : std::as_const(columns)) {
        if (col < 0 || col >= table->columns.size())
            continue;
        table->columns.removeAt(col);
        // Each row loses the same cell, so cells stay aligned one to one with columns.
        for (ImportTable::Row &row : table->rows)
            if (col < row.cells.size())
                row.cells.removeAt(col);
    }
}

QString SheetColumnName(int column)
{
    QString name;
    // Bijective base 26: 0 gives "A", 25 "Z", 26 "AA" (n=27: 26%26 gives A, then n=1 gives A), and
    // 701 gives "ZZ".
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

QString ImportMappingQuestion(ImportKind kind, const ImportTable &table)
{
    QStringList lines;
    for (int col = 0; col < table.columns.size(); ++col) {
        const ImportTable::Column &column = table.columns.at(col);
        if (column.field == kNotImported)
            continue;
        // The sample comes from the first row, trimmed and cut to 20 characters when shown;
        // QList::value gives an empty text for a missing cell.
        const QString sample = table.rows.isEmpty() ? QString() : table.rows.first().cells.value(col).trimmed();
        lines << u"%1列 → %2%3"_s.arg(SheetColumnName(column.sheetColumn), ImportFieldCaption(kind, column.field),
                                      sample.isEmpty() ? QString() : u"（如：%1）"_s.arg(sample.left(20)));
    }
    return u"工作表中没有找到标题行，各列是按导入格式的顺序对应的：\n"_s + lines.join(u'\n') +
           u"\n\n确实按这样的对应导入吗？（选“否”可在表格上方改正每一列对应的项目）"_s;
}

QString ImportColumnCaption(ImportKind kind, const ImportTable::Column &column)
{
    // The hidden caption shows only while the column is unmapped; once the clerk maps it, its
    // field shows.
    return column.hidden && column.field == kNotImported ? kHiddenColumnCaption
                                                          : ImportFieldCaption(kind, column.field);
}

QString ImportMatchNote(ImportKind kind, const ImportTable &table)
{
    // headerRow stays 0 only when no visible row held a value.
    if (table.headerRow == 0)
        return u"工作表中没有任何资料。"_s;
    QString note;
    if (table.headersRecognised) {
        note = u"已按第%1行的标题把各列对应到要导入的项目，请检查表格上方每一列对应的项目。"_s.arg(table.headerRow);
    } else {
        const QList<ImportField> &fields = ImportFields(kind);
        // Names the letter of the first used column and the first two fields, matching the
        // positional assignment above.
        note = u"工作表中没有找到可识别的标题行，已按导入格式的列顺序对应：第%1行当作标题行，%2列当作行号不导入，"
               "其后各列依次为%3、%4……。请检查表格上方每一列对应的项目，确认无误后才能导入。"_s
                   .arg(table.headerRow)
                   .arg(SheetColumnName(table.columns.first().sheetColumn), fields.at(0).caption,
                        fields.at(1).caption);
    }
    // Only hidden columns that hold values are counted, since columns are built from the used
    // ones.
    const qsizetype hiddenColumns = std::count_if(table.columns.cbegin(), table.columns.cend(),
                                                  [](const ImportTable::Column &c) { return c.hidden; });
    if (hiddenColumns > 0)
        note += u"工作表中隐藏的%1列不导入（需要时可在表格上方为其选择项目）。"_s.arg(hiddenColumns);
    if (table.hiddenRows > 0)
        note += u"工作表中隐藏的%1行不导入。"_s.arg(table.hiddenRows);
    return note;
}

QStringList TemplateHeaders(ImportKind kind)
{
    // The empty first header is the row-number column that the positional fallback skips.
    QStringList headers{QString()};
    for (const ImportField &field : ImportFields(kind))
        headers << field.caption;
    return headers;
}

QStringList TemplateRow(ImportKind kind)
{
    QStringList row{QString()};
    for (const ImportField &field : ImportFields(kind))
        row << (field.required ? kRequiredMark : QString());
    return row;
}

bool IsImportWorkbookName(const QString &fileName)
{
    // Only the name's suffix is checked, in any letter case; the content is not looked at.
    return fileName.endsWith(u".xls"_s, Qt::CaseInsensitive) ||
           fileName.endsWith(u".xlsx"_s, Qt::CaseInsensitive);
}
