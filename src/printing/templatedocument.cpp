/*
 * Maps band kinds to the template's bands and captions, implements the designer's edits as plain
 * functions on a ReportTemplate, and connects them to TemplateDocument's undo stack.
 * TemplateDocument::edit runs a change on a copy of the template and pushes a command holding the
 * before and after copies. Pushing runs redo, which applies the after copy and emits changed; undo
 * applies the before copy. Merged steps keep the first step's before copy and the latest step's
 * after copy.
 */
#include "templatedocument.h"

#include <QUndoCommand>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// PageFooter, and any value outside the enum, falls through to pageFooter, so every path returns a
// band.
ReportBand &BandOf(ReportTemplate &report, BandKind band)
{
    switch (band) {
    case BandKind::PageHeader:
        return report.pageHeader;
    case BandKind::ReportHeader:
        return report.reportHeader;
    case BandKind::ReportFooter:
        return report.reportFooter;
    case BandKind::PageFooter:
        break;
    }
    return report.pageFooter;
}

const ReportBand &BandOf(const ReportTemplate &report, BandKind band)
{
    // Shares the switch of the non-const overload; the result is returned as a const reference, so
    // nothing is written through it.
    return BandOf(const_cast<ReportTemplate &>(report), band);
}

QString BandCaption(BandKind band)
{
    switch (band) {
    case BandKind::PageHeader:
        return u"页眉"_s;
    case BandKind::ReportHeader:
        return u"报表头"_s;
    case BandKind::ReportFooter:
        return u"报表尾"_s;
    case BandKind::PageFooter:
        break;
    }
    return u"页脚"_s;
}

namespace TemplateEdits {

namespace {

ReportItem &itemAt(ReportTemplate &report, const ItemRef &ref)
{
    // at() throws std::out_of_range for an index outside the band.
    return BandOf(report, ref.band).items.at(std::size_t(ref.index));
}

} // namespace

double Snap(double mm, double step)
{
    // Rounds to the nearest multiple of step: 12.3 with step 0.5 gives round(24.6) * 0.5 = 12.5.
    return step > 0 ? std::round(mm / step) * step : mm;
}

ItemRef AddItem(ReportTemplate &report, BandKind band, const ReportItem &item)
{
    ReportBand &target = BandOf(report, band);
    target.items.push_back(item);
    // The band grows to hold the item's bottom edge and never shrinks; a negative height counts as
    // 0. Height 10 with an item at y 8 and height 5 becomes 13.
    target.height = std::max(target.height, item.y + std::max(item.height, 0.0));
    return {band, int(target.items.size()) - 1};
}

void RemoveItems(ReportTemplate &report, QList<ItemRef> refs)
{
    std::sort(refs.begin(), refs.end(), [](const ItemRef &a, const ItemRef &b) {
        // Within a band, the highest index is erased first, so each erase leaves the indices still
        // to be erased valid.
        return a.band != b.band ? a.band < b.band : a.index > b.index;
    });
    for (const ItemRef &ref : std::as_const(refs)) {
        auto &items = BandOf(report, ref.band).items;
        items.erase(items.begin() + ref.index);
    }
}

void MoveItems(ReportTemplate &report, const QList<ItemRef> &refs, const QPointF &deltaMm)
{
    for (const ItemRef &ref : refs) {
        ReportItem &item = itemAt(report, ref);
        // Rounded to a hundredth of a millimetre, so that ten nudges of 0.1 mm make exactly 1 mm.
        item.x = std::round(std::max(0.0, item.x + deltaMm.x()) * 100) / 100;
        item.y = std::round(std::max(0.0, item.y + deltaMm.y()) * 100) / 100;
    }
}

void AlignItems(ReportTemplate &report, const QList<ItemRef> &refs, Edge edge)
{
    if (refs.size() < 2)
        return;
    // A copy: the first item is also in the loop, so the values it is aligned to must not change
    // while the loop writes.
    const ReportItem first = itemAt(report, refs.front());
    for (const ItemRef &ref : refs) {
        ReportItem &item = itemAt(report, ref);
        switch (edge) {
        case Edge::Left:
            item.x = first.x;
            break;
        case Edge::Right:
            // Right edges meet: first at x 10 with width 30 and an item of width 20 gives x 20.
            item.x = first.x + first.width - item.width;
            break;
        case Edge::Top:
            item.y = first.y;
            break;
        case Edge::Bottom:
            item.y = first.y + first.height - item.height;
            break;
        case Edge::HorizontalCentre:
            item.x = first.x + (first.width - item.width) / 2;
            break;
        case Edge::VerticalCentre:
            item.y = first.y + (first.height - item.height) / 2;
            break;
        }
        // A wider item aligned right or centred near the band's left edge would get a negative x;
        // it is clamped to 0.
        item.x = std::max(0.0, item.x);
        item.y = std::max(0.0, item.y);
    }
}

void MakeSameSize(ReportTemplate &report, const QList<ItemRef> &refs)
{
    if (refs.isEmpty())
        return;
    const ReportItem first = itemAt(report, refs.front());
    for (const ItemRef &ref : refs) {
        ReportItem &item = itemAt(report, ref);
        item.width = first.width;
        item.height = first.height;
    }
}

int AddColumn(ReportTemplate &report, const QString &field, int at)
{
    // A template without a grid gets a default one.
    if (!report.detail)
        report.detail = DetailGrid();
    auto &columns = report.detail->columns;
    DetailColumn column;
    column.caption = field;
    column.field = field;
    // A negative position, or one past the end, appends: at 5 with 3 columns inserts at 3.
    const int index = at < 0 || at > int(columns.size()) ? int(columns.size()) : at;
    columns.insert(columns.begin() + index, column);
    return index;
}

} // namespace TemplateEdits

