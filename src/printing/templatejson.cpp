/*
 * Converts a ReportTemplate to and from the single JSON object of a template file, and loads and
 * saves such files. Reading runs from readTemplate down through page, parameters, bands, items,
 * detail grid, columns and fonts, each with its own ObjectReader. That reader checks types and
 * ranges and throws FormatError naming the dotted path of the bad key, and ReadTemplate turns the
 * error into *error. Each reader keeps the keys it did not take in the struct's extra, and each
 * writer starts from that extra, so unknown keys survive a load and save. Writers leave out values
 * equal to the defaults the readers use, so the two must keep matching defaults.
 */
#include "templatejson.h"

#include "printing/reportexpression.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Thrown by every check in this file and caught only in ReadTemplate; message already holds the
// key's path followed by the problem.
struct FormatError
{
    QString message;
};

// Reads the keys of one JSON object, checks their types and keeps the keys it was not asked for.
class ObjectReader
{
public:
    // m_rest starts as a copy of the whole object and shrinks as keys are taken; m_path is this
    // object's dotted path, empty for the root, used only to name keys in messages.
    ObjectReader(const QJsonObject &object, const QString &path) : m_rest(object), m_path(path) {}

    // A missing key gives fallback without any check; a present key must be a JSON number within
    // [min, max] inclusive, or fail throws. The default range 0..10000 rejects negatives unless a
    // caller lowers min, as x and y do with -1000.
    double number(const QString &key, double fallback, double min = 0, double max = 10000)
    {
        const QJsonValue value = take(key);
        if (value.isUndefined())
            return fallback;
        if (!value.isDouble() || value.toDouble() < min || value.toDouble() > max)
            fail(key, u"应是 %1 到 %2 之间的数"_s.arg(min).arg(max));
        return value.toDouble();
    }

    // number checks the range first, then the value must have no fraction: 3.5 fails and 3.0
    // returns 3. A missing key returns fallback with neither check.
    int integer(const QString &key, int fallback, int min, int max)
    {
        const double value = number(key, fallback, min, max);
        if (value != std::floor(value))
            fail(key, u"应是整数"_s);
        return int(value);
    }

    QString text(const QString &key, const QString &fallback = {})
    {
        const QJsonValue value = take(key);
        if (value.isUndefined())
            return fallback;
        if (!value.isString())
            fail(key, u"应是文字"_s);
        return value.toString();
    }

    // A text box's text: its expressions must read.
    QString expressionText(const QString &key)
    {
        const QString value = text(key);
        QString error;
        if (!TextTemplate::parse(value, &error))
            fail(key, error);
        return value;
    }

    bool flag(const QString &key, bool fallback)
    {
        const QJsonValue value = take(key);
        if (value.isUndefined())
            return fallback;
        if (!value.isBool())
            fail(key, u"应是 true 或 false"_s);
        return value.toBool();
    }

    // One of the choices; the first is the default.
    int choice(const QString &key, const QStringList &choices)
    {
        const QString value = text(key, choices.front());
        const int index = int(choices.indexOf(value));
        if (index < 0)
            fail(key, u"应是 %1 之一"_s.arg(choices.join(u", "_s)));
        return index;
    }

    // nullopt tells an absent key apart from an empty object; callers use it to keep defaults or,
    // for detail, to leave the grid out.
    std::optional<QJsonObject> object(const QString &key)
    {
        const QJsonValue value = take(key);
        if (value.isUndefined())
            return std::nullopt;
        if (!value.isObject())
            fail(key, u"应是对象 {...}"_s);
        return value.toObject();
    }

    // An absent key gives an empty array, so a missing list reads the same as [].
    QJsonArray array(const QString &key)
    {
        const QJsonValue value = take(key);
        if (value.isUndefined())
            return {};
        if (!value.isArray())
            fail(key, u"应是列表 [...]"_s);
        return value.toArray();
    }

    // Builds the name shown in messages: with m_path "pageHeader" and key "items[2]" it gives
    // "pageHeader.items[2]"; at the root, the key alone.
    QString path(const QString &key) const { return m_path.isEmpty() ? key : m_path + u'.' + key; }
    // Holds only the keys not yet taken, so it must be called after every known key has been read,
    // or known keys would land in extra.
    QJsonObject rest() const { return m_rest; }

