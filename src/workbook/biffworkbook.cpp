#include "biffworkbook.h"

#include "biffrecords.h"
#include "workbookcells.h"

#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

using namespace Biff;

namespace {

constexpr quint16 kCodePageUtf16 = 1200;
constexpr quint16 kDefaultCellXf = 15; // XFs 0-14 are the style XFs Excel expects
constexpr quint16 kFirstCellXf = 16;   // then one cell XF per cell style
constexpr quint32 kBlack = 8;          // colour index in the default palette
constexpr int kDigitWidthPixels = 7;   // width of "0" in the default font at 96 dpi
constexpr quint16 kMaxColumnWidth = 255 * 256;

// Little-endian record writer over a growing byte array.
class BiffBuffer
{
public:
    void reserve(qsizetype size) { m_data.reserve(size); }
    void u8(quint8 value) { m_data.append(static_cast<char>(value)); }
    void u16(quint16 value) { append(value); }
    void u32(quint32 value) { append(value); }
    void f64(double value)
    {
        quint64 bits;
        std::memcpy(&bits, &value, sizeof bits);
        append(bits);
    }
    // Characters as Excel stores them: one byte each when compressed, else UTF-16.
    void chars(QStringView text, bool wide)
    {
        for (const QChar c : text) {
            if (wide)
                u16(c.unicode());
            else
                u8(static_cast<quint8>(c.unicode()));
        }
    }

    void begin(quint16 type)
    {
        u16(type);
        m_lengthAt = m_data.size();
        u16(0);
    }
    void end()
    {
        qToLittleEndian(static_cast<quint16>(m_data.size() - m_lengthAt - 2), m_data.data() + m_lengthAt);
    }
    // Bytes the open record can still take.
    qsizetype room() const { return kMaxRecordData - (m_data.size() - m_lengthAt - 2); }
    // Offset of the next byte from the start of the open record, its header included.
    quint16 offsetInRecord() const { return static_cast<quint16>(m_data.size() - m_lengthAt + 2); }

    void patch32(qsizetype at, quint32 value) { qToLittleEndian(value, m_data.data() + at); }
    qsizetype size() const { return m_data.size(); }
    QByteArray &data() { return m_data; }

private:
    template <typename T> void append(T value)
    {
        char bytes[sizeof(T)];
        qToLittleEndian(value, bytes);
        m_data.append(bytes, sizeof(T));
    }

    QByteArray m_data;
    qsizetype m_lengthAt = 0;
};

// The shared string table: each distinct text once, cells refer to it by index.
class StringTable
{
public:
    quint32 indexOf(const QString &text)
    {
        ++m_references;
        const auto found = m_index.constFind(text);
        if (found != m_index.constEnd())
            return *found;
        const auto index = static_cast<quint32>(m_strings.size());
        m_index.insert(text, index);
        m_strings.append(text);
        return index;
    }
    quint32 references() const { return m_references; }
    const QStringList &strings() const { return m_strings; }

private:
    QHash<QString, quint32> m_index;
    QStringList m_strings;
    quint32 m_references = 0;
};

bool NeedsWideChars(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xFF; });
}

void WriteBof(BiffBuffer &out, quint16 substream)
{
    out.begin(kBof);
    out.u16(0x0600); // BIFF8
    out.u16(substream);
    out.u16(0x0DBB); // build and year of the Excel version that introduced BIFF8
    out.u16(0x07CC);
    out.u32(0);      // file history
    out.u32(0x0006); // lowest BIFF version needed to read the file
    out.end();
}

void WriteEof(BiffBuffer &out)
{
    out.begin(kEof);
    out.end();
}

void WriteWindow1(BiffBuffer &out)
{
    out.begin(kWindow1);
    out.u16(0); // position and size of the window, in twips
    out.u16(0);
    out.u16(0x4000);
    out.u16(0x2000);
    out.u16(0x0038); // horizontal and vertical scroll bars, sheet tabs
    out.u16(0);      // active sheet
    out.u16(0);      // first visible tab
    out.u16(1);      // selected sheets
    out.u16(600);    // tab bar takes 60% of the scroll bar
    out.end();
}

void WriteFont(BiffBuffer &out)
{
    const QString name = u"宋体"_s;
    out.begin(kFont);
    out.u16(220);    // 11 points, in twips
    out.u16(0);      // not bold, italic, ...
    out.u16(0x7FFF); // automatic colour
    out.u16(400);    // normal weight
    out.u16(0);      // no super-/subscript
    out.u8(0);       // no underline
    out.u8(0);       // font family
    out.u8(134);     // GB2312 character set
    out.u8(0);
    out.u8(static_cast<quint8>(name.size()));
    out.u8(1);
    out.chars(name, true);
    out.end();
}

enum XfFlags : quint16
{
    kStyleXf = 0xFFF5, // locked, a style, no parent
    kCellXf = 0x0001,  // locked, parent style XF 0
};

