#pragma once

#include "users/useradmin.h"

#include <QDialog>

class DataGrid;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
struct AppContext;

// "权限设置 - 【user】": grants and revokes the codes of one user module by module; its hidden panel
// generates the codes a module offers.
class TfrmModule : public QDialog
{
    Q_OBJECT

public:
    TfrmModule(AppContext &context, QWidget *parent = nullptr);

    QString l_UserID;
    QString l_UserName;

    QTreeWidget *tvproduct = nullptr;
    DataGrid *advgrid = nullptr;
    QGroupBox *pqxgn = nullptr;

    // "授权": stores the ticks of the codes shown.
    void grant();
    // "生成(&S)": replaces the selected module's codes by the ticked items.
    void generate();
    void toggleGenerator();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadTree();
    void showNode(QTreeWidgetItem *item);
    void showCodes(const QList<qint64> &modules);
    const ModuleNode *node(QTreeWidgetItem *item) const;

    AppContext &m_ctx;
    QList<ModuleNode> m_tree;
    QList<PermissionItem> m_items;
    QList<std::pair<QCheckBox *, QLineEdit *>> m_generatorItems;
    QPushButton *m_export = nullptr;
    QWidget *m_band = nullptr;
    bool m_loaded = false;
};
