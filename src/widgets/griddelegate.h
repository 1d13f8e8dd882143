#pragma once

#include "widgets/celltext.h"

#include <QStyledItemDelegate>

// Edits and paints cells by the kind of their column (GridEditor): a line edit for texts and numbers
// (numbers only accept digits), a drop-down for lists, a centred check box for check columns. A column
// that needs its own editor gets its own delegate with QAbstractItemView::setItemDelegateForColumn.
class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // A cell cut short shows its whole text as its tooltip.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // The text the cell at option.rect shows, and whether it is cut short there.
    DrawnCellText drawnText(const QStyleOptionViewItem &option, const QModelIndex &index) const;
    // The cell width that shows the text whole.
    static int widthForText(const QString &text, const QWidget *view);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
};
