#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

// The staff address book (piperlink): classes (FParentID 0) and their members. Every function throws
// DatabaseError when a statement fails.

struct StaffClass
{
    qint64 id = 0;
    QString name;
};

// The visible classes in display order.
QList<StaffClass> LoadStaffClasses(const QSqlDatabase &db);

// Why the class name cannot be stored, or empty: it must not be empty, nor exactly the name of another
// class (a name that differs only in letter case is another name). id is 0 for a new class.
QString StaffClassNameProblem(const QSqlDatabase &db, const QString &name, qint64 id);
// Stores a new class (id 0) at the end of the list, or renames one. Returns the class's id.
qint64 SaveStaffClass(const QSqlDatabase &db, qint64 id, const QString &name);
// Deletes the class when it has no members, hidden ones included; otherwise returns the refusal.
QString DeleteStaffClass(const QSqlDatabase &db, const StaffClass &staffClass);

// The list of a class, and the search over all members, with the columns of the grid settings of the
// key "piperlink" (FItemID first), ready for FillGridFromQuery. Every search word must occur in the
// name, home phone, PHS or mobile number.
inline const QString kStaffGridKey = QStringLiteral("piperlink");
QSqlQuery StaffListQuery(const QSqlDatabase &db, qint64 classId);
QSqlQuery StaffSearchQuery(const QSqlDatabase &db, const QString &searchText);

// The columns of a member that the dialog edits, in the order they are stored.
const QStringList &StaffFields();
using StaffMember = QHash<QString, QString>; // field -> text

StaffMember LoadStaffMember(const QSqlDatabase &db, qint64 id);
// Why the member cannot be stored ("请输入【姓名】。"), or empty. Names need not be unique.
QString StaffMemberProblem(const StaffMember &member);
// Stores every field trimmed: a new member (id 0) at the end of the class with today's date as the
// date it was added, or changes one (its class included). Returns the member's id.
qint64 SaveStaffMember(const QSqlDatabase &db, qint64 id, qint64 classId, const StaffMember &member,
                       const QString &today);
void DeleteStaffMember(const QSqlDatabase &db, qint64 id);

// The photo: JPEG bytes, empty when there is none.
QByteArray StaffPhoto(const QSqlDatabase &db, qint64 id);
void SetStaffPhoto(const QSqlDatabase &db, qint64 id, const QByteArray &jpeg); // empty bytes clear it

// ---- The auxiliary lists ----

struct AuxiliaryList
{
    QString title; // as the tree shows it
    QString table;
};
// "计量单位", "颜色设置", "包装设置", "部门设置", in this order.
const QList<AuxiliaryList> &AuxiliaryLists();
// The caption of the item dialog's one field for the list's table: "单位名称:" for cqunit.
QString AuxiliaryFieldLabel(const QString &table);

struct AuxiliaryItem
{
    qint64 id = 0;
    QString name;
};
QList<AuxiliaryItem> LoadAuxiliaryItems(const QSqlDatabase &db, const QString &table);
// Why the name cannot be stored ("必须输入【名称】！", "【名称】已经使用，请重新输入！"), or empty.
// Names are unique within their list, compared exactly: "Red" may stand beside "red".
QString AuxiliaryNameProblem(const QSqlDatabase &db, const QString &table, const QString &name, qint64 id);
void SaveAuxiliaryItem(const QSqlDatabase &db, const QString &table, qint64 id, const QString &name);
// Products and bills that hold the name keep it.
void DeleteAuxiliaryItem(const QSqlDatabase &db, const QString &table, qint64 id);
