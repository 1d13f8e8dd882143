/*
 * Keeps print templates as rows of cq_doc_template and copies their bytes between FContent and
 * working files, lists and edits template rows, looks up bill types, and installs the templates
 * built into the program's resources. storedContent and shippedContent are the two sources of
 * template bytes: RefreshTemplateFile writes the first to a file, and StoreTemplateFile stores a
 * file's bytes back. Installing adds a row first and then fills its content by FItemID.
 * UpdateShippedStatementTemplate replaces one stored template only while its bytes still hash to
 * an older shipped version.
 */
#include "templatestore.h"

#include "core/apphome.h"
#include "core/database.h"
#include "core/dataservices.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// One built-in template: the name it is installed under, its function id, its description and the
// resource path of its bytes.
struct ShippedTemplate
{
    const char16_t *name;
    int function;
    const char16_t *description;
    const char16_t *resource;
};

// kShippedTemplates holds exactly one entry with this function id, which
// UpdateShippedStatementTemplate relies on.
constexpr int kStatementFunction = 1001;

// Installed in this order; an entry is skipped when a template of the same name already exists.
const ShippedTemplate kShippedTemplates[] = {
    {u"送货单-241x140", 103, u"241×140毫米连续纸，每页6行，含单价和金额", u":/templates/delivery-241x140.grf"},
    {u"送货单-A4", 103, u"A4纸，含单价和金额", u":/templates/delivery-a4.grf"},
    {u"送货单-不含单价-241x140", 103, u"241×140毫米连续纸，每页6行，不打印单价",
     u":/templates/delivery-noprice-241x140.grf"},
    {u"退货单-A4", 104, u"A4纸，退回的数量和金额，含单价", u":/templates/return-a4.grf"},
    {u"销售对账单-A4", kStatementFunction, u"A4纸，对账期间内的全部送货、退货和收款明细及余额", u":/templates/statement-a4.grf"},
};

// The statement template as shipped before it had the balances.
constexpr char kStatementWithoutBalancesSha256[] = "338ebd9c9e122637df8998d4ff7519cbd475a17f06fe2333045b98ab501d3b75";

// A missing resource throws DatabaseError, so callers meet it the same way as a failed query;
// initResources must have run first.
QByteArray shippedContent(const ShippedTemplate &shipped)
{
    QFile file(QString::fromUtf16(shipped.resource));
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(u"missing resource "_s + file.fileName());
    return file.readAll();
}

// found is true only when a row exists and its FContent is not NULL; an empty but non-NULL value
// counts as found.
QByteArray storedContent(const QSqlDatabase &db, const QString &templateName, bool *found)
{
    QSqlQuery query = ExecSql(db, u"select FContent from cq_doc_template where FName=?"_s, {templateName});
    *found = query.next() && !query.value(0).isNull();
    return *found ? query.value(0).toByteArray() : QByteArray();
}

} // namespace

// Example: "A/B:1" becomes "A_B_1.grf"; control characters below 0x20 are replaced as well.
QString TemplateFileName(const QString &templateName)
{
    QString name = templateName;
    for (QChar &c : name) {
        if (c.unicode() < 0x20 || QStringView(u"/\\:*?\"<>|").contains(c))
            c = u'_';
    }
    return name + u".grf"_s;
}

QString TemplateFilePath(const AppHome &home, const QString &templateName)
{
    return QDir(home.templateDir()).filePath(TemplateFileName(templateName));
}

// With no stored content the existing file is left untouched and false is returned. The folder is
// created first, every byte must be written, and QSaveFile replaces the file only on commit.
bool RefreshTemplateFile(const QSqlDatabase &db, const QString &templateName, const QString &filePath)
{
    try {
        bool found = false;
        const QByteArray content = storedContent(db, templateName, &found);
        if (!found)
            return false;
        QDir().mkpath(QFileInfo(filePath).absolutePath());
        QSaveFile file(filePath);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
    } catch (const DatabaseError &) {
        return false; // the caller finds no file and says so
    }
}

// Removing first is what makes a template without content end with no file, since
// RefreshTemplateFile leaves files alone then; its result is not needed because existence is
// checked.
bool RewriteTemplateFile(const QSqlDatabase &db, const QString &templateName, const QString &filePath)
{
    QFile::remove(filePath);
    RefreshTemplateFile(db, templateName, filePath);
    return QFileInfo::exists(filePath);
}

// Only updates an existing row: numRowsAffected() is 0 when no template has this name, giving
// false. A file that cannot be opened leaves the database untouched.
bool StoreTemplateFile(const QSqlDatabase &db, const QString &templateName, const QString &filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    try {
        const QSqlQuery query = ExecSql(db, u"update cq_doc_template set FContent=? where FName=?"_s,
                                        {file.readAll(), templateName});
        return query.numRowsAffected() > 0;
    } catch (const DatabaseError &) {
        return false; // left as it was
    }
}

