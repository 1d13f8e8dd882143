/*
 * A dialog that lists records beside a class tree: choosing a class lists its records, and a
 * search lists matches across classes. loadTree must run first, since it reads the fields that
 * every later query uses. Grid rows count from 1, and row n maps to m_ids[n-1], which the fill
 * step collects from the id column. Enter and double-click hand the row to chosen.
 */
#include "pickerwindow.h"

#include "core/appcontext.h"
#include "workbook/gridsheet.h"
#include "users/ui/permissionguard.h"
#include "widgets/datagrid.h"
#include "widgets/dialogs.h"
#include "widgets/gridexport.h"
#include "widgets/gridlayout.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

// Case-insensitive position of a field in the list; -1 when absent.
qsizetype fieldIndex(const QStringList &fields, const QString &field)
{
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

PickerWindow::PickerWindow(AppContext &ctx, Kind kind, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_kind(std::move(kind))
{
    resize(1000, 620);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(u"classTree"_s);
    m_tree->setHeaderHidden(true);
    m_list = new DataGrid(this);
    m_list->setObjectName(u"pickerList"_s);
    m_list->setRowSelect(true);
    // Both the list and the search box are filtered so that eventFilter can catch their Enter
    // keys.
    m_list->installEventFilter(this);
    m_title = new QLabel(this);
    m_search = new QLineEdit(this);
    m_search->setObjectName(u"searchEdit"_s);
    m_search->setPlaceholderText(m_kind.searchHint);
    m_search->setToolTip(m_kind.searchHint);
    m_search->setMinimumWidth(320);
    m_search->installEventFilter(this);
    auto *find = new QPushButton(u"查找(&F)"_s, this);
    auto *exportButton = new QPushButton(u"导出(&E)"_s, this);
    auto *close = new QPushButton(u"关闭(&C)"_s, this);
    // Without auto-default, Enter is not taken by a button, and eventFilter handles it.
    for (QPushButton *button : {find, exportButton, close})
        button->setAutoDefault(false);

    auto *top = new QHBoxLayout;
    m_buttons = new QWidget(this);
    auto *buttons = new QHBoxLayout(m_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(exportButton);
    top->addWidget(m_title, 1);
    top->addWidget(m_buttons);
    top->addWidget(m_search);
    top->addWidget(find);
    top->addWidget(close);
    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_treeButtons = new QGridLayout;
    leftLayout->addLayout(m_treeButtons);
    leftLayout->addWidget(m_tree, 1);
    auto *splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(m_list);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 800});
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(splitter, 1);

    connect(find, &QPushButton::clicked, this, [this] { search(m_search->text()); });
    connect(exportButton, &QPushButton::clicked, this, &PickerWindow::exportList);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Clearing the search makes refreshList relist the class instead of repeating an old search.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (!item)
            return;
        m_search->clear();
        listClass(item->data(0, Qt::UserRole).toLongLong());
    });
    connect(m_list, &DataGrid::cellDoubleClicked, this, [this](int, int row) {
        // Row 0 is not a record, so double-clicking it does nothing.
        if (row >= 1)
            chosen(row);
    });
}

void PickerWindow::loadTree()
{
    try {
        m_fields = PickerFields(m_ctx.db(), m_kind.gridKey);
        // The id field is added when the grid settings lack it, so that every listed row has an
        // id.
        if (!m_fields.contains(m_kind.idField, Qt::CaseInsensitive))
            m_fields << m_kind.idField;
        fillClassTree(m_tree);
    } catch (const std::exception &error) {
        m_ctx.dialogs->message(this, QString::fromUtf8(error.what()), Dialogs::Icon::Error);
    }
}

void PickerWindow::listClass(qint64 classId)
{
    try {
        fill(rows(m_fields, classId, QString()));
    } catch (const std::exception &error) {
        m_ctx.dialogs->message(this, QString::fromUtf8(error.what()), Dialogs::Icon::Error);
    }
}

void PickerWindow::search(const QString &text)
{
    // Keeps the box showing the text when search is called from outside.
    if (m_search->text() != text)
        m_search->setText(text);
    // A blank search leaves the current list as it is.
    if (text.trimmed().isEmpty())
        return;
    try {
        fill(rows(m_fields, 0, text));
        m_list->setFocus();
        // Focus goes to the first record so that Enter chooses it at once.
        m_list->setCurrentRow(1);
    } catch (const std::exception &error) {
        m_ctx.dialogs->message(this, QString::fromUtf8(error.what()), Dialogs::Icon::Error);
    }
}

void PickerWindow::fill(QSqlQuery query)
{
    // The id column's position in m_fields tells the fill where to read each row's id.
    FillGridFromQuery(*m_list, query, m_ctx.db(), m_kind.gridKey, &m_ids,
                      int(fieldIndex(m_fields, m_kind.idField)));
}

qint64 PickerWindow::rowId(int row) const
{
    // Rows out of range, including row 0, give 0.
    return row >= 1 && row <= m_ids.size() ? m_ids[row - 1] : 0;
}

QString PickerWindow::rowValue(int row, const QString &field) const
{
    const qsizetype index = fieldIndex(m_fields, field);
    // The grid column is the field's position plus one.
    return index < 0 ? QString() : m_list->cell(int(index) + 1, row).trimmed();
}

qint64 PickerWindow::selectedClass() const
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    return item ? item->data(0, Qt::UserRole).toLongLong() : 0;
}

void PickerWindow::addButton(QPushButton *button)
{
    button->setAutoDefault(false);
    // Inserting at 0 places each added button before those added earlier, ahead of Export.
    static_cast<QHBoxLayout *>(m_buttons->layout())->insertWidget(0, button);
}

void PickerWindow::addTreeButton(QPushButton *button)
{
    button->setAutoDefault(false);
    const int n = m_treeButtons->count();
    // Tree buttons fill rows of three: the fifth button (n=4) goes to row 1, column 1.
    m_treeButtons->addWidget(button, n / 3, n % 3);
}

void PickerWindow::refreshList()
{
    // A refresh repeats the search when there is one, otherwise lists the current class (0 when
    // none is selected).
    if (!m_search->text().trimmed().isEmpty())
        search(m_search->text());
    else
        listClass(selectedClass());
}

void PickerWindow::exportList()
{
    if (!RequirePermission(m_ctx, this, m_kind.exportPermission))
        return;
    // The list is disabled while exporting, so it cannot be changed mid-export.
    m_list->setEnabled(false);
    const bool exported = ExportGridToExcel(m_ctx, *m_list, TSAVEGRID{QString(), m_kind.sheetName}, this);
    m_list->setEnabled(true);
    // Only a completed export is logged.
    if (exported)
        m_ctx.log(windowTitle(), m_kind.exportLog);
}

// Enter in the search box searches; Enter in the list chooses the current row.
bool PickerWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_search) {
                search(m_search->text());
                // Consuming the key stops the dialog from treating Enter as accept.
                return true;
            }
            if (watched == m_list && m_list->currentRow() >= 1) {
                chosen(m_list->currentRow());
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
