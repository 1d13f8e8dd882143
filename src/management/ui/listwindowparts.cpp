/*
 * Helpers shared by the list windows: a footer colour, a Ctrl+F shortcut to the search box, and a
 * bill kind combo box whose item data is the BillKindFilter value.
 */
#include "listwindowparts.h"

#include "widgets/datagrid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>

using namespace Qt::StringLiterals;

void PaintFooterPink(DataGrid *grid)
{
    QPalette palette = grid->palette();
    // Only the palette's Button role changes; every other role keeps the grid's colours.
    palette.setColor(QPalette::Button, QColor(244, 198, 216));
    grid->setPalette(palette);
}

void FindGoesToSearchBox(QWidget *window, QComboBox *search)
{
    auto *find = new QShortcut(QKeySequence::Find, window);
    // With this context, Ctrl+F fires only while the focus is inside this window, so several open
    // windows don't compete for it.
    find->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(find, &QShortcut::activated, window, [search] {
        search->setFocus();
        search->lineEdit()->selectAll();
    });
}

BillKindChoice MakeBillKindChoice(QWidget *parent)
{
    BillKindChoice choice;
    choice.box = new QComboBox(parent);
    choice.box->setObjectName(u"cbBillKinds"_s);
    const QStringList captions = BillKindFilterCaptions();
    // Each item's data is its index in BillKindFilterCaptions, which ChosenBillKinds casts back to
    // BillKindFilter, so the captions must stay in the enum's order.
    for (int kinds = 0; kinds < captions.size(); ++kinds)
        choice.box->addItem(captions[kinds], kinds);
    choice.label = new QLabel(u"单据类型(&K):"_s, parent);
    choice.label->setBuddy(choice.box);
    return choice;
}

BillKindFilter ChosenBillKinds(const QComboBox *box)
{
    return static_cast<BillKindFilter>(box->currentData().toInt());
}