    // Always throws, so callers never go on past a failed check with a bad value.
    [[noreturn]] void fail(const QString &key, const QString &problem) const
    {
        throw FormatError{path(key) + u"："_s + problem};
    }

private:
    // Removing the key is what keeps it out of rest(); a second read of the same key sees it as
    // missing and gets the fallback.
    QJsonValue take(const QString &key)
    {
        const QJsonValue value = m_rest.value(key);
        m_rest.remove(key);
        return value;
    }

    QJsonObject m_rest;
    QString m_path;
};

// Writes keys over the object's unknown keys, leaving out values that equal their default.
class ObjectWriter
{
public:
    // Starts from the extra keys the reader kept, so keys this code does not know are written back
    // unchanged and known keys are set beside them.
    explicit ObjectWriter(const QJsonObject &extra) : m_object(extra) {}

    // A value equal to fallback removes the key instead of writing it, so a file holds only values
    // that differ from the defaults; T must be a type QJsonValue can be built from.
    template<typename T>
    void set(const QString &key, const T &value, const T &fallback)
    {
        if (value == fallback)
            m_object.remove(key);
        else
            m_object.insert(key, QJsonValue(value));
    }
    // Always writes, with no default to compare against; used where the key must be present even
    // at its default value: formatVersion, a parameter's name and the detail grid.
    void set(const QString &key, const QJsonValue &value) { m_object.insert(key, value); }
    // An empty object, such as a font with every value at its default and no extra keys, leaves
    // the key out entirely.
    void setObject(const QString &key, const QJsonObject &value)
    {
        if (value.isEmpty())
            m_object.remove(key);
        else
            m_object.insert(key, value);
    }
    // An empty list is left out; array() reads an absent key back as empty, so nothing is lost.
    void setArray(const QString &key, const QJsonArray &value)
    {
        if (value.isEmpty())
            m_object.remove(key);
        else
            m_object.insert(key, value);
    }
    QJsonObject object() const { return m_object; }

private:
    QJsonObject m_object;
};

