#include "command.h"

#include <QRegularExpression>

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

QString Command::logModule() const
{
    if (panel == PanelPlace::PictureButton)
        return {};
    // "扫描签回(&Q)" is logged as "扫描签回".
    static const QRegularExpression mnemonic(QStringLiteral("\\(&.\\)$"));
    return QString(caption).remove(mnemonic).trimmed();
}
