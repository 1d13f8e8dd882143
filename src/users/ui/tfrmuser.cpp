/*
 * Manages the users: the constructor fills a grid from ListUsers, and its rows 1 to n match
 * m_users in order. Each menu action and button works on the selected user. Changes run through
 * change(), which shows any database error, refills the grid and restores the current row. The
 * permission, copy and edit dialogs open only after a refusal check, receive the user's id and
 * name, and the grid is refilled when they close.
 */
#include "tfrmuser.h"

#include "users/ui/tfrmmodule.h"
#include "users/ui/tfrmpermissioncopy.h"
#include "users/ui/tfrmuseredit.h"
#include "core/appcontext.h"
#include "widgets/datagrid.h"
#include "widgets/dialogs.h"
#include "widgets/formkeys.h"
#include "widgets/gridexport.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Column 0 is left empty; DataGrid rows are numbered from 1 here.
enum Column
{
    ColId = 1,
    ColCode,
    ColName,
    ColValid,
    ColType,
    ColDescription,
    ColumnCount
};

} // namespace

TfrmUser::TfrmUser(AppContext &context, QWidget *parent) : QDialog(parent), m_ctx(context)
{
    setWindowTitle(u"用户权限管理"_s);
    resize(700, 450);

    auto *menus = new QMenuBar(this);
    QMenu *operations = menus->addMenu(u"操作(&O)"_s);
    operations->addAction(u"清除当前用户密码（设置为空密码）(&C)"_s, this, &TfrmUser::clearPassword);
    operations->addAction(u"设置当前用户为生效(&V)"_s, this, [this] { setValid(true); });
    operations->addAction(u"设置当前用户为失效(&I)"_s, this, [this] { setValid(false); });
    operations->addSeparator();
    operations->addAction(u"关闭(&X)"_s, this, &QDialog::reject);
    QMenu *rights = menus->addMenu(u"权限管理(&P)"_s);
    rights->addAction(u"分配权限(&A)"_s, this, &TfrmUser::assignPermissions);
    rights->addAction(u"权限复制(&C)"_s, this, &TfrmUser::copyPermissions);
    rights->addAction(u"更改用户名称(&R)"_s, this, &TfrmUser::editUser);

    auto *band = new QHBoxLayout;
    band->setSpacing(4);
    band->addWidget(TitleBand(u"  用户及权限管理"_s, this), 1);
    auto *remark = new QLabel(u"(双击用户分配权限)"_s, this);
    band->addWidget(remark);
    // Each button's caption is paired with its slot; the export button is picked out by its
    // caption so that exportGrid can disable it.
    const std::pair<QString, void (TfrmUser::*)()> buttons[] = {{u"新增用户(&N)"_s, &TfrmUser::addUser},
                                                                {u"删除用户(&D)"_s, &TfrmUser::deleteUser},
                                                                {u"导出(&E)"_s, &TfrmUser::exportGrid}};
    for (const auto &[caption, slot] : buttons) {
        auto *button = new QPushButton(caption, this);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, slot);
        band->addWidget(button);
        if (caption == u"导出(&E)"_s)
            m_export = button;
    }
    auto *close = new QPushButton(u"关闭(&C)"_s, this);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    band->addWidget(close);

    advgrid = new DataGrid(this);
    advgrid->setObjectName(u"advgrid"_s);
    advgrid->setRowSelect(true);
    advgrid->setToolTip(u"双击:为某个用户分配权限"_s);
    connect(advgrid, &DataGrid::cellDoubleClicked, this, [this](int, int row) {
        // Only data rows, numbered from 1, open the permissions; row 0 is not a user.
        if (row > 0)
            assignPermissions();
    });

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menus);
    layout->addLayout(band);
    layout->addWidget(advgrid, 1);
    fill();
}

void TfrmUser::fill()
{
    const QStringList captions = {QString(),     u"FUserID"_s,  u"用户编码"_s, u"用户名称"_s,
                                  u"是否生效"_s, u"用户类型"_s, u"说明"_s};
    QList<GridColumn> columns(ColumnCount);
    for (int col = 0; col < ColumnCount; ++col) {
        columns[col].caption = captions.at(col);
        columns[col].alignment = Qt::AlignCenter;
    }
    columns[ColValid].editor = GridEditor::CheckBox;
    for (int col : {ColCode, ColName, ColType, ColDescription})
        columns[col].alignment = std::nullopt;
    std::vector<GridRow> rows;
    try {
        m_users = ListUsers(m_ctx.db());
    } catch (const DatabaseError &error) {
        // A failed read empties both the list and the grid, so selected() finds no user.
        m_users.clear();
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
    }
    for (const UserRow &user : m_users)
        rows.push_back(
            {GridRowCells(QStringList{QString(), QString::number(user.id), user.code, user.name,
                                      user.valid ? u"1"_s : u"0"_s, user.typeText(), user.description}),
             {},
             {},
             {}});
    advgrid->gridModel()->setContent(columns, std::move(rows));
    // Indexed by column minus one: the id column gets width 0 and so is hidden, and the code,
    // name, valid, type and description columns get 100, 140, 70, 100 and 220.
    const int widths[] = {0, 100, 140, 70, 100, 220};
    for (int col = ColId; col < ColumnCount; ++col)
        advgrid->setColWidth(col, widths[col - 1]);
    if (!m_users.isEmpty())
        advgrid->setCurrentCell(ColName, 1);
}

