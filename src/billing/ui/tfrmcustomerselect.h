#pragma once

#include "pickerwindow.h"

// "客户资料 - 选择": the customer picker of the sale bill's customer field.
class TfrmCustomerSelect : public PickerWindow
{
    Q_OBJECT

public:
    explicit TfrmCustomerSelect(AppContext &ctx, QWidget *parent = nullptr);

    QString l_SearchContent; // searched at once when the picker opens
    QString l_SelectName;    // the chosen customer's name; empty when none was chosen

protected:
    void showEvent(QShowEvent *event) override;
    void fillClassTree(QTreeWidget *tree) override;
    QSqlQuery rows(const QStringList &fields, qint64 classId, const QString &search) override;
    void chosen(int row) override;

private:
    bool m_shown = false;
};
