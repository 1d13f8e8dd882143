#pragma once

#include "admin/syssettings.h"

#include <QByteArray>
#include <QDialog>
#include <QHash>

class DataGrid;
class QButtonGroup;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
struct AppContext;

// "系统设置": every system parameter, the bill types and print texts, and the own company's data and
// logo that the print templates show.
class TFRMSYSSETTING : public QDialog
{
    Q_OBJECT

public:
    TFRMSYSSETTING(AppContext &context, QWidget *parent = nullptr);

    QTabWidget *pages = nullptr;
    DataGrid *pntgrid = nullptr;
    DataGrid *billgrid = nullptr;
    QWidget *pntbuttons = nullptr;
    QLabel *APLOGO = nullptr;

    // "确定": checks, then writes everything; false when a check refused.
    bool save();
    void reject() override;

    // The parameter's control (a line edit, combo box, check box or the radio group's frame).
    QWidget *control(const QString &parameter) const;
    // The values as the controls show them.
    QHash<QString, QString> values() const;
    QHash<QString, QString> company() const;

    void addPrintText();
    void editPrintText();
    void deletePrintText();
    void editBillType();
    void changeLogo();
    // "检查" beside "inf文件的互联网路径": reads the information file at the address typed and says
    // which release it offers, or why it cannot be used.
    void checkUpdateAddress();

    // The key the information file must be signed with; the tests bring their own.
    QByteArray updatePublicKey;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildPage(SettingsPage page);
    QWidget *makeControl(const SettingField &field);
    QWidget *otherPage();
    QWidget *numberingPage();
    QWidget *companyPage();
    void showValues();
    void fillPrintTexts();
    void fillBillTypes();
    void checkPattern(QComboBox *box);
    qint64 selectedId(const DataGrid *grid) const;
    void setColour(QPushButton *button, const QString &text);

    AppContext &m_ctx;
    QHash<QString, QWidget *> m_controls;
    QHash<QString, QButtonGroup *> m_groups;
    QHash<QString, QLabel *> m_examples;
    QHash<QString, QLineEdit *> m_company;
    QHash<QString, QString> m_shownValues;
    QHash<QString, QString> m_shownCompany;
    QList<qint64> m_printTextIds;
    QList<qint64> m_billTypeIds;
    QButtonGroup *m_backup = nullptr;
    QWidget *m_printCaption = nullptr;
    int m_captionClicks = 0;
    bool m_checkingPattern = false;
};
