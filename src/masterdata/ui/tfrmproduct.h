#pragma once

#include "masterdata/ui/masterlistwindow.h"

class ProductClassEditor;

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

    ProductClassEditor *classes() const { return m_classes; }
    void changeClass();
    void deleteAllOfClass();
    void setUnitOfClass(const QString &unit);
    void renameAllOfClass();
    void rebuildPinyin();

protected:
    QSqlQuery classRows(int classId) override;
    QSqlQuery searchRows(const QStringList &words) override;

private:
    // Opens the product dialog; returns the product's id when it saved, else 0.
    int openProduct(bool isNew, int modelId);
    QString currentTitle() const;

    ProductClassEditor *m_classes = nullptr;
};
