/*
 * Draws a summary's figures as two charts side by side, the keys with the largest amounts as bars
 * and the amount per month as a line, and saves them together as one PNG picture. showFigures
 * builds new charts, hands them to the two views, deletes the charts the views held before, and
 * keeps the title for the export's proposed file name. Pictures are grabbed from the container of
 * the two views alone, so the export button below them never appears in a picture.
 */
#include "reportchart.h"

#include "core/appcontext.h"
#include "widgets/dialogs.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QValueAxis>

using namespace Qt::StringLiterals;

namespace {

const QColor kBarColor(0x3A, 0x7B, 0xC8);
const QColor kLineColor(0xD0, 0x5A, 0x2C);

QChart *newChart(const QString &title)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setMargins(QMargins(6, 6, 6, 6));
    return chart;
}

// Category labels on the x axis and amounts from 0 on the y axis.
void addAxes(QChart *chart, QAbstractSeries *series, const QStringList &categories, double largest)
{
    auto *x = new QBarCategoryAxis;
    x->append(categories);
    auto *y = new QValueAxis;
    // The top is 10% above the largest amount, which leaves room for the bar labels: 5000 gives an
    // axis from 0 to 5500. With no amount above 0, as for an empty list, the axis runs from 0 to
    // 1, so its range is never empty.
    y->setRange(0, largest > 0 ? largest * 1.1 : 1);
    y->setLabelFormat(u"%.0f"_s);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // Both callers add the series to the chart before calling here, because a series can only
    // attach to axes that the same chart holds.
    series->attachAxis(x);
    series->attachAxis(y);
}

QChart *barChart(const QList<KeyAmount> &topKeys)
{
    // The title counts the keys actually given, so a summary with fewer keys than asked for names
    // its real number.
    QChart *chart = newChart(u"金额前%1名"_s.arg(topKeys.size()));
    auto *set = new QBarSet(u"金额"_s);
    set->setColor(kBarColor);
    QStringList keys;
    double largest = 0;
    for (const KeyAmount &key : topKeys) {
        *set << key.amount;
        keys << key.key;
        largest = std::max(largest, key.amount);
    }
    auto *series = new QBarSeries;
    series->append(set);
    series->setLabelsVisible(true);
    series->setLabelsFormat(u"@value"_s);
    chart->addSeries(series);
    addAxes(chart, series, keys, largest);
    return chart;
}

QChart *lineChart(const QList<MonthAmount> &months)
{
    QChart *chart = newChart(u"每月金额"_s);
    auto *series = new QLineSeries;
    series->setColor(kLineColor);
    series->setPointsVisible(true);
    series->setMarkerSize(9);
    QStringList labels;
    double largest = 0;
    for (int i = 0; i < months.size(); ++i) {
        // The x value is the month's index, which matches the category label at the same place.
        // Months without lines are absent from the list, so two neighbouring points may be months
        // apart.
        series->append(i, months.at(i).amount);
        labels << months.at(i).month;
        largest = std::max(largest, months.at(i).amount);
    }
    chart->addSeries(series);
    addAxes(chart, series, labels, largest);
    return chart;
}

QChartView *newView(QWidget *parent)
{
    auto *view = new QChartView(parent);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

void replaceChart(QChartView *view, QChart *chart)
{
    // setChart only releases the view's previous chart, so it is deleted here after the swap;
    // otherwise every refresh would keep the old chart alive.
    QChart *old = view->chart();
    view->setChart(chart);
    delete old;
}

} // namespace

ReportChart::ReportChart(AppContext &ctx, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_charts(new QWidget(this)), m_bars(newView(m_charts)),
      m_line(newView(m_charts)), m_export(new QPushButton(u"导出图片(&I)"_s, this))
{
    m_export->setObjectName(u"btnExportChart"_s);
    m_export->setToolTip(u"把图表保存为PNG图片"_s);
    auto *charts = new QHBoxLayout(m_charts);
    charts->setContentsMargins(0, 0, 0, 0);
    // The stretch factors 3 to 2 give the bar chart the wider share of the row.
    charts->addWidget(m_bars, 3);
    charts->addWidget(m_line, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_export);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_charts, 1);
    layout->addLayout(buttons);
    connect(m_export, &QPushButton::clicked, this, &ReportChart::exportPicture);
}

void ReportChart::showFigures(const QString &title, const QList<KeyAmount> &topKeys,
                              const QList<MonthAmount> &months)
{
    m_title = title;
    replaceChart(m_bars, barChart(topKeys));
    replaceChart(m_line, lineChart(months));
}

QImage ReportChart::picture()
{
    // Only m_charts is grabbed, and it holds both views but not the button.
    return m_charts->grab().toImage();
}

void ReportChart::exportPicture()
{
    // m_title comes from the last showFigures call and is empty before the first one.
    const QString proposed = m_ctx.dialogs->proposedFile(m_title + u".png"_s);
    QString file = m_ctx.dialogs->saveFile(this, u"导出图片"_s, proposed, u"PNG图片 (*.png)"_s);
    // A cancelled or blank choice saves nothing.
    if (file.trimmed().isEmpty())
        return;
    // The extension is added before the existence check, so the overwrite question is about the
    // file that is actually written.
    if (!file.endsWith(u".png"_s, Qt::CaseInsensitive))
        file += u".png"_s;
    // No is the default answer, and answering no saves nothing.
    if (QFileInfo::exists(file) &&
        !m_ctx.dialogs->question(this, u"文件 %1 已经存在，是否覆盖？"_s.arg(QDir::toNativeSeparators(file)), Dialogs::Answer::No))
        return;
    // save() returns false when the file cannot be written, and the user is then told its native
    // path.
    if (!picture().save(file, "PNG"))
        m_ctx.dialogs->message(this, u"图片没有保存：无法写入文件 %1。"_s.arg(QDir::toNativeSeparators(file)),
                               Dialogs::Icon::Error);
}
