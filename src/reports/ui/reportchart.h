#pragma once

#include "reports/salesreport.h"

#include <QWidget>

class QChartView;
class QPushButton;
struct AppContext;

// The figures of a summary as pictures: the keys with the largest amounts as bars and the amount per
// month as a line, both exportable as one PNG picture.
class ReportChart : public QWidget
{
    Q_OBJECT

public:
    explicit ReportChart(AppContext &ctx, QWidget *parent = nullptr);

    void showFigures(const QString &title, const QList<KeyAmount> &topKeys, const QList<MonthAmount> &months);
    QImage picture();
    // "导出图片": the user chooses a file, the documents folder first, named after the report.
    void exportPicture();

    QPushButton *exportButton() const { return m_export; }

private:
    AppContext &m_ctx;
    QString m_title;
    QWidget *m_charts;
    QChartView *m_bars;
    QChartView *m_line;
    QPushButton *m_export;
};
