#pragma once

#include "printing/billprintjob.h"

#include <QString>
#include <QVariantList>

#include <vector>

// A list as a window shows it, to be printed on A4: its title, a line below it (the date range, the
// search), the columns in the window's order and the rows.
struct ListReportColumn
{
    QString caption{};
    // In characters of the list's font (a Chinese character counts about two); 0: as wide as the
    // column's widest text and total, up to a usual width for long texts (which wrap or shrink). Never
    // narrower than the caption. The columns are scaled together to fill the width of the page.
    double width = 0;
    Qt::Alignment align = Qt::AlignLeft;
    bool sum = false; // totalled in the "合计" row
    // Number pattern of the column's numbers and total ("#,##0.00"); empty: printed as they are.
    QString pattern{};
};

struct ListReport
{
    QString title;
    QString subtitle;
    QString documentName; // what the print job and its PDF are called; the title when empty
    std::vector<ListReportColumn> columns;
    // Display texts or numbers, one per column. A text that reads as a number is one: it counts in the
    // total and is written in the column's pattern.
    std::vector<QVariantList> rows;
};

// The list as a report on A4: title and subtitle at the head of the first page, a ruled table whose
// caption row is repeated on every page, a "合计" row when a column is summed, and "第N页 共M页" at the
// foot of every page. Printed across the paper when the columns do not fit its width upright.
ReportJob MakeListReport(const ListReport &list);
