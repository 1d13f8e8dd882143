#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The parts of the data the clearing window can empty.
enum class ClearTarget
{
    Products,
    Customers,
    Staff,
    Templates,
    Bills,
    OperationLog
};

struct ClearCommand
{
    ClearTarget target;
    QString objectName;
    QString caption;
    QString question;
};

// The six buttons of the clearing window, in order, with their questions.
const QList<ClearCommand> &ClearCommands();

// The class an emptied customer or product list keeps.
inline const QString kDefaultClassName = QStringLiteral("默认分类");

// Empties the part in one transaction: all of it or, on a failure, nothing. The customer and the
// product list keep one class, "默认分类".
void ClearData(const QSqlDatabase &db, ClearTarget target);
