/*
 * Tests the workbook layer: WriteXls and WriteXlsx write SheetData to files, and ReadSheetNames,
 * ReadSheet and ReadSheetRows read .xls and .xlsx back, telling the format by content.
 * MakeBillSheet builds a large mixed sheet, SheetOf a plain one, ExpectedRows what a reader should
 * return for a sheet, and FirstDifference the first cell where two results differ. Files as other
 * programs write them are assembled by hand: BIFF8 records through Bytes and ForeignBiff, wrapped
 * by SmallCompoundFile, and xlsx packages through ForeignWorkbook and WriteZip. initTestCase
 * builds the shared 10,000-line sheet and two 200-line files, which damagedFile_data later slices
 * and corrupts; QtTest runs initTestCase before any test function and its data function.
 */
#include "workbook/workbook.h"

#include "workbook/biffworkbook.h"
#include "workbook/compoundfile.h"
#include "workbook/sheetgrid.h"

#include <QtTest>

#include <zip.h>

#include <clocale>
#include <cstring>
#include <cmath>
#include <limits>
#include <utility>

using namespace Qt::StringLiterals;

using Rows = QList<QList<QVariant>>;
using Writer = bool (*)(const QString &, const SheetData &, QString *);

Q_DECLARE_METATYPE(Writer)
Q_DECLARE_METATYPE(SheetData)

