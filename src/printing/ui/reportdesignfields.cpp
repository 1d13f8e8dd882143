#include "treportdesignform.h"

#include "reportdesignshared.h"

#include "core/appcontext.h"
#include "widgets/dialogs.h"

#include <QComboBox>
#include <QListWidget>
#include <QMimeData>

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
    for (const BandArea &area : bandAreas()) {
        if (!area.rect.contains(pageMm))
            continue;
        if (!area.band) {
            // The column goes before the one it was dropped on.
            const DetailGrid &grid = *m_document->report().detail;
            double x = area.rect.left() + grid.x;
            int at = 0;
            while (at < int(grid.columns.size()) &&
                   pageMm.x() > x + grid.columns[std::size_t(at)].width / 2) {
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
        item.x = TemplateEdits::Snap(pageMm.x() - area.rect.left(), kGridStep);
        item.y = TemplateEdits::Snap(pageMm.y() - area.rect.top(), kGridStep);
        item.width = 30;
        item.height = 6;
        const BandKind band = *area.band;
        ItemRef added;
        m_document->edit(u"增加字段"_s,
                         [&](ReportTemplate &report) { added = TemplateEdits::AddItem(report, band, item); });
        selectItems({added});
        return;
    }
}
