#pragma once

#include "core/colourtext.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

struct TSysParas;

// The pages of the settings window, in order.
enum class SettingsPage
{
    Basic,
    Billing,
    Other,
    Numbering,
    Company
};

// How a parameter is edited.
enum class SettingKind
{
    Text,    // a box; numbers are checked at saving
    Number,  // a whole number between the field's minimum and maximum; the box keeps what was typed
    Choice,  // one of the choices, as radio buttons
    Check,   // a check box: "1" ticked, "0" clear
    List,    // a fixed list whose item text is the value
    Pattern, // a number display pattern, checked when the box is left
    Colour,  // a colour text ("$00BBGGRR" or a name such as "clRed")
    Folder,  // the backup folder, with "是"/"否": empty when "否"
    Address, // the address of the upgrade information file: https://, or http:// to this computer
};

struct SettingChoice
{
    QString value;
    QString caption;
};

// One parameter of the settings window: its stored name, its control and where it sits.
struct SettingField
{
    QString parameter;
    QString objectName;
    QString caption;
    SettingKind kind = SettingKind::Text;
    SettingsPage page = SettingsPage::Basic;
    QList<SettingChoice> choices{}; // Choice; List uses the captions as items
    QString hint{};
    int minimum = 0; // Number
    int maximum = 0;
};

// Every parameter the window edits, in the order they are written back.
const QList<SettingField> &SettingFields();

// The parameter values of the record, by parameter name, as the window shows them: a precision
// pattern that is empty shows "#0.00", an empty number its default.
QHash<QString, QString> CurrentSettings(TSysParas &sys);

// A refused save: the message and the parameter whose control takes the focus.
struct SettingsRefusal
{
    QString message;
    QString parameter;
};

// Applies the defaults of empty boxes ("默认单据行数" 11, "自动查单天数" 7 …) and checks the values in
// the order of the window, numbers within their bounds and the precision patterns included. values holds every parameter's text; backupFolder and deriveQuantity are
// the "是" of their radio groups. On success the values are ready to write.
std::optional<SettingsRefusal> CheckSettings(QHash<QString, QString> &values, bool autoBackup,
                                             bool deriveQuantity);

// The example of a precision box: 1234.56 in the pattern; nothing when the pattern cannot write numbers.
std::optional<QString> PatternExample(const QString &pattern);

// The own company (cqcompanyinfo row 1): fourteen columns with their captions.
struct CompanyField
{
    QString column;
    QString caption;
};
const QList<CompanyField> &CompanyFields();
QHash<QString, QString> LoadCompany(const QSqlDatabase &db);

// Writes the parameters (each trimmed, updating the record) and the company's data in one transaction.
void SaveSettings(const QSqlDatabase &db, TSysParas &sys, const QHash<QString, QString> &values,
                  const QHash<QString, QString> &company);

// The sale bill templates the designated-template list offers.
QStringList SaleBillTemplateNames(const QSqlDatabase &db);

// The ten numbering styles, as the list shows them; the parameter stores the index plus one.
const QStringList &BillNumberStyles();

