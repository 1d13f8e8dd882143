/*
 * Commands of TReportDesignForm on the selected items: adding an item, moving by nudge or by drag,
 * deleting items and a table column, aligning and giving items the same size. Every change goes
 * through m_document->edit with a caption and a lambda that changes the ReportTemplate. The
 * lambdas work on a copy of m_selectedItems taken before the call; deleteSelection needs that copy
 * because it clears the selection before its edit.
 */
#include "treportdesignform.h"

#include "reportdesignshared.h"

#include "core/appcontext.h"
#include "widgets/dialogs.h"

#include <QListWidget>

using namespace Qt::StringLiterals;
using namespace reportdesign;

// ---- Commands on the selected items: add, move, delete, align ----

namespace {

// Passed to edit by nudges only; the other commands here pass no such key.
constexpr int kNudgeMergeKey = 1;

} // namespace

void TReportDesignForm::addItem(ReportItem::Kind kind)
{
    // A new item joins the band of the first selected item, or the page header when nothing is
    // selected.
    const BandKind band = m_selectedItems.isEmpty() ? BandKind::PageHeader : m_selectedItems.front().band;
    ReportItem item;
    item.kind = kind;
    item.x = 2;
    item.y = 2;
    item.width = 30;
    // A line starts with height 0, so it is horizontal.
    item.height = kind == ReportItem::Kind::Line ? 0 : 6;
    if (kind == ReportItem::Kind::Text)
        item.text = u"文本"_s;
    const bool bound = kind == ReportItem::Kind::Field || kind == ReportItem::Kind::Barcode ||
                       kind == ReportItem::Kind::QRCode;
    // Field, barcode and QR code items take the field currently chosen in the field list, if any.
    if (bound && m_fields->currentItem())
        item.field = m_fields->currentItem()->text();
    if (kind == ReportItem::Kind::Barcode) {
        item.width = 40;
        item.height = 8;
    }
    if (kind == ReportItem::Kind::QRCode) {
        item.width = 20;
        item.height = 20;
    }
    if (kind == ReportItem::Kind::Picture) {
        item.name = u"LOGOIMAGE"_s; // the company logo; another picture names its file in the gif folder
        item.width = 20;
        item.height = 15;
    }
    ItemRef added;
    m_document->edit(u"增加项目"_s,
                     [&](ReportTemplate &report) { added = TemplateEdits::AddItem(report, band, item); });
    if (kind == ReportItem::Kind::Picture)
        loadPreviewData();
    // The new item becomes the selection.
    selectItems({added});
}

void TReportDesignForm::nudge(const QPointF &deltaMm)
{
    if (m_selectedItems.isEmpty())
        return;
    const QList<ItemRef> refs = m_selectedItems;
    m_document->edit(
        u"移动"_s, [&](ReportTemplate &report) { TemplateEdits::MoveItems(report, refs, deltaMm); },
        kNudgeMergeKey);
}

void TReportDesignForm::commitMove(const QPointF &deltaMm)
{
    if (m_selectedItems.isEmpty())
        return;
    // Only the first item is snapped to the grid; the same offset moves the others, so their
    // positions relative to it are kept.
    const ReportItem &first =
        BandOf(m_document->report(), m_selectedItems[0].band).items.at(std::size_t(m_selectedItems[0].index));
    const QPointF snapped(TemplateEdits::Snap(first.x + deltaMm.x(), kGridStep) - first.x,
                          TemplateEdits::Snap(first.y + deltaMm.y(), kGridStep) - first.y);
    const QList<ItemRef> refs = m_selectedItems;
    m_document->edit(u"移动"_s,
                     [&](ReportTemplate &report) { TemplateEdits::MoveItems(report, refs, snapped); });
}

void TReportDesignForm::deleteSelection()
{
    // Nothing to delete means no question is asked.
    if (m_selectedItems.isEmpty() && m_selectedColumn < 0)
        return;
    if (!m_context.dialogs->question(this, u"确实要删除选中的项目吗？"_s))
        return;
    const QList<ItemRef> refs = m_selectedItems;
    const int column = m_selectedColumn;
    // The selection is cleared before the edit, since its indexes would no longer point at the
    // removed items.
    m_selectedItems.clear();
    m_selectedColumn = -1;
    m_document->edit(u"删除"_s, [&](ReportTemplate &report) {
        TemplateEdits::RemoveItems(report, refs);
        // The column is erased only when the template has a line table.
        if (column >= 0 && report.detail)
            report.detail->columns.erase(report.detail->columns.begin() + column);
    });
}

void TReportDesignForm::align(TemplateEdits::Edge edge)
{
    const QList<ItemRef> refs = m_selectedItems;
    // Aligning needs at least two items; with one or none nothing happens. The same holds for
    // makeSameSize.
    if (refs.size() > 1)
        m_document->edit(u"对齐"_s,
                         [&](ReportTemplate &report) { TemplateEdits::AlignItems(report, refs, edge); });
}

void TReportDesignForm::makeSameSize()
{
    const QList<ItemRef> refs = m_selectedItems;
    if (refs.size() > 1)
        m_document->edit(u"同宽高"_s,
                         [&](ReportTemplate &report) { TemplateEdits::MakeSameSize(report, refs); });
}