void WriteXf(BiffBuffer &out, quint16 flags, quint8 alignment, quint8 usedAttributes, bool bordered)
{
    out.begin(kXf);
    out.u16(0); // font
    out.u16(0); // number format "General"
    out.u16(flags);
    out.u8(alignment);
    out.u8(0); // no rotation
    out.u8(0); // no indent
    out.u8(usedAttributes);
    const quint32 thinAllRound = 0x1111;
    out.u32(bordered ? thinAllRound | kBlack << 16 | kBlack << 23 : 0);
    out.u32(bordered ? kBlack | kBlack << 7 : 0);
    out.u16(0x20C0); // no fill: system foreground and background colours
    out.end();
}

void WriteXfs(BiffBuffer &out, bool wordWrap)
{
    const quint8 bottomAligned = 0x20;
    WriteXf(out, kStyleXf, bottomAligned, 0x00, false);
    for (int i = 1; i < kDefaultCellXf; ++i)
        WriteXf(out, kStyleXf, bottomAligned, 0xF4, false);
    WriteXf(out, kCellXf, bottomAligned, 0x00, false);
    for (int style = 0; style < kCellStyleCount; ++style) {
        const int horizontal = static_cast<int>(CellStyleHorizontal(style)) + 1; // 1 left, 2 centre, 3 right
        const int vertical = static_cast<int>(CellStyleVertical(style));         // 0 top, 1 centre, 2 bottom
        const auto alignment = static_cast<quint8>(horizontal | (wordWrap ? 0x08 : 0) | vertical << 4);
        WriteXf(out, kCellXf, alignment, 0xFC, true);
    }
}

void WriteStyle(BiffBuffer &out)
{
    out.begin(kStyle);
    out.u16(0x8000); // built-in style on XF 0
    out.u8(0);       // "Normal"
    out.u8(0xFF);
    out.end();
}

// Returns where the sheet's stream offset goes, to be filled in once the globals are complete.
qsizetype WriteBoundSheet(BiffBuffer &out, const QString &name)
{
    out.begin(kBoundSheet);
    const qsizetype offsetAt = out.size();
    out.u32(0);
    out.u8(0); // visible
    out.u8(0); // worksheet
    out.u8(static_cast<quint8>(name.size()));
    out.u8(1);
    out.chars(name, true);
    out.end();
    return offsetAt;
}

void StartContinue(BiffBuffer &out)
{
    out.end();
    out.begin(kContinue);
}

// A string's character count and flags must stay in one record; its characters may run on into
// CONTINUE records, each of which starts again with the flags byte.
void WriteSstString(BiffBuffer &out, const QString &text)
{
    const bool wide = NeedsWideChars(text);
    const qsizetype charSize = wide ? 2 : 1;
    out.u16(static_cast<quint16>(text.size()));
    out.u8(wide ? 1 : 0);
    qsizetype written = 0;
    for (;;) {
        qsizetype count = std::min(text.size() - written, out.room() / charSize);
        // A character outside the basic plane stays whole: readers decode each record on its own.
        if (count > 0 && written + count < text.size() && text.at(written + count - 1).isHighSurrogate())
            --count;
        out.chars(QStringView(text).mid(written, count), wide);
        written += count;
        if (written == text.size())
            break;
        StartContinue(out);
        out.u8(wide ? 1 : 0);
    }
}

// SST, then EXTSST: where every n-th string starts, so Excel can find strings without reading all.
void WriteSst(BiffBuffer &out, const StringTable &table)
{
    const QStringList &strings = table.strings();
    const auto unique = static_cast<quint32>(strings.size());
    const quint32 perBucket = std::max<quint32>(8, (unique + 127) / 128);
    QList<std::pair<quint32, quint16>> buckets;

    out.begin(kSst);
    out.u32(table.references());
    out.u32(unique);
    for (quint32 i = 0; i < unique; ++i) {
        const qsizetype smallestPiece = 3 + (NeedsWideChars(strings.at(i)) ? 2 : 1);
        if (out.room() < smallestPiece)
            StartContinue(out);
        if (i % perBucket == 0)
            buckets.append({static_cast<quint32>(out.size()), out.offsetInRecord()});
        WriteSstString(out, strings.at(i));
    }
    out.end();

    out.begin(kExtSst);
    out.u16(static_cast<quint16>(perBucket));
    for (const auto &[streamPosition, offsetInRecord] : buckets) {
        out.u32(streamPosition);
        out.u16(offsetInRecord);
        out.u16(0);
    }
    out.end();
}

// The globals substream; returns where the worksheet's offset goes.
qsizetype WriteGlobals(BiffBuffer &out, const SheetData &sheet, const StringTable &strings)
{
    WriteBof(out, kGlobalsSubstream);
    out.begin(kCodePage);
    out.u16(kCodePageUtf16);
    out.end();
    WriteWindow1(out);
    // Excel numbers fonts 0, 1, 2, 3, 5, ...: the first four must exist.
    for (int i = 0; i < 4; ++i)
        WriteFont(out);
    WriteXfs(out, sheet.wordWrap);
    WriteStyle(out);
    const qsizetype offsetAt = WriteBoundSheet(out, ExcelSheetName(sheet.name));
    WriteSst(out, strings);
    WriteEof(out);
    return offsetAt;
}

