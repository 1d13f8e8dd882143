#include "treportdesignform.h"

#include "reportdesignshared.h"

#include "core/appcontext.h"
#include "widgets/dialogs.h"

#include <QComboBox>
#include <QListWidget>
#include <QMimeData>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace reportdesign;

// ---- The print fields: the list they are dragged from and their drop onto the page ----

namespace {

// The field list: drags carry the field's name.
class FieldList : public QListWidget
{
public:
    using QListWidget::QListWidget;

protected:
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override
    {
        auto *data = new QMimeData;
        if (!items.isEmpty())
            data->setData(kFieldMime, items.front()->text().toUtf8());
        return data;
    }
};

// How far a point lies outside a rectangle (0 inside or on its edge).
double distanceTo(const QRectF &rect, const QPointF &point)
{
    const double dx = std::max({rect.left() - point.x(), 0.0, point.x() - rect.right()});
    const double dy = std::max({rect.top() - point.y(), 0.0, point.y() - rect.bottom()});
    return std::hypot(dx, dy);
}

} // namespace

QWidget *TReportDesignForm::buildFieldList()
{
    m_fields = new FieldList;
    m_fields->setObjectName(u"fields"_s);
    m_fields->setDragEnabled(true);
    m_fields->setToolTip(u"把字段拖到页面上：拖到表格处增加一列，拖到其他区域增加一个字段框"_s);
    return m_fields;
}

void TReportDesignForm::loadFields()
{
    QStringList fields;
    try {
        // The columns of the chosen print option's query: its print texts and its view's columns.
        fields = ReadPrintRows(m_context.db(), BillPrintQuery(m_context.db(), 0, m_option)).columns;
    } catch (const DatabaseError &error) {
        m_context.dialogs->message(this, error.text(), Dialogs::Icon::Error);
    }
    m_fields->clear();
    m_fields->addItems(fields);
    for (QComboBox *box : {m_field, m_columnField, m_unitField}) {
        box->clear();
        box->addItem(QString());
        box->addItems(fields);
    }
}

void TReportDesignForm::dropField(const QString &field, const QPointF &pageMm)
{
    // The band under the point; off every band (between the report footer and the page footer, in a
    // margin) the nearest one, the upper one where two are as near.
    const std::vector<BandArea> areas = bandAreas();
    const auto target =
        std::min_element(areas.begin(), areas.end(), [&](const BandArea &a, const BandArea &b) {
            return distanceTo(a.rect, pageMm) < distanceTo(b.rect, pageMm);
        });
    if (target == areas.end())
        return;
    const QRectF rect = target->rect;
    if (!target->band) {
        // The column goes before the one it was dropped on.
        const DetailGrid &grid = *m_document->report().detail;
        double x = rect.left() + grid.x;
        int at = 0;
        while (at < int(grid.columns.size()) && pageMm.x() > x + grid.columns[std::size_t(at)].width / 2) {
            x += grid.columns[std::size_t(at)].width;
            ++at;
        }
        m_document->edit(u"增加列"_s, [field, at](ReportTemplate &report) {
            TemplateEdits::AddColumn(report, field, at);
        });
        selectColumn(at);
        return;
    }
    ReportItem item;
    item.kind = ReportItem::Kind::Field;
    item.field = field;
    item.width = 30;
    item.height = 6;
    QPointF at = pageMm;
    if (!rect.contains(pageMm)) {
        // Off the band the box comes as near to the point as the band holds it.
        at.setX(std::clamp(at.x(), rect.left(), std::max(rect.left(), rect.right() - item.width)));
        at.setY(std::clamp(at.y(), rect.top(), std::max(rect.top(), rect.bottom() - item.height)));
    }
    item.x = TemplateEdits::Snap(at.x() - rect.left(), kGridStep);
    item.y = TemplateEdits::Snap(at.y() - rect.top(), kGridStep);
    const BandKind band = *target->band;
    ItemRef added;
    m_document->edit(u"增加字段"_s,
                     [&](ReportTemplate &report) { added = TemplateEdits::AddItem(report, band, item); });
    selectItems({added});
}
