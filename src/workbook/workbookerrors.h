/*
 * Declares one function per error message; each takes the file path or sheet name the message
 * quotes and returns the finished text.
 */
#pragma once

#include <QString>

// The messages the workbook readers and writers give.
QString CannotOpenFileError(const QString &filePath, const QString &reason);
QString CannotWriteFileError(const QString &filePath, const QString &reason);
QString NotWorkbookError(const QString &filePath);
QString OlderFormatError(const QString &filePath);
QString PasswordProtectedError(const QString &filePath);
QString NoSuchSheetError(const QString &sheetName);
QString DamagedSheetError(const QString &sheetName);
QString SheetTooLargeError(const QString &sheetName);
