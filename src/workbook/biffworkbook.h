#pragma once

#include "workbook.h"

#include <QByteArray>

// The largest sheet an .xls file holds.
constexpr qsizetype kXlsMaxRows = 65536;
constexpr qsizetype kXlsMaxColumns = 256;

// The BIFF8 "Workbook" stream of an .xls file holding the one worksheet. False with *error when a
// cell's text is longer than Excel allows; the caller checks the sheet's size first.
bool BuildBiff8Workbook(const SheetData &sheet, QByteArray *stream, QString *error);
