/*
 * Sums the detail columns' widths into the grid's width, and finds a parameter by name ignoring
 * letter case.
 */
#include "reporttemplate.h"

double DetailGrid::width() const
{
    double total = 0;
    for (const DetailColumn &column : columns)
        total += column.width;
    return total;
}

const ReportParameter *ReportTemplate::parameter(const QString &name) const
{
    // The first match wins; nullptr when none matches.
    for (const ReportParameter &candidate : parameters)
        if (candidate.name.compare(name, Qt::CaseInsensitive) == 0)
            return &candidate;
    return nullptr;
}
