#include "command.h"

#include <algorithm>
#include <stdexcept>

Command &FindCommand(CommandTable &table, CommandId id)
{
    const auto found =
        std::find_if(table.begin(), table.end(), [id](const Command &c) { return c.id == id; });
    if (found == table.end())
        throw std::logic_error("command missing from the table");
    return *found;
}