// Each list's first entry is the default choice. kHorizontal with kHorizontalFlags and kVertical
// with kVerticalFlags are parallel: one position maps a name to its flag in readAlignment and back
// in writeAlignment.
const QStringList kHorizontal = {u"left"_s, u"center"_s, u"right"_s};
const QStringList kVertical = {u"middle"_s, u"top"_s, u"bottom"_s};
const Qt::Alignment kHorizontalFlags[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
const Qt::Alignment kVerticalFlags[] = {Qt::AlignVCenter, Qt::AlignTop, Qt::AlignBottom};
// The position in this list is used as the ReportItem::Kind value in both directions, so its order
// must follow the enum's.
const QStringList kKinds = {u"text"_s, u"field"_s, u"line"_s, u"rect"_s, u"picture"_s, u"barcode"_s, u"qrcode"_s};

// Returns the position of the first table flag set in align, checked in table order, or 0 when
// none is set. Example: AlignHCenter|AlignTop gives 1 with kHorizontalFlags and 1 with
// kVerticalFlags, that is "center" and "top".
int flagIndex(Qt::Alignment align, const Qt::Alignment (&flags)[3])
{
    for (int i = 0; i < 3; ++i)
        if (align & flags[i])
            return i;
    return 0;
}

// A missing align reads as AlignLeft and a missing valign as AlignVCenter. Detail columns pass
// withVertical false and get only a horizontal flag.
Qt::Alignment readAlignment(ObjectReader &in, bool withVertical)
{
    Qt::Alignment align = kHorizontalFlags[in.choice(u"align"_s, kHorizontal)];
    if (withVertical)
        align |= kVerticalFlags[in.choice(u"valign"_s, kVertical)];
    return align;
}

// Maps the flags back to names and leaves out "left" and "middle", the defaults; an alignment with
// no horizontal flag also writes as left.
void writeAlignment(ObjectWriter &out, Qt::Alignment align, bool withVertical)
{
    out.set(u"align"_s, kHorizontal[flagIndex(align, kHorizontalFlags)], kHorizontal.front());
    if (withVertical)
        out.set(u"valign"_s, kVertical[flagIndex(align, kVerticalFlags)], kVertical.front());
}

// An absent key returns a default-constructed ReportFont. An empty family and size 0 are the
// values writeFont leaves out; size is limited to 0..400.
ReportFont readFont(ObjectReader &parent, const QString &key)
{
    const std::optional<QJsonObject> object = parent.object(key);
    if (!object)
        return {};
    ObjectReader in(*object, parent.path(key));
    ReportFont font;
    font.family = in.text(u"family"_s);
    font.size = in.number(u"size"_s, 0, 0, 400);
    font.bold = in.flag(u"bold"_s, false);
    font.italic = in.flag(u"italic"_s, false);
    font.underline = in.flag(u"underline"_s, false);
    font.extra = in.rest();
    return font;
}

QJsonObject writeFont(const ReportFont &font)
{
    ObjectWriter out(font.extra);
    out.set(u"family"_s, font.family, QString());
    out.set(u"size"_s, font.size, 0.0);
    out.set(u"bold"_s, font.bold, false);
    out.set(u"italic"_s, font.italic, false);
    out.set(u"underline"_s, font.underline, false);
    return out.object();
}

// Items arrive as array elements, so the object check is done here instead of through
// ObjectReader::object. Flag and lineWidth fallbacks come from a default ReportItem, the same
// object writeItem compares against, so what writing drops, reading restores.
ReportItem readItem(const QJsonValue &value, const QString &path)
{
    if (!value.isObject())
        throw FormatError{path + u"：应是对象 {...}"_s};
    ObjectReader in(value.toObject(), path);
    const ReportItem defaults;
    ReportItem item;
    // Read first so that the line case below can widen the size limits.
    item.kind = ReportItem::Kind(in.choice(u"type"_s, kKinds));
    item.name = in.text(u"name"_s);
    const bool line = item.kind == ReportItem::Kind::Line;
    item.x = in.number(u"x"_s, 0, -1000);
    item.y = in.number(u"y"_s, 0, -1000);
    // Only a line may have a negative width and height, down to -10000; every other kind needs 0
    // or more.
    item.width = in.number(u"width"_s, 0, line ? -10000 : 0);
    item.height = in.number(u"height"_s, 0, line ? -10000 : 0);
    item.text = in.expressionText(u"text"_s);
    item.field = in.text(u"field"_s);
    item.pattern = in.text(u"pattern"_s);
    item.file = in.text(u"file"_s);
    item.align = readAlignment(in, true);
    item.font = readFont(in, u"font"_s);
    item.wordWrap = in.flag(u"wordWrap"_s, defaults.wordWrap);
    item.shrinkToFit = in.flag(u"shrinkToFit"_s, defaults.shrinkToFit);
    item.frame = in.flag(u"frame"_s, defaults.frame);
    item.lineWidth = in.number(u"lineWidth"_s, defaults.lineWidth, 0, 10);
    item.visible = in.flag(u"visible"_s, defaults.visible);
    item.extra = in.rest();
    return item;
}

QJsonObject writeItem(const ReportItem &item)
{
    const ReportItem defaults;
    ObjectWriter out(item.extra);
    // kKinds.front() is "text", so text items are written without a type key.
    out.set(u"type"_s, kKinds[int(item.kind)], kKinds.front());
    out.set(u"name"_s, item.name, QString());
    out.set(u"x"_s, item.x, 0.0);
    out.set(u"y"_s, item.y, 0.0);
    out.set(u"width"_s, item.width, 0.0);
    out.set(u"height"_s, item.height, 0.0);
    out.set(u"text"_s, item.text, QString());
    out.set(u"field"_s, item.field, QString());
    out.set(u"pattern"_s, item.pattern, QString());
    out.set(u"file"_s, item.file, QString());
    writeAlignment(out, item.align, true);
    out.setObject(u"font"_s, writeFont(item.font));
    out.set(u"wordWrap"_s, item.wordWrap, defaults.wordWrap);
    out.set(u"shrinkToFit"_s, item.shrinkToFit, defaults.shrinkToFit);
    out.set(u"frame"_s, item.frame, defaults.frame);
    out.set(u"lineWidth"_s, item.lineWidth, defaults.lineWidth);
    out.set(u"visible"_s, item.visible, defaults.visible);
    return out.object();
}

// A missing band returns a default ReportBand. Each item gets a path like "pageHeader.items[2]",
// so a bad x reports "pageHeader.items[2].x：...".
ReportBand readBand(ObjectReader &parent, const QString &key)
{
    const std::optional<QJsonObject> object = parent.object(key);
    if (!object)
        return {};
    ObjectReader in(*object, parent.path(key));
    ReportBand band;
    band.height = in.number(u"height"_s, 0);
    const QJsonArray items = in.array(u"items"_s);
    for (qsizetype i = 0; i < items.size(); ++i)
        band.items.push_back(readItem(items[i], in.path(u"items[%1]"_s.arg(i))));
    band.extra = in.rest();
    return band;
}

// A band with height 0, no items and no extra keys writes as an empty object, which setObject in
// WriteTemplate then drops.
QJsonObject writeBand(const ReportBand &band)
{
    ObjectWriter out(band.extra);
    out.set(u"height"_s, band.height, 0.0);
    QJsonArray items;
    for (const ReportItem &item : band.items)
        items.append(writeItem(item));
    out.setArray(u"items"_s, items);
    return out.object();
}

// Same pattern as readItem, with DetailColumn defaults and a horizontal alignment only.
DetailColumn readColumn(const QJsonValue &value, const QString &path)
{
    if (!value.isObject())
        throw FormatError{path + u"：应是对象 {...}"_s};
    ObjectReader in(value.toObject(), path);
    const DetailColumn defaults;
    DetailColumn column;
    column.caption = in.text(u"caption"_s);
    column.field = in.text(u"field"_s);
    column.pattern = in.text(u"pattern"_s);
    column.width = in.number(u"width"_s, defaults.width);
    column.align = readAlignment(in, false);
    column.sum = in.flag(u"sum"_s, defaults.sum);
    column.unitField = in.text(u"unitField"_s);
    column.extra = in.rest();
    return column;
}

QJsonObject writeColumn(const DetailColumn &column)
{
    const DetailColumn defaults;
    ObjectWriter out(column.extra);
    out.set(u"caption"_s, column.caption, QString());
    out.set(u"field"_s, column.field, QString());
    out.set(u"pattern"_s, column.pattern, QString());
    out.set(u"width"_s, column.width, defaults.width);
    writeAlignment(out, column.align, false);
    out.set(u"sum"_s, column.sum, defaults.sum);
    out.set(u"unitField"_s, column.unitField, QString());
    return out.object();
}

// The path is fixed to "detail" because the grid only sits at the root. rowHeight must be at least
// 1 and rowsPerPage a whole number from 0 to 1000.
std::optional<DetailGrid> readDetail(ObjectReader &parent)
{
    const std::optional<QJsonObject> object = parent.object(u"detail"_s);
    if (!object)
        return std::nullopt;
    ObjectReader in(*object, u"detail"_s);
    DetailGrid grid;
    const DetailGrid defaults;
    grid.x = in.number(u"x"_s, defaults.x, -1000);
    grid.headerHeight = in.number(u"headerHeight"_s, defaults.headerHeight);
    grid.rowHeight = in.number(u"rowHeight"_s, defaults.rowHeight, 1);
    grid.rowsPerPage = in.integer(u"rowsPerPage"_s, defaults.rowsPerPage, 0, 1000);
    grid.fillBlankRows = in.flag(u"fillBlankRows"_s, defaults.fillBlankRows);
    grid.ruled = in.flag(u"ruled"_s, defaults.ruled);
    grid.lineWidth = in.number(u"lineWidth"_s, defaults.lineWidth, 0, 10);
    grid.font = readFont(in, u"font"_s);
    grid.headerFont = readFont(in, u"headerFont"_s);
    grid.pageSum = in.flag(u"pageSum"_s, defaults.pageSum);
    grid.pageSumCaption = in.text(u"pageSumCaption"_s, defaults.pageSumCaption);
    grid.reportSum = in.flag(u"reportSum"_s, defaults.reportSum);
    grid.reportSumCaption = in.text(u"reportSumCaption"_s, defaults.reportSumCaption);
    const QJsonArray columns = in.array(u"columns"_s);
    for (qsizetype i = 0; i < columns.size(); ++i)
        grid.columns.push_back(readColumn(columns[i], in.path(u"columns[%1]"_s.arg(i))));
    grid.extra = in.rest();
    return grid;
}

QJsonObject writeDetail(const DetailGrid &grid)
{
    const DetailGrid defaults;
    ObjectWriter out(grid.extra);
    out.set(u"x"_s, grid.x, defaults.x);
    out.set(u"headerHeight"_s, grid.headerHeight, defaults.headerHeight);
    out.set(u"rowHeight"_s, grid.rowHeight, defaults.rowHeight);
    out.set(u"rowsPerPage"_s, grid.rowsPerPage, defaults.rowsPerPage);
    out.set(u"fillBlankRows"_s, grid.fillBlankRows, defaults.fillBlankRows);
    out.set(u"ruled"_s, grid.ruled, defaults.ruled);
    out.set(u"lineWidth"_s, grid.lineWidth, defaults.lineWidth);
    out.setObject(u"font"_s, writeFont(grid.font));
    out.setObject(u"headerFont"_s, writeFont(grid.headerFont));
    out.set(u"pageSum"_s, grid.pageSum, defaults.pageSum);
    out.set(u"pageSumCaption"_s, grid.pageSumCaption, defaults.pageSumCaption);
    out.set(u"reportSum"_s, grid.reportSum, defaults.reportSum);
    out.set(u"reportSumCaption"_s, grid.reportSumCaption, defaults.reportSumCaption);
    QJsonArray columns;
    for (const DetailColumn &column : grid.columns)
        columns.append(writeColumn(column));
    out.setArray(u"columns"_s, columns);
    return out.object();
}

// Without a page object the defaults come back unchanged and the margin check is skipped. Unknown
// keys of margins go into extra under "margins" and the page's own unknown keys are added beside
// them; writePage splits them apart again.
PageSetup readPage(ObjectReader &parent)
{
    const PageSetup defaults;
    const std::optional<QJsonObject> object = parent.object(u"page"_s);
    if (!object)
        return defaults;
    ObjectReader in(*object, u"page"_s);
    PageSetup page;
    page.width = in.number(u"width"_s, defaults.width, 10, 5000);
    page.height = in.number(u"height"_s, defaults.height, 10, 5000);
    // "portrait" is the first choice, so a missing orientation is portrait; only "landscape",
    // index 1, sets the flag.
    page.landscape = in.choice(u"orientation"_s, {u"portrait"_s, u"landscape"_s}) == 1;
    page.continuous = in.flag(u"continuous"_s, defaults.continuous);
    if (const std::optional<QJsonObject> margins = in.object(u"margins"_s)) {
        ObjectReader m(*margins, u"page.margins"_s);
        page.marginLeft = m.number(u"left"_s, defaults.marginLeft);
        page.marginTop = m.number(u"top"_s, defaults.marginTop);
        page.marginRight = m.number(u"right"_s, defaults.marginRight);
        page.marginBottom = m.number(u"bottom"_s, defaults.marginBottom);
        if (!m.rest().isEmpty())
            page.extra.insert(u"margins"_s, m.rest());
    }
    const QJsonObject rest = in.rest();
    for (auto it = rest.constBegin(); it != rest.constEnd(); ++it)
        page.extra.insert(it.key(), it.value());
    // Checked after every field is read, against pageWidth() and pageHeight(). Example: left 100
    // and right 150 with a pageWidth() of 241 gives 250 >= 241 and fails.
    if (page.marginLeft + page.marginRight >= page.pageWidth()
        || page.marginTop + page.marginBottom >= page.pageHeight())
        throw FormatError{u"page.margins：页边距超过了纸张大小"_s};
    return page;
}

// Works on a copy of extra: the unknown margin keys are taken out of it to seed the margins writer
// so they are not written twice, and margins at their defaults with no unknown keys leave the key
// out.
QJsonObject writePage(const PageSetup &page)
{
    const PageSetup defaults;
    QJsonObject extra = page.extra;
    ObjectWriter margins(extra.take(u"margins"_s).toObject());
    margins.set(u"left"_s, page.marginLeft, defaults.marginLeft);
    margins.set(u"top"_s, page.marginTop, defaults.marginTop);
    margins.set(u"right"_s, page.marginRight, defaults.marginRight);
    margins.set(u"bottom"_s, page.marginBottom, defaults.marginBottom);
    ObjectWriter out(extra);
    out.set(u"width"_s, page.width, defaults.width);
    out.set(u"height"_s, page.height, defaults.height);
    out.set(u"orientation"_s, page.landscape ? u"landscape"_s : u"portrait"_s, u"portrait"_s);
    out.set(u"continuous"_s, page.continuous, defaults.continuous);
    out.setObject(u"margins"_s, margins.object());
    return out.object();
}

// Each element must be an object whose name is not blank after trimming; value defaults to 0 and
// is limited to ±1e15. Parameters keep their order in the file.
std::vector<ReportParameter> readParameters(ObjectReader &parent)
{
    std::vector<ReportParameter> parameters;
    const QJsonArray array = parent.array(u"parameters"_s);
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QString path = u"parameters[%1]"_s.arg(i);
        if (!array[i].isObject())
            throw FormatError{path + u"：应是对象 {...}"_s};
        ObjectReader in(array[i].toObject(), path);
        ReportParameter parameter;
        parameter.name = in.text(u"name"_s);
        if (parameter.name.trimmed().isEmpty())
            in.fail(u"name"_s, u"参数必须有名称"_s);
        parameter.value = in.number(u"value"_s, 0, -1e15, 1e15);
        parameter.extra = in.rest();
        parameters.push_back(parameter);
    }
    return parameters;
}