namespace {

// A delivery-bill export as the grids produce it: a caption row, then bill lines with Chinese names,
// quantities, prices and amounts (numbers), grouped amounts as the grid shows them (text), gaps, and a
// long remark on every line.
SheetData MakeBillSheet(int lines)
{
    // Thirty characters that the remarks and customers are cut from.
    const QString names = u"广州华鑫五金贸易有限公司深圳永泰电子佛山恒通陶瓷东莞鸿鼎塑胶"_s;
    const QStringList specials = {u"Crème brûlée"_s,  u"𠮷野家 №1"_s,      u"第一行\n第二行"_s,
                                  u" 前后有空格 "_s,  u"控制\u0001字符"_s, u"_x0041_ 原样"_s,
                                  u"O'Brien & <Co>"_s};
    const QList<double> prices = {0.0, -0.5, 1234567.89, 3.14159, 1e-7, 42.0, 98765.4321};
    const QList<double> amounts = {185185183518.51, -2.5, 0.01,       999999999999.99, 1e15,
                                   -100000.0,       5e-5, -7654321.05};

    SheetData sheet;
    sheet.name = u"销售单明细"_s;
    // The third column has width 0.
    sheet.columnWidths = {110, 160, 0, 60, 70, 110, 90, 300};
    QList<SheetCell> caption;
    for (const QString &text :
         {u"单号"_s, u"客户"_s, u"规格"_s, u"数量"_s, u"单价"_s, u"金额"_s, u"金额(文字)"_s, u"备注"_s})
        caption.append({text, Qt::AlignCenter});
    sheet.rows.append(caption);

    for (int i = 1; i <= lines; ++i) {
        QString remark;
        for (int k = 0; k < 400; ++k)
            remark += names.at((i * 7 + k * 13) % names.size());
        remark += QString::number(i);
        // Line 5 holds 1,000 characters, line 6 as many as a cell takes (its text runs over several records).
        const QString customer = i == 5   ? QString(1000, u'货')
                                 : i == 6 ? names.repeated(1093).left(32767)
                                          : names.mid(i % 20, 4 + i % 6);
        const QVariant spec = i % 7 == 0 ? QVariant() : QVariant(specials.at(i % specials.size()));
        const QVariant quantity = i % 11 == 0 ? QVariant() : QVariant(double(i % 97) + 0.25 * (i % 4));
        sheet.rows.append({
            {u"XS2026%1"_s.arg(i, 6, 10, QChar(u'0')), Qt::AlignLeft | Qt::AlignVCenter},
            {customer, Qt::AlignLeft | Qt::AlignTop},
            {spec, Qt::AlignHCenter | Qt::AlignBottom},
            {quantity, Qt::AlignRight | Qt::AlignVCenter},
            {prices.at(i % prices.size()), Qt::AlignRight | Qt::AlignVCenter},
            {amounts.at(i % amounts.size()), Qt::AlignRight | Qt::AlignVCenter},
            {u"1,234.50"_s, Qt::AlignRight | Qt::AlignVCenter},
            {remark, Qt::AlignLeft | Qt::AlignVCenter},
        });
    }
    return sheet;
}

// What a reader should give back for the sheet: numbers as double, texts as QString, nothing else.
Rows ExpectedRows(const SheetData &sheet)
{
    Rows rows;
    for (const QList<SheetCell> &row : sheet.rows) {
        QList<QVariant> values;
        for (const SheetCell &cell : row) {
            const bool number = cell.value.typeId() == QMetaType::Double;
            const bool empty = !cell.value.isValid() || (!number && cell.value.toString().isEmpty()) ||
                               (number && !std::isfinite(cell.value.toDouble()));
            // Texts are compared as QString whatever type the cell held; alignment plays no part
            // in the expected values.
            values.append(empty ? QVariant() : number ? cell.value : QVariant(cell.value.toString()));
        }
        rows.append(values);
    }
    return rows;
}

// Empty when both are equal cell for cell (value and type), else where they first differ.
QString FirstDifference(const Rows &expected, const Rows &actual)
{
    if (expected.size() != actual.size())
        return u"%1 rows expected, %2 read"_s.arg(expected.size()).arg(actual.size());
    for (qsizetype r = 0; r < expected.size(); ++r) {
        if (expected.at(r).size() != actual.at(r).size())
            return u"row %1: %2 cells expected, %3 read"_s.arg(r)
                .arg(expected.at(r).size())
                .arg(actual.at(r).size());
        for (qsizetype c = 0; c < expected.at(r).size(); ++c) {
            const QVariant &want = expected.at(r).at(c);
            const QVariant &got = actual.at(r).at(c);
            // Types are compared separately because QVariant's == would let the text "1.5" equal
            // the double 1.5.
            if (want.typeId() != got.typeId() || want != got)
                return u"cell (%1, %2): expected %3 \"%4\", read %5 \"%6\""_s.arg(r).arg(c).arg(
                    QString::fromLatin1(want.typeName()), want.toString().left(40),
                    QString::fromLatin1(got.typeName()), got.toString().left(40));
        }
    }
    return {};
}

SheetData SheetOf(const Rows &values)
{
    SheetData sheet;
    // SheetOf sets no column widths or hidden rows, only the name and the values.
    sheet.name = u"表"_s;
    for (const QList<QVariant> &row : values) {
        QList<SheetCell> cells;
        for (const QVariant &value : row)
            cells.append({value});
        sheet.rows.append(cells);
    }
    return sheet;
}

// The characters of the shared strings as they lie in the SST record and its CONTINUE records: one
// piece per string and record, each read on its own as a strict reader does.
QStringList SharedStringPieces(const QByteArray &stream)
{
    QList<QByteArray> records;
    for (qsizetype at = 0; at + 4 <= stream.size();) {
        const auto type = qFromLittleEndian<quint16>(stream.constData() + at);
        const auto length = qFromLittleEndian<quint16>(stream.constData() + at + 2);
        // The first record type starts the run of shared-string records; the second is taken only
        // once the run has started, and any other record after it ends the walk.
        if (type == 0x00FC || (type == 0x003C && !records.isEmpty()))
            records.append(stream.mid(at + 4, length));
        else if (!records.isEmpty())
            break;
        at += 4 + length;
    }
    QStringList pieces;
    if (records.isEmpty())
        return pieces;
    // The unique-string count sits at byte 4 of the first record, and the strings begin at byte 8.
    const auto unique = qFromLittleEndian<quint32>(records.first().constData() + 4);
    qsizetype record = 0;
    qsizetype at = 8;
    for (quint32 i = 0; i < unique; ++i) {
        // A string whose header starts exactly at the end of a record is read from the next
        // record, at its start.
        if (at == records.at(record).size()) {
            ++record;
            at = 0;
        }
        const QByteArray *data = &records.at(record);
        // Each string begins with its 16-bit character count and an options byte whose low bit
        // marks 16-bit characters.
        qsizetype left = qFromLittleEndian<quint16>(data->constData() + at);
        bool wide = data->at(at + 2) & 1;
        at += 3;
        for (;;) {
            const qsizetype charSize = wide ? 2 : 1;
            // Takes only the whole characters that remain in the record; the rest continues in the
            // next record, which opens with its own options byte, hence at = 1 and a fresh wide
            // flag.
            const qsizetype count = std::min(left, (data->size() - at) / charSize);
            QString piece;
            for (qsizetype k = 0; k < count; ++k)
                piece += wide ? QChar(qFromLittleEndian<quint16>(data->constData() + at + 2 * k))
                              : QChar::fromLatin1(data->at(at + k));
            pieces << piece;
            at += count * charSize;
            left -= count;
            if (left == 0)
                break;
            data = &records.at(++record);
            wide = data->at(0) & 1;
            at = 1;
        }
    }
    return pieces;
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only when every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Builds a zip package from (name, content) pairs, as another program's .xlsx would be.
bool WriteZip(const QString &path, const QList<std::pair<QString, QByteArray>> &entries)
{
    int error = 0;
    // ZIP_TRUNCATE replaces an existing file instead of adding to it.
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    for (const auto &[name, content] : entries) {
        // With the last argument 0, libzip does not free the buffer, and it reads it only at
        // zip_close, so each content must stay alive until then; entries is held by reference for
        // the whole call.
        zip_source_t *source =
            zip_source_buffer(archive, content.constData(), zip_uint64_t(content.size()), 0);
        if (!source || zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            // Drops the half-built archive without writing it.
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

const QByteArray kMainNs = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
const QByteArray kRelsNs = "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"";
const QByteArray kRelType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

QByteArray Relationship(const QByteArray &id, const QByteArray &type, const QByteArray &target)
{
    return "<Relationship Id=\"" + id + "\" Type=\"" + kRelType + type + "\" Target=\"" + target + "\"/>";
}

// A workbook as other programs write it: shared strings with rich-text runs and a phonetic guide,
// inline strings, booleans, formula results, errors, dates, cells without a reference, an absolute
// target, a chart sheet among the worksheets.
QList<std::pair<QString, QByteArray>> ForeignWorkbook(const QByteArray &dataSheet)
{
    // Only the two worksheets should be listed: the chart sheet's target has no part, data.xml is
    // reached by an absolute path, and empty.xml by a path containing "..".
    return {
        {u"_rels/.rels"_s, "<?xml version=\"1.0\"?><Relationships " + kRelsNs + ">" +
                               Relationship("rId1", "officeDocument", "xl/workbook.xml") +
                               "</Relationships>"},
        {u"xl/workbook.xml"_s,
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook " + kMainNs +
             " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
             "<sheet name=\"出货\" sheetId=\"1\" r:id=\"rId2\"/><sheet name=\"图表\" sheetId=\"2\" "
             "r:id=\"rId3\"/>"
             "<sheet name=\"空表\" sheetId=\"3\" r:id=\"rId4\"/></sheets></workbook>"},
        {u"xl/_rels/workbook.xml.rels"_s,
         "<Relationships " + kRelsNs + ">" + Relationship("rId2", "worksheet", "/xl/worksheets/data.xml") +
             Relationship("rId3", "chartsheet", "chartsheets/sheet1.xml") +
             Relationship("rId4", "worksheet", "worksheets/../worksheets/empty.xml") +
             Relationship("rId9", "sharedStrings", "sharedStrings.xml") +
             Relationship("rId10", "styles", "styles.xml") + "</Relationships>"},
        {u"xl/styles.xml"_s,
         "<styleSheet " + kMainNs +
             "><numFmts count=\"1\"><numFmt numFmtId=\"164\" "
             "formatCode=\"[$-804]yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot; h:mm\"/></numFmts>"
             "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs><cellXfs count=\"4\">"
             "<xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"4\"/></cellXfs>"
             "</styleSheet>"},
        {u"xl/sharedStrings.xml"_s,
         "<sst " + kMainNs +
             " count=\"3\" uniqueCount=\"3\"><si><t>客户</t></si>"
             "<si><r><rPr><b/></rPr><t>广州</t></r><r><t xml:space=\"preserve\"> 华鑫</t></r>"
             "<rPh sb=\"0\" eb=\"2\"><t>グアンジョウ</t></rPh></si><si><t>A_x000D_B</t></si></sst>"},
        {u"xl/worksheets/data.xml"_s, "<worksheet " + kMainNs + "><dimension ref=\"A1:Z99\"/><sheetData>" +
                                          dataSheet + "</sheetData></worksheet>"},
        {u"xl/worksheets/empty.xml"_s, "<worksheet " + kMainNs + "><sheetData/></worksheet>"},
    };
}

// A cell without a reference follows the one before it (C2), and a row without a number follows
// the previous row (3); B4 has a style but no value. The used range therefore runs from B2 to
// AB12, which is 11 rows by 27 columns.
const QByteArray kForeignSheetData =
    "<row r=\"2\"><c r=\"B2\" t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c>"
    "<c r=\"D2\" t=\"inlineStr\"><is><r><t>内联</t></r><r><t>文字</t></r></is></c></row>"
    "<row><c r=\"B3\"><v>1.5E+3</v></c><c r=\"C3\" t=\"b\"><v>1</v></c><c r=\"D3\" "
    "t=\"str\"><f>B2</f><v>公式</v></c>"
    "<c r=\"E3\" t=\"e\"><v>#DIV/0!</v></c></row>"
    "<row r=\"4\"><c r=\"B4\" s=\"1\"/><c r=\"C4\" t=\"s\"><v>2</v></c></row>"
    "<row r=\"5\"><c r=\"B5\" s=\"1\"><v>46368</v></c><c r=\"C5\" s=\"2\"><v>46368.375</v></c>"
    "<c r=\"D5\" s=\"3\"><v>0.5</v></c><c r=\"E5\"><v>46368</v></c></row>"
    "<row r=\"12\"><c r=\"AB12\"><v>-0.25</v></c></row>";

// Our own .xls with a FILEPASS record after the first BOF, as a workbook saved with a password starts.
bool WritePasswordProtectedXls(const QString &path)
{
    QByteArray stream;
    QString error;
    if (!BuildBiff8Workbook(SheetOf({{u"机密"_s}}), &stream, &error))
        return false;
    const QByteArray filePass("\x2F\x00\x06\x00\x00\x00\x34\x12\x78\x56", 10); // XOR obfuscation
    // Skips the 4-byte record header and a 16-byte BOF body, as Bof() builds one, so this assumes
    // the writer's first BOF has that size.
    const qsizetype afterBof = 4 + 16;
    stream.insert(afterBof, filePass);
    // The BOUNDSHEET record points at the worksheet, which has moved on by the inserted bytes.
    for (qsizetype at = 0; at + 4 <= stream.size();) {
        const auto type = qFromLittleEndian<quint16>(stream.constData() + at);
        const auto length = qFromLittleEndian<quint16>(stream.constData() + at + 2);
        // Only the first such record is moved, which is enough for the one-sheet workbook.
        if (type == 0x0085) {
            const auto offset = qFromLittleEndian<quint32>(stream.constData() + at + 4);
            qToLittleEndian<quint32>(offset + quint32(filePass.size()), stream.data() + at + 4);
            break;
        }
        at += 4 + length;
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && WriteCompoundFile(&file, u"Workbook"_s, stream);
}

// Little-endian bytes for building records by hand.
class Bytes
{
public:
    // Every appender returns *this so records can be chained.
    Bytes &u8(int value) { return add<quint8>(quint8(value)); }
    Bytes &u16(int value) { return add<quint16>(quint16(value)); }
    Bytes &u32(quint32 value) { return add<quint32>(value); }
    Bytes &f64(double value)
    {
        quint64 bits;
        // memcpy takes the double's bit pattern without breaking aliasing rules.
        std::memcpy(&bits, &value, sizeof bits);
        return add<quint64>(bits);
    }
    Bytes &utf16(const QString &text)
    {
        for (const QChar c : text)
            u16(c.unicode());
        return *this;
    }
    Bytes &latin1(const QByteArray &text)
    {
        data += text;
        return *this;
    }
    // Writes the type and the body length as 16-bit values, then the body.
    Bytes &record(int type, const Bytes &body)
    {
        u16(type).u16(int(body.data.size()));
        data += body.data;
        return *this;
    }
    QByteArray data;

private:
    template <typename T> Bytes &add(T value)
    {
        char bytes[sizeof(T)];
        qToLittleEndian(value, bytes);
        data.append(bytes, sizeof(T));
        return *this;
    }
};

Bytes Bof(int substream)
{
    // A 16-byte BOF body whose second field names the substream; the other fields are fixed.
    return Bytes().u16(0x0600).u16(substream).u16(0x0DBB).u16(0x07CC).u32(0).u32(6);
}

Bytes Cell(int row, int column, int xf)
{
    // The row, column and format index that open every cell record.
    return Bytes().u16(row).u16(column).u16(xf);
}

// A workbook as other programs write it: numbers as RK and MULRK, a text in a LABEL, booleans,
// errors, formula results, dates in built-in and own formats, shared strings with formatting runs
// and phonetic data running over CONTINUE records (8-bit and 16-bit parts), a chart embedded in the
// sheet and a chart sheet.
QByteArray ForeignGlobals(quint32 sheetOffset)
{
    // sheetOffset is where the sheet's BOF starts in the stream; the globals have the same length
    // for any offset, which lets ForeignBiff measure them once with 0.
    Bytes globals;
    globals.record(0x0809, Bof(0x0005));
    globals.record(0x041E, Bytes().u16(164).u16(12).u8(1).utf16(u"yyyy年m月d日 h:mm"_s));
    // Twenty format records: cells use index 15 for plain values, and indexes 16 to 19 take
    // formats 14, 164, 21 and 4, used by the date, time and number cells below.
    for (const int format : {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 14, 164, 21, 4})
        globals.record(0x00E0,
                       Bytes().u16(0).u16(format).u16(0x0001).u8(0x20).u8(0).u32(0).u32(0).u32(0).u16(0));
    globals.record(0x0085, Bytes().u32(sheetOffset).u8(0).u8(0).u8(2).u8(1).utf16(u"数据"_s));
    // The second sheet entry, with offset 0, is the chart sheet, which ReadSheetNames leaves out.
    globals.record(0x0085, Bytes().u32(0).u8(0).u8(2).u8(2).u8(1).utf16(u"图表"_s));
    // "客户"; "广州华鑫" with 2 runs and 6 bytes of phonetic data, broken after two characters;
    // "ABC" 8-bit, broken after "A".
    globals.record(
        0x00FC,
        Bytes().u32(3).u32(3).u16(2).u8(1).utf16(u"客户"_s).u16(4).u8(0x0D).u16(2).u32(6).utf16(u"广州"_s));
    globals.record(
        0x003C,
        Bytes().u8(1).utf16(u"华鑫"_s).u32(0).u32(0x00010002).latin1("phonet").u16(3).u8(0).latin1("A"));
    globals.record(0x003C, Bytes().u8(0).latin1("BC"));
    globals.record(0x000A, Bytes());
    return globals.data;
}

QByteArray ForeignBiff()
{
    Bytes sheet;
    sheet.record(0x0809, Bof(0x0010));
    sheet.record(0x0200, Bytes().u32(0).u32(6).u16(0).u16(3).u16(0));
    for (int column = 0; column < 3; ++column)
        sheet.record(0x00FD, Cell(0, column, 15).u32(quint32(column)));
    sheet.record(0x0204, Cell(1, 0, 15).u16(5).u8(0).latin1("Hello"));
    sheet.record(0x027E, Cell(1, 1, 15).u32(42 << 2 | 2));   // integer
    // 1234 divided by 100 reads back as 12.34.
    sheet.record(0x027E, Cell(1, 2, 15).u32(1234 << 2 | 3)); // integer / 100
    // One record for row 2, columns 0 to 2: 0.5 from the top half of a double, -7 as an integer,
    // and 150 / 100 = 1.5 in the number format.
    sheet.record(0x00BD, Bytes()
                             .u16(2)
                             .u16(0)
                             .u16(15)
                             .u32(0x3FE00000) // 0.5 as the top of a double
                             .u16(15)
                             .u32(quint32(-7 * 4) | 2)
                             .u16(19)
                             .u32(150 << 2 | 3)
                             .u16(2));
    // Read back as the texts "TRUE" and "#DIV/0!".
    sheet.record(0x0205, Cell(3, 0, 15).u8(1).u8(0));
    sheet.record(0x0205, Cell(3, 1, 15).u8(0x07).u8(1));
    // A formula whose cached number 3.25 is what the reader returns.
    sheet.record(0x0006, Cell(3, 2, 15).f64(3.25).u16(0).u32(0).u16(0));
    // A formula whose result lies in the string record that follows it, read as "公式结果".
    sheet.record(0x0006, Cell(4, 0, 15).u16(0).u32(0).u16(0xFFFF).u16(0).u32(0).u16(0));
    sheet.record(0x0207, Bytes().u16(4).u8(1).utf16(u"公式结果"_s));
    // A formula with a boolean result, read as "FALSE"; cell (4, 2) stays empty.
    sheet.record(0x0006, Cell(4, 1, 15).u16(1).u16(0).u16(0).u16(0xFFFF).u16(0).u32(0).u16(0));
    sheet.record(0x0203, Cell(5, 0, 16).f64(46368)); // 2026-12-12
    sheet.record(0x0203, Cell(5, 1, 17).f64(46368.375));
    sheet.record(0x0203, Cell(5, 2, 18).f64(0.75));
    // An embedded chart substream; its cell at (9, 9) must not reach the sheet, which keeps 6 rows
    // by 3 columns.
    sheet.record(0x0809, Bof(0x0020));
    sheet.record(0x0203, Cell(9, 9, 15).f64(1)); // inside the chart
    sheet.record(0x000A, Bytes());
    sheet.record(0x000A, Bytes());
    // The globals are built twice, first to learn their length, which is the sheet's offset.
    return ForeignGlobals(quint32(ForeignGlobals(0).size())) + sheet.data;
}

// A Compound File laid out as other writers do for a small workbook: its stream in the mini stream.
// Sector 0 holds the FAT, 1 the directory, 2 the mini FAT, 3 on the mini stream.
QByteArray SmallCompoundFile(const QString &streamName, const QByteArray &stream)
{
    // 64-byte mini sectors packed into 512-byte sectors; a 300-byte stream needs 5 mini sectors,
    // which is 320 bytes and one data sector.
    const int miniSectors = int((stream.size() + 63) / 64);
    const int dataSectors = (miniSectors * 64 + 511) / 512;
    Bytes header;
    header.latin1(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)).latin1(QByteArray(16, '\0'));
    header.u16(0x3E).u16(3).u16(0xFFFE).u16(9).u16(6).latin1(QByteArray(6, '\0')).u32(0).u32(1).u32(1).u32(0);
    header.u32(4096).u32(2).u32(1).u32(0xFFFFFFFE).u32(0).u32(0);
    // Only the first of the header's 109 FAT sector slots is used.
    for (int i = 1; i < 109; ++i)
        header.u32(0xFFFFFFFF);
    Bytes fat;
    // Sector 0 is marked as a FAT sector, sectors 1 and 2 are one-sector chains, and the mini
    // stream's chain runs from sector 3 to sector 3 + dataSectors - 1.
    fat.u32(0xFFFFFFFD).u32(0xFFFFFFFE).u32(0xFFFFFFFE);
    for (int i = 0; i < dataSectors; ++i)
        fat.u32(i + 1 < dataSectors ? quint32(4 + i) : 0xFFFFFFFE);
    fat.data.append(QByteArray(512 - fat.data.size(), '\xFF'));
    Bytes directory;
    const auto entry = [&](const QString &name, int type, quint32 child, quint32 start, quint32 size) {
        Bytes e;
        // The name is UTF-16 padded to 64 bytes; its stored length counts the terminator in bytes.
        e.utf16(name)
            .latin1(QByteArray(64 - 2 * name.size(), '\0'))
            .u16(2 * (int(name.size()) + 1))
            .u8(type)
            .u8(1);
        e.u32(0xFFFFFFFF).u32(0xFFFFFFFF).u32(child).latin1(QByteArray(36, '\0')).u32(start).u32(size).u32(0);
        directory.data += e.data;
    };
    // The root entry's start and size describe the mini stream; its child, entry 1, is the stream.
    entry(u"Root Entry"_s, 5, 1, 3, quint32(miniSectors * 64));
    entry(streamName, 2, 0xFFFFFFFF, 0, quint32(stream.size()));
    directory.data.append(QByteArray(512 - directory.data.size(), '\0'));
    Bytes miniFat;
    // The stream's mini sectors are chained 0, 1, 2 and so on up to the end mark.
    for (int i = 0; i < miniSectors; ++i)
        miniFat.u32(i + 1 < miniSectors ? quint32(i + 1) : 0xFFFFFFFE);
    miniFat.data.append(QByteArray(512 - miniFat.data.size(), '\xFF'));
    QByteArray data = stream;
    data.append(QByteArray(dataSectors * 512 - data.size(), '\0'));
    return header.data + fat.data + directory.data + miniFat.data + data;
}

// Minimal CSV reading for LibreOffice's output: quoted fields with doubled quotes.
Rows ParseCsv(const QString &text)
{
    Rows rows;
    QList<QVariant> row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // A doubled quote inside quotes yields one quote character.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"')
                field += text.at(++i);
            else if (c == u'"')
                quoted = false;
            else
                field += c;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',' || c == u'\n') {
            row.append(field);
            field.clear();
            if (c == u'\n')
                rows.append(std::exchange(row, {}));
        } else if (c != u'\r') {
            field += c;
        }
    }
    return rows;
}

} // namespace

class TestWorkbook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void roundTrip_data();
    void roundTrip();
    void usedRangeStartsAtFirstFilledCell_data();
    void usedRangeStartsAtFirstFilledCell();
    void sheetName_data();
    void sheetName();
    void notFiniteNumberIsEmptyCell_data();
    void notFiniteNumberIsEmptyCell();
    void refusesWhatTheFormatCannotHold_data();
    void refusesWhatTheFormatCannotHold();
    void largestXlsSheet();
    void unwritableFolder_data();
    void unwritableFolder();
    void damagedFile_data();
    void damagedFile();
    void missingSheetOrFile_data();
    void missingSheetOrFile();
    void sheetGridRefusesWhatItCannotHold();
    void farRightCellsCostOneCellEach();
    void hiddenRowsAndColumnsAreTold_data();
    void hiddenRowsAndColumnsAreTold();
    void passwordProtected();
    void readsXlsOfOtherPrograms();
    void refusesExcel95();
    void readsXlsxOfOtherPrograms();
    void damagedXlsxSheet_data();
    void damagedXlsxSheet();
    void xlsxNumbersIgnoreDecimalComma();
    void libreOfficeReadsBothFormats_data();
    void libreOfficeReadsBothFormats();
    void longStringsSplitBetweenWholeCharacters();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // The columns "write" (WriteXls or WriteXlsx) and "suffix", one row per format.
    static void addFormatRows();

    // Removed with its contents when the test object is destroyed.
    QTemporaryDir m_dir;
    SheetData m_bills;
    QByteArray m_smallXls;
    QByteArray m_smallXlsx;
};

void TestWorkbook::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Made once and shared by the round trips, since 10,000 lines take long to build.
    m_bills = MakeBillSheet(10000);
    SheetData small = MakeBillSheet(200);
    QString error;
    QVERIFY2(WriteXls(path(u"small.xls"_s), small, &error), qPrintable(error));
    QVERIFY2(WriteXlsx(path(u"small.xlsx"_s), small, &error), qPrintable(error));
    // Kept as bytes so damagedFile_data can cut and flip them.
    m_smallXls = ReadFile(path(u"small.xls"_s));
    m_smallXlsx = ReadFile(path(u"small.xlsx"_s));
}

