#pragma once

#include "masterdata/masterlists.h"

#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QStringList>

#include <optional>

// Customers and their classes live in picuslink: a row with FParentID 0 is a class, any other row a
// customer of the class whose FItemID it names.

inline const QString kCustomerTable = QStringLiteral("picuslink");
inline const QString kCustomerListKey = QStringLiteral("picuslink");

// The product price column a customer buys at, as the customer dialog offers it.
inline const QStringList kCustomerPriceStyles = {QStringLiteral("出厂价"),  QStringLiteral("销售价1"),
                                                 QStringLiteral("销售价2"), QStringLiteral("销售价3"),
                                                 QStringLiteral("销售价4"), QStringLiteral("销售价5"),
                                                 QStringLiteral("成本价")};

// The columns the customer dialog edits, in the order they are stored.
const QStringList &CustomerFields();

struct Customer
{
    int itemId = 0; // 0 for a customer not saved yet
    int parentId = 0;
    QHash<QString, QString> values; // by the column names of CustomerFields()

    QString value(const QString &field) const { return values.value(field).trimmed(); }
};

// The customer with the id; itemId stays 0 when there is none. Throws DatabaseError.
Customer LoadCustomer(const QSqlDatabase &db, int itemId);
// The group words in use, for the group box of the dialog.
QStringList CustomerGroups(const QSqlDatabase &db);

// The first rule the customer breaks: no name, a name or code another customer has (letter case
// ignored), a discount rate that is not a number. Throws DatabaseError.
std::optional<RuleFailure> CheckCustomer(const QSqlDatabase &db, const Customer &customer);
// Inserts a new customer at the end of its class or updates an existing one (its class stays),
// writing the pinyin initials and the full pinyin of the name. Returns the customer's id.
int SaveCustomer(const QSqlDatabase &db, const Customer &customer, const QString &today);

void DeleteCustomer(const QSqlDatabase &db, int itemId);
void MoveCustomer(const QSqlDatabase &db, int itemId, int classId);
QString CustomerName(const QSqlDatabase &db, int itemId);

// The list grid's rows: the shown customers of a class in display order, or the shown customers of
// every class that hold each word in their name, code, phones, fax, address, city, province,
// country, contact or pinyin codes.
QSqlQuery ListCustomersOfClass(const QSqlDatabase &db, int classId);
QSqlQuery SearchCustomers(const QSqlDatabase &db, const QStringList &words);

// The shown classes in display order.
QList<TBases> LoadCustomerClasses(const QSqlDatabase &db);
// Class names are required and unique, compared exactly.
std::optional<RuleFailure> CheckCustomerClassName(const QSqlDatabase &db, const QString &name, int classId);
// A new class (classId 0) goes last; returns the class's id.
int SaveCustomerClass(const QSqlDatabase &db, const QString &name, int classId);
// Why the class may not be deleted: it holds customers (hidden ones too), or it is the last class.
std::optional<QString> CustomerClassDeleteRefusal(const QSqlDatabase &db, const TBases &customerClass);
void DeleteCustomerClass(const QSqlDatabase &db, int classId);
// Deletes every customer of the class, hidden ones too.
void DeleteCustomersOfClass(const QSqlDatabase &db, int classId);

// Writes the pinyin initials and full pinyin of every customer's name, in one transaction. Returns the
// number of customers written.
int RebuildCustomerPinyin(const QSqlDatabase &db);
