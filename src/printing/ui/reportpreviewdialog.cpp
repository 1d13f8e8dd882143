/*
 * Shows a prepared report as a modal preview, one page at a time as an image. Buttons and keys
 * change m_page or m_zoom and then call render, which renders the current page at screen DPI ×
 * zoom × device pixel ratio. Fit-width mode derives the zoom from the viewport width and does so
 * again on every resize, until a manual zoom ends the mode. The print button stays disabled until
 * setPrintAction gives it a callback, and a true result from that callback accepts the dialog.
 */
#include "reportpreviewdialog.h"

#include "printing/reportpainter.h"
#include "printing/ui/pdfmail.h"

#include "widgets/dialogs.h"
#include "widgets/mnemonics.h"

#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr double kMinZoom = 0.25;
constexpr double kMaxZoom = 4.0;
// Each zoom step multiplies or divides the zoom by 1.25, within kMinZoom and kMaxZoom.
constexpr double kZoomStep = 1.25;

} // namespace

ReportPreviewDialog::ReportPreviewDialog(const PreparedReport &report, Dialogs &dialogs, QWidget *parent)
    : QDialog(parent), m_report(report), m_dialogs(dialogs)
{
    setWindowTitle(u"打印预览 - "_s + report.title);
    auto *layout = new QVBoxLayout(this);
    m_bar = new QHBoxLayout;
    layout->addLayout(m_bar);

    m_printButton = addButton(u"打印(&P)"_s, QKeySequence::Print);
    connect(m_printButton, &QPushButton::clicked, this, &ReportPreviewDialog::printReport);
    m_printButton->setEnabled(false);
    connect(addButton(u"导出PDF(&E)"_s, Qt::CTRL | Qt::Key_E), &QPushButton::clicked, this, &ReportPreviewDialog::savePdf);
    connect(addButton(u"发送PDF(&M)"_s, {}), &QPushButton::clicked, this,
            [this] { MailReportPdf(m_report, m_dialogs, this); });
    connect(addButton(u"首页(&H)"_s, {}), &QPushButton::clicked, this, [this] { showPage(0); });
    connect(addButton(u"上一页(&U)"_s, {}), &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    m_pageLabel = new QLabel(this);
    m_bar->addWidget(m_pageLabel);
    connect(addButton(u"下一页(&N)"_s, {}), &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(addButton(u"末页(&L)"_s, {}), &QPushButton::clicked, this,
            [this] { showPage(int(m_report.pages.size()) - 1); });
    connect(addButton(u"放大(&I)"_s, QKeySequence::ZoomIn), &QPushButton::clicked, this,
            [this] { setZoom(m_zoom * kZoomStep); });
    connect(addButton(u"缩小(&O)"_s, QKeySequence::ZoomOut), &QPushButton::clicked, this,
            [this] { setZoom(m_zoom / kZoomStep); });
    connect(addButton(u"适合宽度(&W)"_s, {}), &QPushButton::clicked, this, &ReportPreviewDialog::fitWidth);
    m_bar->addStretch();
    connect(addButton(u"关闭(&C)"_s, {}), &QPushButton::clicked, this, &QDialog::reject);

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_pageView = new QLabel;
    m_scroll->setWidget(m_pageView);
    layout->addWidget(m_scroll, 1);

    resize(1000, 700);
    // The first page is rendered before the dialog is shown.
    render();
}

QPushButton *ReportPreviewDialog::addButton(const QString &caption, const QKeySequence &shortcut)
{
    auto *button = new QPushButton(caption, this);
    // With autoDefault off, Enter does not press a toolbar button.
    button->setAutoDefault(false);
    if (!shortcut.isEmpty())
        AddShortcut(button, shortcut);
    m_bar->addWidget(button);
    return button;
}

void ReportPreviewDialog::setPrintAction(std::function<bool(QWidget *)> action)
{
    m_print = std::move(action);
    // An empty action leaves the button disabled.
    m_printButton->setEnabled(bool(m_print));
}

void ReportPreviewDialog::showPage(int page)
{
    // The page is clamped to the report's pages; with no pages the upper bound becomes 0. Each
    // page change scrolls back to the top.
    m_page = std::clamp(page, 0, std::max(0, int(m_report.pages.size()) - 1));
    render();
    m_scroll->verticalScrollBar()->setValue(0);
}

void ReportPreviewDialog::setZoom(double zoom)
{
    // A manual zoom leaves fit-width mode, so a later resize keeps this zoom.
    m_fitWidth = false;
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    render();
}

void ReportPreviewDialog::fitWidth()
{
    m_fitWidth = true;
    layout()->activate(); // on the first show the scroll area gets its size only now
    // The space left after a vertical scroll bar and 10 pixels. The page width in millimetres
    // becomes pixels at zoom 1. A 210 mm page at 96 dpi is about 794 pixels, so 900 available
    // pixels give a zoom of about 1.13.
    const double available = m_scroll->maximumViewportSize().width()
                             - m_scroll->verticalScrollBar()->sizeHint().width() - 10;
    const double pageWidth = m_report.page.pageWidth() / 25.4 * logicalDpiX();
    m_zoom = std::clamp(available / pageWidth, kMinZoom, kMaxZoom);
    render();
}

void ReportPreviewDialog::render()
{
    // The device pixel ratio is multiplied in and then set on the image, so it shows at its
    // logical size with full physical detail.
    const double dpi = logicalDpiX() * m_zoom * devicePixelRatioF();
    QImage image = RenderReportPage(m_report, m_page, dpi);
    image.setDevicePixelRatio(devicePixelRatioF());
    m_pageView->setPixmap(QPixmap::fromImage(image));
    // The label is resized to the pixmap so the scroll area can scroll over the whole page.
    m_pageView->resize(m_pageView->sizeHint());
    m_pageLabel->setText(u"第 %1 / %2 页"_s.arg(m_page + 1).arg(m_report.pages.size()));
}

void ReportPreviewDialog::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        showPage(m_page + 1);
        return;
    case Qt::Key_PageUp:
        showPage(m_page - 1);
        return;
    case Qt::Key_Home:
        showPage(0);
        return;
    case Qt::Key_End:
        showPage(int(m_report.pages.size()) - 1);
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void ReportPreviewDialog::resizeEvent(QResizeEvent *event)
{
    // The base handler runs first, so fitWidth sees the new viewport size.
    QDialog::resizeEvent(event);
    if (m_fitWidth)
        fitWidth();
}

void ReportPreviewDialog::printReport()
{
    // The dialog closes only when the print action reports success.
    if (m_print && m_print(this))
        accept();
}

void ReportPreviewDialog::savePdf()
{
    const QString proposed = m_dialogs.proposedFile(m_report.documentName() + u".pdf"_s);
    QString path = m_dialogs.saveFile(this, u"导出PDF"_s, proposed, u"PDF文件 (*.pdf)"_s);
    if (path.isEmpty())
        return;
    // The .pdf extension is added when the chosen name lacks it, in any letter case.
    if (!path.endsWith(u".pdf"_s, Qt::CaseInsensitive))
        path += u".pdf"_s;
    QString error;
    if (WriteReportPdf(m_report, path, &error))
        m_dialogs.message(this, u"导出成功！"_s, Dialogs::Icon::Information);
    else
        m_dialogs.message(this, u"导出失败：%1"_s.arg(error), Dialogs::Icon::Error);
}