QJsonArray writeParameters(const std::vector<ReportParameter> &parameters)
{
    QJsonArray array;
    for (const ReportParameter &parameter : parameters) {
        ObjectWriter out(parameter.extra);
        // Written even when empty, since reading requires a name.
        out.set(u"name"_s, parameter.name);
        out.set(u"value"_s, parameter.value, 0.0);
        array.append(out.object());
    }
    return array;
}

// The contains check is needed because integer() returns its fallback 0 unchecked for a missing
// key. Versions from 1 up to kFormatVersion are accepted; a newer one is refused with its number
// in the message.
ReportTemplate readTemplate(const QJsonObject &root)
{
    ObjectReader in(root, {});
    if (!root.contains(u"formatVersion"_s))
        throw FormatError{u"不是打印模板文件（缺少 formatVersion）"_s};
    const int version = in.integer(u"formatVersion"_s, 0, 1, 1000000);
    if (version > ReportTemplate::kFormatVersion)
        throw FormatError{u"模板格式版本 %1 比本程序新，请升级程序"_s.arg(version)};
    ReportTemplate report;
    report.title = in.text(u"title"_s);
    report.groupBy = in.text(u"groupBy"_s);
    report.font = readFont(in, u"font"_s);
    report.page = readPage(in);
    report.parameters = readParameters(in);
    report.pageHeader = readBand(in, u"pageHeader"_s);
    report.reportHeader = readBand(in, u"reportHeader"_s);
    report.detail = readDetail(in);
    report.reportFooter = readBand(in, u"reportFooter"_s);
    report.pageFooter = readBand(in, u"pageFooter"_s);
    // Taken last, after every section has removed its key, so only unknown root keys reach extra.
    report.extra = in.rest();
    return report;
}

} // namespace

