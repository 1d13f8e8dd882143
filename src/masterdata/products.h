#pragma once

#include "masterdata/masterlists.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QStringList>

#include <optional>

// Products (cqproduct) are filed under a two-level class tree (cqproductclass): top classes with
// FParentID 0 and sub classes under them. A product may belong to a class of either level.

inline const QString kProductTable = QStringLiteral("cqproduct");
inline const QString kProductClassTable = QStringLiteral("cqproductclass");
inline const QString kProductListKey = QStringLiteral("cqproduct");

// The columns the product dialog edits.
const QStringList &ProductFields();

struct Product
{
    int modelId = 0; // 0 for a product not saved yet
    int classId = 0;
    QHash<QString, QString> values; // by the column names of ProductFields()

    QString value(const QString &field) const { return values.value(field).trimmed(); }
};

// The product with the id; modelId stays 0 when there is none. Stock limits that are not set (-1)
// come back empty.
Product LoadProduct(const QSqlDatabase &db, int modelId);

// How a name + specification that another product already has is treated ("产品重复处理方式").
enum class DuplicateNames
{
    Allowed, // any other value
    Refused, // "1"
    Asked,   // "2": the user may save it anyway
};
DuplicateNames DuplicateNamesRule(const QString &parameter);

// The first rule the product breaks, in the order the dialog checks them. With `Asked`, a duplicate
// name + specification comes back as a question; after a yes the caller checks again with
// duplicateNameAccepted. Throws DatabaseError.
std::optional<RuleFailure> CheckProduct(const QSqlDatabase &db, const Product &product, DuplicateNames rule,
                                        bool duplicateNameAccepted = false);
// Inserts a new product at the end of its class or updates an existing one (its class, order and
// picture stay). Stock limits that are empty or 0 are stored as -1, an empty package quantity as 0,
// and the name's pinyin initials with it. Returns the product's id.
int SaveProduct(const QSqlDatabase &db, const Product &product);

// The product's picture bytes; empty when it has none.
QByteArray ProductPhoto(const QSqlDatabase &db, int modelId);
// An empty array clears the picture.
void SetProductPhoto(const QSqlDatabase &db, int modelId, const QByteArray &bytes);

// The captions the grid settings give the free property fields, by upper-case column name
// (FLINKPROPERTY1…5, FMEMO1…20); rows with an empty caption or field name are skipped.
QHash<QString, QString> ProductFieldCaptions(const QSqlDatabase &db);
QStringList ProductUnits(const QSqlDatabase &db);

void DeleteProduct(const QSqlDatabase &db, int modelId);
void MoveProduct(const QSqlDatabase &db, int modelId, int classId);
// Description, name and specification, separated by single spaces.
QString ProductTitle(const QSqlDatabase &db, int modelId);

// The shown products filed directly under the class, or the shown products of every class that hold
// each word in their description, code, barcode, name, specification or pinyin code.
QSqlQuery ListProductsOfClass(const QSqlDatabase &db, int classId);
QSqlQuery SearchProducts(const QSqlDatabase &db, const QStringList &words);

QList<TBases> LoadTopProductClasses(const QSqlDatabase &db);
QList<TBases> LoadSubProductClasses(const QSqlDatabase &db, int topClassId);

// Top class names are unique among top classes, sub class names among all sub classes; both are
// compared exactly. A sub class needs a top class.
std::optional<RuleFailure> CheckTopClassName(const QSqlDatabase &db, const QString &name, int classId);
std::optional<RuleFailure> CheckSubClassName(const QSqlDatabase &db, const QString &name, int parentId,
                                             int classId);
// A new class (classId 0) goes last among its siblings; editing a sub class may move it to another top
// class. Returns the class's id.
int SaveProductClass(const QSqlDatabase &db, const QString &name, int parentId, int classId);
// Why the class may not be deleted: it has sub classes, it holds products (hidden ones too), or it is
// the last top class.
std::optional<QString> ProductClassDeleteRefusal(const QSqlDatabase &db, const TBases &productClass);
void DeleteProductClass(const QSqlDatabase &db, int classId);

// The batch work on the products filed directly under a class (hidden ones too).
void DeleteProductsOfClass(const QSqlDatabase &db, int classId);
void SetUnitOfClass(const QSqlDatabase &db, int classId, const QString &unit);
void SetDescriptionOfClass(const QSqlDatabase &db, int classId, const QString &description);

// Writes the pinyin initials of every product's name in one transaction; returns how many.
int RebuildProductPinyin(const QSqlDatabase &db);