void TestWorkbook::addFormatRows()
{
    QTest::addColumn<Writer>("write");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("xls") << Writer(&WriteXls) << u".xls"_s;
    QTest::newRow("xlsx") << Writer(&WriteXlsx) << u".xlsx"_s;
}

void TestWorkbook::roundTrip_data()
{
    addFormatRows();
}

void TestWorkbook::roundTrip()
{
    QFETCH(Writer, write);
    QFETCH(QString, suffix);
    // Named .dat: readers go by the content.
    const QString file = path(u"bills-"_s + suffix.mid(1) + u".dat"_s);
    QString error;
    QVERIFY2(write(file, m_bills, &error), qPrintable(error));
    if (suffix == u".xls") {
        // Larger than 109 FAT sectors describe (about 7 MB): the container needs DIFAT sectors.
        QVERIFY(QFileInfo(file).size() > 109 * 128 * 512);
    }

    QStringList names;
    QVERIFY2(ReadSheetNames(file, &names, &error), qPrintable(error));
    QCOMPARE(names, QStringList{m_bills.name});
    Rows rows;
    QVERIFY2(ReadSheet(file, m_bills.name, &rows, &error), qPrintable(error));
    const QString difference = FirstDifference(ExpectedRows(m_bills), rows);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestWorkbook::usedRangeStartsAtFirstFilledCell_data()
{
    addFormatRows();
}

// Empty cells around the data (written with borders) do not count.
void TestWorkbook::usedRangeStartsAtFirstFilledCell()
{
    QFETCH(Writer, write);
    QFETCH(QString, suffix);
    const QVariant none;
    const SheetData sheet =
        SheetOf({{none, none, none}, {none, none, u"甲"_s, none}, {none, 1.5, none, none, u""_s}, {none}});
    const QString file = path(u"gaps"_s + suffix);
    QString error;
    QVERIFY2(write(file, sheet, &error), qPrintable(error));
    Rows rows;
    QVERIFY2(ReadSheet(file, sheet.name, &rows, &error), qPrintable(error));
    QCOMPARE(rows, (Rows{{none, u"甲"_s}, {1.5, none}}));

    // A grid without rows makes a valid, empty sheet.
    QVERIFY2(write(file, SheetData(), &error), qPrintable(error));
    QVERIFY2(ReadSheet(file, u"Sheet1"_s, &rows, &error), qPrintable(error));
    QVERIFY(rows.isEmpty());
}

void TestWorkbook::sheetName_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("expected");

    QTest::newRow("chinese") << u"销售单 2026年12月"_s << u"销售单 2026年12月"_s;
    QTest::newRow("forbidden characters") << u"a/b[c]:d*e?f\\g"_s << u"a_b_c__d_e_f_g"_s;
    QTest::newRow("31 characters kept") << QString(31, u'表') << QString(31, u'表');
    // 40 characters are cut to the first 31.
    QTest::newRow("longer cut to 31") << u"客户"_s.repeated(20) << u"客户"_s.repeated(15) + u"客"_s;
    // 30 letters and a surrogate pair make 32 UTF-16 units; cutting at 31 would split the pair, so
    // both halves go and 30 remain.
    QTest::newRow("surrogate pair not split") << QString(30, u'a') + u"𠮷"_s << QString(30, u'a');
    // Only the apostrophes at the ends are replaced; the inner one stays.
    QTest::newRow("apostrophes at the ends") << u"'张三's'"_s << u"_张三's_"_s;
    QTest::newRow("empty") << QString() << u"Sheet1"_s;
}

