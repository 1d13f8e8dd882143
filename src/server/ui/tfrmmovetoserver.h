#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
struct AppContext;

// The administrator's move of the firm from this computer's database file to a PostgreSQL server:
// where the server is, then the copy with a progress bar, then the home uses the server from the
// next start on.
class TfrmMoveToServer : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmMoveToServer(AppContext &context, QWidget *parent = nullptr);

private:
    void move();

    AppContext &m_context;
    QLineEdit *m_host;
    QSpinBox *m_port;
    QLineEdit *m_name;
    QLineEdit *m_user;
    QLabel *m_note;
    QPushButton *m_start;
};
