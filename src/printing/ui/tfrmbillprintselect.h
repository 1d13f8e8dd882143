#pragma once

#include "printing/printdata.h"
#include "printing/ui/billprinting.h"

#include <QDialog>
#include <QList>

struct AppContext;
class ReportOutput;
class QCheckBox;
class QComboBox;
class QFrame;
class QMenu;
class QPushButton;
class QStandardItemModel;
class QTableView;

// "单据打印格式": the user picks a template and prints one bill, a batch of bills or a statement. The
// opener sets the inputs before showing it modally.
class Tfrmbillprintselect : public QDialog
{
    Q_OBJECT

public:
    Tfrmbillprintselect(AppContext &context, ReportOutput &output, PermissionCheck permission,
                        const PrintedBills &bills, QWidget *parent = nullptr);
    // The dialog keeps `bills`; a temporary would be gone before it is asked.
    Tfrmbillprintselect(AppContext &, ReportOutput &, PermissionCheck, PrintedBills &&,
                        QWidget * = nullptr) = delete;

    int l_Gongneng = 103;       // function: 103 sale bills, 104 return notes, 1001 the statement of account
    qint64 l_InterID = 0;       // the one bill to print; 0 in batch mode
    QList<qint64> l_BillList;   // the bills of a batch print, in order; empty otherwise
    int l_Preview = 0;          // 1: preview instead of print (single mode)
    PrintQuery l_DataQuery;     // the statement's query (function 1001)

    // How many bills the dialog marked printed.
    int printedBills() const { return m_printedBills; }

    // The commands of the dialog, also reached through its buttons and menu.
    void printSelected();
    void addTemplate();
    void editTemplate();
    void deleteTemplate();
    void exportTemplate();
    void importTemplate();
    // "设计": the selected template in the design window; what was saved there goes back into the
    // database when it closes.
    void designTemplate();
    // "校准": this workstation's printer, paper source and offset for the selected template.
    void calibrateTemplate();

protected:
    void showEvent(QShowEvent *event) override;
    // Six double-clicks on the caption show or hide "设计".
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QFrame *makePanel();
    void loadTemplates();
    void selectTemplate(qint64 itemId, const QString &name);
    // The selected template's FItemID and name; false when no row is selected.
    bool selectedTemplate(qint64 *itemId, QString *name) const;
    bool allowed();
    // For edit and delete: permission 0 and a selected row, else the user is told.
    bool templateToChange(const QString &noSelection, qint64 *itemId, QString *name);
    void printWith(ReportJob &job, PrintOption option);
    void rememberSettings(const QString &templateName);
    void logTemplateWork(const QString &module);
    void openAddDialog(bool adding, qint64 itemId, const QString &name, const QString &description);

    AppContext &m_context;
    ReportOutput &m_output;
    PermissionCheck m_permission;
    const PrintedBills &m_bills;
    QStandardItemModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QComboBox *m_option = nullptr;
    QCheckBox *m_autoClose = nullptr;
    QCheckBox *m_showDialog = nullptr;
    QList<QFrame *> m_panels;
    QPushButton *m_design = nullptr;
    int m_captionClicks = 0;
    bool m_loaded = false;
    int m_printedBills = 0;
};
