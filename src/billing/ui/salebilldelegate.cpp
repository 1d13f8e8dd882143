/*
 * Item delegate of the bill grid that picks each cell's editor from its column's FEDITORTYPE. The
 * editors are a checked number field, a date field, a field with a "..." button, drop-downs of
 * items, and a multi-column product list for the FXINGHAOPYM column. It writes edited values back
 * and reports a chosen product. Callbacks supply the items and products and act on "..." and on a
 * chosen product; rows are passed to them counted from 1. The static dropDownOf and
 * takeHighlightedItem let the window's key handling commit the highlighted item on Enter.
 */
#include "salebilldelegate.h"

#include "widgets/gridmodel.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QLineEdit>
#include <QPainter>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QColor kReadOnlyCell(233, 236, 237);

// Returns null when the model is not a GridModel, so the editor type is empty and the base editor
// is used.
const TCols *colsOf(const QModelIndex &index)
{
    const auto *model = qobject_cast<const GridModel *>(index.model());
    return model ? model->cols(index.column()) : nullptr;
}

QString editorTypeOf(const QModelIndex &index)
{
    const TCols *cols = colsOf(index);
    return cols ? cols->FEDITORTYPE.trimmed() : QString();
}

// Editor type names match regardless of case.
bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The combo is editable but never adds typed text as an item. Its completer pops up matches
// containing the text in any case, so "ab" offers "Cab".
QComboBox *dropDownEditor(QWidget *parent, const QStringList &items)
{
    auto *combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(items);
    combo->completer()->setCompletionMode(QCompleter::PopupCompletion);
    combo->completer()->setFilterMode(Qt::MatchContains);
    combo->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    return combo;
}

// The item Enter takes: the one highlighted in the open list or completer popup, else the text typed.
QString chosenText(QComboBox *combo)
{
    QCompleter *completer = combo->completer();
    // A highlighted row of the completer popup comes first, then the current completion, and last
    // the typed text.
    if (completer && completer->popup() && completer->popup()->isVisible()) {
        const QModelIndex current = completer->popup()->currentIndex();
        if (current.isValid())
            return current.data().toString();
        if (!completer->currentCompletion().isEmpty())
            return completer->currentCompletion();
    }
    return combo->currentText();
}

// The product list shows this many lines at least: enough to see which product Enter takes.
constexpr int kProductListRows = 8;
// Each row of the product list is 18 pixels high, so the list is at least 8 × 18 plus its frames.
constexpr int kProductRowHeight = 18;

// Up and Down in the product cell open the list instead of stepping, unseen, to another product. On
// a typed text that names no product, nothing is highlighted, so Enter takes nothing.
class ProductListKeys : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *combo = qobject_cast<QComboBox *>(watched);
        // The filter acts only while the list is closed; once it is open, Up and Down step inside
        // it.
        if (!combo || event->type() != QEvent::KeyPress || combo->view()->isVisible())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Keys with modifiers, such as Alt+Down, keep their default action.
        if ((key->key() != Qt::Key_Down && key->key() != Qt::Key_Up) || key->modifiers() != Qt::NoModifier)
            return false;
        const QString typed = combo->currentText();
        // Empty text highlights the current item, and other text highlights its exact match in any
        // case. When "abc" names no product, the match is -1 and no row is highlighted.
        const int match = typed.trimmed().isEmpty() ? combo->currentIndex()
                                                    : combo->findText(typed, Qt::MatchFixedString);
        combo->showPopup();
        combo->view()->setCurrentIndex(match >= 0 ? combo->model()->index(match, combo->modelColumn())
                                                  : QModelIndex());
        if (match < 0)
            combo->view()->selectionModel()->clearSelection();
        // The typed text is put back, because opening the popup can replace it.
        combo->setEditText(typed);
        return true;
    }
};

} // namespace

SaleBillDelegate::SaleBillDelegate(ItemsProvider items, QObject *parent)
    : GridDelegate(parent), m_items(std::move(items))
{
}

