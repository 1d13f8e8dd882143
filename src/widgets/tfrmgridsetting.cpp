/*
 * Dialog that edits the column settings of the grid keyed by l_tn. On the first show it reads the
 * settings from the database, builds ten grid columns and fills one row per setting below a header
 * row. Save commits any pending edit, reads every row back into GridSettingRow values and writes
 * them. l_tn and l_flag are read only from the first show onward, so they must be set before
 * showing.
 */
#include "tfrmgridsetting.h"

#include "widgets/datagrid.h"
#include "widgets/dialogs.h"

#include "core/appcontext.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A missing value becomes an empty cell, so a tick the settings never had is not invented.
QString boxText(const std::optional<bool> &ticked)
{
    if (!ticked)
        return QString();
    return *ticked ? u"1"_s : u"0"_s;
}

// Any text other than exactly "1" or "0", including an empty cell, reads back as no value.
std::optional<bool> boxValue(const QString &text)
{
    if (text == u"1"_s)
        return true;
    if (text == u"0"_s)
        return false;
    return std::nullopt;
}

} // namespace

Tfrmgridsetting::Tfrmgridsetting(const AppContext &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_advgrid(new DataGrid(this)), m_btnsave(new QPushButton(u"确定(&O)"_s, this)),
      m_btncancel(new QPushButton(u"取消(&C)"_s, this))
{
    setFixedSize(380, 400);
    m_advgrid->setObjectName(u"advgrid"_s);
    m_btnsave->setObjectName(u"btnsave"_s);
    m_btncancel->setObjectName(u"btncancel"_s);
    m_btnsave->setDefault(true);
    m_advgrid->setColumnsMovable(false);
    m_advgrid->setEditable(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnsave);
    buttons->addWidget(m_btncancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_advgrid);
    layout->addLayout(buttons);

    connect(m_btnsave, &QPushButton::clicked, this, &Tfrmgridsetting::btnsaveClick);
    connect(m_btncancel, &QPushButton::clicked, this, &QDialog::reject);
}

QList<GridSettingRow> Tfrmgridsetting::rows() const
{
    QList<GridSettingRow> result;
    const DataGrid &g = *m_advgrid;
    // Row 0 is the header and is skipped; column 0 is never read.
    for (int row = 1; row < g.rowCount(); ++row)
        result << GridSettingRow{g.cell(ColId, row),
                                 g.cell(ColCaption, row),
                                 g.cell(ColWidth, row),
                                 boxValue(g.cell(ColReadOnly, row)),
                                 g.cell(ColAlign, row),
                                 boxValue(g.cell(ColRequired, row)),
                                 g.cell(ColEditor, row),
                                 g.cell(ColStandard, row),
                                 g.cell(ColColId, row)};
    return result;
}

void Tfrmgridsetting::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // This keeps the load to the first show, so hiding and reshowing does not reload the database
    // and discard edits.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void Tfrmgridsetting::mouseDoubleClickEvent(QMouseEvent *event)
{
    // These are the widths that reveal the columns setupColumns leaves at width 0.
    m_advgrid->setColWidth(ColEditor, 80);
    m_advgrid->setColWidth(ColStandard, 100);
    m_advgrid->setColWidth(ColColId, 50);
    event->accept();
}

void Tfrmgridsetting::FormShow()
{
    QList<GridSettingRow> settings;
    try {
        settings = ReadGridSettingRows(m_ctx.db(), l_tn);
    } catch (const DatabaseError &error) {
        // A failed read is reported, and the dialog still opens with an empty list.
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
    }
    setupColumns();
    // This keeps at least one data row below the header: no settings gives 2 rows, and 5 settings
    // gives 6.
    m_advgrid->setRowCount(std::max<int>(settings.size(), 1) + 1);
    for (int i = 0; i < settings.size(); ++i)
        fillRow(i + 1, settings.at(i));
}

void Tfrmgridsetting::setupColumns()
{
    struct Spec
    {
        QString caption;
        int width;
        std::optional<Qt::Alignment> alignment;
        bool editable;
        GridEditor editor;
    };
    // When the flag locks the boxes, the read-only and required columns stay uneditable, and
    // fillRow shades them.
    const bool boxes = !GridSettingBoxesLocked(l_flag);
    const QList<Spec> specs = {
        {QString(), 0, Qt::AlignCenter, false, GridEditor::Text},
        {u"ID"_s, 0, {}, false, GridEditor::Text},
        {u"名称"_s, 110, {}, true, GridEditor::Text},
        {u"宽度"_s, 50, Qt::AlignRight | Qt::AlignVCenter, true, GridEditor::WholeNumber},
        {u"只读"_s, 40, Qt::AlignCenter, boxes, GridEditor::CheckBox},
        {u"对齐"_s, 60, Qt::AlignCenter, true, GridEditor::List},
        {u"必填"_s, 40, Qt::AlignCenter, boxes, GridEditor::CheckBox},
        {u"数据类型"_s, 0, {}, false, GridEditor::Text},
        {u"原始名称"_s, 0, {}, false, GridEditor::Text},
        {u"COLID"_s, 0, {}, false, GridEditor::Text},
    };
    QList<GridColumn> columns(specs.size());
    for (int col = 0; col < specs.size(); ++col) {
        columns[col].caption = specs.at(col).caption;
        columns[col].alignment = specs.at(col).alignment;
        columns[col].editable = specs.at(col).editable;
        columns[col].editor = specs.at(col).editor;
    }
    // The alignment list offers the captions for -1, 0 and 1.
    columns[ColAlign].items = {GridAlignmentCaption(-1), GridAlignmentCaption(0), GridAlignmentCaption(1)};
    m_advgrid->gridModel()->setContent(columns, {});
    // Column 0 is skipped, so its spec width is never applied.
    for (int col = 1; col < specs.size(); ++col)
        m_advgrid->setColWidth(col, specs.at(col).width);
}

void Tfrmgridsetting::fillRow(int row, const GridSettingRow &setting)
{
    GridModel *model = m_advgrid->gridModel();
    const QStringList texts = {setting.id, setting.caption, setting.width, boxText(setting.readOnlyTicked),
                               setting.alignment, boxText(setting.requiredTicked), setting.editorType,
                               setting.standardCaption, setting.colId};
    // texts starts at ColId, so ColId (1) takes texts[0] and ColColId (9) takes texts[8].
    for (int col = ColId; col <= ColColId; ++col)
        model->setCell(col, row, texts.at(col - ColId));
    model->setCellColor(ColId, row, QColor(231, 231, 231));
    if (GridSettingBoxesLocked(l_flag))
        for (int col : {ColReadOnly, ColRequired})
            model->setCellColor(col, row, palette().color(QPalette::Button));
}

void Tfrmgridsetting::btnsaveClick()
{
    // The cell still being edited is committed first so that rows() includes it.
    m_advgrid->commitEdit();
    // The button is disabled for the duration of the save and re-enabled on both the failure and
    // success paths.
    m_btnsave->setEnabled(false);
    try {
        SaveGridSettingRows(m_ctx.db(), rows());
    } catch (const DatabaseError &error) {
        m_btnsave->setEnabled(true);
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
        return;
    }
    m_btnsave->setEnabled(true);
    m_ctx.dialogs->message(this, u"保存成功！在您下次登录系统时才能看到效果。"_s, Dialogs::Icon::Information);
    // The dialog closes only after a successful save; on failure it stays open with the edits
    // intact.
    accept();
}
