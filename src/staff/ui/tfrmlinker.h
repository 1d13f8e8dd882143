#pragma once

#include "staff/ui/namedialog.h"

#include <QWidget>

class DataGrid;
class QLineEdit;
class QPushButton;
class QSqlQuery;
class QTreeWidget;

// The staff class dialog: caption "联系人分类 - 新增" / " - 编辑", field "分类名称:".
class TfrmAddLinkerClass : public NameDialog
{
    Q_OBJECT

public:
    explicit TfrmAddLinkerClass(AppContext &ctx, QWidget *parent = nullptr);

    bool l_IFNEW = true;
    qint64 l_ClassID = 0;
    QString l_Name;
    bool l_IFOK = false;

protected:
    void showEvent(QShowEvent *event) override;
    QString problem(const QString &name) const override;
    void store(const QString &name) override;
};

// "职员资料": the staff address book, classes on the left and the members of the chosen class (or
// the search result) on the right.
class TfrmLinker : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmLinker(AppContext &ctx, QWidget *parent = nullptr);

    DataGrid *grid() const { return m_grid; }
    QTreeWidget *tree() const { return m_tree; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void loadClasses(qint64 selectId);
    void listMembers();
    void search();
    void addClass();
    void editClass();
    void deleteClass();
    void addMember();
    void editMember(int row);
    void deleteMember();
    void exportList();
    qint64 currentClassId() const;
    QString currentClassName() const;
    void openMember(qint64 id);
    void showQuery(QSqlQuery &query);

    AppContext &m_ctx;
    QTreeWidget *m_tree;
    DataGrid *m_grid;
    QLineEdit *m_search;
    QPushButton *m_find;
    QPushButton *m_addClass;
    QPushButton *m_editClass;
    QPushButton *m_deleteClass;
    QPushButton *m_add;
    QPushButton *m_delete;
    QPushButton *m_export;
};
