/*
 * Reads an .xlsx package through libzip and Qt's streaming XML reader. open() follows the package
 * relationships to the workbook part, records which parts hold the shared strings and the styles,
 * and lists each worksheet's name alongside its part. readSheet() then loads the shared strings
 * and date styles into a CellContext and streams the chosen sheet's <cols> and <sheetData> into a
 * SheetGrid. Every part is read through parsePart, which inflates the zip entry as the XML reader
 * pulls from it, so malformed XML in what was read or a failed inflation makes the call return
 * false. readSheet() only finds sheets that a successful open() has listed.
 */
#include "xlsxreader.h"

#include "exceldates.h"
#include "workbookerrors.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <zip.h>

using namespace Qt::StringLiterals;

namespace {

// Excel's sheet limits; references, row numbers and hidden-column ranges beyond them make the
// sheet count as damaged.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// One zip entry as a sequential device, so a large sheet is parsed as it is inflated.
class ZipEntryDevice : public QIODevice
{
public:
    // Opens itself read-only at construction so the XML reader can pull from it at once; it owns
    // the libzip handle and closes it when destroyed.
    explicit ZipEntryDevice(zip_file_t *file) : m_file(file) { open(QIODevice::ReadOnly); }
    ~ZipEntryDevice() override { zip_fclose(m_file); }
    bool isSequential() const override { return true; }
    // True when inflating failed or the entry's checksum did not match.
    bool failed() const { return m_failed; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // zip_fread gives -1 on error; every non-negative count, including 0 at the end of the
        // entry, is passed through unchanged.
        const zip_int64_t read = zip_fread(m_file, data, static_cast<zip_uint64_t>(maxSize));
        if (read >= 0)
            return read;
        // Ending the data makes the XML reader report a premature end; failed() tells why.
        m_failed = true;
        return 0;
    }
    // The device is read-only, so every write is refused with -1.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    zip_file_t *m_file;
    bool m_failed = false;
};

// Only the final "/kind" segment of the type URI is compared, so any namespace prefix matches: a
// type ending in "/worksheet" matches the kind "worksheet".
bool EndsWithType(const QString &type, QStringView kind)
{
    return type.endsWith(u'/' + kind.toString());
}

// The folder of a part, for resolving the targets of its relationships.
QString PartFolder(const QString &part)
{
    // "xl/workbook.xml" gives "xl"; a part in the package root, or the empty part that open()
    // passes for the package itself, has no folder.
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash);
}

// Targets are relative to the folder of the part that owns the relationships, or absolute from the
// package root when they start with "/".
QString ResolveTarget(const QString &folder, const QString &target)
{
    if (target.startsWith(u'/'))
        return target.mid(1);
    // The folder is that of the owning part, not its _rels folder; cleanPath folds "." and ".."
    // segments, so folder "xl" and target "worksheets/sheet1.xml" give "xl/worksheets/sheet1.xml".
    return QDir::cleanPath(folder.isEmpty() ? target : folder + u'/' + target);
}

// The relationships part of a part: "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels".
QString RelationshipsPart(const QString &part)
{
    const QString folder = PartFolder(part);
    const QString name = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    // For the empty part that stands for the package itself, folder and name are both empty, which
    // gives "_rels/.rels".
    return (folder.isEmpty() ? QString() : folder + u'/') + u"_rels/"_s + name + u".rels"_s;
}

// Writers escape characters XML cannot hold as _xHHHH_ (and a literal "_x" as _x005F_x).
QString DecodeEscapes(const QString &text)
{
    // Text without "_x" is returned as it is, so the regular expression only runs on text that
    // could hold an escape.
    if (!text.contains(u"_x"_s))
        return text;
    static const QRegularExpression escape(u"_x([0-9A-Fa-f]{4})_"_s);
    QString result;
    qsizetype from = 0;
    QRegularExpressionMatchIterator matches = escape.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // Copies the text between the previous match and this one, then appends the decoded
        // character: "a_x0041_b" becomes "aAb". Matches never overlap, so "_x005F_x0041_" yields
        // the literal text "_x0041_".
        result += QStringView(text).mid(from, match.capturedStart() - from);
        // Four hex digits always fit in 16 bits, so the conversion cannot overflow.
        result += QChar(static_cast<char16_t>(match.capturedView(1).toUShort(nullptr, 16)));
        from = match.capturedEnd();
    }
    result += QStringView(text).mid(from);
    return result;
}

