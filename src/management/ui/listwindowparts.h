#pragma once

#include "management/billquery.h"

#include <QColor>

class DataGrid;
class QComboBox;
class QLabel;
class QWidget;

// What the bill list and the statement share: the pink footer row, and Ctrl+F to the search box.
void PaintFooterPink(DataGrid *grid);
void FindGoesToSearchBox(QWidget *window, QComboBox *search);

// A return note's rows are written in red, as a bookkeeper writes goods that came back.
inline const QColor kReturnTextColour{192, 0, 0};

// The choice of the bill kinds a list shows, "送货单" first, and its label "单据类型(&K):", whose
// Alt+K takes the focus to it.
struct BillKindChoice
{
    QLabel *label = nullptr;
    QComboBox *box = nullptr;
};
BillKindChoice MakeBillKindChoice(QWidget *parent);
BillKindFilter ChosenBillKinds(const QComboBox *box);
