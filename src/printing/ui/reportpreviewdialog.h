#pragma once

#include "printing/reportlayout.h"

#include <QDialog>

#include <functional>

class Dialogs;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;

// The modal preview of a prepared report: one page at a time, drawn by the same painter as the
// printer; zoom, page keys (PgUp, PgDn, Home, End), print and save as PDF.
class ReportPreviewDialog : public QDialog
{
    Q_OBJECT

public:
    ReportPreviewDialog(const PreparedReport &report, Dialogs &dialogs, QWidget *parent = nullptr);

    // What "打印" does; the preview closes when it returns true (the report was printed).
    void setPrintAction(std::function<bool(QWidget *)> action);

    int currentPage() const { return m_page; }
    double zoom() const { return m_zoom; }
    void showPage(int page);
    void setZoom(double zoom);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPushButton *addButton(const QString &caption, const QKeySequence &shortcut);
    void render();
    void fitWidth();
    void printReport();
    void savePdf();

    const PreparedReport &m_report;
    Dialogs &m_dialogs;
    std::function<bool(QWidget *)> m_print;
    QHBoxLayout *m_bar = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_pageView = nullptr;
    QLabel *m_pageLabel = nullptr;
    QPushButton *m_printButton = nullptr;
    int m_page = 0;
    double m_zoom = 1.0;
    bool m_fitWidth = true;
};