QList<TemplateRow> ListTemplates(const QSqlDatabase &db, int function)
{
    // With function 0 the always-true condition keeps the query shape the same; the spaces around
    // each condition separate it from the table name and from "order by".
    const QString condition = function == 0 ? u" where 1=1 "_s : u" where FGongnengID=? "_s;
    const QVariantList values = function == 0 ? QVariantList() : QVariantList{function};
    QSqlQuery query = ExecSql(db,
                              u"select FItemID, FGongnengID, FFileName, FDescription from pntTemplate"_s
                                  + condition + u"order by FGongnengID,FIndex,FItemID ASC"_s,
                              values);
    QList<TemplateRow> rows;
    while (query.next())
        rows.append({query.value(0).toLongLong(), query.value(1).toInt(), query.value(2).toString(),
                     query.value(3).toString()});
    return rows;
}

// Passing 0 as exceptItemId, as installing does, compares the name with every row whose FItemID is
// not 0.
bool TemplateNameTaken(const QSqlDatabase &db, const QString &name, qint64 exceptItemId)
{
    QSqlQuery query = ExecSql(db, u"select 1 from cq_doc_template where FName=? and FItemID<>?"_s,
                              {name, exceptItemId});
    return query.next();
}

qint64 AddTemplate(const QSqlDatabase &db, const QString &name, int function, const QString &description)
{
    // GetNextID returns the next FIndex among rows of this function as text; it is stored as a
    // number.
    const QString index = GetNextID(db, u"cq_doc_template"_s, u"FIndex"_s, {u"where FGongneng=?"_s, {function}});
    const QSqlQuery query = ExecSql(db,
                                    u"insert into cq_doc_template(FName, FGongneng, FDescription, FDefault, FIndex) "
                                    "values(?, ?, ?, ?, ?)"_s,
                                    {name, function, description, u"0"_s, index.toInt()});
    return query.lastInsertId().toLongLong();
}

void UpdateTemplate(const QSqlDatabase &db, qint64 itemId, const QString &name, int function,
                    const QString &description)
{
    ExecSql(db, u"update cq_doc_template set FName=?, FGongneng=?, FDescription=? where FItemID=?"_s,
            {name, function, description, itemId});
}

void DeleteTemplate(const QSqlDatabase &db, qint64 itemId)
{
    ExecSql(db, u"delete from cq_doc_template where FItemID=?"_s, {itemId});
}

QStringList BillTypeNames(const QSqlDatabase &db)
{
    // FIndex serves only the ordering; the names come from the second column.
    QSqlQuery query = ExecSql(db, u"select FIndex,fname from cqStockBillType where FHide=0 order by FIndex"_s);
    QStringList names;
    while (query.next())
        names << query.value(1).toString();
    return names;
}

int BillTypeId(const QSqlDatabase &db, const QString &billTypeName)
{
    return GetFieldValue(db, u"cqStockBillType"_s, u"FTypeID"_s, {u"where FName=?"_s, {billTypeName}}).toInt();
}

QString BillTypeName(const QSqlDatabase &db, int typeId)
{
    return GetFieldValue(db, u"cqStockBillType"_s, u"FName"_s, {u"where FTypeID=?"_s, {typeId}});
}

// Registers the resources compiled under the name "resources" so the :/templates paths open; run
// before every read of shipped bytes.
static void initResources()
{
    Q_INIT_RESOURCE(resources);
}

void InstallShippedTemplates(const QSqlDatabase &db)
{
    InstallShippedTemplatesOf(db, 0);
}

void InstallShippedTemplatesOf(const QSqlDatabase &db, int function)
{
    initResources();
    // Content is read before AddTemplate, so a missing resource throws before an empty row is
    // added.
    for (const ShippedTemplate &shipped : kShippedTemplates) {
        if (function != 0 && shipped.function != function)
            continue;
        const QString name = QString::fromUtf16(shipped.name);
        if (TemplateNameTaken(db, name, 0))
            continue;
        const QByteArray content = shippedContent(shipped);
        const qint64 itemId = AddTemplate(db, name, shipped.function, QString::fromUtf16(shipped.description));
        ExecSql(db, u"update cq_doc_template set FContent=? where FItemID=?"_s, {content, itemId});
    }
}

void UpdateShippedStatementTemplate(const QSqlDatabase &db)
{
    initResources();
    // Cannot miss, since one table entry has kStatementFunction.
    const ShippedTemplate &statement = *std::find_if(
        std::begin(kShippedTemplates), std::end(kShippedTemplates),
        [](const ShippedTemplate &shipped) { return shipped.function == kStatementFunction; });
    const QString name = QString::fromUtf16(statement.name);
    bool found = false;
    const QByteArray stored = storedContent(db, name, &found);
    // Only the exact bytes of the older shipped statement match; a template the user edited, or
    // one without content, is left alone. toHex gives lowercase hex, the same form as the
    // constant.
    if (!found || QCryptographicHash::hash(stored, QCryptographicHash::Sha256).toHex() !=
                      kStatementWithoutBalancesSha256)
        return;
    // The description is replaced too, so it matches the new content.
    ExecSql(db, u"update cq_doc_template set FContent=?, FDescription=? where FName=?"_s,
            {shippedContent(statement), QString::fromUtf16(statement.description), name});
}
