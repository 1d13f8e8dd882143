#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
struct AppContext;

// "新增用户" / "编辑用户". l_UserID "0" makes a new user; a user's password is changed only by clearing
// it in the list or by himself.
class TfrmUserEdit : public QDialog
{
    Q_OBJECT

public:
    TfrmUserEdit(AppContext &context, QWidget *parent = nullptr);

    QString l_UserID = QStringLiteral("0");
    QString l_UserName;

    QLineEdit *edusercode = nullptr;
    QLineEdit *edusername = nullptr;
    QLineEdit *edpw1 = nullptr;
    QLineEdit *edpw2 = nullptr;
    QComboBox *cbtype = nullptr;
    QLineEdit *eddescription = nullptr;
    QCheckBox *cbvalid = nullptr;

    void confirm();

protected:
    void showEvent(QShowEvent *event) override;

private:
    AppContext &m_ctx;
    bool m_loaded = false;
};
