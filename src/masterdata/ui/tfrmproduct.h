#pragma once

#include "masterdata/ui/masterlistwindow.h"

class QPushButton;

// "产品资料": the two-level product class tree and the products filed directly under the selected
// class, or those of a search.
class TfrmProduct : public MasterListWindow
{
    Q_OBJECT

public:
    explicit TfrmProduct(AppContext &ctx, QWidget *parent = nullptr);

    void addRecord() override;
    void editRecord() override;
    void deleteRecord() override;

    void addTopClass();
    void addSubClass();
    void editClass();
    void deleteClass();
    void toggleTree();
    void changeClass();
    void deleteAllOfClass();
    void setUnitOfClass(const QString &unit);
    void renameAllOfClass();
    void rebuildPinyin();

protected:
    QSqlQuery classRows(int classId) override;
    QSqlQuery searchRows(const QStringList &words) override;

private:
    void reloadTree(int selectClassId, bool expanded);
    void setTreeExpanded(bool expanded);
    // Opens the product dialog; returns the product's id when it saved, else 0.
    int openProduct(bool isNew, int modelId);
    QString currentTitle() const;

    QPushButton *m_toggle = nullptr;
};