void TestWorkbook::sheetName()
{
    QFETCH(QString, given);
    QFETCH(QString, expected);
    QCOMPARE(ExcelSheetName(given), expected);

    SheetData sheet = SheetOf({{u"x"_s}});
    sheet.name = given;
    // Both writers write the same file, and each name is checked after its own write.
    for (const Writer write : {Writer(&WriteXls), Writer(&WriteXlsx)}) {
        const QString file = path(u"named"_s);
        QString error;
        QVERIFY2(write(file, sheet, &error), qPrintable(error));
        QStringList names;
        QVERIFY2(ReadSheetNames(file, &names, &error), qPrintable(error));
        QCOMPARE(names, QStringList{expected});
    }
}

void TestWorkbook::notFiniteNumberIsEmptyCell_data()
{
    addFormatRows();
}

// No cell can hold NaN or infinity; the row must still come out readable.
void TestWorkbook::notFiniteNumberIsEmptyCell()
{
    QFETCH(Writer, write);
    QFETCH(QString, suffix);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const SheetData sheet = SheetOf({{u"数"_s, nan, infinity, -infinity, 2.5}});
    const QString file = path(u"nan"_s + suffix);
    QString error;
    QVERIFY2(write(file, sheet, &error), qPrintable(error));
    Rows rows;
    QVERIFY2(ReadSheet(file, sheet.name, &rows, &error), qPrintable(error));
    QCOMPARE(rows, (Rows{{u"数"_s, QVariant(), QVariant(), QVariant(), 2.5}}));
}