// The text of a string item (<si> or <is>): its <t>, or the <t> of each rich-text run. Phonetic
// guides (<rPh>) are not part of the text.
void AppendItemText(QXmlStreamReader &xml, QString *text)
{
    // A run's <rPr> formatting is skipped and its <t> appended, so runs are joined in document
    // order. The loop ends on the item's end element, which leaves the reader on </si> or </is>.
    while (xml.readNextStartElement()) {
        if (xml.name() == u"t")
            text->append(xml.readElementText());
        else if (xml.name() == u"r")
            AppendItemText(xml, text);
        else
            xml.skipCurrentElement();
    }
}

QString ReadItemText(QXmlStreamReader &xml)
{
    QString text;
    AppendItemText(xml, &text);
    // Escapes are decoded once, over the joined text, so an escape split across two runs is not
    // decoded.
    return DecodeEscapes(text);
}

// The relationship id of a <sheet>: the "id" attribute in the relationships namespace (which differs
// between transitional and strict files).
QString RelationshipId(const QXmlStreamAttributes &attributes)
{
    for (const QXmlStreamAttribute &attribute : attributes) {
        // The first namespaced "id" wins, and an "id" with no namespace is ignored; with none
        // found, the empty id later looks up a Relationship whose type is empty.
        if (attribute.name() == u"id" && !attribute.namespaceUri().isEmpty())
            return attribute.value().toString();
    }
    return {};
}

// "AB12" -> row 11, column 27.
bool ParseCellReference(QStringView reference, int *row, int *column)
{
    qsizetype i = 0;
    int columnNumber = 0;
    // isLetter accepts any Unicode letter, so the check on the next line rejects letters outside
    // A–Z.
    for (; i < reference.size() && reference.at(i).isLetter(); ++i) {
        const char16_t letter = reference.at(i).toUpper().unicode();
        if (letter < u'A' || letter > u'Z')
            return false;
        // "AB" gives 1*26+2 = 28, which becomes column 27 after the final -1.
        columnNumber = columnNumber * 26 + (letter - u'A' + 1);
        // Checked after each letter, so a long run of letters fails before the int can overflow.
        if (columnNumber > kMaxColumns)
            return false;
    }
    bool ok = false;
    const int rowNumber = reference.mid(i).toInt(&ok);
    // i == 0 rejects a reference without letters; toInt fails on an empty or non-numeric rest.
    // *row and *column are written only on success.
    if (i == 0 || !ok || rowNumber < 1 || rowNumber > kMaxRows)
        return false;
    *row = rowNumber - 1;
    *column = columnNumber - 1;
    return true;
}

// What the cells of a sheet refer to.
struct CellContext
{
    // Indexed by the numeric value of an "s" type cell.
    QStringList sharedStrings;
    // Indexed by a cell's "s" attribute, the position of its <xf> within <cellXfs>.
    QList<bool> dateStyles; // whether each cell style shows a date or time
    bool from1904 = false;
};

