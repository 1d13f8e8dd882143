/*
 * Adds a print template record or changes an existing one, and checks every input before anything
 * is written. The opener fills the l_ fields. The first showEvent loads the bill type names into
 * the function combo and copies those fields into the editors. confirm runs inputIsValid, which
 * stops at the first failed check and moves focus to that field, and then runs store. l_IFOK is
 * set only when both finish without a DatabaseError.
 */
#include "tfrmaddprintmodule.h"

#include "users/permission.h"

#include "printing/templatejson.h"
#include "printing/templatestore.h"

#include "core/appcontext.h"
#include "widgets/dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

TfrmAddPrintModule::TfrmAddPrintModule(AppContext &context, PermissionCheck permission, QWidget *parent)
    : QDialog(parent), m_context(context), m_permission(std::move(permission))
{
    auto *form = new QFormLayout(this);
    edName = new QLineEdit(this);
    form->addRow(u"打印模板名称:"_s, edName);

    edpath = new QLineEdit(this);
    auto *browse = new QToolButton(this);
    browse->setText(u"..."_s);
    connect(browse, &QToolButton::clicked, this, &TfrmAddPrintModule::choosePath);
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(edpath);
    pathRow->addWidget(browse);
    form->addRow(u"模板文件路径:"_s, pathRow);

    edDescription = new QLineEdit(this);
    form->addRow(u"模板文件说明:"_s, edDescription);
    edGongneng = new QComboBox(this);
    form->addRow(u"模板所属功能:"_s, edGongneng);
    cbnofile = new QCheckBox(u"不上传模板文件(无须录入”模板文件路径“)"_s, this);
    form->addRow(cbnofile);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(u"确定(&O)"_s, QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(u"取消(&C)"_s, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmAddPrintModule::confirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    resize(480, sizeHint().height());
}

void TfrmAddPrintModule::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The combo is filled only here, so a non-empty combo means an earlier show already set up the
    // fields. If the query fails or returns no names, the next show runs this set-up again.
    if (edGongneng->count() > 0)
        return;
    setWindowTitle(u"管理打印模板"_s + (l_IFNEW ? u" - 新增"_s : u" - 编辑"_s));
    try {
        edGongneng->addItems(BillTypeNames(m_context.db()));
    } catch (const DatabaseError &error) {
        m_context.dialogs->message(this, error.text(), Dialogs::Icon::Error);
    }
    // findText gives -1 when l_FunctionName is not in the list, which leaves no function selected;
    // confirm then refuses until the user picks one.
    edGongneng->setCurrentIndex(edGongneng->findText(l_FunctionName, Qt::MatchExactly));
    edName->setText(l_TemplateName);
    edDescription->setText(l_Description);
    // Editing starts with the no-upload box checked, so changing only the name, function or
    // description needs no file. Adding starts with the box clear.
    cbnofile->setChecked(!l_IFNEW);
    edName->setFocus();
}

void TfrmAddPrintModule::choosePath()
{
    const QString path =
        m_context.dialogs->openFile(this, u"模板文件路径"_s, m_context.home.templateDir(), u"打印模板文件 (*.GRF *.grf)"_s);
    if (!path.isEmpty())
        edpath->setText(path);
}

bool TfrmAddPrintModule::refuse(const QString &message, QWidget *field)
{
    m_context.dialogs->message(this, message, Dialogs::Icon::Information);
    if (field)
        field->setFocus();
    return false;
}

bool TfrmAddPrintModule::inputIsValid(const QString &name)
{
    // A missing permission callable is treated as a refusal, the same as a false answer for
    // permission 0.
    if (!m_permission || !m_permission(0))
        return refuse(kPermissionRefused, nullptr);
    if (name.isEmpty())
        return refuse(u"必须输入【打印模板名称】！"_s, edName);
    if (edGongneng->currentText().trimmed().isEmpty())
        return refuse(u"必须选择【模板所属功能】！"_s, edGongneng);
    // The file is parsed only when one will be uploaded. A file that exists but cannot be loaded
    // as a template is refused here, before any record is written.
    if (!cbnofile->isChecked()) {
        const QString path = edpath->text().trimmed();
        if (path.isEmpty())
            return refuse(u"必须输入【模板文件路径】！"_s, edpath);
        if (!QFileInfo(path).isFile())
            return refuse(u"必须选择正确的【模板文件路径】！"_s, edpath);
        QString error;
        if (!LoadTemplateFile(path, &error))
            return refuse(u"所选文件不是可用的打印模板：%1"_s.arg(error), edpath);
    }
    // The uniqueness check runs last because it is the only one that queries the database. It
    // passes 0 when adding and the edited template's id otherwise.
    if (TemplateNameTaken(m_context.db(), name, l_IFNEW ? 0 : l_ItemID.toLongLong()))
        return refuse(u"【打印模板名称】已经使用，请重新输入！"_s, edName);
    return true;
}

void TfrmAddPrintModule::store(const QString &name)
{
    const QSqlDatabase db = m_context.db();
    const int function = BillTypeId(db, edGongneng->currentText().trimmed());
    const QString description = edDescription->text().trimmed();
    // The record is added or updated before any file work, so StoreTemplateFile and
    // RefreshTemplateFile get the name the record now carries. Adding also replaces l_ItemID with
    // the new id.
    if (l_IFNEW)
        l_ItemID = QString::number(AddTemplate(db, name, function, description));
    else
        UpdateTemplate(db, l_ItemID.toLongLong(), name, function, description);
    if (!cbnofile->isChecked())
        StoreTemplateFile(db, name, edpath->text().trimmed());
    // The local copy is rewritten when a file was uploaded or when editing; after a rename, for
    // example, it is written under the new name. Adding without a file writes nothing locally.
    if (!cbnofile->isChecked() || !l_IFNEW)
        RefreshTemplateFile(db, name, TemplateFilePath(m_context.home, name));
}

void TfrmAddPrintModule::confirm()
{
    const QString name = edName->text().trimmed();
    // A DatabaseError from the checks or from the store is shown, and the dialog stays open with
    // l_IFOK still false.
    try {
        if (!inputIsValid(name))
            return;
        store(name);
    } catch (const DatabaseError &error) {
        m_context.dialogs->message(this, error.text(), Dialogs::Icon::Error);
        return;
    }
    l_IFOK = true;
    accept();
}
