#include "listwindowparts.h"

#include "widgets/datagrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QShortcut>

void PaintFooterPink(DataGrid *grid)
{
    QPalette palette = grid->palette();
    palette.setColor(QPalette::Button, QColor(244, 198, 216));
    grid->setPalette(palette);
}

void FindGoesToSearchBox(QWidget *window, QComboBox *search)
{
    auto *find = new QShortcut(QKeySequence::Find, window);
    find->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(find, &QShortcut::activated, window, [search] {
        search->setFocus();
        search->lineEdit()->selectAll();
    });
}
