#pragma once

#include "staff/staff.h"

#include <QDialog>
#include <QHash>

class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QWidget;
struct AppContext;

// "员工资料": one staff member on four pages, with a photo. Enter moves to the next field; Ctrl+Enter
// makes a line break in the notes. Closing with changes asks whether to save them.
class TfrmModLinker : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmModLinker(AppContext &ctx, QWidget *parent = nullptr);

    bool l_IFNEW = true;
    qint64 l_ItemID = 0; // 0 for a new member
    qint64 l_ParentID = 0;
    QString l_ParentName;

    QTabWidget *pages() const { return m_pages; }
    QWidget *field(const QString &name) const { return m_fields.value(name); }

public Q_SLOTS:
    void accept() override; // "保存"
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *addPage(const QString &title, const QList<std::pair<QString, QString>> &fields);
    StaffMember member() const;
    void setMember(const StaffMember &member);
    bool save();
    void addPhoto();
    void clearPhoto();
    void showPhoto();

    AppContext &m_ctx;
    QTabWidget *m_pages;
    QHash<QString, QWidget *> m_fields; // by column name
    QPlainTextEdit *m_memo;
    QLabel *m_photo;
    StaffMember m_loaded;
    bool m_shown = false;
};
