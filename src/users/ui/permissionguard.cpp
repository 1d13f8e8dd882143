/*
 * Turns a permission check into a plain yes or no for the interface, and tells the user why an
 * operation did not run.
 */
#include "permissionguard.h"

#include "users/permission.h"
#include "core/appcontext.h"
#include "widgets/dialogs.h"

bool RequirePermission(const AppContext &context, QWidget *parent, int code)
{
    try {
        if (CheckPermission(context.db(), context.sys, code))
            return true;
        context.dialogs->message(parent, kPermissionRefused, Dialogs::Icon::Information);
    } catch (const DatabaseError &error) {
        context.dialogs->message(parent, error.text(), Dialogs::Icon::Error);
    }
    return false;
}
