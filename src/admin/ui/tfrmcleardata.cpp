/*
 * Builds a dialog with one button for each command in ClearCommands, placed two to a row. Each
 * button asks the command's question and then empties its part of the data through ClearData. A
 * database error is shown, and the dialog stays open either way.
 */
#include "tfrmcleardata.h"

#include "admin/cleardata.h"
#include "core/appcontext.h"
#include "widgets/dialogs.h"
#include "widgets/mnemonics.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Gives each clear target a fixed accelerator letter for its caption; a value outside the listed
// targets gets an empty character.
QChar mnemonicOf(ClearTarget target)
{
    switch (target) {
    case ClearTarget::Products:
        return u'P';
    case ClearTarget::Customers:
        return u'K';
    case ClearTarget::Staff:
        return u'Z';
    case ClearTarget::Templates:
        return u'T';
    case ClearTarget::Bills:
        return u'B';
    case ClearTarget::OperationLog:
        return u'L';
    }
    return {};
}

} // namespace

TfrmClearData::TfrmClearData(AppContext &context, QWidget *parent) : QDialog(parent), m_ctx(context)
{
    setWindowTitle(u"清空账套数据(账套初始化)"_s);
    auto *grid = new QGridLayout;
    const QList<ClearCommand> &commands = ClearCommands();
    for (int i = 0; i < commands.size(); ++i) {
        const ClearCommand &command = commands.at(i);
        auto *button = new QPushButton(WithMnemonic(command.caption, mnemonicOf(command.target)), this);
        button->setObjectName(command.objectName);
        // With auto-default off, Enter goes to the Close button, which is the default, instead of
        // to a focused clear button whose action cannot be undone.
        button->setAutoDefault(false);
        button->setMinimumHeight(32);
        // The command is captured by value, so each lambda keeps its own copy of the question and
        // the target.
        connect(button, &QPushButton::clicked, this, [this, button, command] {
            if (!m_ctx.dialogs->question(this, command.question, Dialogs::Answer::No))
                return;
            // The button is disabled while ClearData runs and enabled again afterwards, whether it
            // succeeded or threw.
            button->setEnabled(false);
            try {
                ClearData(m_ctx.db(), command.target);
            } catch (const DatabaseError &error) {
                m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
            }
            button->setEnabled(true);
        });
        // i / 2 gives the row and i % 2 the column, so the commands fill two columns; for example,
        // the third command (i = 2) goes to row 1, column 0.
        grid->addWidget(button, i / 2, i % 2);
    }
    auto *warning =
        new QLabel(u"==以上操作不可逆，被清除后的数据不可恢复==\n==删除前，请再次确认是否有必要删除==\n"
                   "==请谨慎进行以上操作=="_s,
                   this);
    warning->setAlignment(Qt::AlignCenter);
    warning->setStyleSheet(u"color: red;"_s);
    auto *close = new QPushButton(u"关闭(&C)"_s, this);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(warning);
    layout->addWidget(close, 0, Qt::AlignRight);
    setFixedSize(420, 270);
}
