#pragma once

#include "pickerwindow.h"

#include <functional>

// "产品资料": the product picker of the sale bill's code cell. In picking mode every product chosen
// (double-click or Enter) goes to the bill at once and the picker stays open for the next one.
class TfrmProductSelect : public PickerWindow
{
    Q_OBJECT

public:
    explicit TfrmProductSelect(AppContext &ctx, QWidget *parent = nullptr);

    bool l_Select = false; // picking mode
    QString l_SQLSTR;      // searched at once when the picker opens
    // Receives each product picked (its FModelID), in place of the add-product message.
    std::function<void(qint64 modelId)> productPicked;
    // The product dialog for a new product in a class; true when a product was added. "新增" is
    // disabled while it is unset.
    std::function<bool(qint64 classId, QWidget *parent)> addProduct;

protected:
    void showEvent(QShowEvent *event) override;
    QList<PickerClass> loadClasses() override;
    QSqlQuery rows(const QStringList &fields, qint64 classId, const QString &search) override;
    void chosen(int row) override;

private:
    void addNewProduct();

    bool m_shown = false;
    QPushButton *m_btnAdd = nullptr;
};