// One step: the template before and after it.
class TemplateEditCommand : public QUndoCommand
{
public:
    TemplateEditCommand(TemplateDocument &document, const QString &text, ReportTemplate before,
                        ReportTemplate after, int mergeKey)
        : QUndoCommand(text), m_document(document), m_before(std::move(before)), m_after(std::move(after)),
          m_mergeKey(mergeKey)
    {
    }

    void undo() override { m_document.apply(m_before); }
    void redo() override { m_document.apply(m_after); }
    // Returning -1 means QUndoStack never merges this step.
    int id() const override { return m_mergeKey > 0 ? m_mergeKey : -1; }
    bool mergeWith(const QUndoCommand *other) override
    {
        // Keeps this step's before copy and takes the newer step's after copy. The cast relies on
        // commands of equal id being TemplateEditCommands.
        m_after = static_cast<const TemplateEditCommand *>(other)->m_after;
        return true;
    }

private:
    TemplateDocument &m_document;
    ReportTemplate m_before;
    ReportTemplate m_after;
    int m_mergeKey;
};

TemplateDocument::TemplateDocument(ReportTemplate report, QObject *parent)
    : QObject(parent), m_report(std::move(report))
{
}

void TemplateDocument::edit(const QString &text, const std::function<void(ReportTemplate &)> &change,
                            int mergeKey)
{
    // The change runs on a copy, so if it throws, nothing is pushed and m_report is unchanged.
    ReportTemplate after = m_report;
    change(after);
    // push calls redo, which applies the after copy; m_report is copied in as the before copy.
    m_undo.push(new TemplateEditCommand(*this, text, m_report, std::move(after), mergeKey));
}

void TemplateDocument::reset(ReportTemplate report)
{
    // The stack is cleared first, so the new template has no steps to undo and counts as saved.
    m_undo.clear();
    apply(report);
}

void TemplateDocument::apply(const ReportTemplate &report)
{
    // Every replacement of m_report after construction goes through here, so each one emits
    // changed.
    m_report = report;
    Q_EMIT changed();
}
