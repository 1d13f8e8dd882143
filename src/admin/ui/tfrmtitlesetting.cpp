/*
 * Edits the wording and font of the bill header captions stored under l_Key in one editable grid.
 * The grid is filled on the first show, after the caller has set l_BillCaption, and each stored
 * row sits one grid row below its index because grid row 0 holds the captions. "确定" commits the
 * open edit, reads the cells back over the loaded rows, saves them and sets l_IFOK, which
 * OpenBillTitleSetting returns after an administrators-only check. Colour cells are tinted on load
 * and after each colour edit.
 */
#include "tfrmtitlesetting.h"

#include "admin/syssettings.h"
#include "users/permission.h"
#include "users/ui/permissionguard.h"
#include "core/appcontext.h"
#include "widgets/datagrid.h"
#include "widgets/dialogs.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Each enumerator is the grid column index used with cell(), setCell() and setColWidth(); column 0
// has no caption and is given no width.
enum Column
{
    ColId = 1,
    ColColId,
    ColName,
    ColSize,
    ColFont,
    ColColour,
    ColStyle,
    ColDefault,
    ColumnCount
};

// The eight values a style cell can be set to from its list; the first, empty, stands for no
// style.
QStringList styleChoices()
{
    return {QString(),
            u"fsBold"_s,
            u"fsItalic"_s,
            u"fsUnderline"_s,
            u"fsBold,fsItalic"_s,
            u"fsBold,fsUnderline"_s,
            u"fsItalic,fsUnderline"_s,
            u"fsBold,fsItalic,fsUnderline"_s};
}

} // namespace

