#pragma once

#include "printing/ui/billprinting.h"

#include <QDialog>

struct AppContext;
class QCheckBox;
class QComboBox;
class QLineEdit;

// "管理打印模板": adds a template or changes one's name, function and description, optionally loading
// a new template file into it. The opener sets the inputs and reads l_IFOK afterwards.
class TfrmAddPrintModule : public QDialog
{
    Q_OBJECT

public:
    TfrmAddPrintModule(AppContext &context, PermissionCheck permission, QWidget *parent = nullptr);

    bool l_IFNEW = true;       // adding; false: editing l_ItemID
    QString l_ItemID = QStringLiteral("0");
    QString l_TemplateName;    // editing: the template's name
    QString l_FunctionName;    // the bill type the function preset shows (FName of cqStockBillType)
    QString l_Description;
    bool l_IFOK = false;       // the template was stored

    QLineEdit *edName = nullptr;
    QLineEdit *edpath = nullptr;
    QLineEdit *edDescription = nullptr;
    QComboBox *edGongneng = nullptr;
    QCheckBox *cbnofile = nullptr;

    // "确定": the checks in order, then the store.
    void confirm();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void choosePath();
    bool refuse(const QString &message, QWidget *field);
    bool inputIsValid(const QString &name);
    void store(const QString &name);

    AppContext &m_context;
    PermissionCheck m_permission;
};
