#pragma once

#include "import/importer.h"

#include <QDialog>
#include <QElapsedTimer>

class DataGrid;
class QComboBox;
class QEventLoop;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
struct AppContext;

// The import window in its three steps: choose a workbook (.xls or .xlsx) and a sheet, load the sheet
// into the working grid, where each column shows above it the field it goes to (matched by its
// header; Ctrl+M or Up from the first row reaches that row, F2 opens its drop-down), then check every
// row and insert them all into the class. It also saves the empty template workbook. Loading and
// importing show a progress bar with a cancel button once they take longer than a moment.
class ImportWindow : public QDialog
{
    Q_OBJECT

public:
    ImportWindow(AppContext &ctx, ImportKind kind, QWidget *parent = nullptr);

    qint64 l_ClassID = 0;
    QString l_ClassName;

    int importedRows() const { return m_imported; }
    DataGrid *workGrid() const { return m_workGrid; }
    // The row above the working grid with each column's field.
    DataGrid *mappingGrid() const { return m_mappingGrid; }
    DataGrid *templateGrid() const { return m_templateGrid; }
    // How long work runs before the progress bar shows; tests set 0 to reach the cancel button.
    void setQuietTime(qint64 milliseconds) { m_quietMilliseconds = milliseconds; }

public Q_SLOTS:
    // Esc: cancels running work; otherwise closes, after asking when loaded rows were not imported.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void chooseFile();
    void loadSheet();
    void importRows();
    void deleteSelectedRows();
    void deleteSelectedColumns();
    void saveTemplate();

    // The loaded table with the cells as the clerk edited them in the grid.
    ImportTable table() const;
    void showTable(const ImportTable &table);
    void showMapping();
    void mappingEdited(int col, int row);
    void focusMapping();
    void lineUpGrids();
    void showMarks(const QList<RowMark> &marks);
    QList<int> selectedRows() const;
    QList<int> selectedColumns() const;
    QString askForFile();

    // Long work: the controls are locked, and the progress bar with its cancel button shows once the
    // work has taken longer than a moment. step() keeps the window alive and says whether to go on.
    void beginWork();
    bool step(int done, int total);
    void endWork();

    AppContext &m_ctx;
    const ImportKind m_kind;
    QLabel *m_className;
    QLineEdit *m_fileName;
    QComboBox *m_sheets;
    QPushButton *m_choose;
    QPushButton *m_load;
    QPushButton *m_import;
    QPushButton *m_deleteRows;
    QPushButton *m_deleteColumns;
    QPushButton *m_saveTemplate;
    QLabel *m_matchNote;
    DataGrid *m_mappingGrid;
    QWidget *m_scrollBarRoom; // keeps the mapping row as wide as the cells under it
    DataGrid *m_workGrid;
    DataGrid *m_templateGrid;
    ImportTable m_table;
    QWidget *m_controls;
    QProgressBar *m_progress;
    QPushButton *m_cancel;
    QElapsedTimer m_workTime;
    qint64 m_lastRefresh = 0;
    qint64 m_quietMilliseconds = 400; // work shorter than this shows no progress bar
    QEventLoop *m_waiting = nullptr;
    bool m_working = false;
    bool m_cancelRequested = false;
    bool m_pending = false; // the working grid holds loaded rows that were not imported yet
    int m_imported = 0;
    bool m_shown = false;
};

class TfrmImportCustomer : public ImportWindow
{
    Q_OBJECT

public:
    explicit TfrmImportCustomer(AppContext &ctx, QWidget *parent = nullptr)
        : ImportWindow(ctx, ImportKind::Customers, parent)
    {
    }
};

class TfrmImportProduct : public ImportWindow
{
    Q_OBJECT

public:
    explicit TfrmImportProduct(AppContext &ctx, QWidget *parent = nullptr)
        : ImportWindow(ctx, ImportKind::Products, parent)
    {
    }
};

// What the customer and product windows call for "批量导入": opens the import window modally for the
// class. The caller checks the permission first and writes its own log entry afterwards. Returns the
// number of rows imported.
int OpenCustomerImport(AppContext &ctx, qint64 classId, const QString &className, QWidget *parent);
int OpenProductImport(AppContext &ctx, qint64 classId, const QString &className, QWidget *parent);
