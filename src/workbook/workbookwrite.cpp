/*
 * Writes SheetData to disk in two formats. WriteXls checks the sheet against the .xls limits,
 * builds a BIFF8 stream and stores it in a Compound File through QSaveFile, which leaves the
 * target untouched on failure. WriteXlsx checks the .xlsx limits, lets libxlsxwriter write a
 * temporary file beside the target under C number formatting, then renames it over the target;
 * until that rename succeeds, the temporary file is removed when the function returns.
 * ExcelSheetName gives the sheet name both writers use.
 */
#include "workbook.h"

#include "biffworkbook.h"
#include "compoundfile.h"
#include "workbookcells.h"
#include "workbookerrors.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kXlsxMaxRows = 1048576;
constexpr qsizetype kXlsxMaxColumns = 16384;

// libxlsxwriter prints numbers with the C library's printf, which follows the process locale (Qt sets
// it from the environment): under a locale with a decimal comma it would write "1,5" into the XML and
// corrupt the file. This keeps the calling thread on C number formatting while it lives.
class CNumericLocale
{
public:
    // Each step depends on the one before: without a copy of the global locale nothing more is
    // made, and without the C numeric locale the thread's locale is left alone.
    CNumericLocale()
        : m_base(duplocale(LC_GLOBAL_LOCALE)),
          m_locale(m_base ? newlocale(LC_NUMERIC_MASK, "C", m_base) : nullptr),
          m_previous(m_locale ? uselocale(m_locale) : nullptr)
    {
        // newlocale takes over m_base only when it succeeds, so after a failure the copy must be
        // freed here.
        if (!m_locale && m_base)
            freelocale(m_base);
    }
    ~CNumericLocale()
    {
        if (m_locale) {
            // The thread goes back to the locale it used before, and only the locale made here is
            // freed, since m_base went into it.
            uselocale(m_previous);
            freelocale(m_locale);
        }
    }
    CNumericLocale(const CNumericLocale &) = delete;
    CNumericLocale &operator=(const CNumericLocale &) = delete;

private:
    locale_t m_base; // consumed by newlocale() when that succeeds
    locale_t m_locale;
    locale_t m_previous;
};

void AddXlsxFormats(lxw_workbook *workbook, bool wordWrap, lxw_format *formats[kCellStyleCount])
{
    // Indexed by the values of CellHorizontal and CellVertical, so their order must match Left,
    // Center, Right and Top, Center, Bottom.
    static const uint8_t horizontal[] = {LXW_ALIGN_LEFT, LXW_ALIGN_CENTER, LXW_ALIGN_RIGHT};
    static const uint8_t vertical[] = {LXW_ALIGN_VERTICAL_TOP, LXW_ALIGN_VERTICAL_CENTER,
                                       LXW_ALIGN_VERTICAL_BOTTOM};
    // libxlsxwriter takes the font name as UTF-8; being static, the bytes stay alive for every
    // workbook written.
    static const QByteArray fontName = u"宋体"_s.toUtf8();
    // Formats are added in style order, so formats[CellStyleOf(alignment)] finds the one for an
    // alignment.
    for (int style = 0; style < kCellStyleCount; ++style) {
        lxw_format *format = workbook_add_format(workbook);
        format_set_font_name(format, fontName.constData());
        format_set_font_size(format, 11);
        format_set_align(format, horizontal[static_cast<int>(CellStyleHorizontal(style))]);
        format_set_align(format, vertical[static_cast<int>(CellStyleVertical(style))]);
        format_set_border(format, LXW_BORDER_THIN);
        if (wordWrap)
            format_set_text_wrap(format);
        formats[style] = format;
    }
}

lxw_error SetXlsxColumnWidths(lxw_worksheet *worksheet, const QList<int> &widths)
{
    // Widths past the last column the format holds are ignored.
    const qsizetype count = std::min(widths.size(), kXlsxMaxColumns);
    for (qsizetype column = 0; column < count; ++column) {
        const auto c = static_cast<lxw_col_t>(column);
        lxw_error result;
        if (widths.at(column) > 0) {
            result = worksheet_set_column_pixels(worksheet, c, c, static_cast<uint32_t>(widths.at(column)),
                                                 nullptr);
        } else {
            // A width of 0 or less hides the column and gives it the default width, so it has a
            // normal size when the user shows it again.
            lxw_row_col_options hidden = {1, 0, 0};
            result =
                worksheet_set_column_pixels_opt(worksheet, c, c, LXW_DEF_COL_WIDTH_PIXELS, nullptr, &hidden);
        }
        if (result != LXW_NO_ERROR)
            return result;
    }
    return LXW_NO_ERROR;
}

