#include "biffreader.h"

#include "biffrecords.h"
#include "exceldates.h"

#include <QtEndian>

#include <cstring>
#include <optional>

using namespace Qt::StringLiterals;

using namespace Biff;

namespace {

quint16 U16(QByteArrayView data, qsizetype at)
{
    return qFromLittleEndian<quint16>(data.data() + at);
}

quint32 U32(QByteArrayView data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.data() + at);
}

double F64(QByteArrayView data, qsizetype at)
{
    const auto bits = qFromLittleEndian<quint64>(data.data() + at);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// An RK number: 30 bits of either an integer or the top of a double, perhaps to be divided by 100.
double RkValue(quint32 rk)
{
    double value;
    if (rk & 0x02) {
        value = static_cast<qint32>(rk) >> 2;
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return rk & 0x01 ? value / 100 : value;
}

QString BoolErrText(quint8 value, bool isError)
{
    if (!isError)
        return value ? u"TRUE"_s : u"FALSE"_s;
    static const QHash<quint8, QString> errors = {{0x00, u"#NULL!"_s},  {0x07, u"#DIV/0!"_s},
                                                  {0x0F, u"#VALUE!"_s}, {0x17, u"#REF!"_s},
                                                  {0x1D, u"#NAME?"_s},  {0x24, u"#NUM!"_s}};
    return errors.value(value, u"#N/A"_s);
}

// Data that may run on from a record into the CONTINUE records after it. Characters of a string that
// run on start the next record with a new flags byte (saying whether they take one byte or two);
// everything else simply goes on.
class ContinuedData
{
public:
    explicit ContinuedData(QList<QByteArrayView> pieces) : m_pieces(std::move(pieces)) {}

    bool atEnd()
    {
        while (m_piece < m_pieces.size() && m_at == m_pieces.at(m_piece).size())
            nextPiece();
        return m_piece >= m_pieces.size();
    }
    bool skip(qint64 count) { return take(count, nullptr); }
    template <typename T> bool read(T *value)
    {
        char bytes[sizeof(T)];
        if (!take(sizeof(T), bytes))
            return false;
        *value = qFromLittleEndian<T>(bytes);
        return true;
    }
    // Characters that reach the end of a record go on in the next, after a new flags byte.
    bool chars(qsizetype count, bool wide, QString *text)
    {
        while (count > 0) {
            if (m_piece >= m_pieces.size())
                return false;
            const QByteArrayView piece = m_pieces.at(m_piece);
            if (m_at == piece.size()) {
                nextPiece();
                quint8 flags = 0;
                if (!read(&flags))
                    return false;
                wide = flags & 0x01;
                continue;
            }
            const qsizetype charSize = wide ? 2 : 1;
            const qsizetype n = std::min<qsizetype>(count, (piece.size() - m_at) / charSize);
            if (n == 0)
                return false; // half a character at the end of a record
            for (qsizetype i = 0; i < n; ++i)
                text->append(wide ? QChar(U16(piece, m_at + 2 * i))
                                  : QChar(char16_t(uchar(piece.at(m_at + i)))));
            m_at += n * charSize;
            count -= n;
        }
        return true;
    }

private:
    void nextPiece()
    {
        ++m_piece;
        m_at = 0;
    }
    bool take(qint64 count, char *out)
    {
        while (count > 0) {
            if (atEnd())
                return false;
            const QByteArrayView piece = m_pieces.at(m_piece);
            const qsizetype n = std::min<qint64>(count, piece.size() - m_at);
            if (out) {
                std::memcpy(out, piece.data() + m_at, n);
                out += n;
            }
            m_at += n;
            count -= n;
        }
        return true;
    }

    QList<QByteArrayView> m_pieces;
    qsizetype m_piece = 0;
    qsizetype m_at = 0;
};

// A string as BIFF8 stores it: the character count (one or two bytes), flags, the counts of formatting
// runs and of phonetic data when the flags say so, the characters, then the runs and the phonetic
// data, which are skipped.
bool ReadString(ContinuedData &in, bool oneByteCount, QString *text)
{
    quint16 count = 0;
    quint8 shortCount = 0;
    quint8 flags = 0;
    quint16 runs = 0;
    quint32 phonetic = 0;
    if (oneByteCount ? !in.read(&shortCount) : !in.read(&count))
        return false;
    if (oneByteCount)
        count = shortCount;
    if (!in.read(&flags) || ((flags & 0x08) && !in.read(&runs)) || ((flags & 0x04) && !in.read(&phonetic)))
        return false;
    text->clear();
    return in.chars(count, flags & 0x01, text) && in.skip(4 * qint64(runs)) && in.skip(phonetic);
}

// A string that starts at offset in a record and ends within it.
bool StringAt(QByteArrayView data, qsizetype offset, bool oneByteCount, QString *text)
{
    if (data.size() < offset)
        return false;
    ContinuedData in({data.sliced(offset)});
    return ReadString(in, oneByteCount, text);
}

} // namespace

struct BiffReader::Record
{
    quint16 type = 0;
    QByteArrayView data;
};

// Walks the records of the stream; every record lies wholly inside it.
class BiffReader::Cursor
{
public:
    Cursor(const QByteArray &stream, qsizetype at) : m_stream(stream), m_at(at) {}

    bool next(Record *record)
    {
        if (m_at + 4 > m_stream.size())
            return false;
        const qsizetype length = U16(m_stream, m_at + 2);
        if (m_at + 4 + length > m_stream.size())
            return false;
        *record = {U16(m_stream, m_at), m_stream.sliced(m_at + 4, length)};
        m_at += 4 + length;
        return true;
    }
    // The data of the record and of the CONTINUE records that follow it, which are used up.
    QList<QByteArrayView> withContinues(const Record &record)
    {
        QList<QByteArrayView> pieces{record.data};
        for (;;) {
            Cursor ahead = *this;
            Record next;
            if (!ahead.next(&next) || next.type != kContinue)
                return pieces;
            pieces.append(next.data);
            *this = ahead;
        }
    }

private:
    QByteArrayView m_stream;
    qsizetype m_at;
};

BiffReader::Result BiffReader::readGlobals()
{
    Cursor cursor(m_stream, 0);
    Record record;
    if (!cursor.next(&record) || record.type != kBof || record.data.size() < 4)
        return Result::NotWorkbook;
    if (U16(record.data, 0) == kBiff5)
        return Result::OlderFormat;
    if (U16(record.data, 0) != kBiff8 || U16(record.data, 2) != kGlobalsSubstream)
        return Result::NotWorkbook;
    while (cursor.next(&record)) {
        const QByteArrayView data = record.data;
        switch (record.type) {
        case kEof:
            return Result::Ok;
        case kFilePass:
            return Result::PasswordProtected;
        case kDateMode:
            m_1904 = data.size() >= 2 && U16(data, 0) == 1;
            break;
        case kXf:
            if (data.size() < 4)
                return Result::NotWorkbook;
            m_xfFormats.append(U16(data, 2));
            break;
        case kFormat: {
            QString format;
            if (!StringAt(data, 2, false, &format))
                return Result::NotWorkbook;
            m_formats.insert(U16(data, 0), format);
            break;
        }
        case kBoundSheet: {
            QString name;
            if (!StringAt(data, 6, true, &name))
                return Result::NotWorkbook;
            if (data.at(5) == 0) { // a worksheet, not a chart or macro sheet
                m_sheetNames.append(name);
                m_sheetOffsets.append(U32(data, 0));
            }
            break;
        }
        case kSst:
            if (!readSharedStrings(cursor, record))
                return Result::NotWorkbook;
            break;
        default:
            break;
        }
    }
    return Result::NotWorkbook; // no EOF: cut short
}

// The table of texts the cells refer to. A writer may count more strings than it wrote; the missing
// ones only matter to a cell that uses them.
bool BiffReader::readSharedStrings(Cursor &cursor, const Record &sst)
{
    if (sst.data.size() < 8)
        return false;
    const quint32 count = U32(sst.data, 4);
    QList<QByteArrayView> pieces = cursor.withContinues(sst);
    pieces.first() = pieces.first().sliced(8);
    ContinuedData in(pieces);
    for (quint32 i = 0; i < count && !in.atEnd(); ++i) {
        QString text;
        if (!ReadString(in, false, &text))
            return false;
        m_strings.append(text);
    }
    return true;
}

bool BiffReader::isDateFormat(quint16 xf) const
{
    if (xf >= m_xfFormats.size())
        return false;
    const quint16 format = m_xfFormats.at(xf);
    const auto defined = m_formats.constFind(format);
    return defined != m_formats.constEnd() ? IsDateFormatCode(*defined) : IsBuiltInDateFormat(format);
}

QVariant BiffReader::numberCell(quint16 xf, double value) const
{
    return NumberCellValue(value, isDateFormat(xf), m_1904);
}

bool BiffReader::readSheet(qsizetype index, SheetGrid *grid) const
{
    Cursor cursor(m_stream, m_sheetOffsets.at(index));
    Record record;
    if (!cursor.next(&record) || record.type != kBof || record.data.size() < 4 ||
        U16(record.data, 2) != kWorksheetSubstream)
        return false;
    // Charts embedded in the sheet are substreams of their own, BOF to EOF.
    int depth = 1;
    std::optional<std::pair<int, int>> formulaText;
    while (cursor.next(&record)) {
        if (record.type == kBof)
            ++depth;
        else if (record.type == kEof && --depth == 0)
            return true;
        else if (depth == 1 && !readCell(cursor, record, &formulaText, grid))
            return false;
    }
    return false; // no EOF: cut short
}

// One cell record; a formula whose result is a text leaves its position in *formulaText for the
// STRING record that follows with the text.
bool BiffReader::readCell(Cursor &cursor, const Record &record,
                          std::optional<std::pair<int, int>> *formulaText, SheetGrid *grid) const
{
    const QByteArrayView data = record.data;
    const auto minimum = [&](qsizetype size) { return data.size() >= size; };
    const int row = minimum(4) ? U16(data, 0) : 0;
    const int column = minimum(4) ? U16(data, 2) : 0;
    switch (record.type) {
    case kLabelSst: {
        if (!minimum(10) || U32(data, 6) >= quint32(m_strings.size()))
            return false;
        grid->set(row, column, m_strings.at(U32(data, 6)));
        return true;
    }
    case kLabel:
    case kRString: {
        QString text;
        if (!StringAt(data, 6, false, &text))
            return false;
        grid->set(row, column, text);
        return true;
    }
    case kNumber:
        if (!minimum(14))
            return false;
        grid->set(row, column, numberCell(U16(data, 4), F64(data, 6)));
        return true;
    case kRk:
        if (!minimum(10))
            return false;
        grid->set(row, column, numberCell(U16(data, 4), RkValue(U32(data, 6))));
        return true;
    case kMulRk: {
        // Row, first column, then an XF and an RK number per column, then the last column.
        if (!minimum(6) || (data.size() - 6) % 6 != 0)
            return false;
        for (qsizetype at = 4; at + 6 <= data.size() - 2; at += 6)
            grid->set(row, column + int((at - 4) / 6), numberCell(U16(data, at), RkValue(U32(data, at + 2))));
        return true;
    }
    case kBoolErr:
        if (!minimum(8))
            return false;
        grid->set(row, column, BoolErrText(quint8(data.at(6)), data.at(7) != 0));
        return true;
    case kFormula:
        if (!minimum(20))
            return false;
        // The cached result: a double, or a marker 0xFFFF in its top bytes with the kind in the first.
        if (U16(data, 12) != 0xFFFF)
            grid->set(row, column, numberCell(U16(data, 4), F64(data, 6)));
        else if (data.at(6) == 0)
            *formulaText = std::pair{row, column};
        else if (data.at(6) == 1 || data.at(6) == 2)
            grid->set(row, column, BoolErrText(quint8(data.at(8)), data.at(6) == 2));
        return true;
    case kString: {
        if (!formulaText->has_value())
            return true;
        ContinuedData in(cursor.withContinues(record));
        QString text;
        if (!ReadString(in, false, &text))
            return false;
        grid->set((*formulaText)->first, (*formulaText)->second, text);
        formulaText->reset();
        return true;
    }
    case kColInfo:
        // First and last column, width, format, then the options: bit 0 hides the columns.
        if (minimum(10) && (U16(data, 8) & 0x0001) && U16(data, 0) <= U16(data, 2))
            grid->setColumnsHidden(U16(data, 0), std::min<int>(U16(data, 2), 255));
        return true;
    case kRow:
        // Row, columns, height, reserved words, then the options: bit 5 hides the row.
        if (minimum(16) && (U16(data, 12) & 0x0020))
            grid->setRowHidden(row);
        return true;
    default:
        return true;
    }
}