void TestWorkbook::refusesWhatTheFormatCannotHold_data()
{
    QTest::addColumn<Writer>("write");
    QTest::addColumn<SheetData>("sheet");
    QTest::addColumn<QString>("mentions");

    // 32768 characters, one more than a cell takes; the error names the cell counting from 1.
    SheetData tooLongText = SheetOf({{u"a"_s, QString(32768, u'字')}});
    SheetData tooManyXlsRows;
    // Each row count is one more than the format's sheet holds, and each column count likewise.
    tooManyXlsRows.rows.resize(65537);
    SheetData tooManyXlsColumns = SheetOf({QList<QVariant>(257, u"列"_s)});
    SheetData tooManyXlsxRows;
    tooManyXlsxRows.rows.resize(1048577);
    SheetData tooManyXlsxColumns = SheetOf({QList<QVariant>(16385)});

    QTest::newRow("xls text") << Writer(&WriteXls) << tooLongText << u"第1行第2列"_s;
    QTest::newRow("xlsx text") << Writer(&WriteXlsx) << tooLongText << u"第1行第2列"_s;
    QTest::newRow("xls rows") << Writer(&WriteXls) << tooManyXlsRows << u"65537行"_s;
    QTest::newRow("xls columns") << Writer(&WriteXls) << tooManyXlsColumns << u"257列"_s;
    QTest::newRow("xlsx rows") << Writer(&WriteXlsx) << tooManyXlsxRows << u"1048577行"_s;
    QTest::newRow("xlsx columns") << Writer(&WriteXlsx) << tooManyXlsxColumns << u"16385列"_s;
}

