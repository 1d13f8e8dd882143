/*
 * Reads worksheets of .xls and .xlsx files into one common form. Each public call first checks the
 * file's leading bytes, then hands an .xls file to FreeXL through XlsWorkbook and an .xlsx file to
 * XlsxReader. Both produce a flat list of ReadCell, which ReadSheet lays out with ToUsedRange.
 * Every failure returns false, with the message set in *error by whichever step failed.
 */
#include "workbook.h"

#include "usedrange.h"
#include "workbookerrors.h"
#include "xlsxreader.h"

#include <QFile>

#include <freexl.h>

using namespace Qt::StringLiterals;

namespace {

enum class FileKind { Unreadable, Other, Xls, Xlsx };

// By the first bytes: a Compound File (.xls) or a zip (.xlsx); the name's extension is not trusted.
FileKind DetectFileKind(const QString &filePath, QString *error)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = CannotOpenFileError(filePath, file.errorString());
        return FileKind::Unreadable;
    }
    // A file shorter than eight bytes gives a shorter head, which matches neither signature and is
    // reported as not a workbook.
    const QByteArray head = file.read(8);
    if (head == QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return FileKind::Xls;
    if (head.startsWith("PK\x03\x04"))
        return FileKind::Xlsx;
    *error = NotWorkbookError(filePath);
    return FileKind::Other;
}

// An .xls workbook opened with FreeXL, closed when it goes.
class XlsWorkbook
{
public:
    XlsWorkbook() = default;
    // Closes only a handle FreeXL returned; a default-constructed workbook holds nullptr.
    ~XlsWorkbook()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    XlsWorkbook(const XlsWorkbook &) = delete;
    XlsWorkbook &operator=(const XlsWorkbook &) = delete;

    // With namesOnly FreeXL skips the cells.
    bool open(const QString &filePath, bool namesOnly, QString *error)
    {
        const QByteArray path = QFile::encodeName(filePath);
        const int result = namesOnly ? freexl_open_info(path.constData(), &m_handle)
                                     : freexl_open(path.constData(), &m_handle);
        if (result != FREEXL_OK) {
            *error = NotWorkbookError(filePath);
            return false;
        }
        unsigned int protection = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &protection) == FREEXL_OK
            && protection == FREEXL_BIFF_OBFUSCATED) {
            *error = PasswordProtectedError(filePath);
            return false;
        }
        return true;
    }

    bool sheetNames(QStringList *names) const
    {
        unsigned int count = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
            return false;
        for (unsigned int i = 0; i < count; ++i) {
            const char *name = nullptr;
            // Sheet indices go to FreeXL as unsigned short; a missing name at any index fails the
            // whole list.
            if (freexl_get_worksheet_name(m_handle, static_cast<unsigned short>(i), &name) != FREEXL_OK || !name)
                return false;
            names->append(QString::fromUtf8(name));
        }
        return true;
    }

    bool readCells(unsigned short sheetIndex, QList<ReadCell> *cells) const
    {
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_select_active_worksheet(m_handle, sheetIndex) != FREEXL_OK
            || freexl_worksheet_dimensions(m_handle, &rows, &columns) != FREEXL_OK)
            return false;
        // Visits every cell of the sheet's dimension rectangle starting at row 0 and column 0, so
        // the stored row and column numbers are the sheet's own. Cells without a value are not
        // kept, and one cell FreeXL cannot read fails the whole sheet.
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue cell;
                if (freexl_get_cell_value(m_handle, r, c, &cell) != FREEXL_OK)
                    return false;
                const QVariant value = CellValue(cell);
                if (value.isValid())
                    cells->append({static_cast<int>(r), static_cast<int>(c), value});
            }
        }
        return true;
    }

private:
    // Numbers as double; texts, and dates and times (which FreeXL gives as ISO text), as QString.
    static QVariant CellValue(const FreeXL_CellValue &cell)
    {
        switch (cell.type) {
        case FREEXL_CELL_INT:
            // Integers become double, so a ReadCell only ever holds the two types its field
            // comment names.
            return double(cell.value.int_value);
        case FREEXL_CELL_DOUBLE:
            return cell.value.double_value;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME: {
            const QString text = QString::fromUtf8(cell.value.text_value);
            // Empty text counts as no value, like a blank cell.
            return text.isEmpty() ? QVariant() : QVariant(text);
        }
        default:
            // Blank cells and any other cell type give an invalid QVariant, which readCells drops.
            return {};
        }
    }

    const void *m_handle = nullptr;
};

bool ReadXlsCells(const QString &filePath, const QString &sheetName, QList<ReadCell> *cells, QString *error)
{
    XlsWorkbook workbook;
    QStringList names;
    if (!workbook.open(filePath, false, error))
        return false;
    if (!workbook.sheetNames(&names)) {
        *error = NotWorkbookError(filePath);
        return false;
    }
    // The first sheet whose name matches exactly, letter case included; its position in FreeXL's
    // list is the index that readCells selects.
    const qsizetype index = names.indexOf(sheetName);
    if (index < 0) {
        *error = NoSuchSheetError(sheetName);
        return false;
    }
    if (!workbook.readCells(static_cast<unsigned short>(index), cells)) {
        *error = DamagedSheetError(sheetName);
        return false;
    }
    return true;
}

bool ReadXlsxCells(const QString &filePath, const QString &sheetName, QList<ReadCell> *cells, QString *error)
{
    XlsxReader reader;
    if (!reader.open(filePath)) {
        *error = NotWorkbookError(filePath);
        return false;
    }
    return reader.readSheet(sheetName, cells, error);
}

} // namespace

bool ReadSheetNames(const QString &filePath, QStringList *names, QString *error)
{
    names->clear();
    // For unreadable and other files, DetectFileKind has already set *error, so the default branch
    // returns false without a new message.
    switch (DetectFileKind(filePath, error)) {
    case FileKind::Xls: {
        XlsWorkbook workbook;
        if (!workbook.open(filePath, true, error))
            return false;
        if (workbook.sheetNames(names))
            return true;
        // Cleared again so that a list broken off partway is never left for the caller.
        names->clear();
        *error = NotWorkbookError(filePath);
        return false;
    }
    case FileKind::Xlsx: {
        XlsxReader reader;
        if (!reader.open(filePath)) {
            *error = NotWorkbookError(filePath);
            return false;
        }
        *names = reader.sheetNames();
        return true;
    }
    default:
        return false;
    }
}

bool ReadSheet(const QString &filePath, const QString &sheetName, QList<QList<QVariant>> *rows, QString *error)
{
    rows->clear();
    QList<ReadCell> cells;
    switch (DetectFileKind(filePath, error)) {
    case FileKind::Xls:
        if (!ReadXlsCells(filePath, sheetName, &cells, error))
            return false;
        break;
    case FileKind::Xlsx:
        if (!ReadXlsxCells(filePath, sheetName, &cells, error))
            return false;
        break;
    default:
        return false;
    }
    // Takes cells from either format; an empty list gives true with no rows.
    return ToUsedRange(cells, sheetName, rows, error);
}