// The grid is built empty here; its content comes from load() on the first show.
Tfrmtitlesetting::Tfrmtitlesetting(AppContext &context, QWidget *parent) : QDialog(parent), m_ctx(context)
{
    resize(640, 520);
    advgrid = new DataGrid(this);
    advgrid->setObjectName(u"advgrid"_s);
    advgrid->setEditable(true);
    // Only a colour edit changes a tint, so other columns are not repainted.
    connect(advgrid, &DataGrid::cellEdited, this, [this](int col, int row) {
        if (col == ColColour)
            paintColour(row);
    });

    auto *defaults = new QPushButton(u"恢复默认名称(&R)"_s, this);
    defaults->setObjectName(u"btndefault"_s);
    connect(defaults, &QPushButton::clicked, this, &Tfrmtitlesetting::restoreDefaults);
    m_ok = new QPushButton(u"确定(&O)"_s, this);
    m_ok->setObjectName(u"btnok"_s);
    connect(m_ok, &QPushButton::clicked, this, &Tfrmtitlesetting::confirm);
    auto *cancel = new QPushButton(u"取消(&C)"_s, this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(defaults);
    buttons->addStretch();
    // With auto-default off, focusing one of these buttons does not make it the dialog's default
    // button, so Enter does not press it.
    for (QPushButton *button : {m_ok, cancel}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    defaults->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(advgrid, 1);
    layout->addLayout(buttons);
}

void Tfrmtitlesetting::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The load runs once, so showing the dialog again keeps the edits; it waits for the show
    // because l_BillCaption is set after construction.
    if (m_loaded)
        return;
    m_loaded = true;
    setWindowTitle(u"单据标题文字设置-"_s + l_BillCaption);
    load();
    advgrid->setFocus();
}

void Tfrmtitlesetting::load()
{
    // On a database error the message is shown and m_rows keeps its earlier contents, empty on the
    // first load, so the grid is still built with those rows.
    try {
        m_rows = LoadTitleRows(m_ctx.db(), l_Key);
    } catch (const DatabaseError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
    }
    const QStringList captions = {QString(),     u"ID"_s,       u"COLID"_s,    u"名称"_s,    u"字体大小"_s,
                                  u"字体名称"_s, u"字体颜色"_s, u"字体格式"_s, u"原始名称"_s};
    QList<GridColumn> columns(ColumnCount);
    for (int col = 0; col < ColumnCount; ++col)
        columns[col].caption = captions.at(col);
    // Size, font, colour and style are centred and editable; the name is editable but keeps the
    // default alignment; id, column id and default name stay read only.
    for (int col : {ColSize, ColFont, ColColour, ColStyle}) {
        columns[col].alignment = Qt::AlignCenter;
        columns[col].editable = true;
    }
    columns[ColName].editable = true;
    columns[ColSize].editor = GridEditor::WholeNumber;
    // The installed families are offered; a family typed by hand is kept for another computer's fonts.
    columns[ColFont].editor = GridEditor::OpenList;
    columns[ColFont].items = QFontDatabase::families();
    columns[ColColour].editor = GridEditor::List;
    columns[ColColour].items = {u"BLACK"_s, u"MAROON"_s,  u"GREEN"_s,  u"OLIVE"_s, u"NAVY"_s, u"PURPLE"_s,
                                u"TEAL"_s,  u"GRAY"_s,    u"SILVER"_s, u"RED"_s,   u"LIME"_s, u"YELLOW"_s,
                                u"BLUE"_s,  u"FUCHSIA"_s, u"AQUA"_s,   u"WHITE"_s};
    columns[ColStyle].editor = GridEditor::List;
    columns[ColStyle].items = styleChoices();
    std::vector<GridRow> gridRows;
    for (const TitleRow &row : std::as_const(m_rows))
        gridRows.push_back({GridRowCells(QStringList{
                                QString(), QString::number(row.id), QString::number(row.colId), row.name,
                                row.fontSize, row.fontName, row.fontColour, row.fontStyle, row.defaultName}),
                            {},
                            {},
                            {}});
    advgrid->gridModel()->setContent(columns, std::move(gridRows));
    // Indexed by column minus one; the width 0 hides the id, column id and default name columns.
    const int widths[] = {0, 0, 160, 70, 110, 90, 160, 0};
    for (int col = ColId; col < ColumnCount; ++col)
        advgrid->setColWidth(col, widths[col - 1]);
    // Data rows start at 1 below the caption row.
    for (int row = 1; row < advgrid->rowCount(); ++row)
        paintColour(row);
    // With at least one data row, the cursor starts on the first name.
    if (advgrid->rowCount() > 1)
        advgrid->setCurrentCell(ColName, 1);
}

// The colour cell shows its colour; an empty cell is black, an unknown name stays unpainted.
void Tfrmtitlesetting::paintColour(int row)
{
    const QString name = advgrid->cell(ColColour, row).trimmed();
    const QColor colour = name.isEmpty() ? QColor(Qt::black) : NamedColour(name);
    advgrid->gridModel()->setCellColor(ColColour, row, colour);
}

QList<TitleRow> Tfrmtitlesetting::rows() const
{
    // Starting from a copy of m_rows keeps id, colId and defaultName as loaded; stored row i is
    // read from grid row i + 1, so m_rows[0] comes from grid row 1.
    QList<TitleRow> rows = m_rows;
    for (int i = 0; i < rows.size(); ++i) {
        TitleRow &row = rows[i];
        row.name = advgrid->cell(ColName, i + 1);
        row.fontSize = advgrid->cell(ColSize, i + 1);
        row.fontName = advgrid->cell(ColFont, i + 1);
        row.fontColour = advgrid->cell(ColColour, i + 1);
        row.fontStyle = advgrid->cell(ColStyle, i + 1);
    }
    return rows;
}

void Tfrmtitlesetting::restoreDefaults()
{
    // The open editor's text is written to its cell before the names are replaced.
    advgrid->commitEdit();
    for (int row = 1; row < advgrid->rowCount(); ++row)
        advgrid->setCell(ColName, row, advgrid->cell(ColDefault, row));
}

void Tfrmtitlesetting::confirm()
{
    // The value still being typed is committed so that rows() includes it.
    advgrid->commitEdit();
    // The button stays disabled while saving and is enabled again only when the save fails; on
    // success the dialog closes.
    m_ok->setEnabled(false);
    try {
        SaveTitleRows(m_ctx.db(), rows());
    } catch (const DatabaseError &error) {
        m_ok->setEnabled(true);
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
        return;
    }
    m_ctx.dialogs->message(this, u"设置成功。点击确定按钮退出即可看到效果。"_s, Dialogs::Icon::Information);
    // Set only after the save succeeded, so cancelling leaves it false.
    l_IFOK = true;
    accept();
}

void Tfrmtitlesetting::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click on the dialog outside the grid shows the hidden default name column at width
    // 100.
    advgrid->setColWidth(ColDefault, 100);
    QDialog::mouseDoubleClickEvent(event);
}

bool OpenBillTitleSetting(AppContext &context, QWidget *parent, const QString &billCaption)
{
    // Without the permission the dialog is not opened and false is returned.
    if (!RequirePermission(context, parent, kAdministratorsOnly))
        return false;
    Tfrmtitlesetting dialog(context, parent);
    dialog.l_BillCaption = billCaption;
    dialog.exec();
    return dialog.l_IFOK;
}
