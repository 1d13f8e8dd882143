#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// A cell with a value, as a reader finds it in a worksheet.
struct ReadCell
{
    int row = 0;
    int column = 0;
    QVariant value; // double or QString
};

// Lays the cells out as the sheet's used range: the bounding box of the cells, its top-left cell at
// rows[0][0], every row as wide as the box, QVariant() where a cell is empty. False with *error when
// the box is too large to hold in memory (a damaged or hostile file can put two cells a million rows
// and sixteen thousand columns apart).
bool ToUsedRange(const QList<ReadCell> &cells, const QString &sheetName, QList<QList<QVariant>> *rows,
                 QString *error);