// A cell's value from its type and style attributes and its <v> or inline text; false when they do
// not fit.
bool CellValue(QStringView type, int style, const QString &raw, const QString &inlineText,
               const CellContext &context, QVariant *value)
{
    // A shared-string cell holds an index; a non-numeric or out-of-range index fails the whole
    // sheet.
    if (type == u"s") {
        bool ok = false;
        const qsizetype index = raw.toLongLong(&ok);
        if (!ok || index < 0 || index >= context.sharedStrings.size())
            return false;
        *value = context.sharedStrings.at(index);
    } else if (type == u"inlineStr") {
        *value = inlineText;
    } else if (type == u"b") {
        *value = raw.trimmed() == u"1" ? u"TRUE"_s : u"FALSE"_s;
    } else if (type == u"str" || type == u"e" || type == u"d") {
        *value = DecodeEscapes(raw);
    } else if (!raw.isEmpty()) {
        bool ok = false;
        const double number = raw.trimmed().toDouble(&ok);
        if (!ok)
            return false;
        *value = NumberCellValue(number, context.dateStyles.value(style), context.from1904);
    }
    return true;
}

// Reads one <c>: where it is (its reference, or the next column when it has none) and its value.
bool ReadCellElement(QXmlStreamReader &xml, const CellContext &context, int *row, int *column,
                     SheetGrid *grid)
{
    // Copied because attributes() describes only the current start element, and reading the
    // children moves the reader off <c>.
    const QXmlStreamAttributes attributes = xml.attributes();
    const QStringView reference = attributes.value("r"_L1);
    if (reference.isEmpty()) {
        *row = std::max(*row, 0);
        // column is reset to -1 for each row, so a first cell without a reference lands in column
        // 0. A referenced cell moves *column, so "B3" followed by an unreferenced cell gives C3.
        // Because row is shared with ReadSheetData, a following unnumbered <row> counts from the
        // row the cell's reference set.
        if (++*column >= kMaxColumns)
            return false;
    } else if (!ParseCellReference(reference, row, column)) {
        return false;
    }
    const QStringView type = attributes.value("t"_L1);
    QString raw;
    QString inlineText;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"v")
            raw = xml.readElementText();
        else if (xml.name() == u"is")
            inlineText = ReadItemText(xml);
        else
            xml.skipCurrentElement(); // formulas and extensions
    }
    QVariant value;
    // A missing or non-numeric "s" gives style 0.
    const int style = attributes.value("s"_L1).toInt();
    if (!CellValue(type, style, raw, inlineText, context, &value))
        return false;
    // Reached only when the value fits; a cell with no <v> is still set, with a null value.
    grid->set(*row, *column, value);
    return true;
}

bool IsTrue(QStringView attribute)
{
    // The two true forms of an XML boolean; "0", "false" or an absent attribute count as not
    // hidden.
    return attribute == u"1" || attribute == u"true";
}

// Reads <cols>: the columns the sheet hides, <col min="3" max="5" hidden="1"/> (numbered from 1).
bool ReadColumns(QXmlStreamReader &xml, SheetGrid *grid)
{
    while (xml.readNextStartElement()) {
        if (xml.name() == u"col" && IsTrue(xml.attributes().value("hidden"_L1))) {
            bool minOk = false;
            bool maxOk = false;
            const int first = xml.attributes().value("min"_L1).toInt(&minOk);
            const int last = xml.attributes().value("max"_L1).toInt(&maxOk);
            if (!minOk || !maxOk || first < 1 || last < first || last > kMaxColumns)
                return false;
            // min="3" max="5" hides columns 2 to 4.
            grid->setColumnsHidden(first - 1, last - 1);
        }
        // Moves past </col> whether or not the column was hidden; the loop ends at </cols>.
        xml.skipCurrentElement();
    }
    return true;
}

// Reads <sheetData>: its rows and their cells. A row without a number follows the previous one.
bool ReadSheetData(QXmlStreamReader &xml, const CellContext &context, SheetGrid *grid)
{
    // Starting at -1 puts a first <row> without "r" at row 0.
    int row = -1;
    int column = -1;
    while (xml.readNextStartElement()) {
        if (xml.name() != u"row") {
            xml.skipCurrentElement();
            continue;
        }
        const QStringView number = xml.attributes().value("r"_L1);
        bool ok = true;
        // "r" is one-based, so r="5" gives row 4; an empty "r" takes the previous row + 1.
        row = number.isEmpty() ? row + 1 : number.toInt(&ok) - 1;
        if (!ok || row < 0 || row >= kMaxRows)
            return false;
        if (IsTrue(xml.attributes().value("hidden"_L1)))
            grid->setRowHidden(row);
        column = -1;
        while (xml.readNextStartElement()) {
            if (xml.name() != u"c")
                xml.skipCurrentElement();
            else if (!ReadCellElement(xml, context, &row, &column, grid))
                return false;
        }
    }
    return true;
}

} // namespace

