/*
 * Fills a given dialog with a fixed-width layout: a banner picture, a rich-text label the user can
 * select, and a Close button that rejects the dialog.
 */
#include "infodialog.h"

#include "widgets/pictures.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

void BuildInfoDialog(QDialog *dialog, const QString &title, const QString &richText)
{
    dialog->setWindowTitle(title);
    // The fixed width equals the banner's 460-pixel width, so together with zero side margins the
    // banner spans the whole dialog.
    dialog->setFixedWidth(460);

    auto *banner = new QLabel(dialog);
    banner->setPixmap(LoginBanner(QSize(460, 64)));
    auto *text = new QLabel(richText, dialog);
    text->setWordWrap(true);
    text->setTextFormat(Qt::RichText);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // With the layout's side margins at 0, these margins of the text and of the buttons give the
    // only horizontal spacing.
    text->setContentsMargins(20, 12, 20, 4);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    buttons->button(QDialogButtonBox::Close)->setText(u"关闭(&C)"_s);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);

    auto *layout = new QVBoxLayout(dialog);
    // Only the bottom margin, 10, is non-zero, so the banner touches the top edge and both side
    // edges.
    layout->setContentsMargins(0, 0, 0, 10);
    layout->addWidget(banner);
    layout->addWidget(text);
    layout->addWidget(buttons);
    buttons->setContentsMargins(0, 0, 12, 0);
}
