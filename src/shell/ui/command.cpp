/*
 * Builds a command's menu text and finds a command by its id in a table.
 */
#include "command.h"

#include "widgets/mnemonics.h"

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

QString Command::menuText() const
{
    // A mnemonic of 0 means no letter, so the caption is used unchanged.
    return mnemonic ? WithMnemonic(caption, QChar(mnemonic)) : caption;
}

Command &FindCommand(CommandTable &table, CommandId id)
{
    const auto found =
        std::find_if(table.begin(), table.end(), [id](const Command &c) { return c.id == id; });
    // A missing id is a programming error, so every attach call must name an id that is in the
    // table.
    if (found == table.end())
        throw std::logic_error("command missing from the table");
    return *found;
}
