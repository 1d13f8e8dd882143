#pragma once

#include "printing/reportlayout.h"

#include <QImage>
#include <QPageLayout>
#include <QPointF>
#include <QString>

class QPainter;

// The one painter path of the report engine: the preview, the printer and PDF files all draw pages
// through PaintReportPage, so what the clerk sees is what the printer gets.

// Paints a page on a device whose origin is the paper's top-left corner, `dotsPerMm` device pixels per
// millimetre on each axis; offsetMm shifts everything (a printer's calibration). Font sizes stay true
// to their points at any zoom.
void PaintReportPage(QPainter &painter, const PreparedPage &page, double dotsPerMmX, double dotsPerMmY,
                     const QPointF &offsetMm = {});

// The page as a picture at `dpi` dots per inch, on white.
QImage RenderReportPage(const PreparedReport &report, int pageIndex, double dpi);

// Paper size in millimetres (exactly that size for a continuous form), orientation, no margins.
QPageLayout ReportPageLayout(const PageSetup &page);

// Writes the report as a PDF file through a temporary file; false with *error when it fails.
bool WriteReportPdf(const PreparedReport &report, const QString &filePath, QString *error);
