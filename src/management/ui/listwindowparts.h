#pragma once

class DataGrid;
class QComboBox;
class QWidget;

// What the bill list and the statement share: the pink footer row, and Ctrl+F to the search box.
void PaintFooterPink(DataGrid *grid);
void FindGoesToSearchBox(QWidget *window, QComboBox *search);