XlsxReader::XlsxReader() = default;

XlsxReader::~XlsxReader()
{
    if (m_zip)
        zip_discard(m_zip);
}

template <typename Parse> bool XlsxReader::parsePart(const QString &part, Parse parse)
{
    // Part names are matched case-insensitively. A part that is not in the zip, or that cannot be
    // opened, makes the call return false.
    const zip_int64_t index = zip_name_locate(m_zip, part.toUtf8().constData(), ZIP_FL_NOCASE);
    zip_file_t *file = index < 0 ? nullptr : zip_fopen_index(m_zip, static_cast<zip_uint64_t>(index), 0);
    if (!file)
        return false;
    ZipEntryDevice device(file);
    QXmlStreamReader xml(&device);
    const bool parsed = parse(xml);
    // The device and the reader live only for this call, so the entry is closed before returning.
    // failed() is needed because an inflate error looks to the XML reader like the data simply
    // ended.
    return parsed && !xml.hasError() && !device.failed();
}

bool XlsxReader::readRelationships(const QString &part, Relationships *relationships)
{
    // Targets resolve against the owning part's folder, not against the folder of its .rels part.
    const QString folder = PartFolder(part);
    return parsePart(RelationshipsPart(part), [&](QXmlStreamReader &xml) {
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship")
                continue;
            const QXmlStreamAttributes attributes = xml.attributes();
            // External targets are not parts of the package, so they are left out.
            if (attributes.value("TargetMode"_L1) == u"External")
                continue;
            // QHash::insert replaces an existing entry, so for a duplicate Id the later one is
            // kept.
            relationships->insert(attributes.value("Id"_L1).toString(),
                                  {attributes.value("Type"_L1).toString(),
                                   ResolveTarget(folder, attributes.value("Target"_L1).toString())});
        }
        return true;
    });
}

bool XlsxReader::readWorkbook(const QString &part)
{
    Relationships relationships;
    if (!readRelationships(part, &relationships))
        return false;
    for (const Relationship &relationship : std::as_const(relationships)) {
        if (EndsWithType(relationship.type, u"sharedStrings"))
            m_sharedStringsPart = relationship.part;
        else if (EndsWithType(relationship.type, u"styles"))
            m_stylesPart = relationship.part;
    }
    bool isWorkbook = false;
    const bool parsed = parsePart(part, [&](QXmlStreamReader &xml) {
        // The root element must be <workbook>, whatever its namespace; otherwise the loop never
        // runs and the call returns false.
        isWorkbook = xml.readNextStartElement() && xml.name() == u"workbook";
        while (isWorkbook && !xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"workbookPr") {
                const QStringView date1904 = xml.attributes().value("date1904"_L1);
                m_1904 = date1904 == u"1" || date1904 == u"true";
            }
            if (xml.name() != u"sheet")
                continue;
            // An unknown id yields a default Relationship with an empty type, so that <sheet> is
            // not added to the list.
            const Relationship relationship = relationships.value(RelationshipId(xml.attributes()));
            if (EndsWithType(relationship.type, u"worksheet")) {
                m_sheetNames.append(xml.attributes().value("name"_L1).toString());
                // Names and parts are appended together, so the same index finds a sheet's name
                // and its part.
                m_sheetParts.append(relationship.part);
            }
        }
        return isWorkbook;
    });
    return parsed && isWorkbook;
}

