/*
 * Edits this workstation's printer, paper source and print offset for one template, starting from
 * the values saved in the setting file. calibration() gathers the current choices from the three
 * kinds of controls. The test page prints with those choices without saving them. Only confirm
 * writes them back, so Cancel after a test leaves the stored calibration unchanged.
 */
#include "tfrmprintcalibration.h"

#include "printing/billprintjob.h"
#include "printing/printcalibration.h"
#include "printing/ui/reportoutput.h"

#include "core/appcontext.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Offsets range from -50 to 50 mm in steps of 0.1 mm. The box has no parent until the form layout
// adopts it.
QDoubleSpinBox *offsetBox(const QString &name, double value)
{
    auto *box = new QDoubleSpinBox;
    box->setObjectName(name);
    box->setRange(-50, 50);
    box->setDecimals(1);
    box->setSingleStep(0.1);
    box->setSuffix(u" mm"_s);
    box->setValue(value);
    return box;
}

} // namespace

TfrmPrintCalibration::TfrmPrintCalibration(AppContext &context, ReportOutput &output,
                                           const QString &templateName, const ReportTemplate &report,
                                           QWidget *parent)
    : QDialog(parent), m_context(context), m_output(output), m_templateName(templateName), m_report(report)
{
    setWindowTitle(u"打印校准 - "_s + templateName);
    const PrintCalibration stored = ReadPrintCalibration(context.home.settingFile(), templateName);

    m_printer = new QComboBox(this);
    m_printer->setObjectName(u"printer"_s);
    // The first entry carries an empty printer name, which stands for the system default.
    m_printer->addItem(u"（系统设置中的默认打印机）"_s, QString());
    for (const QString &name : QPrinterInfo::availablePrinterNames())
        m_printer->addItem(name, name);
    if (!stored.printer.isEmpty() && m_printer->findData(stored.printer) < 0)
        m_printer->addItem(stored.printer, stored.printer); // not installed here now, but kept
    // findData returns -1 when nothing matches, and std::max turns that into the first entry.
    m_printer->setCurrentIndex(std::max(0, m_printer->findData(stored.printer)));

    m_source = new QComboBox(this);
    m_source->setObjectName(u"source"_s);
    // -1 means the printer's own paper source is left as it is; the other entries carry QPrinter
    // paper source values. A saved value that is not in this list selects the first entry.
    const std::pair<QString, int> sources[] = {{u"按打印机的设置"_s, -1},
                                               {u"自动选择"_s, QPrinter::Auto},
                                               {u"上纸盒"_s, QPrinter::Upper},
                                               {u"下纸盒"_s, QPrinter::Lower},
                                               {u"手动进纸"_s, QPrinter::Manual},
                                               {u"连续纸（拖纸器）"_s, QPrinter::Tractor},
                                               {u"大容量纸盒"_s, QPrinter::LargeCapacity}};
    for (const auto &[text, value] : sources)
        m_source->addItem(text, value);
    m_source->setCurrentIndex(std::max(0, m_source->findData(stored.paperSource)));

    m_x = offsetBox(u"offsetX"_s, stored.offsetMm.x());
    m_y = offsetBox(u"offsetY"_s, stored.offsetMm.y());

    auto *form = new QFormLayout(this);
    form->addRow(u"打印机："_s, m_printer);
    form->addRow(u"纸张来源："_s, m_source);
    form->addRow(u"向右偏移："_s, m_x);
    form->addRow(u"向下偏移："_s, m_y);
    auto *hint =
        new QLabel(u"偏移以0.1毫米为单位，负数向左、向上；只影响本机打印，不影响预览和PDF。"_s, this);
    hint->setWordWrap(true);
    form->addRow(hint);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *test = buttons->addButton(u"打印测试页(&T)"_s, QDialogButtonBox::ActionRole);
    test->setAutoDefault(false);
    buttons->addButton(u"确定(&O)"_s, QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(u"取消(&C)"_s, QDialogButtonBox::RejectRole)->setAutoDefault(false);
    connect(test, &QPushButton::clicked, this, &TfrmPrintCalibration::printTestPage);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmPrintCalibration::confirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    setMinimumWidth(420);
}

PrintCalibration TfrmPrintCalibration::calibration() const
{
    return {m_printer->currentData().toString(), m_source->currentData().toInt(),
            QPointF(m_x->value(), m_y->value())};
}

void TfrmPrintCalibration::printTestPage()
{
    const PrintCalibration values = calibration();
    // With no printer chosen, the test page goes to the printer named in the system settings,
    // trimmed of spaces. It uses the offset and paper source now on screen, not the saved ones.
    const QString printer = values.printer.isEmpty() ? m_context.sys.PRINTERNAME.trimmed() : values.printer;
    m_output.print(CalibrationTestPage(m_report), {printer, false, values.offsetMm, values.paperSource},
                   this);
}

void TfrmPrintCalibration::confirm()
{
    // The values are written only on confirm, keyed by template name in this workstation's setting
    // file.
    WritePrintCalibration(m_context.home.settingFile(), m_templateName, calibration());
    accept();
}
