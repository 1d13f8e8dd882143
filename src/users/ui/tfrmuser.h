#pragma once

#include "users/useradmin.h"

#include <QDialog>

#include <optional>

class DataGrid;
class QPushButton;
struct AppContext;

// "用户权限管理": the users, their validity and type, and the way into their rights.
class TfrmUser : public QDialog
{
    Q_OBJECT

public:
    TfrmUser(AppContext &context, QWidget *parent = nullptr);

    DataGrid *advgrid = nullptr;

    void addUser();
    void deleteUser();
    void clearPassword();
    void setValid(bool valid);
    void assignPermissions();
    void copyPermissions();
    void editUser();

private:
    void fill();
    std::optional<UserRow> selected() const;
    // The selected user, unless the rule refuses the command for him (the refusal is told).
    std::optional<UserRow> selectedUnless(QString (*refusal)(const UserRow &, const TSysParas &loggedIn));
    // Opens the dialog D with the user as its subject, then refills the list.
    template <class D> void openFor(const UserRow &user);
    void exportGrid();
    // Runs a change, shows a database failure, refills the list.
    template <class F> void change(F &&work);

    AppContext &m_ctx;
    QList<UserRow> m_users;
    QPushButton *m_export = nullptr;
};
