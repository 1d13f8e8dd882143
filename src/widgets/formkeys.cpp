#include "formkeys.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

class EnterFilter : public QObject
{
public:
    explicit EnterFilter(QWidget *dialog) : QObject(dialog), m_dialog(dialog) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            key->modifiers() & ~Qt::KeypadModifier)
            return false;
        if (auto *button = qobject_cast<QPushButton *>(watched)) {
            button->click();
            return true;
        }
        QWidget *next = m_dialog->focusWidget() ? m_dialog->focusWidget()->nextInFocusChain() : nullptr;
        while (next && next != m_dialog->focusWidget() &&
               (!(next->focusPolicy() & Qt::TabFocus) || !next->isEnabled() || !next->isVisible() ||
                !m_dialog->isAncestorOf(next)))
            next = next->nextInFocusChain();
        if (next)
            next->setFocus(Qt::TabFocusReason);
        return true;
    }

private:
    QWidget *m_dialog;
};

} // namespace

void EnterMovesFocus(QWidget *dialog)
{
    auto *filter = new EnterFilter(dialog);
    const QList<QWidget *> children = dialog->findChildren<QWidget *>();
    for (QWidget *child : children)
        if (child->focusPolicy() & Qt::TabFocus)
            child->installEventFilter(filter);
}

QLabel *TitleBand(const QString &text, QWidget *parent)
{
    auto *band = new QLabel(text, parent);
    band->setObjectName(u"titleband"_s);
    band->setMinimumHeight(36);
    band->setStyleSheet(
        u"QLabel#titleband { background: #2f6ea5; color: white; font-size: 15px; font-weight: bold; "
        "padding-left: 6px; }"_s);
    return band;
}

QDialogButtonBox *OkCancelButtons(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(dialog);
    buttons->addButton(u"确定"_s, QDialogButtonBox::AcceptRole)->setObjectName(u"btnok"_s);
    buttons->addButton(u"取消"_s, QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}
