#pragma once

class QWidget;
struct AppContext;

// Every guarded operation starts here: true when the logged-in user may perform the operation with
// this code. A refusal is told to the user; a failure to read the grants is shown as an error and
// refuses too, so the operation does not run.
bool RequirePermission(const AppContext &context, QWidget *parent, int code);