std::optional<UserRow> TfrmUser::selected() const
{
    const int row = advgrid->currentRow();
    // Row 1 is m_users[0]; a row outside 1 to the number of users, such as no current row, selects
    // no one.
    if (row < 1 || row > m_users.size())
        return std::nullopt;
    return m_users.at(row - 1);
}

template <class F> void TfrmUser::change(F &&work)
{
    try {
        work();
    } catch (const DatabaseError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
    }
    // The row is read before fill(), which moves the current cell to the first user. It is
    // restored only while it is still below rowCount(); otherwise the first user stays current.
    const int row = advgrid->currentRow();
    fill();
    if (row > 0 && row < advgrid->rowCount())
        advgrid->setCurrentCell(ColName, row);
}

void TfrmUser::addUser()
{
    TfrmUserEdit dialog(m_ctx, this);
    // A new user is asked for with id "0" and no name; the grid is refilled however the dialog
    // ends.
    dialog.l_UserID = u"0"_s;
    dialog.exec();
    fill();
}

void TfrmUser::deleteUser()
{
    const std::optional<UserRow> user = selected();
    if (!user)
        return;
    change([&] {
        // The refusal check runs inside change(), so a database error while checking is shown like
        // any other. The question's default answer is No.
        const QString refusal = DeleteUserRefusal(m_ctx.db(), *user, m_ctx.sys);
        if (!refusal.isEmpty())
            m_ctx.dialogs->message(this, refusal, Dialogs::Icon::Information);
        else if (m_ctx.dialogs->question(this, u"确实要删除用户【"_s + user->name + u"】吗？"_s, Dialogs::Answer::No))
        {
            DeleteUser(m_ctx.db(), user->id);
            m_ctx.log(u"用户权限管理"_s, u"删除用户"_s, u"用户【%1】"_s.arg(user->name));
        }
    });
}

void TfrmUser::clearPassword()
{
    const std::optional<UserRow> user = selected();
    if (!user)
        return;
    change([&] {
        // Clearing sets an empty password and needs a confirmation whose default answer is No.
        if (m_ctx.dialogs->question(this, u"确实要清除用户【"_s + user->name + u"】的密码吗？"_s, Dialogs::Answer::No))
        {
            ClearUserPassword(m_ctx.db(), user->id);
            m_ctx.log(u"用户权限管理"_s, u"清除密码"_s, u"用户【%1】的密码清除为空密码"_s.arg(user->name));
        }
    });
}

void TfrmUser::setValid(bool valid)
{
    const std::optional<UserRow> user = selected();
    if (!user)
        return;
    const QString question = u"确实要使用户【"_s + user->name + (valid ? u"】生效吗？"_s : u"】失效吗？"_s);
    change([&] {
        // The refusal depends on the target validity and on the logged-in record; unlike deleting,
        // this question keeps the default answer of question().
        if (const QString refusal = ValidityRefusal(m_ctx.db(), *user, valid, m_ctx.sys); !refusal.isEmpty())
            m_ctx.dialogs->message(this, refusal, Dialogs::Icon::Information);
        else if (m_ctx.dialogs->question(this, question))
        {
            SetUserValid(m_ctx.db(), user->id, valid);
            m_ctx.log(u"用户权限管理"_s, valid ? u"设置用户生效"_s : u"设置用户失效"_s,
                      u"用户【%1】"_s.arg(user->name));
        }
    });
}

std::optional<UserRow> TfrmUser::selectedUnless(QString (*refusal)(const UserRow &, const TSysParas &))
{
    const std::optional<UserRow> user = selected();
    if (!user)
        return std::nullopt;
    // The refusal functions see only the row and the record; the capture-free lambdas below turn
    // into such a function and ignore the record.
    if (const QString text = refusal(*user, m_ctx.sys); !text.isEmpty()) {
        m_ctx.dialogs->message(this, text, Dialogs::Icon::Information);
        return std::nullopt;
    }
    return user;
}

template <class D> void TfrmUser::openFor(const UserRow &user)
{
    D dialog(m_ctx, this);
    // The id and the name are set before exec(), because each dialog reads them on its first show.
    dialog.l_UserID = QString::number(user.id);
    dialog.l_UserName = user.name;
    dialog.exec();
    fill();
}

void TfrmUser::assignPermissions()
{
    if (const auto user =
            selectedUnless([](const UserRow &u, const TSysParas &) { return PermissionsRefusal(u); }))
        openFor<TfrmModule>(*user);
}

void TfrmUser::copyPermissions()
{
    if (const auto user = selectedUnless([](const UserRow &u, const TSysParas &) { return CopyRefusal(u); }))
        openFor<TfrmPermissionCopy>(*user);
}

void TfrmUser::editUser()
{
    if (const auto user = selectedUnless(EditRefusal))
        openFor<TfrmUserEdit>(*user);
}

void TfrmUser::exportGrid()
{
    // The button and the grid stay disabled for the whole export and are enabled again after it.
    m_export->setEnabled(false);
    advgrid->setEnabled(false);
    ExportGridToExcel(m_ctx, *advgrid, TSAVEGRID{QString(), u"用户及权限管理"_s}, this);
    m_export->setEnabled(true);
    advgrid->setEnabled(true);
}
