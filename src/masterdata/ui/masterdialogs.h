#pragma once

#include "masterdata/masterlists.h"

#include <QDialog>
#include <QHash>

#include <functional>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QVBoxLayout;
struct AppContext;

// The text of a line edit, combo box or memo, and setting it: an editable combo box takes any text,
// a fixed one selects the item with the text (none when it has no such item).
QString FieldText(const QWidget *field);
void SetFieldText(QWidget *field, const QString &text);

// Runs the work; an error is shown as a message. True when it went through.
bool RunShowingErrors(const AppContext &ctx, QWidget *parent, const std::function<void()> &work);

// Shows a refusal of the rules and puts the focus on the field it names.
void ShowRuleFailure(const AppContext &ctx, QWidget *parent, const RuleFailure &failure, QWidget *field);

// A dialog that edits one record: Enter moves to the next field and is swallowed (Ctrl+Enter makes a
// line break in a memo), Ctrl+S saves; closing it after a change asks before the change is thrown away.
class RecordDialog : public QDialog
{
    Q_OBJECT

public:
    // "确定", also Ctrl+S: checks and saves the record, and closes the dialog when it saved.
    virtual void save() = 0;
    void reject() override;
    bool isChanged() const { return m_changed; }

protected:
    RecordDialog(AppContext &ctx, QWidget *parent);
    // Watches a line edit, combo box or memo for changes and for Enter.
    void watch(QWidget *field);
    void setUnchanged() { m_changed = false; }
    bool eventFilter(QObject *watched, QEvent *event) override;

    AppContext &m_ctx;

private:
    bool m_changed = false;
};

// "客户分类", "产品大类", "产品分类": one name field, checked and saved by the subclass.
class ClassNameDialog : public QDialog
{
    Q_OBJECT

public:
    bool l_IFNEW = true;
    int l_ClassID = 0;
    QString l_Name;
    bool l_IFOK = false;

    QLineEdit *nameEdit() const { return m_name; }

protected:
    ClassNameDialog(AppContext &ctx, const QString &caption, const QString &label, QWidget *parent);
    void showEvent(QShowEvent *event) override;
    virtual void prepare() {}
    // Checks and saves the trimmed name; a failure is shown by the caller.
    virtual std::optional<RuleFailure> check(const QString &name) = 0;
    virtual void save(const QString &name) = 0;
    // The focus for a failure that names a field other than the name.
    virtual QWidget *fieldOf(const QString &field);

    QVBoxLayout *body() const { return m_body; }

    AppContext &m_ctx;

private:
    void confirm();

    QString m_caption;
    QLineEdit *m_name;
    QVBoxLayout *m_body;
};

// "更改资料分类": moves one record into the class chosen in the tree.
class ChangeClassDialog : public QDialog
{
    Q_OBJECT

public:
    int l_ItemID = 0;
    bool l_IFOK = false;

    QTreeWidget *tree() const { return m_tree; }

protected:
    ChangeClassDialog(AppContext &ctx, QWidget *parent);
    void showEvent(QShowEvent *event) override;
    virtual void loadTree() = 0;
    virtual QString recordTitle() = 0;
    virtual void move(int classId) = 0;

    AppContext &m_ctx;

private:
    void confirm();

    QLabel *m_title;
    QTreeWidget *m_tree;
};