// Excel reads _xHHHH_ in a text as an escaped character, and libxlsxwriter passes such a sequence
// typed by the user through unchanged; escaping its underscore as _x005F_ keeps the text as typed.
QByteArray XlsxText(const QString &text)
{
    // Texts without "_x" skip the regular expression.
    if (!text.contains(u"_x"_s))
        return text.toUtf8();
    static const QRegularExpression escapeLike(u"_(x[0-9A-Fa-f]{4}_)"_s);
    // Example: "A_x0041_B" becomes "A_x005F_x0041_B", which Excel shows as "A_x0041_B" again.
    return QString(text).replace(escapeLike, u"_x005F_\\1"_s).toUtf8();
}

QString XlsxError(const QString &filePath, lxw_error result)
{
    return CannotWriteFileError(filePath, QString::fromUtf8(lxw_strerror(result)));
}

// Writes the cells row by row (the workbook is in constant-memory mode). On a failure *error says why.
bool WriteXlsxCells(lxw_worksheet *worksheet, const SheetData &sheet,
                    lxw_format *const formats[kCellStyleCount], const QString &filePath, QString *error)
{
    for (qsizetype r = 0; r < sheet.rows.size(); ++r) {
        const QList<SheetCell> &row = sheet.rows.at(r);
        if (sheet.hiddenRows.contains(int(r))) {
            // In constant-memory mode a row's options go before its cells.
            lxw_row_col_options hidden = {1, 0, 0};
            const lxw_error result = worksheet_set_row_opt(worksheet, static_cast<lxw_row_t>(r),
                                                           LXW_DEF_ROW_HEIGHT, nullptr, &hidden);
            if (result != LXW_NO_ERROR) {
                *error = XlsxError(filePath, result);
                return false;
            }
        }
        for (qsizetype c = 0; c < row.size(); ++c) {
            const auto rowIndex = static_cast<lxw_row_t>(r);
            const auto columnIndex = static_cast<lxw_col_t>(c);
            lxw_format *format = formats[CellStyleOf(row.at(c).alignment)];
            double number = 0;
            QString text;
            lxw_error result = LXW_NO_ERROR;
            switch (ClassifyCell(row.at(c).value, &number, &text)) {
            case CellKind::Number:
                result = worksheet_write_number(worksheet, rowIndex, columnIndex, number, format);
                break;
            case CellKind::Text:
                // A text over the limit fails the whole write rather than being cut; the message
                // gives its row and column in the grid.
                if (text.size() > kMaxCellTextLength) {
                    *error = CellTextTooLongError(r, c, text.size());
                    return false;
                }
                result = worksheet_write_string(worksheet, rowIndex, columnIndex, XlsxText(text).constData(),
                                                format);
                break;
            case CellKind::Empty:
                // Empty cells are still written with their format, so borders and alignment cover
                // the whole grid.
                result = worksheet_write_blank(worksheet, rowIndex, columnIndex, format);
                break;
            }
            if (result != LXW_NO_ERROR) {
                *error = XlsxError(filePath, result);
                return false;
            }
        }
    }
    return true;
}

// Fills the workbook; false with *error on the first failure. The workbook is closed by the caller.
bool FillXlsxWorkbook(lxw_workbook *workbook, const SheetData &sheet, const QString &filePath, QString *error)
{
    // The formats belong to the workbook, which frees them in workbook_close.
    lxw_format *formats[kCellStyleCount];
    AddXlsxFormats(workbook, sheet.wordWrap, formats);
    const QString sheetName = ExcelSheetName(sheet.name);
    // A null worksheet means libxlsxwriter refused the name.
    lxw_worksheet *worksheet = workbook_add_worksheet(workbook, sheetName.toUtf8().constData());
    if (!worksheet) {
        *error = CannotWriteFileError(filePath, u"工作表名称“%1”无效"_s.arg(sheetName));
        return false;
    }
    const lxw_error widths = SetXlsxColumnWidths(worksheet, sheet.columnWidths);
    if (widths != LXW_NO_ERROR) {
        *error = XlsxError(filePath, widths);
        return false;
    }
    return WriteXlsxCells(worksheet, sheet, formats, filePath, error);
}

