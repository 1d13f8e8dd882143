#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
struct AppContext;

// A small dialog with one name field, "确定" and "取消": the class dialog of the staff window and the
// item dialog of the auxiliary lists. "确定" checks the name (a refusal is told, with the focus back
// in the field), stores it and closes.
class NameDialog : public QDialog
{
    Q_OBJECT

public:
    NameDialog(AppContext &ctx, const QString &label, QWidget *parent);

    QLineEdit *nameEdit() const { return m_name; }
    void setLabel(const QString &label);

protected:
    // Why the name cannot be stored, or empty.
    virtual QString problem(const QString &name) const = 0;
    virtual void store(const QString &name) = 0;
    AppContext &m_ctx;

private:
    void save();

    QLineEdit *m_name;
    QLabel *m_label;
};

// Appends to the operation log after the work is done; a failing log write is told, not thrown, so the
// window carries on.
void LogDone(const AppContext &ctx, QWidget *parent, const QString &module, const QString &function,
             const QString &memo = QString());
