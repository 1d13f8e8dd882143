#pragma once

#include "sheetgrid.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringList>

#include <optional>
#include <utility>

// Reads the "Workbook" stream of an .xls file in BIFF8, the format of Excel 97 to 2003 (and what later
// versions and other programs write as .xls). Texts, numbers (from NUMBER, RK, MULRK and formula
// results), booleans and errors as the texts Excel shows, and numbers in date formats as ISO dates and
// times. Every length is checked against the record it is in.
class BiffReader
{
public:
    enum class Result
    {
        Ok,
        NotWorkbook,
        OlderFormat,
        PasswordProtected
    };

    explicit BiffReader(const QByteArray &stream) : m_stream(stream) {}

    // Reads the workbook globals: the worksheets, the shared strings, the number formats.
    Result readGlobals();
    QStringList sheetNames() const { return m_sheetNames; }
    // Puts the cells of the worksheet (an index into sheetNames()) into *grid; false when its records
    // are damaged.
    bool readSheet(qsizetype index, SheetGrid *grid) const;

private:
    struct Record;
    class Cursor;

    bool readSharedStrings(Cursor &cursor, const Record &sst);
    bool readCell(Cursor &cursor, const Record &record, std::optional<std::pair<int, int>> *formulaText,
                  SheetGrid *grid) const;
    QVariant numberCell(quint16 xf, double value) const;
    bool isDateFormat(quint16 xf) const;

    const QByteArray &m_stream;
    QStringList m_sheetNames;      // the worksheets
    QList<quint32> m_sheetOffsets; // where each one's BOF record is in the stream
    QStringList m_strings;
    QList<quint16> m_xfFormats;        // the number format of each XF
    QHash<quint16, QString> m_formats; // number formats the workbook defines
    bool m_1904 = false;
};
