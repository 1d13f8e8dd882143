#pragma once

#include "masterdata/ui/masterlistwindow.h"

// "客户资料": the customer classes and the customers of the selected class or of a search.
class TfrmCustomer : public MasterListWindow
{
    Q_OBJECT

public:
    explicit TfrmCustomer(AppContext &ctx, QWidget *parent = nullptr);

    void addRecord() override;
    void editRecord() override;
    void deleteRecord() override;

    void addClass();
    void editClass();
    void deleteClass();
    void changeClass();
    void deleteAllOfClass();
    void rebuildPinyin();

protected:
    QSqlQuery classRows(int classId) override;
    QSqlQuery searchRows(const QStringList &words) override;
    void rowsFilled() override;

private:
    void reloadTree(int selectClassId);
    // Opens the customer dialog; returns the customer's id when it saved, else 0.
    int openCustomer(bool isNew, int itemId);
};
