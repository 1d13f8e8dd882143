#pragma once

#include "core/database.h"

#include <vector>

// The schema's whole history, in order: each subsystem contributes the steps that create and change
// its own tables. A database opened by the program is brought to the last step.
const std::vector<Migration> &SchemaMigrations();
int CurrentSchemaVersion();
