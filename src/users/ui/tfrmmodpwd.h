#pragma once

#include <QDialog>

class QLineEdit;
struct AppContext;

// "更改密码": the logged-in user changes his own password.
class TfrmModPWD : public QDialog
{
    Q_OBJECT

public:
    TfrmModPWD(AppContext &context, QWidget *parent = nullptr);

    QLineEdit *edusername = nullptr;
    QLineEdit *foldpw = nullptr;
    QLineEdit *edpw1 = nullptr;
    QLineEdit *edpw2 = nullptr;

    void confirm();

private:
    AppContext &m_ctx;
};
