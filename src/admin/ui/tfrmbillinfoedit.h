#pragma once

#include <QDialog>

class QLineEdit;
struct AppContext;

// "单据编号名称 - 编辑": a bill type's display name, number prefix and description.
class TfrmBillInfoEdit : public QDialog
{
    Q_OBJECT

public:
    TfrmBillInfoEdit(AppContext &context, QWidget *parent = nullptr);

    QString l_TypeID;
    bool l_IFOK = false;

    QLineEdit *edcaptionname = nullptr;
    QLineEdit *edprefix = nullptr;
    QLineEdit *eddescription = nullptr;

    void confirm();

protected:
    void showEvent(QShowEvent *event) override;

private:
    AppContext &m_ctx;
    bool m_loaded = false;
};