bool XlsxReader::open(const QString &filePath)
{
    int errorCode = 0;
    // The error code is not read; a null archive is the only failure checked.
    m_zip = zip_open(QFile::encodeName(filePath).constData(), ZIP_RDONLY, &errorCode);
    if (!m_zip)
        return false;
    Relationships package;
    // The empty part stands for the package, whose relationships live in "_rels/.rels".
    if (!readRelationships(QString(), &package))
        return false;
    for (const Relationship &relationship : std::as_const(package)) {
        // Reads the first officeDocument target met in hash order; a package without one fails.
        if (EndsWithType(relationship.type, u"officeDocument"))
            return readWorkbook(relationship.part);
    }
    return false;
}

bool XlsxReader::readSharedStrings(QStringList *strings)
{
    // A workbook without a shared-strings part is accepted; any "s" cell then fails, because the
    // list stays empty.
    if (m_sharedStringsPart.isEmpty())
        return true;
    return parsePart(m_sharedStringsPart, [&](QXmlStreamReader &xml) {
        while (!xml.atEnd()) {
            // Items are appended in document order, so a cell's index is an item's position in the
            // list.
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si")
                strings->append(ReadItemText(xml));
        }
        return true;
    });
}

// Which cell styles (the <xf> of <cellXfs>, by position) show dates: by a format of the workbook's
// own (<numFmt>) or a built-in one.
bool XlsxReader::readDateStyles(QList<bool> *dateStyles)
{
    if (m_stylesPart.isEmpty())
        return true;
    QHash<int, QString> formats;
    // <xf> also appears under <cellStyleXfs>; only the ones inside <cellXfs> are the styles that
    // cells refer to by position.
    bool inCellStyles = false;
    return parsePart(m_stylesPart, [&](QXmlStreamReader &xml) {
        while (!xml.atEnd()) {
            xml.readNext();
            // Tested before the start-element filter below, since the end element would otherwise
            // be skipped.
            if (xml.isEndElement() && xml.name() == u"cellXfs")
                inCellStyles = false;
            if (!xml.isStartElement())
                continue;
            const QXmlStreamAttributes attributes = xml.attributes();
            // A missing numFmtId gives 0; the lookup only sees <numFmt> elements read before this
            // point.
            const int format = attributes.value("numFmtId"_L1).toInt();
            if (xml.name() == u"numFmt") {
                formats.insert(format, attributes.value("formatCode"_L1).toString());
            } else if (xml.name() == u"cellXfs") {
                inCellStyles = true;
            } else if (inCellStyles && xml.name() == u"xf") {
                const auto own = formats.constFind(format);
                // A workbook's own format with the same id takes precedence over the built-in
                // meaning of that id.
                dateStyles->append(own != formats.constEnd() ? IsDateFormatCode(*own)
                                                             : IsBuiltInDateFormat(format));
            }
        }
        return true;
    });
}

bool XlsxReader::readSheet(const QString &sheetName, SheetGrid *grid, QString *error)
{
    const qsizetype index = m_sheetNames.indexOf(sheetName);
    if (index < 0) {
        *error = NoSuchSheetError(sheetName);
        return false;
    }
    CellContext context;
    context.from1904 = m_1904;
    // Shared strings and styles are read again on each call; && stops at the first failure, so a
    // broken styles part skips the sheet.
    const bool read =
        readSharedStrings(&context.sharedStrings) && readDateStyles(&context.dateStyles) &&
        parsePart(m_sheetParts.at(index), [&](QXmlStreamReader &xml) {
            while (!xml.atEnd()) {
                if (xml.readNext() != QXmlStreamReader::StartElement)
                    continue;
                if (xml.name() == u"cols" && !ReadColumns(xml, grid))
                    return false;
                if (xml.name() == u"sheetData")
                    return ReadSheetData(xml, context, grid);
            }
            return true;
        });
    if (!read)
        *error = DamagedSheetError(sheetName);
    return read;
}
