#pragma once

#include "printing/printcalibration.h"
#include "printing/reporttemplate.h"

#include <QDialog>

struct AppContext;
class ReportOutput;
class QComboBox;
class QDoubleSpinBox;

// "打印校准": this workstation's printer, paper source and offset for one template (pre-printed
// continuous forms), with a test page that prints a millimetre ruler and the form's boxes.
class TfrmPrintCalibration : public QDialog
{
    Q_OBJECT

public:
    TfrmPrintCalibration(AppContext &context, ReportOutput &output, const QString &templateName,
                         const ReportTemplate &report, QWidget *parent = nullptr);

    // "打印测试页" with the values as they stand in the dialog.
    void printTestPage();
    // "确定": the values go into the setting file.
    void confirm();

private:
    PrintCalibration calibration() const;

    AppContext &m_context;
    ReportOutput &m_output;
    QString m_templateName;
    ReportTemplate m_report;
    QComboBox *m_printer = nullptr;
    QComboBox *m_source = nullptr;
    QDoubleSpinBox *m_x = nullptr;
    QDoubleSpinBox *m_y = nullptr;
};