// A clear error, the file that was there untouched, and no temporary file left beside it.
void TestWorkbook::refusesWhatTheFormatCannotHold()
{
    QFETCH(Writer, write);
    QFETCH(SheetData, sheet);
    QFETCH(QString, mentions);
    QTemporaryDir folder;
    const QString file = folder.filePath(u"old.xls"_s);
    QVERIFY(WriteFile(file, "previous export"));

    QString error;
    QVERIFY(!write(file, sheet, &error));
    QVERIFY2(error.contains(mentions), qPrintable(error));
    QCOMPARE(ReadFile(file), QByteArray("previous export"));
    // QDir::Hidden also lists dot files, so a hidden temporary file beside the target would show
    // up here.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"old.xls"_s});
}

// The last row Excel 97-2003 has is written and read back.
void TestWorkbook::largestXlsSheet()
{
    SheetData sheet;
    sheet.rows.resize(65536);
    // The rows between the first and the last stay empty, yet the read gives all 65536, since the
    // used range spans them.
    sheet.rows.first() = {{u"首"_s}};
    sheet.rows.last() = {{u"尾"_s}};
    QString error;
    QVERIFY2(WriteXls(path(u"tall.xls"_s), sheet, &error), qPrintable(error));
    Rows rows;
    QVERIFY2(ReadSheet(path(u"tall.xls"_s), u"Sheet1"_s, &rows, &error), qPrintable(error));
    QCOMPARE(rows.size(), 65536);
    QCOMPARE(rows.last(), QList<QVariant>{u"尾"_s});
}

void TestWorkbook::unwritableFolder_data()
{
    addFormatRows();
}

void TestWorkbook::unwritableFolder()
{
    QFETCH(Writer, write);
    QFETCH(QString, suffix);
    const QString file = path(u"no such folder/out"_s + suffix);
    QString error;
    QVERIFY(!write(file, SheetOf({{u"x"_s}}), &error));
    QVERIFY2(error.contains(u"no such folder"_s), qPrintable(error));
    // A failed write leaves no file at the target.
    QVERIFY(!QFile::exists(file));
}

void TestWorkbook::damagedFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("refused"); // else it may still read, as with a flipped byte inside a text

    QTest::newRow("empty file") << QByteArray() << true;
    QTest::newRow("text named .xls") << QByteArray("单号,客户\nXS001,广州\n") << true;
    // The first 8 bytes of a real .xls, the file signature and nothing after it.
    QTest::newRow("signature only") << m_smallXls.left(8) << true;
    QVERIFY(WriteZip(path(u"plain.zip"_s), {{u"readme.txt"_s, "not a workbook"}}));
    QTest::newRow("zip without workbook") << ReadFile(path(u"plain.zip"_s)) << true;
    for (const auto &[name, bytes] : {std::pair{"xls", m_smallXls}, std::pair{"xlsx", m_smallXlsx}}) {
        for (const qsizetype length : {qsizetype(4), qsizetype(100), qsizetype(512), qsizetype(1000),
                                       bytes.size() / 2, bytes.size() - 1}) {
            QTest::addRow("%s cut at %lld", name, qlonglong(length)) << bytes.left(length) << true;
        }
        // A fixed seed makes the same damaged files on every run.
        QRandomGenerator random(20261212);
        for (int round = 0; round < 40; ++round) {
            QByteArray damaged = bytes;
            for (int flip = 0; flip < 1 + round % 8; ++flip)
                damaged[random.bounded(damaged.size())] ^= char(1 + random.bounded(255));
            // Flipped files may still read, so only the rules for failures are checked.
            QTest::addRow("%s flipped, round %d", name, round) << damaged << false;
        }
    }
}

// Neither reader may crash on it; a failure says why.
void TestWorkbook::damagedFile()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, refused);
    const QString file = path(u"damaged.xls"_s);
    QVERIFY(WriteFile(file, content));

    QString error;
    QStringList names;
    const bool namesRead = ReadSheetNames(file, &names, &error);
    if (refused) {
        QVERIFY(!namesRead);
        QVERIFY2(error.contains(u"不是有效的Excel工作簿"_s), qPrintable(error));
        QVERIFY(names.isEmpty());
    }
    if (!namesRead)
        QVERIFY(!error.isEmpty());

    error.clear();
    Rows rows;
    const bool sheetRead = ReadSheet(file, u"销售单明细"_s, &rows, &error);
    // A refused file must not yield a sheet; any failure must leave rows empty and give a reason.
    QVERIFY(!(refused && sheetRead));
    if (!sheetRead) {
        QVERIFY(!error.isEmpty());
        QVERIFY(rows.isEmpty());
    }
}

void TestWorkbook::missingSheetOrFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("mentions");
    QTest::newRow("xls, no such sheet") << u"small.xls"_s << u"入库单"_s << u"没有名为“入库单”的工作表"_s;
    QTest::newRow("xlsx, no such sheet") << u"small.xlsx"_s << u"入库单"_s << u"没有名为“入库单”的工作表"_s;
    QTest::newRow("no such file") << u"missing.xls"_s << u"Sheet1"_s << u"无法打开文件"_s;
}

void TestWorkbook::missingSheetOrFile()
{
    QFETCH(QString, file);
    QFETCH(QString, sheet);
    QFETCH(QString, mentions);
    QString error;
    Rows rows;
    QVERIFY(!ReadSheet(path(file), sheet, &rows, &error));
    QVERIFY2(error.contains(mentions), qPrintable(error));
}

// Cells spread over many rows far to the right fill memory long before the bounding box is known.
void TestWorkbook::sheetGridRefusesWhatItCannotHold()
{
    // Two cells are little to hold, but the rectangle between them as a used range is not.
    SheetGrid grid(1000);
    grid.set(0, 0, 1.0);
    // The used range between (0, 0) and (99, 16383) is 100 rows by 16384 columns.
    grid.set(99, 16383, 1.0);
    Rows rows;
    QString error;
    QVERIFY(!grid.takeUsedRange(u"出货"_s, &rows, &error));
    QVERIFY2(error.contains(u"“出货”的数据区域太大"_s), qPrintable(error));
    QVERIFY(rows.isEmpty());
}