void WriteColumnWidths(BiffBuffer &out, const QList<int> &widths, qsizetype maxColumns)
{
    const qsizetype count = std::min(widths.size(), maxColumns);
    for (qsizetype column = 0; column < count; ++column) {
        const int pixels = std::max(widths.at(column), 0);
        out.begin(kColInfo);
        out.u16(static_cast<quint16>(column));
        out.u16(static_cast<quint16>(column));
        // Excel's width unit is 1/256 of the digit width, padding included.
        out.u16(static_cast<quint16>(
            std::min<qint64>(qint64(pixels) * 256 / kDigitWidthPixels, kMaxColumnWidth)));
        out.u16(kDefaultCellXf);
        out.u16(pixels == 0 ? 1 : 0); // hidden
        out.u16(0);
        out.end();
    }
}

// A ROW record for each hidden row: its height 0 marked by the option bit.
void WriteHiddenRows(BiffBuffer &out, const SheetData &sheet)
{
    for (const int row : sheet.hiddenRows) {
        if (row < 0 || row >= sheet.rows.size())
            continue;
        out.begin(kRow);
        out.u16(static_cast<quint16>(row));
        out.u16(0);
        out.u16(static_cast<quint16>(sheet.rows.at(row).size()));
        out.u16(0x00FF); // default height
        out.u16(0);
        out.u16(0);
        out.u32(0x0100 | 0x0020); // always 0x100; row hidden
        out.end();
    }
}

void WriteDimensions(BiffBuffer &out, const SheetData &sheet)
{
    qsizetype columns = 0;
    for (const QList<SheetCell> &row : sheet.rows)
        columns = std::max(columns, row.size());
    out.begin(kDimensions);
    out.u32(0);
    out.u32(static_cast<quint32>(sheet.rows.size())); // one past the last row
    out.u16(0);
    out.u16(static_cast<quint16>(columns)); // one past the last column
    out.u16(0);
    out.end();
}

void StartCell(BiffBuffer &out, quint16 type, qsizetype row, qsizetype column, const SheetCell &cell)
{
    out.begin(type);
    out.u16(static_cast<quint16>(row));
    out.u16(static_cast<quint16>(column));
    out.u16(static_cast<quint16>(kFirstCellXf + CellStyleOf(cell.alignment)));
}

// Empty cells are written as BLANK records so that they carry the borders too.
bool WriteCells(BiffBuffer &out, const SheetData &sheet, StringTable &strings, QString *error)
{
    for (qsizetype r = 0; r < sheet.rows.size(); ++r) {
        const QList<SheetCell> &row = sheet.rows.at(r);
        for (qsizetype c = 0; c < row.size(); ++c) {
            double number = 0;
            QString text;
            switch (ClassifyCell(row.at(c).value, &number, &text)) {
            case CellKind::Number:
                StartCell(out, kNumber, r, c, row.at(c));
                out.f64(number);
                break;
            case CellKind::Text:
                if (text.size() > kMaxCellTextLength) {
                    *error = CellTextTooLongError(r, c, text.size());
                    return false;
                }
                StartCell(out, kLabelSst, r, c, row.at(c));
                out.u32(strings.indexOf(text));
                break;
            case CellKind::Empty:
                StartCell(out, kBlank, r, c, row.at(c));
                break;
            }
            out.end();
        }
    }
    return true;
}

void WriteWindow2(BiffBuffer &out)
{
    out.begin(kWindow2);
    out.u16(0x06B6); // grid lines, headers, zeros, outline symbols; the selected and shown sheet
    out.u16(0);      // top row
    out.u16(0);      // left column
    out.u16(64);     // grid line colour: automatic
    out.u16(0);
    out.u16(0); // page break preview zoom: default
    out.u16(0); // normal view zoom: default (100%)
    out.u32(0);
    out.end();
}

bool WriteWorksheet(BiffBuffer &out, const SheetData &sheet, StringTable &strings, QString *error)
{
    out.reserve(sheet.rows.size() * (sheet.rows.isEmpty() ? 0 : sheet.rows.first().size()) * 14 + 1024);
    WriteBof(out, kWorksheetSubstream);
    WriteColumnWidths(out, sheet.columnWidths, kXlsMaxColumns);
    WriteDimensions(out, sheet);
    WriteHiddenRows(out, sheet);
    if (!WriteCells(out, sheet, strings, error))
        return false;
    WriteWindow2(out);
    WriteEof(out);
    return true;
}

} // namespace

bool BuildBiff8Workbook(const SheetData &sheet, QByteArray *stream, QString *error)
{
    // The worksheet comes first: it fills the string table the globals need.
    StringTable strings;
    BiffBuffer worksheet;
    if (!WriteWorksheet(worksheet, sheet, strings, error))
        return false;
    BiffBuffer globals;
    const qsizetype offsetAt = WriteGlobals(globals, sheet, strings);
    globals.patch32(offsetAt, static_cast<quint32>(globals.size()));
    *stream = std::move(globals.data());
    stream->append(worksheet.data());
    return true;
}
