#pragma once

#include "users/useradmin.h"

#include <QDialog>

class QLabel;
class QListWidget;
struct AppContext;

// "权限复制": the source user's rights replace those of an ordinary user chosen in the list.
class TfrmPermissionCopy : public QDialog
{
    Q_OBJECT

public:
    TfrmPermissionCopy(AppContext &context, QWidget *parent = nullptr);

    QString l_UserID;
    QString l_UserName;

    QListWidget *lbusers = nullptr;

    void confirm();

protected:
    void showEvent(QShowEvent *event) override;

private:
    AppContext &m_ctx;
    QLabel *m_label = nullptr;
    QList<UserRow> m_targets;
    bool m_loaded = false;
};