// A thousand rows with one value each in the last column, XFD: the rows hold a thousand cells, not
// sixteen million (which took half a gigabyte).
void TestWorkbook::farRightCellsCostOneCellEach()
{
    QByteArray data;
    for (int r = 1; r <= 1000; ++r)
        data += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"XFD" + QByteArray::number(r) + "\"><v>" +
                QByteArray::number(r) + "</v></c></row>";
    const QString file = path(u"far-right.xlsx"_s);
    QVERIFY(WriteZip(file, ForeignWorkbook(data)));
    QList<SheetRow> rows;
    QString error;
    QVERIFY2(ReadSheetRows(file, u"出货"_s, &rows, &error), qPrintable(error));
    QCOMPARE(rows.size(), 1000);
    for (const SheetRow &row : std::as_const(rows)) {
        QCOMPARE(row.cells.size(), 1);
        QCOMPARE(row.cells.first().column, 16383);
        // row.row counts from 0, so the value r sits in row r - 1.
        QCOMPARE(row.value(16383).toDouble(), double(row.row + 1));
        QVERIFY(!row.value(16382).isValid());
    }
}

void TestWorkbook::hiddenRowsAndColumnsAreTold_data()
{
    QTest::addColumn<Writer>("writer");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("xls") << Writer(WriteXls) << u".xls"_s;
    QTest::newRow("xlsx") << Writer(WriteXlsx) << u".xlsx"_s;
}

// Both readers say which columns and rows the sheet hides (here as our own writers hide them).
void TestWorkbook::hiddenRowsAndColumnsAreTold()
{
    QFETCH(Writer, writer);
    QFETCH(QString, suffix);
    SheetData sheet = SheetOf({{u"名称"_s, u"旧电话"_s, u"电话"_s},
                               {u"甲"_s, u"1"_s, u"2"_s},
                               {u"乙"_s, u"3"_s, u"4"_s},
                               {u"丙"_s, u"5"_s, u"6"_s}});
    // Width 0 hides column 1, and hiddenRows hides row 2, the line 乙.
    sheet.columnWidths = {80, 0, 80};
    sheet.hiddenRows = {2};
    const QString file = path(u"hidden"_s + suffix);
    QString error;
    QVERIFY2(writer(file, sheet, &error), qPrintable(error));
    QList<SheetRow> rows;
    QList<ColumnSpan> hidden;
    QVERIFY2(ReadSheetRows(file, sheet.name, &rows, &error, &hidden), qPrintable(error));
    QCOMPARE(rows.size(), 4);
    for (int column = 0; column < 3; ++column)
        QCOMPARE(IsColumnHidden(hidden, column), column == 1);
    for (const SheetRow &row : std::as_const(rows))
        QCOMPARE(row.hidden, row.row == 2);
}

// An .xls with a password, and an .xlsx with one (which Excel wraps in a Compound File).
void TestWorkbook::passwordProtected()
{
    const QString xls = path(u"secret.xls"_s);
    const QString xlsx = path(u"secret.xlsx"_s);
    QVERIFY(WritePasswordProtectedXls(xls));
    // An encrypted .xlsx is a Compound File holding an EncryptedPackage stream; 300 filler bytes
    // are enough for the reader to tell.
    QVERIFY(WriteFile(xlsx, SmallCompoundFile(u"EncryptedPackage"_s, QByteArray(300, 'x'))));
    for (const QString &file : {xls, xlsx}) {
        QString error;
        QStringList names;
        QVERIFY(!ReadSheetNames(file, &names, &error));
        QVERIFY2(error.contains(u"密码"_s), qPrintable(error));
        Rows rows;
        QVERIFY(!ReadSheet(file, u"表"_s, &rows, &error));
        QVERIFY2(error.contains(u"密码"_s), qPrintable(error));
    }
}

void TestWorkbook::readsXlsOfOtherPrograms()
{
    const QString file = path(u"foreign.xls"_s);
    QVERIFY(WriteFile(file, SmallCompoundFile(u"Workbook"_s, ForeignBiff())));

    QString error;
    QStringList names;
    QVERIFY2(ReadSheetNames(file, &names, &error), qPrintable(error));
    QCOMPARE(names, QStringList{u"数据"_s});
    Rows rows;
    QVERIFY2(ReadSheet(file, u"数据"_s, &rows, &error), qPrintable(error));
    // Booleans and errors come back as text, and date cells as formatted date texts.
    const Rows expected = {{u"客户"_s, u"广州华鑫"_s, u"ABC"_s},
                           {u"Hello"_s, 42.0, 12.34},
                           {0.5, -7.0, 1.5},
                           {u"TRUE"_s, u"#DIV/0!"_s, 3.25},
                           {u"公式结果"_s, u"FALSE"_s, QVariant()},
                           {u"2026-12-12"_s, u"2026-12-12 09:00:00"_s, u"18:00:00"_s}};
    const QString difference = FirstDifference(expected, rows);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// Excel 5 and 95 wrote a "Book" stream in BIFF5, which this reader does not take.
void TestWorkbook::refusesExcel95()
{
    const QString file = path(u"excel95.xls"_s);
    // A BOF carrying a BIFF5 version field; the reader must refuse it under either stream name.
    QByteArray biff5 =
        Bytes().record(0x0809, Bytes().u16(0x0500).u16(0x0005).u16(0).u16(0)).record(0x000A, Bytes()).data;
    for (const QString &stream : {u"Book"_s, u"Workbook"_s}) {
        QVERIFY(WriteFile(file, SmallCompoundFile(stream, biff5)));
        QString error;
        QStringList names;
        QVERIFY(!ReadSheetNames(file, &names, &error));
        QVERIFY2(error.contains(u"Excel 95"_s), qPrintable(error));
    }
}

void TestWorkbook::readsXlsxOfOtherPrograms()
{
    const QString file = path(u"foreign.xlsx"_s);
    QVERIFY(WriteZip(file, ForeignWorkbook(kForeignSheetData)));

    QString error;
    QStringList names;
    QVERIFY2(ReadSheetNames(file, &names, &error), qPrintable(error));
    QCOMPARE(names, (QStringList{u"出货"_s, u"空表"_s}));

    Rows rows;
    QVERIFY2(ReadSheet(file, u"出货"_s, &rows, &error), qPrintable(error));
    // B2 to AB12: 11 rows by 27 columns, mostly empty.
    Rows expected(11, QList<QVariant>(27));
    expected[0][0] = u"客户"_s;
    // The rich-text runs are joined with the preserved space, and the phonetic guide is dropped.
    expected[0][1] = u"广州 华鑫"_s;
    expected[0][2] = u"内联文字"_s;
    expected[1][0] = 1500.0;
    expected[1][1] = u"TRUE"_s;
    expected[1][2] = u"公式"_s;
    expected[1][3] = u"#DIV/0!"_s;
    // The escaped character in the shared string is decoded as "\r".
    expected[2][1] = u"A\rB"_s;
    expected[3][0] = u"2026-12-12"_s;          // a built-in date format
    expected[3][1] = u"2026-12-12 09:00:00"_s; // the workbook's own format
    expected[3][2] = 0.5;                      // a number format
    // A date-like number without a style stays a number.
    expected[3][3] = 46368.0;                  // no style
    expected[10][26] = -0.25;
    const QString difference = FirstDifference(expected, rows);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));

    QVERIFY2(ReadSheet(file, u"空表"_s, &rows, &error), qPrintable(error));
    QVERIFY(rows.isEmpty());
}

