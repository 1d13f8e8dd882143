#pragma once

#include "printing/reportlayout.h"

#include <QPointF>
#include <QString>

// How this workstation prints a template on its pre-printed continuous forms, kept in the setting file
// under the template's name: section PRINTOFFSET "x,y" in millimetres (one decimal: steps of 0.1 mm),
// PRINTPRINTER the printer, PRINTSOURCE the paper source. The offset moves everything the printer
// prints; previews and PDF files are never moved.
struct PrintCalibration
{
    QString printer;      // blank: the system parameter "默认打印机"
    int paperSource = -1; // QPrinter::PaperSource; -1: as the printer is set up
    QPointF offsetMm;
};

PrintCalibration ReadPrintCalibration(const QString &settingFile, const QString &templateName);
void WritePrintCalibration(const QString &settingFile, const QString &templateName,
                           const PrintCalibration &calibration);

// The test page of a form: a millimetre ruler along the top and the left edge of the paper (a long
// mark and its number every 10 mm) and the boxes of the form (every text box, the line table and its
// rules), so that the printout can be laid over a pre-printed form.
PreparedReport CalibrationTestPage(const ReportTemplate &report);