// Every FormatError, from the JSON parse, the root check or any nested reader, ends here: *error
// gets the message when error is not null, and the result is nullopt. The zero-based parse offset
// is shown plus one.
std::optional<ReportTemplate> ReadTemplate(const QByteArray &json, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    try {
        if (parseError.error != QJsonParseError::NoError)
            throw FormatError{u"文件内容不完整或已损坏（第 %1 个字符处：%2）"_s.arg(parseError.offset + 1)
                                  .arg(parseError.errorString())};
        if (!document.isObject())
            throw FormatError{u"不是打印模板文件"_s};
        return readTemplate(document.object());
    } catch (const FormatError &failure) {
        if (error)
            *error = failure.message;
        return std::nullopt;
    }
}

// formatVersion is always the current kFormatVersion; the reader took the old value out, so extra
// cannot carry it back.
QByteArray WriteTemplate(const ReportTemplate &report)
{
    ObjectWriter out(report.extra);
    out.set(u"formatVersion"_s, ReportTemplate::kFormatVersion);
    out.set(u"title"_s, report.title, QString());
    out.set(u"groupBy"_s, report.groupBy, QString());
    out.setObject(u"font"_s, writeFont(report.font));
    out.setObject(u"page"_s, writePage(report.page));
    out.setArray(u"parameters"_s, writeParameters(report.parameters));
    out.setObject(u"pageHeader"_s, writeBand(report.pageHeader));
    out.setObject(u"reportHeader"_s, writeBand(report.reportHeader));
    // Written with set rather than setObject, so a grid with every value at its default still
    // writes as "detail": {} and reads back as present; no grid means no key.
    if (report.detail)
        out.set(u"detail"_s, writeDetail(*report.detail));
    out.setObject(u"reportFooter"_s, writeBand(report.reportFooter));
    out.setObject(u"pageFooter"_s, writeBand(report.pageFooter));
    // Indented output keeps saved files readable line by line.
    return QJsonDocument(out.object()).toJson(QJsonDocument::Indented);
}

// An open failure is reported with the file's error string; otherwise ReadTemplate fills error
// itself.
std::optional<ReportTemplate> LoadTemplateFile(const QString &filePath, QString *error)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = u"无法打开文件：%1"_s.arg(file.errorString());
        return std::nullopt;
    }
    return ReadTemplate(file.readAll(), error);
}

// The && chain stops at the first failing step and errorString() reports that step; a QSaveFile
// that is never committed discards its temporary file.
bool SaveTemplateFile(const ReportTemplate &report, const QString &filePath, QString *error)
{
    QSaveFile file(filePath);
    if (file.open(QIODevice::WriteOnly) && file.write(WriteTemplate(report)) >= 0 && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}
