#pragma once

#include "billing/pickers.h"

#include <QDialog>

class DataGrid;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
struct AppContext;

// What the customer and the product picker share: a class tree on the left, the list of the selected
// class or of a search on the right, a search box with "查找", "导出" and "关闭". A double-click or
// Enter on a row chooses it.
class PickerWindow : public QDialog
{
    Q_OBJECT

public:
    // The search box's text, searched at once.
    void search(const QString &text);
    DataGrid *list() const { return m_list; }
    QLineEdit *searchEdit() const { return m_search; }
    QTreeWidget *classTree() const { return m_tree; }

protected:
    struct Kind
    {
        QString gridKey; // grid settings of the list
        QString idField; // the field that identifies a row, read whether the list shows it or not
        QString searchHint;
        QString sheetName; // of the export
        int exportPermission = 0;
        QString exportLog; // the log function of the export
    };
    PickerWindow(AppContext &ctx, Kind kind, QWidget *parent);

    // Fills the class tree; each node holds its class id as Qt::UserRole.
    virtual void fillClassTree(QTreeWidget *tree) = 0;
    virtual QSqlQuery rows(const QStringList &fields, qint64 classId, const QString &search) = 0;
    // A row was chosen by double-click or Enter.
    virtual void chosen(int row) = 0;

    void loadTree();
    void listClass(qint64 classId);
    // The text of a field in a row of the list; empty when the list does not show the field.
    QString rowValue(int row, const QString &field) const;
    qint64 rowId(int row) const; // 0 for an empty row
    qint64 selectedClass() const;
    void addButton(QPushButton *button);     // left of "导出"
    void addTreeButton(QPushButton *button); // above the class tree, three to a row
    // Lists the class again, or repeats the search when there is one.
    void refreshList();

    AppContext &m_ctx;
    QLabel *m_title = nullptr;

private:
    void fill(QSqlQuery query);
    void exportList();
    bool eventFilter(QObject *watched, QEvent *event) override;

    Kind m_kind;
    QStringList m_fields; // the list's fields, and the id field last when the list does not show it
    QList<qint64> m_ids;  // the id of each row of the list
    QTreeWidget *m_tree = nullptr;
    DataGrid *m_list = nullptr;
    QLineEdit *m_search = nullptr;
    QWidget *m_buttons = nullptr;
    QGridLayout *m_treeButtons = nullptr;
};