void TestWorkbook::damagedXlsxSheet_data()
{
    QTest::addColumn<QByteArray>("sheetData");
    QTest::newRow("shared string out of range")
        << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>3</v></c></row>");
    QTest::newRow("number that is not one") << QByteArray("<row r=\"1\"><c r=\"A1\"><v>12abc</v></c></row>");
    QTest::newRow("row 0") << QByteArray("<row r=\"1\"><c r=\"A0\"><v>1</v></c></row>");
    QTest::newRow("column past XFD") << QByteArray("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>");
    QTest::newRow("row past the last") << QByteArray("<row r=\"1048577\"><c><v>1</v></c></row>");
    QTest::newRow("cells far apart") << QByteArray(
        "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
        "<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row>");
    // The c element is never closed, so the XML is not well formed.
    QTest::newRow("unclosed element") << QByteArray("<row r=\"1\"><c r=\"A1\"><v>1</v></row>");
}

void TestWorkbook::damagedXlsxSheet()
{
    QFETCH(QByteArray, sheetData);
    const QString file = path(u"bad-sheet.xlsx"_s);
    QVERIFY(WriteZip(file, ForeignWorkbook(sheetData)));
    QString error;
    Rows rows;
    QVERIFY(!ReadSheet(file, u"出货"_s, &rows, &error));
    // The error must name the sheet that failed.
    QVERIFY2(error.contains(u"“出货”"_s), qPrintable(error));
    QVERIFY(rows.isEmpty());
}

// The C library prints numbers by the process locale, which Qt takes from the environment.
void TestWorkbook::xlsxNumbersIgnoreDecimalComma()
{
    // setlocale returns a pointer to storage that later calls may overwrite, so the name is copied
    // first.
    const QByteArray previous = std::setlocale(LC_NUMERIC, nullptr);
    bool commaLocale = false;
    for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name) && std::localeconv()->decimal_point[0] == ',') {
            commaLocale = true;
            break;
        }
    }
    if (!commaLocale)
        QSKIP("no locale with a decimal comma is installed");
    SheetData sheet = SheetOf({{1.5, u"宽"_s}});
    sheet.columnWidths = {75, 80};
    QString error;
    const bool written = WriteXlsx(path(u"comma.xlsx"_s), sheet, &error);
    // Restored before any check can return early, so no later test runs under the comma locale.
    std::setlocale(LC_NUMERIC, previous.constData());
    QVERIFY2(written, qPrintable(error));
    Rows rows;
    QVERIFY2(ReadSheet(path(u"comma.xlsx"_s), sheet.name, &rows, &error), qPrintable(error));
    QCOMPARE(rows, (Rows{{1.5, u"宽"_s}}));
}

void TestWorkbook::libreOfficeReadsBothFormats_data()
{
    addFormatRows();
}

// An independent reader: LibreOffice converts our files to CSV, which must show the same cells.
void TestWorkbook::libreOfficeReadsBothFormats()
{
    QFETCH(Writer, write);
    QFETCH(QString, suffix);
    const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
    if (soffice.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");

    const SheetData sheet = SheetOf({{u"单号"_s, u"客户"_s, u"数量"_s, u"金额"_s},
                                     {u"XS001"_s, u"广州华鑫"_s, 12.0, u"1,234.50"_s},
                                     {u"XS002"_s, QVariant(), -0.25, 98765.4321},
                                     {u"XS003"_s, QString(1000, u'货'), 3.0, QVariant()}});
    QTemporaryDir folder;
    const QString file = folder.filePath(u"bills"_s + suffix);
    QString error;
    QVERIFY2(write(file, sheet, &error), qPrintable(error));

    QProcess process;
    // A profile in the temporary folder keeps the conversion from using or changing the user's
    // LibreOffice settings.
    process.start(soffice, {u"-env:UserInstallation=file://"_s + folder.filePath(u"profile"_s),
                            u"--headless"_s, u"--convert-to"_s, u"csv:Text - txt - csv (StarCalc):44,34,76"_s,
                            u"--outdir"_s, folder.path(), file});
    // The conversion may take long when LibreOffice starts cold, so the wait is three minutes.
    QVERIFY(process.waitForFinished(180000));
    const Rows csv = ParseCsv(QString::fromUtf8(ReadFile(folder.filePath(u"bills.csv"_s))));
    const Rows expected = ExpectedRows(sheet);
    QCOMPARE(csv.size(), expected.size());
    for (qsizetype r = 0; r < expected.size(); ++r) {
        for (qsizetype c = 0; c < expected.at(r).size(); ++c) {
            const QVariant &want = expected.at(r).at(c);
            const QString got = csv.at(r).value(c).toString();
            // Numbers are compared as doubles because LibreOffice may print them in another form
            // than the writer.
            if (want.typeId() == QMetaType::Double)
                QCOMPARE(got.toDouble(), want.toDouble());
            else
                QCOMPARE(got, want.toString());
        }
    }
}

// A character outside the basic plane (an emoji in a note) is never cut in two between the shared
// string record and its continuation: readers that decode each record on its own refuse that.
void TestWorkbook::longStringsSplitBetweenWholeCharacters()
{
    const QString emoji = u"😀"_s;
    Rows values;
    for (int shift = 0; shift < 4; ++shift)
        values.append({QString(shift, u'货') + emoji.repeated(6000)});
    values.append({u"a"_s + emoji.repeated(9000)});
    const SheetData sheet = SheetOf(values);
    QByteArray stream;
    QString error;
    QVERIFY2(BuildBiff8Workbook(sheet, &stream, &error), qPrintable(error));

    const QStringList pieces = SharedStringPieces(stream);
    // More pieces than strings means at least one string ran over a record boundary.
    QVERIFY(pieces.size() > values.size());
    for (const QString &piece : pieces)
        QVERIFY2(QStringView(piece).isValidUtf16(), "a record ends inside a surrogate pair");
    QString all;
    for (const QList<QVariant> &row : values)
        all += row.first().toString();
    // Joined pieces equal the strings, so no character is lost or doubled at a boundary.
    QCOMPARE(pieces.join(QString()), all);
}

QTEST_GUILESS_MAIN(TestWorkbook)
#include "tst_workbook.moc"
