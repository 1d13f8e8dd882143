#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class AppHome;

// Print templates: the master copy of each is a row of cq_doc_template (its bytes in FContent); the
// template folder keeps a working copy, template/<name>.grf, rewritten from the database before
// every use.

// The working copy of a template. Template names come from the database, so characters that would
// leave the template folder or are not allowed in file names ("/", "\", ":", ...) become "_".
QString TemplateFilePath(const AppHome &home, const QString &templateName);
// The same rule for a name proposed to the user.
QString TemplateFileName(const QString &templateName);

// Writes the stored bytes of the template (name matched without letter case) to the file, replacing
// it; nothing happens when the template has no content. Failures are swallowed; true when the file
// was written.
bool RefreshTemplateFile(const QSqlDatabase &db, const QString &templateName, const QString &filePath);
// Deletes the file first, then refreshes it: a template without content ends up without a file.
// True when the file exists afterwards.
bool RewriteTemplateFile(const QSqlDatabase &db, const QString &templateName, const QString &filePath);

// Stores the file's bytes as the template's content when the file exists. Failures are swallowed;
// true when the content was stored.
bool StoreTemplateFile(const QSqlDatabase &db, const QString &templateName, const QString &filePath);

// A row of pntTemplate.
struct TemplateRow
{
    qint64 itemId = 0;
    int function = 0;
    QString name;
    QString description;
};

// The templates of a function (every template for 0), ordered by function, FIndex and FItemID.
QList<TemplateRow> ListTemplates(const QSqlDatabase &db, int function);

// True when another template (not `exceptItemId`) has this name. Names are unique in the database
// without regard to letter case, so the check is made the same way.
bool TemplateNameTaken(const QSqlDatabase &db, const QString &name, qint64 exceptItemId);

// Adds a template without content (FDefault "0", FIndex after the function's last); returns its FItemID.
qint64 AddTemplate(const QSqlDatabase &db, const QString &name, int function, const QString &description);
void UpdateTemplate(const QSqlDatabase &db, qint64 itemId, const QString &name, int function,
                    const QString &description);
void DeleteTemplate(const QSqlDatabase &db, qint64 itemId);

// The bill types a template may belong to: FName of the visible rows of cqStockBillType by FIndex.
QStringList BillTypeNames(const QSqlDatabase &db);
// FTypeID of the bill type with this FName, 0 when there is none; and the reverse.
int BillTypeId(const QSqlDatabase &db, const QString &billTypeName);
QString BillTypeName(const QSqlDatabase &db, int typeId);

// Stores the templates that come with the program, each unless a template of that name exists; the
// second form only those of one function.
void InstallShippedTemplates(const QSqlDatabase &db);
void InstallShippedTemplatesOf(const QSqlDatabase &db, int function);
// Stores the shipped statement template with its balance columns in place of the one shipped before,
// unless the user changed that one (then it stays as the user left it).
void UpdateShippedStatementTemplate(const QSqlDatabase &db);