QWidget *SaleBillDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    const QString kind = editorTypeOf(index);
    if (same(kind, u"edFloat"_s)) {
        auto *edit = new QLineEdit(parent);
        // The field accepts an optional sign, up to 18 digits or commas, and an optional point
        // with up to 10 decimals, for example "-1,234.5".
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(u"[-+]?[0-9,]{0,18}(\\.[0-9]{0,10})?"_s), edit));
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return edit;
    }
    if (same(kind, u"edDateEdit"_s)) {
        auto *edit = new QDateEdit(parent);
        edit->setDisplayFormat(u"yyyy-MM-dd"_s);
        edit->setLocale(QLocale(QLocale::Chinese, QLocale::China));
        edit->setCalendarPopup(true);
        return edit;
    }
    if (same(kind, u"edEditBtn"_s)) {
        auto *edit = new QLineEdit(parent);
        QAction *pick = edit->addAction(edit->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                        QLineEdit::TrailingPosition);
        pick->setText(u"..."_s);
        // The "..." action is disabled without a callback. The persistent index follows the cell
        // if rows move, and the callback gets the column and the row counted from 1.
        pick->setEnabled(bool(m_ellipsis));
        const QPersistentModelIndex cell(index);
        connect(pick, &QAction::triggered, this, [this, cell] {
            if (m_ellipsis && cell.isValid())
                m_ellipsis(cell.column(), cell.row() + 1);
        });
        return edit;
    }
    // A non-empty editor type implies the column exists, so colsOf is not null here. The product
    // list is used only when products are supplied.
    if (same(kind, u"edComboEdit"_s) && m_products &&
        same(colsOf(index)->ffieldname.trimmed(), u"FXINGHAOPYM"_s))
        return productDropDown(parent);
    if (same(kind, u"edComboEdit"_s)) {
        // When the callback has no items for the cell, the base editor is used.
        if (const std::optional<QStringList> items = m_items(index.column(), index.row() + 1)) {
            QComboBox *combo = dropDownEditor(parent, *items);
            // The list drops down as soon as the editor opens, on the first click or key.
            QTimer::singleShot(0, combo, [combo] {
                // The list drops down only when the editor is still shown, has items and starts
                // empty, so editing an existing value does not open it.
                if (combo->isVisible() && combo->count() > 0 && combo->currentText().isEmpty())
                    combo->showPopup();
            });
            return combo;
        }
    }
    return GridDelegate::createEditor(parent, option, index);
}

// The multi-column product list, looked up by its pinyin-code column.
QWidget *SaleBillDelegate::productDropDown(QWidget *parent) const
{
    // The order matches both the header labels and the cells of each row.
    enum Column
    {
        Id,
        Picture,
        Code,
        Pinyin,
        Description,
        Name,
        Specification,
        ColumnCount
    };
    auto *model = new QStandardItemModel(0, ColumnCount, parent);
    model->setHorizontalHeaderLabels(
        {u"内码"_s, QString(), u"编码"_s, u"拼音码"_s, u"产品描述"_s, u"产品名称"_s, u"规格"_s});
    const QList<DropDownProduct> &products = m_products();
    for (const DropDownProduct &p : products) {
        QList<QStandardItem *> row;
        for (const QString &text : {QString::number(p.modelId), QString(), p.code, p.pinyin, p.description,
                                    p.name, p.specification})
            row << new QStandardItem(text);
        model->appendRow(row);
    }
    auto *combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    auto *view = new QTableView(combo);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(kProductRowHeight);
    view->setMinimumHeight(kProductListRows * kProductRowHeight + 2 * view->frameWidth() + 1);
    // A header of height 1 hides the captions but keeps the column widths.
    view->horizontalHeader()->setFixedHeight(1);
    view->horizontalHeader()->setMinimumSectionSize(0);
    combo->setModel(model);
    combo->setView(view);
    // The pinyin column is the combo's text, so typing, completion and findText all work on pinyin
    // codes.
    combo->setModelColumn(Pinyin);
    for (const auto &[column, width] :
         {std::pair{Picture, 23}, std::pair{Code, 80}, std::pair{Name, 150}, std::pair{Specification, 100}})
        view->setColumnWidth(column, width);
    for (const int hidden : {int(Id), int(Pinyin), int(Description)})
        view->hideColumn(hidden);
    // The minimum width is the four visible widths plus 24 pixels.
    view->setMinimumWidth(23 + 80 + 150 + 100 + 24);
    combo->completer()->setCompletionMode(QCompleter::PopupCompletion);
    combo->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    combo->setMaxVisibleItems(std::max(kProductListRows, combo->maxVisibleItems()));
    combo->installEventFilter(new ProductListKeys(combo));
    // The property marks this combo as the product list for setModelData.
    combo->setProperty("productDropDown", true);
    return combo;
}

void SaleBillDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        combo->setEditText(text);
        // All the text is selected, so the first key typed replaces it.
        combo->lineEdit()->selectAll();
        return;
    }
    if (auto *date = qobject_cast<QDateEdit *>(editor)) {
        // Only the first ten characters are parsed, so a value with a time part still gives its
        // date. An empty or unreadable value shows today's date.
        const QDate value = QDate::fromString(text.left(10), u"yyyy-MM-dd"_s);
        date->setDate(value.isValid() ? value : QDate::currentDate());
        return;
    }
    GridDelegate::setEditorData(editor, index);
    // A key that opens the editor replaces the cell's text, as in the number cells.
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        edit->selectAll();
}

void SaleBillDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                    const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        const QString text = combo->currentText();
        // The text is stored first, whether or not it names a product.
        model->setData(index, text);
        if (combo->property("productDropDown").toBool() && m_productChosen && !text.trimmed().isEmpty()) {
            // The item taken by Enter or a click; else the first product of the typed pinyin code.
            int chosen = combo->currentIndex();
            // Model rows were built in the order of m_products, so a combo index is also an index
            // into the products. A current item whose text differs from the typed text gives way
            // to the exact match in any case.
            if (chosen < 0 || combo->itemText(chosen).compare(text, Qt::CaseInsensitive) != 0)
                chosen = combo->findText(text, Qt::MatchFixedString);
            if (chosen >= 0 && chosen < m_products().size())
                m_productChosen(index.row() + 1, m_products().at(chosen));
        }
        return;
    }
    if (auto *date = qobject_cast<QDateEdit *>(editor)) {
        model->setData(index, date->date().toString(u"yyyy-MM-dd"_s));
        return;
    }
    GridDelegate::setModelData(editor, model, index);
}

void SaleBillDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    if (const TCols *cols = colsOf(index); cols && cols->FReadOnly == 0)
        painter->fillRect(option.rect, kReadOnlyCell);
    GridDelegate::paint(painter, option, index);
}

QComboBox *SaleBillDelegate::dropDownOf(QWidget *widget)
{
    // The walk starts at the widget itself, so a combo, its line edit or its popup view all lead
    // to the combo.
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (auto *combo = qobject_cast<QComboBox *>(w))
            return combo;
    return nullptr;
}

void SaleBillDelegate::takeHighlightedItem(QComboBox *combo)
{
    // When the open list has a highlighted row, that row becomes the current item and its text.
    if (combo->view()->isVisible() && combo->view()->currentIndex().isValid()) {
        const int row = combo->view()->currentIndex().row();
        combo->hidePopup();
        combo->setCurrentIndex(row);
        combo->setEditText(combo->itemText(row));
        return;
    }
    const QString text = chosenText(combo);
    if (combo->completer() && combo->completer()->popup())
        combo->completer()->popup()->hide();
    combo->hidePopup();
    // Otherwise the current item is set only on an exact match in any case, but the chosen text is
    // written either way.
    if (const int item = combo->findText(text, Qt::MatchFixedString); item >= 0)
        combo->setCurrentIndex(item);
    combo->setEditText(text);
}
