#pragma once

#include "masterdata/ui/masterdialogs.h"

class QComboBox;
class QTabWidget;

// "客户资料": adds a customer to a class or edits one. The opener sets l_IFNEW, l_ItemID (editing),
// l_ParentID and l_ParentName before showing it; l_IFOK tells whether it saved.
class TfrmModCustomer : public RecordDialog
{
    Q_OBJECT

public:
    explicit TfrmModCustomer(AppContext &ctx, QWidget *parent = nullptr);

    bool l_IFNEW = true;
    int l_ItemID = 0;
    int l_ParentID = 0;
    QString l_ParentName;
    bool l_IFOK = false;

    // The field of a column of picuslink.
    QWidget *field(const QString &column) const { return m_fields.value(column); }
    void save() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void addPage(const QString &title, const QList<std::pair<QString, QString>> &fields);
    void load();

    QTabWidget *m_pages;
    QHash<QString, QWidget *> m_fields;
    QHash<QString, int> m_pageOf;
    bool m_loaded = false;
};

// "客户分类 - 新增" / "客户分类 - 编辑".
class TfrmAddCustomerClass : public ClassNameDialog
{
    Q_OBJECT

public:
    explicit TfrmAddCustomerClass(AppContext &ctx, QWidget *parent = nullptr);

protected:
    std::optional<RuleFailure> check(const QString &name) override;
    void save(const QString &name) override;
};

// Moves a customer into another class.
class TfrmChangeCustomerClass : public ChangeClassDialog
{
    Q_OBJECT

public:
    explicit TfrmChangeCustomerClass(AppContext &ctx, QWidget *parent = nullptr);

protected:
    void loadTree() override;
    QString recordTitle() override;
    void move(int classId) override;
};