// Moves the finished temporary file over the target in one step, keeping the target's permissions
// when it exists and giving a new file the usual ones.
bool ReplaceFile(QTemporaryFile &temporary, const QString &filePath, QString *error)
{
    // An existing target's permissions are reused, so overwriting keeps its mode; a new file gets
    // read and write for the owner and read for everyone else.
    const QFileDevice::Permissions permissions = QFile::exists(filePath)
                                                     ? QFile::permissions(filePath)
                                                     : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                           QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QFile::setPermissions(temporary.fileName(), permissions);
    // On failure errno from std::rename gives the reason, and the temporary file is still removed
    // when temporary goes out of scope.
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(),
                    QFile::encodeName(filePath).constData()) != 0) {
        *error = CannotWriteFileError(filePath, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // Only now is the temporary file kept, since it has become the target.
    temporary.setAutoRemove(false);
    return true;
}

} // namespace

QString ExcelSheetName(const QString &name)
{
    static const QString forbidden = u"[]:*?/\\"_s;
    QString result = name;
    for (QChar &c : result) {
        if (forbidden.contains(c))
            c = u'_';
    }
    // Cut to 31 UTF-16 units, or to 30 when the 31st is the first half of a surrogate pair, so no
    // half character is left.
    if (result.size() > 31)
        result.truncate(result.at(30).isHighSurrogate() ? 30 : 31);
    // The ends are checked after the cut, so an apostrophe the cut brings to the end is still
    // replaced.
    if (result.startsWith(u'\''))
        result[0] = u'_';
    if (result.endsWith(u'\''))
        result[result.size() - 1] = u'_';
    // Only an empty input gives "Sheet1", since no other step shortens the name to nothing.
    return result.isEmpty() ? u"Sheet1"_s : result;
}

bool WriteXls(const QString &filePath, const SheetData &sheet, QString *error)
{
    if (!CheckSheetSize(sheet, kXlsMaxRows, kXlsMaxColumns, u"Excel 97-2003（.xls）"_s, error)) {
        // The size message gets a hint to export .xlsx instead, which holds more rows and columns.
        error->append(u"请改为导出.xlsx文件。"_s);
        return false;
    }
    QByteArray stream;
    if (!BuildBiff8Workbook(sheet, &stream, error))
        return false;
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly) || !WriteCompoundFile(&file, u"Workbook"_s, stream) ||
        !file.commit()) {
        *error = CannotWriteFileError(filePath, file.errorString());
        return false;
    }
    return true;
}

bool WriteXlsx(const QString &filePath, const SheetData &sheet, QString *error)
{
    if (!CheckSheetSize(sheet, kXlsxMaxRows, kXlsxMaxColumns, u"Excel（.xlsx）"_s, error))
        return false;
    const QFileInfo target(filePath);
    // The temporary file sits in the target's folder, named after the target behind a dot with a
    // random suffix, so the final rename does not have to move it to another file system.
    QTemporaryFile temporary(target.absolutePath() + u"/.%1.XXXXXX"_s.arg(target.fileName()));
    if (!temporary.open()) {
        *error = CannotWriteFileError(filePath, temporary.errorString());
        return false;
    }
    // Closed so that libxlsxwriter can create the file by its name; QTemporaryFile still removes
    // it on destruction unless it is kept.
    temporary.close();

    // Held until WriteXlsx returns, so it also covers workbook_close, where the files are written
    // out.
    const CNumericLocale cNumbers;
    lxw_workbook_options options = {};
    // Constant-memory mode writes rows as they come, which is why WriteXlsxCells goes row by row
    // and sets a row's options before its cells.
    options.constant_memory = LXW_TRUE;
    lxw_workbook *workbook = workbook_new_opt(QFile::encodeName(temporary.fileName()).constData(), &options);
    if (!workbook) {
        *error = CannotWriteFileError(filePath, u"无法创建工作簿"_s);
        return false;
    }
    const bool filled = FillXlsxWorkbook(workbook, sheet, filePath, error);
    // The workbook is closed even after a failed fill, so its memory is freed; the fill's error
    // then takes precedence over the close result.
    const lxw_error closed = workbook_close(workbook); // also frees the workbook
    if (!filled)
        return false;
    if (closed != LXW_NO_ERROR) {
        *error = XlsxError(filePath, closed);
        return false;
    }
    return ReplaceFile(temporary, filePath, error);
}
