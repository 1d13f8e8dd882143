/*
 * Reads workbooks in two steps: DetectFileKind looks at the first bytes to choose the .xls or
 * .xlsx path, and the matching reader fills a SheetGrid with the sheet's cells. ReadSheet and
 * ReadSheetRows then take the cells out of that grid in their two shapes, while ReadSheetNames
 * only opens the workbook and lists its sheets. For .xls the BIFF8 stream is first taken out of
 * its Compound File container, and each failure on the way is turned into one of the
 * workbookerrors messages.
 */
#include "workbook.h"

#include "biffreader.h"
#include "compoundfilereader.h"
#include "sheetgrid.h"
#include "workbookerrors.h"
#include "xlsxreader.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

enum class FileKind
{
    Unreadable,
    Other,
    Xls,
    Xlsx
};

// By the first bytes: a Compound File (.xls) or a zip (.xlsx); the name's extension is not trusted.
FileKind DetectFileKind(const QString &filePath, QString *error)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = CannotOpenFileError(filePath, file.errorString());
        return FileKind::Unreadable;
    }
    // A file shorter than eight bytes cannot match the eight-byte signature but can still match
    // the four-byte zip start.
    const QByteArray head = file.read(8);
    if (head == QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return FileKind::Xls;
    if (head.startsWith("PK\x03\x04"))
        return FileKind::Xlsx;
    *error = NotWorkbookError(filePath);
    // Unreadable and Other both return with *error set, so callers only need to return false for
    // them.
    return FileKind::Other;
}

// Why a Compound File without a workbook stream cannot be read.
QString MissingWorkbookError(const QByteArray &content, const QString &filePath)
{
    CompoundFileReader container(content);
    if (container.hasStream(u"EncryptedPackage"_s)) // an .xlsx saved with a password
        return PasswordProtectedError(filePath);
    if (container.hasStream(u"Book"_s)) // Excel 5 and 95
        return OlderFormatError(filePath);
    return NotWorkbookError(filePath);
}

// An .xls workbook: the BIFF8 stream taken out of its Compound File, its globals read.
class XlsWorkbook
{
public:
    bool open(const QString &filePath, QString *error)
    {
        QFile file(filePath);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = CannotOpenFileError(filePath, file.errorString());
            return false;
        }
        const QByteArray content = file.readAll();
        // The whole file is read into memory and the Workbook stream is written into m_stream for
        // m_reader.
        switch (CompoundFileReader(content).readStream(u"Workbook"_s, &m_stream)) {
        case CompoundFileReader::Result::Ok:
            break;
        case CompoundFileReader::Result::NoSuchStream:
            *error = MissingWorkbookError(content, filePath);
            return false;
        case CompoundFileReader::Result::Damaged:
            *error = NotWorkbookError(filePath);
            return false;
        }
        switch (m_reader.readGlobals()) {
        case BiffReader::Result::Ok:
            return true;
        case BiffReader::Result::OlderFormat:
            *error = OlderFormatError(filePath);
            return false;
        case BiffReader::Result::PasswordProtected:
            *error = PasswordProtectedError(filePath);
            return false;
        // NotWorkbook leaves the switch for the shared message below, as does any value the switch
        // does not name.
        case BiffReader::Result::NotWorkbook:
            break;
        }
        *error = NotWorkbookError(filePath);
        return false;
    }

    QStringList sheetNames() const { return m_reader.sheetNames(); }

    bool readSheet(const QString &sheetName, SheetGrid *grid, QString *error) const
    {
        // The sheet is found by its exact name among the names readGlobals listed, and its
        // position in that list is what readSheet takes.
        const qsizetype index = m_reader.sheetNames().indexOf(sheetName);
        if (index < 0) {
            *error = NoSuchSheetError(sheetName);
            return false;
        }
        if (!m_reader.readSheet(index, grid)) {
            *error = DamagedSheetError(sheetName);
            return false;
        }
        return true;
    }

private:
    QByteArray m_stream;
    // m_stream is declared above m_reader, so it exists when m_reader is built from it; open()
    // writes the stream contents only later, before readGlobals.
    BiffReader m_reader{m_stream};
};

bool ReadXlsCells(const QString &filePath, const QString &sheetName, SheetGrid *grid, QString *error)
{
    XlsWorkbook workbook;
    // The .xls file is opened and read again for each call; nothing is kept between calls.
    return workbook.open(filePath, error) && workbook.readSheet(sheetName, grid, error);
}

bool ReadXlsxCells(const QString &filePath, const QString &sheetName, SheetGrid *grid, QString *error)
{
    XlsxReader reader;
    if (!reader.open(filePath)) {
        *error = NotWorkbookError(filePath);
        return false;
    }
    return reader.readSheet(sheetName, grid, error);
}

} // namespace

bool ReadSheetNames(const QString &filePath, QStringList *names, QString *error)
{
    names->clear();
    // For any kind other than Xls and Xlsx, DetectFileKind has already set *error.
    switch (DetectFileKind(filePath, error)) {
    case FileKind::Xls: {
        XlsWorkbook workbook;
        if (!workbook.open(filePath, error))
            return false;
        *names = workbook.sheetNames();
        return true;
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

namespace {

bool ReadCells(const QString &filePath, const QString &sheetName, SheetGrid *grid, QString *error)
{
    switch (DetectFileKind(filePath, error)) {
    case FileKind::Xls:
        return ReadXlsCells(filePath, sheetName, grid, error);
    case FileKind::Xlsx:
        return ReadXlsxCells(filePath, sheetName, grid, error);
    default:
        return false;
    }
}

} // namespace

bool ReadSheet(const QString &filePath, const QString &sheetName, QList<QList<QVariant>> *rows,
               QString *error)
{
    rows->clear();
    SheetGrid grid;
    // ReadCells fills the grid; takeUsedRange then lays it out as a box, and it also fails when
    // that box is too large to hold.
    return ReadCells(filePath, sheetName, &grid, error) && grid.takeUsedRange(sheetName, rows, error);
}

bool ReadSheetRows(const QString &filePath, const QString &sheetName, QList<SheetRow> *rows, QString *error,
                   QList<ColumnSpan> *hiddenColumns)
{
    rows->clear();
    SheetGrid grid;
    // hiddenColumns may be null, in which case takeRows does not report the hidden columns.
    return ReadCells(filePath, sheetName, &grid, error) && grid.takeRows(sheetName, rows, hiddenColumns, error);
}
