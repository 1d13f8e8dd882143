#pragma once

#include <QWidget>

class DataGrid;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
struct AppContext;

// "操作日志": who did what and when, newest first, for a range of days, a user, a module and search
// words. The first screen comes at once however long the log is; the rest follows while it is read.
class TfrmOperationLog : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmOperationLog(AppContext &ctx, QWidget *parent = nullptr);

    void search(); // "查询"
    void exportGrid();
    void openBill(int row); // the bill an entry names, when it names one

    DataGrid *grid() const { return m_grid; }
    QDateEdit *fromDate() const { return m_dtpfrom; }
    QDateEdit *toDate() const { return m_dtpto; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillChoices();
    void showError(const QString &text);

    AppContext &m_ctx;
    QString m_billCaption;
    bool m_shown = false;
    QDateEdit *m_dtpfrom = nullptr;
    QDateEdit *m_dtpto = nullptr;
    QComboBox *m_user = nullptr;
    QComboBox *m_module = nullptr;
    QLineEdit *m_words = nullptr;
    DataGrid *m_grid = nullptr;
};
