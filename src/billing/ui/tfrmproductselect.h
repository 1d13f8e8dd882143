#pragma once

#include "pickerwindow.h"

#include <functional>

class ProductClassEditor;

// "产品资料": the product picker of the sale bill's code cell. In picking mode every product chosen
// (double-click or Enter) goes to the bill at once and the picker stays open for the next one. The
// clerk can keep the classes and add or delete products without leaving the bill.
class TfrmProductSelect : public PickerWindow
{
    Q_OBJECT

public:
    explicit TfrmProductSelect(AppContext &ctx, QWidget *parent = nullptr);

    bool l_Select = false; // picking mode
    QString l_SQLSTR;      // searched at once when the picker opens
    // Receives each product picked (its FModelID), in place of the add-product message.
    std::function<void(qint64 modelId)> productPicked;

    ProductClassEditor *classes() const { return m_classes; }

protected:
    void showEvent(QShowEvent *event) override;
    void fillClassTree(QTreeWidget *tree) override;
    QSqlQuery rows(const QStringList &fields, qint64 classId, const QString &search) override;
    void chosen(int row) override;

private:
    void addProduct();
    void deleteProduct();

    ProductClassEditor *m_classes = nullptr;
    bool m_shown = false;
};
