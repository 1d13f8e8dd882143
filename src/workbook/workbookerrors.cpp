/*
 * Builds the error texts of the workbook readers and writers. Every file path is shown through
 * QDir::toNativeSeparators, so it appears in the platform's own form; sheet names are inserted as
 * given.
 */
#include "workbookerrors.h"

#include <QDir>

using namespace Qt::StringLiterals;

QString CannotOpenFileError(const QString &filePath, const QString &reason)
{
    // reason comes from the caller, such as a QFile error string, and is placed after the path.
    return u"无法打开文件“%1”：%2"_s.arg(QDir::toNativeSeparators(filePath), reason);
}

QString CannotWriteFileError(const QString &filePath, const QString &reason)
{
    return u"无法写入文件“%1”：%2"_s.arg(QDir::toNativeSeparators(filePath), reason);
}

QString NotWorkbookError(const QString &filePath)
{
    return u"文件“%1”不是有效的Excel工作簿，或者已经损坏。"_s.arg(QDir::toNativeSeparators(filePath));
}

QString OlderFormatError(const QString &filePath)
{
    return u"“%1”是Excel 95或更早版本的工作簿，无法读取。请在Excel中把它另存为“Excel 97-2003 工作簿”或“Excel 工作簿”后再导入。"_s
        .arg(QDir::toNativeSeparators(filePath));
}

QString PasswordProtectedError(const QString &filePath)
{
    return u"工作簿“%1”设有密码保护，无法读取。"_s.arg(QDir::toNativeSeparators(filePath));
}

QString NoSuchSheetError(const QString &sheetName)
{
    return u"工作簿中没有名为“%1”的工作表。"_s.arg(sheetName);
}

QString DamagedSheetError(const QString &sheetName)
{
    return u"工作表“%1”已经损坏，无法读取。"_s.arg(sheetName);
}

QString SheetTooLargeError(const QString &sheetName)
{
    return u"工作表“%1”的数据区域太大，无法读取。"_s.arg(sheetName);
}
