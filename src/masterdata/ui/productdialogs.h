#pragma once

#include "masterdata/ui/masterdialogs.h"

// "产品大类 - 新增" / "产品大类 - 编辑".
class TfrmAddClass : public ClassNameDialog
{
    Q_OBJECT

public:
    explicit TfrmAddClass(AppContext &ctx, QWidget *parent = nullptr);

protected:
    std::optional<RuleFailure> check(const QString &name) override;
    void save(const QString &name) override;
};

// "产品分类 - 新增" / "产品分类 - 编辑": a sub class and the top class it belongs to, chosen in a tree;
// editing may move the sub class under another top class.
class TfrmAddModel : public ClassNameDialog
{
    Q_OBJECT

public:
    explicit TfrmAddModel(AppContext &ctx, QWidget *parent = nullptr);

    int l_ParentID = 0;

    QTreeWidget *tree() const { return m_tree; }

protected:
    void prepare() override;
    std::optional<RuleFailure> check(const QString &name) override;
    void save(const QString &name) override;
    QWidget *fieldOf(const QString &field) override;

private:
    int chosenParent() const;

    QTreeWidget *m_tree;
};

// Moves a product into a class of either level.
class TfrmChangeProductClass : public ChangeClassDialog
{
    Q_OBJECT

public:
    explicit TfrmChangeProductClass(AppContext &ctx, QWidget *parent = nullptr);

protected:
    void loadTree() override;
    QString recordTitle() override;
    void move(int classId) override;
};
