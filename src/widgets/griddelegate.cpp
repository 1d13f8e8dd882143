/*
 * Gives each cell of a GridModel the editor, painting and mouse handling that its column's
 * GridEditor asks for. Number editors are line edits that refuse any text the pattern does not
 * match, list columns get combo boxes, and check columns get no editor and toggle on a mouse
 * release. Indexes of any other model are treated as plain text. paint and helpEvent both go
 * through drawnText, so the text that is painted and the decision to show the whole text as a
 * tooltip come from the same fit to the cell width.
 */
#include "griddelegate.h"

#include "widgets/gridmodel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {

// Null when the index's model is not a GridModel; an invalid index has no model, so it lands here
// too.
const GridColumn *columnOf(const QModelIndex &index)
{
    const auto *model = qobject_cast<const GridModel *>(index.model());
    return model ? &model->column(index.column()) : nullptr;
}

// Cells with no GridModel column are edited and painted as plain text.
GridEditor editorOf(const QModelIndex &index)
{
    const GridColumn *column = columnOf(index);
    return column ? column->editor : GridEditor::Text;
}

// The validator is parented to the edit and dies with it. Since it must match the whole text, an
// empty text also passes, so a number cell can be cleared.
QLineEdit *numberEdit(QWidget *parent, const QString &pattern)
{
    auto *edit = new QLineEdit(parent);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
    return edit;
}

// The caller's option may lack the check feature, so the style is asked for the indicator size on
// a copy that has it. That rectangle is then centred in the cell: a 13×13 box in a 100×20 cell at
// the origin sits around (50,10).
QRect centredCheckRect(const QStyleOptionViewItem &option)
{
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    QStyleOptionViewItem withBox = option;
    withBox.features |= QStyleOptionViewItem::HasCheckIndicator;
    QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &withBox, option.widget);
    box.moveCenter(option.rect.center());
    return box;
}

// The style draws a cell's text inside its text rectangle less this margin on either side.
int textMargin(const QWidget *widget)
{
    // Without a widget the application style is used, as in every style lookup in this file.
    const QStyle *style = widget ? widget->style() : QApplication::style();
    return style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
}

} // namespace

// Check columns return null, so the view opens no editor and clicks go to editorEvent instead.
// Text columns return before the alignment step and keep the base editor unchanged.
QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    QWidget *editor = nullptr;
    switch (editorOf(index)) {
    case GridEditor::WholeNumber:
        // At most nine digits, so any value accepted stays below 2147483647.
        editor = numberEdit(parent, u"\\d{0,9}"_s);
        break;
    case GridEditor::Number:
        // An optional sign, up to fifteen whole digits and an optional point with up to ten
        // decimals. Every part may be empty, so "-" and "12." are accepted as they are typed.
        editor = numberEdit(parent, u"[-+]?\\d{0,15}(\\.\\d{0,10})?"_s);
        break;
    case GridEditor::List:
    case GridEditor::OpenList: {
        auto *combo = new QComboBox(parent);
        // columnOf cannot be null here, because editorOf only yields a list kind from a real
        // column.
        combo->addItems(columnOf(index)->items);
        // Only OpenList lets the user type. NoInsert keeps typed text out of the item list, but
        // setModelData still stores it through currentText.
        combo->setEditable(editorOf(index) == GridEditor::OpenList);
        combo->setInsertPolicy(QComboBox::NoInsert);
        editor = combo;
        break;
    }
    case GridEditor::CheckBox:
        return nullptr;
    case GridEditor::Text:
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
    // The line edit takes the cell's alignment from the model, so the text does not jump when
    // editing starts.
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        edit->setAlignment(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()));
    return editor;
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // findText gives -1 for a value that is not in the list, which leaves nothing selected. An
    // editable combo then gets the stored text back through setEditText, so an open-list value
    // that is not in the list survives editing.
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        const QString text = index.data(Qt::EditRole).toString();
        combo->setCurrentIndex(combo->findText(text));
        if (combo->isEditable())
            combo->setEditText(text);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // Surrounding spaces typed into an open list never reach the model.
        model->setData(index, combo->currentText().trimmed());
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    // Every other kind is drawn by the style as usual, but with its text replaced by the text that
    // drawnText fits into the cell.
    if (editorOf(index) != GridEditor::CheckBox) {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        cell.text = drawnText(option, index).text;
        const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, option.widget);
        return;
    }
    // The item style draws a check box at the left; check columns show it in the middle of the cell.
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, option.widget);

    // Only the texts "1" and "0" give a valid state (GridModel::checkState), so any other text
    // leaves the cell without a box.
    const QVariant state = index.data(Qt::CheckStateRole);
    if (!state.isValid())
        return;
    QStyleOptionViewItem box = option;
    box.rect = centredCheckRect(option);
    // The box is drawn without the focus state; the cell drawing above already carries it.
    box.state = (option.state & ~QStyle::State_HasFocus) |
                (state.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
    // A cell that cannot be toggled shows a disabled box.
    if (!(index.flags() & Qt::ItemIsUserCheckable))
        box.state &= ~QStyle::State_Enabled;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, option.widget);
}

bool GridDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                               const QModelIndex &index)
{
    if (editorOf(index) != GridEditor::CheckBox)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    // Returning false leaves the event to the view, for example for selection on a press.
    if (!(index.flags() & Qt::ItemIsUserCheckable))
        return false;
    // The keyboard's Space is the grid's own (DataGrid::keyPressEvent).
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    // A release outside the cell rectangle, such as the end of a drag that started here, does not
    // toggle.
    if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint()))
        return false;
    // Every state other than Checked, an unset state included, toggles to Checked. The model
    // stores the result as "1" or "0", and its setData result tells the view whether the event was
    // used.
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

DrawnCellText GridDelegate::drawnText(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // Cells with no display text, such as check columns whose DisplayRole is empty, fit nothing
    // and are never cut short.
    if (!(cell.features & QStyleOptionViewItem::HasDisplay))
        return {};
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, option.widget);
    // The room left is the style's text rectangle less the margin on each side: a 100-pixel text
    // rectangle with a margin of 3 leaves 94.
    return FitCellText(cell.text, cell.fontMetrics, textRect.width() - 2 * textMargin(option.widget));
}

int GridDelegate::widthForText(const QString &text, const QWidget *view)
{
    // The text's advance in the view's font, plus the margin on both sides, plus two pixels: a
    // 60-pixel text with a margin of 3 gives 68.
    return view->fontMetrics().horizontalAdvance(text) + 2 * textMargin(view) + 2;
}

bool GridDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                             const QModelIndex &index)
{
    // A tooltip the model supplies itself always wins; this fallback runs only when there is none.
    if (event->type() == QEvent::ToolTip && !index.data(Qt::ToolTipRole).isValid()) {
        if (drawnText(option, index).cutShort) {
            // The whole DisplayRole text is shown, and returning true keeps the base class from
            // replacing it.
            QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
