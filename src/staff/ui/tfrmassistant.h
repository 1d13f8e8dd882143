#pragma once

#include "staff/ui/namedialog.h"

#include <QWidget>

class DataGrid;
class QPushButton;
class QTreeWidget;

// The item dialog of an auxiliary list: caption = l_Title + " - 新增" / " - 编辑", one field.
class TfrmAddAssistant : public NameDialog
{
    Q_OBJECT

public:
    explicit TfrmAddAssistant(AppContext &ctx, QWidget *parent = nullptr);

    bool l_IFNEW = true;
    QString l_Title; // the list's name as the tree shows it
    QString l_Table; // its table
    qint64 l_ItemID = 0;
    QString l_Name;

protected:
    void showEvent(QShowEvent *event) override;
    QString problem(const QString &name) const override;
    void store(const QString &name) override;
};

// "辅助资料": the four plain name lists (units, colours, packs, departments) that the rest of the
// program offers for choice.
class TfrmAssistant : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmAssistant(AppContext &ctx, QWidget *parent = nullptr);

    DataGrid *grid() const { return m_grid; }
    QTreeWidget *tree() const { return m_tree; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void listItems();
    void addItem();
    void editItem(int row);
    void deleteItem();
    void exportList();
    int currentList() const; // index into AuxiliaryLists(), -1 when none
    void openItemDialog(qint64 id, const QString &name);

    AppContext &m_ctx;
    QTreeWidget *m_tree;
    DataGrid *m_grid;
    QPushButton *m_add;
    QPushButton *m_delete;
    QPushButton *m_export;
};
