#pragma once

#include "billing/productfill.h"
#include "widgets/griddelegate.h"

#include <QStringList>

#include <functional>
#include <optional>

class QComboBox;

// The editors of the sale bill's line grid, chosen by each column's editor kind: numbers, dates, a
// text with an ellipsis button and drop-down lists. Drop-down lists are asked for when the editor
// opens, so they show what is stored at that moment.
class SaleBillDelegate : public GridDelegate
{
    Q_OBJECT

public:
    // The items of a column's drop-down for a grid row; nothing keeps the plain text editor.
    using ItemsProvider = std::function<std::optional<QStringList>(int col, int row)>;
    // What the ellipsis button of a cell does; the button is disabled while this is unset.
    using EllipsisHandler = std::function<void(int col, int row)>;

    // The product drop-down of the pinyin-code column, and who hears of the product chosen in it.
    using ProductsProvider = std::function<const QList<DropDownProduct> &()>;
    using ProductChosenHandler = std::function<void(int row, const DropDownProduct &product)>;

    SaleBillDelegate(ItemsProvider items, QObject *parent);
    void setEllipsisHandler(EllipsisHandler handler) { m_ellipsis = std::move(handler); }
    void setProductDropDown(ProductsProvider products, ProductChosenHandler chosen)
    {
        m_products = std::move(products);
        m_productChosen = std::move(chosen);
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    // The drop-down editor that the widget (an editor, its line or its popup list) belongs to; none
    // for other widgets.
    static QComboBox *dropDownOf(QWidget *widget);
    // Enter in a drop-down cell: the item highlighted in its open list (or the first completion of
    // what was typed) becomes the editor's text and the lists close.
    static void takeHighlightedItem(QComboBox *combo);

private:
    QWidget *productDropDown(QWidget *parent) const;

    ItemsProvider m_items;
    EllipsisHandler m_ellipsis;
    ProductsProvider m_products;
    ProductChosenHandler m_productChosen;
};
