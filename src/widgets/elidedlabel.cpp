/*
 * Keeps the shown text a right-elided copy of the full text, redone on every new text and every
 * resize.
 */
#include "elidedlabel.h"

#include <QFontMetrics>

ElidedLabel::ElidedLabel(QWidget *parent) : QLabel(parent)
{
    // Lets layouts make the label narrower than its text.
    setMinimumWidth(1);
}

void ElidedLabel::setFullText(const QString &text)
{
    m_fullText = text;
    setToolTip(text);
    elide();
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide()
{
    const int room = contentsRect().width() - 2 * margin() - 2 * indent();
    setText(fontMetrics().elidedText(m_fullText, Qt::ElideRight, qMax(room, 0)));
}
