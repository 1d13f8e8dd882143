/*
 * Adds entries to the operation log under the logged-in user's name.
 */
#include "appcontext.h"

#include "dataservices.h"

void AppContext::log(const QString &module, const QString &function, const QString &memo) const
{
    WriteOperationLog(db(), sys.UserName, module, function, memo);
}
