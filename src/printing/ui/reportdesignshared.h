#pragma once

#include "printing/reporttemplate.h"

#include <QFont>
#include <QString>

// What the source files of the report designer share.
namespace reportdesign {

constexpr double kGridStep = 1.0; // mm: where dragged items land
constexpr double kDefaultPointSize = 10;
inline const QString kFieldMime = QStringLiteral("application/x-merido-print-field");

// The font an item is drawn in: its own family and style, else the template's family.
inline QFont itemFont(const ReportFont &font, const ReportTemplate &report)
{
    QFont resolved;
    const QString family = !font.family.isEmpty() ? font.family : report.font.family;
    if (!family.isEmpty())
        resolved.setFamilies({family});
    resolved.setBold(font.bold);
    resolved.setItalic(font.italic);
    resolved.setUnderline(font.underline);
    return resolved;
}

// The item's size in points: its own, else the template's, else the default.
inline double itemPointSize(const ReportFont &font, const ReportTemplate &report)
{
    return font.size > 0 ? font.size : report.font.size > 0 ? report.font.size : kDefaultPointSize;
}

} // namespace reportdesign
