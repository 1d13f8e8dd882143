/*
 * Builds and drives the report designer's page as a QGraphicsScene measured in millimetres.
 * DesignView does no editing itself: it passes arrow keys, Delete, finished drags and dropped
 * fields to TReportDesignForm. rebuildScene clears the scene and recreates the paper, then one
 * strip per area from bandAreas, then a DesignItem for each band item or line-table column, each
 * painting through a captured m_draw lambda. Selection is kept in the form as m_selectedItems and
 * m_selectedColumn. rebuildScene copies it onto the new items, and syncSelectionFromScene reads it
 * back from the scene. setZoom turns millimetres into screen pixels through the view transform.
 */
#include "treportdesignform.h"

#include "reportdesignshared.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <functional>

using namespace Qt::StringLiterals;
using namespace reportdesign;

// ---- The page of the designer: bands, items and line table as scene items in millimetres ----

namespace {

constexpr double kFineStep = 0.1; // mm: Ctrl + arrow key
constexpr int kDesignRows = 3;    // rows shown of a line table that takes as many as fit

// Item is an item of a band, movable and found again through m_ref. Column is a column of the line
// table, which can only be selected and is found through m_index.
enum class Role
{
    Item,
    Column
};

// Text in a box of millimetres, its font true to its points at any zoom.
void drawText(QPainter *painter, const QRectF &box, const QString &text, QFont font, double pointSize,
              int flags)
{
    // The scene unit is a millimetre, so the painter is scaled to tenths of a millimetre and the
    // box is multiplied by 10 to match. A 10 pt font becomes 10 × 25.4 / 72 × 10 ≈ 35 pixels,
    // which is about 3.5 mm tall at any zoom. save and restore keep the scale away from the
    // caller's later drawing.
    painter->save();
    painter->scale(0.1, 0.1);
    // The pixel size is held at 1 or more, even for a zero or tiny point size.
    font.setPixelSize(std::max(1, qRound(pointSize * 25.4 / 72 * 10)));
    painter->setFont(font);
    painter->drawText(QRectF(box.topLeft() * 10, box.size() * 10), flags, text);
    painter->restore();
}

// A cosmetic pen of width 0 is one device pixel wide at every zoom, so outlines do not thicken as
// the view scales millimetres up.
QPen hairline(const QColor &color, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen(color, 0, style);
    pen.setCosmetic(true);
    return pen;
}

// An item of a band or a column of the line table on the page.
class DesignItem : public QGraphicsRectItem
{
public:
    // The rect starts at local 0,0 and the position carries the top-left corner, so dragging
    // changes pos() while rect() stays the item's size. m_origin keeps the start position so
    // mouseReleaseEvent can work out how far the item was dragged.
    DesignItem(Role role, int index, const QRectF &rectMm)
        : QGraphicsRectItem(0, 0, rectMm.width(), rectMm.height())
    {
        m_role = role;
        m_index = index;
        setPos(rectMm.topLeft());
        m_origin = rectMm.topLeft();
        setFlag(ItemIsSelectable);
        setFlag(ItemIsMovable, role == Role::Item);
        setPen(hairline(QColor(150, 150, 220), Qt::DashLine));
    }

    Role m_role;
    int m_index;
    // Band and index of the item within that band; set only for Role::Item.
    ItemRef m_ref;
    QPointF m_origin;
    // Paints the content in item-local millimetres; when it is empty, only the frame is drawn.
    std::function<void(QPainter *)> m_draw;

    // Content is painted first and the frame over it: a red hairline when the item is selected,
    // the dashed pen otherwise.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *) override
    {
        if (m_draw)
            m_draw(painter);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(option->state & QStyle::State_Selected ? hairline(Qt::red) : pen());
        painter->drawRect(rect());
    }
};

// The placeholder shown in the designer: the item's text, or its field in brackets. A picture
// named LOGOIMAGE in any letter case gets a fixed caption, and any other picture shows its file
// name. Barcodes and QR codes show a prefix and their field, and every other kind shows nothing.
QString itemLabel(const ReportItem &item)
{
    switch (item.kind) {
    case ReportItem::Kind::Text:
        return item.text;
    case ReportItem::Kind::Field:
        return u"[%1]"_s.arg(item.field);
    case ReportItem::Kind::Picture:
        return item.name.compare(u"LOGOIMAGE"_s, Qt::CaseInsensitive) == 0 ? u"公司标志"_s : item.file;
    case ReportItem::Kind::Barcode:
        return u"条码[%1]"_s.arg(item.field);
    case ReportItem::Kind::QRCode:
        return u"二维码[%1]"_s.arg(item.field);
    default:
        return {};
    }
}

} // namespace

// Rubber-band drag lets several items be selected at once. StrongFocus lets the view take keyboard
// focus, so arrow keys and Delete reach keyPressEvent.
DesignView::DesignView(TReportDesignForm &form, QGraphicsScene *scene) : QGraphicsView(scene), m_form(form)
{
    setObjectName(u"designView"_s);
    setAcceptDrops(true);
    setDragMode(QGraphicsView::RubberBandDrag);
    setRenderHint(QPainter::Antialiasing);
    setBackgroundBrush(QColor(128, 128, 128));
    setFocusPolicy(Qt::StrongFocus);
}

void DesignView::keyPressEvent(QKeyEvent *event)
{
    // With Ctrl held, a key moves by kFineStep, so Ctrl+Left nudges by −0.1 mm. Arrow keys and
    // Delete are consumed here, and every other key goes to the base view.
    const double step = event->modifiers() & Qt::ControlModifier ? kFineStep : kGridStep;
    switch (event->key()) {
    case Qt::Key_Left:
        m_form.nudge({-step, 0});
        return;
    case Qt::Key_Right:
        m_form.nudge({step, 0});
        return;
    case Qt::Key_Up:
        m_form.nudge({0, -step});
        return;
    case Qt::Key_Down:
        m_form.nudge({0, step});
        return;
    case Qt::Key_Delete:
        m_form.deleteSelection();
        return;
    default:
        QGraphicsView::keyPressEvent(event);
    }
}

void DesignView::mouseReleaseEvent(QMouseEvent *event)
{
    // The base handler ends Qt's own drag first, so positions are final. Selected items move
    // together, so the first band item that moved gives the offset, which is committed once.
    // Columns and items that did not move are skipped. Only DesignItems are selectable here,
    // because the paper, strips and labels never get ItemIsSelectable.
    QGraphicsView::mouseReleaseEvent(event);
    for (QGraphicsItem *selected : scene()->selectedItems()) {
        auto *item = static_cast<DesignItem *>(selected);
        if (item->m_role == Role::Item && item->pos() != item->m_origin) {
            m_form.commitMove(item->pos() - item->m_origin);
            return;
        }
    }
}

void DesignView::dragEnterEvent(QDragEnterEvent *event)
{
    // Only drags that carry kFieldMime are accepted, both on enter and on move.
    if (event->mimeData()->hasFormat(kFieldMime))
        event->acceptProposedAction();
}

void DesignView::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(kFieldMime))
        event->acceptProposedAction();
}

void DesignView::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasFormat(kFieldMime))
        return;
    // The payload is the field name as UTF-8. The drop point is mapped from view pixels to scene
    // millimetres before it goes to the form.
    m_form.dropField(QString::fromUtf8(event->mimeData()->data(kFieldMime)),
                     mapToScene(event->position().toPoint()));
    event->acceptProposedAction();
}

// Stacks the areas down from the top margin, each one the width between the side margins: page
// header, report header, the line table if there is one (its band is empty), then report footer.
// The page footer is not stacked.
std::vector<TReportDesignForm::BandArea> TReportDesignForm::bandAreas() const
{
    const ReportTemplate &report = m_document->report();
    const PageSetup &page = report.page;
    const double width = page.pageWidth() - page.marginLeft - page.marginRight;
    double top = page.marginTop;
    std::vector<BandArea> areas;
    // Appends an area at the current top and moves top down by its height, so each area starts
    // where the previous one ended.
    auto add = [&](std::optional<BandKind> band, double height) {
        areas.push_back({band, QRectF(page.marginLeft, top, width, height)});
        top += height;
    };
    add(BandKind::PageHeader, report.pageHeader.height);
    add(BandKind::ReportHeader, report.reportHeader.height);
    if (report.detail) {
        const DetailGrid &grid = *report.detail;
        // Example: rowsPerPage 0 with pageSum and reportSum both set gives 3 + 1 + 1 = 5 rows, so
        // the area is headerHeight + 5 × rowHeight tall.
        const int rows = (grid.rowsPerPage > 0 ? grid.rowsPerPage : kDesignRows) + (grid.pageSum ? 1 : 0) +
                         (grid.reportSum ? 1 : 0);
        add(std::nullopt, grid.headerHeight + rows * grid.rowHeight);
    }
    add(BandKind::ReportFooter, report.reportFooter.height);
    // The page footer's top is pageHeight − marginBottom − its height, so it sits on the bottom
    // margin however tall the stacked areas are.
    areas.push_back({BandKind::PageFooter,
                     QRectF(page.marginLeft, page.pageHeight() - page.marginBottom - report.pageFooter.height,
                            width, report.pageFooter.height)});
    return areas;
}

void TReportDesignForm::rebuildScene()
{
    // clear deletes every item, DesignItems included. The scene rect leaves 10 mm of grey around
    // the paper.
    m_rebuilding = true;
    m_scene->clear();
    const ReportTemplate &report = m_document->report();
    const PageSetup &page = report.page;
    m_scene->setSceneRect(-10, -10, page.pageWidth() + 20, page.pageHeight() + 20);
    auto *paper = m_scene->addRect(0, 0, page.pageWidth(), page.pageHeight(), hairline(Qt::black), Qt::white);
    // The paper is at z −3 and the strips at −2, while items keep the default 0, so items are
    // drawn above both.
    paper->setZValue(-3);

    for (const BandArea &area : bandAreas()) {
        auto *strip = m_scene->addRect(area.rect, hairline(QColor(200, 200, 200), Qt::DotLine),
                                       area.band ? QColor(250, 250, 235) : QColor(235, 245, 250));
        strip->setZValue(-2);
        auto *label = m_scene->addSimpleText(area.band ? BandCaption(*area.band) : u"表格"_s);
        label->setBrush(QColor(160, 160, 160));
        label->setScale(0.25);
        label->setPos(area.rect.right() + 1, area.rect.top());
        if (!area.band) {
            const DetailGrid &grid = *report.detail;
            // Columns lie side by side, starting grid.x from the strip's left edge, and each one
            // spans the strip's full height.
            double x = area.rect.left() + grid.x;
            for (int c = 0; c < int(grid.columns.size()); ++c) {
                // The column, grid, font and size are captured by value, so each paint uses the
                // values from this rebuild.
                const DetailColumn column = grid.columns[std::size_t(c)];
                auto *item = new DesignItem(Role::Column, c,
                                            QRectF(x, area.rect.top(), column.width, area.rect.height()));
                const QFont font = itemFont(grid.font, report);
                const double size = itemPointSize(grid.font, report);
                item->m_draw = [column, grid, font, size](QPainter *painter) {
                    painter->setPen(hairline(Qt::black));
                    // The ruled part leaves out the sum rows that the strip includes. Lines fall
                    // at 0, at headerHeight, then every rowHeight up to bottom. With header 8, row
                    // 6 and 3 rows, that is 0, 8, 14, 20, 26. The 1e-6 keeps the last line despite
                    // rounding.
                    const double bottom =
                        grid.headerHeight +
                        (grid.rowsPerPage > 0 ? grid.rowsPerPage : kDesignRows) * grid.rowHeight;
                    for (double y = 0; y <= bottom + 1e-6;
                         y = y == 0 ? grid.headerHeight : y + grid.rowHeight)
                        painter->drawLine(QPointF(0, y), QPointF(column.width, y));
                    // Only the right edge is drawn, so two neighbouring columns never draw the
                    // same vertical line twice.
                    painter->drawLine(QPointF(column.width, 0), QPointF(column.width, bottom));
                    drawText(painter, QRectF(0, 0, column.width, grid.headerHeight), column.caption, font,
                             size, Qt::AlignCenter);
                    // The field placeholder goes in the first data row, with 1 mm of padding on
                    // each side and the column's alignment.
                    drawText(painter, QRectF(1, grid.headerHeight, column.width - 2, grid.rowHeight),
                             u"[%1]"_s.arg(column.field), font, size, int(column.align) | Qt::AlignVCenter);
                };
                m_scene->addItem(item);
                item->setSelected(m_selectedColumn == c);
                x += column.width;
            }
            continue;
        }
        const ReportBand &band = BandOf(report, *area.band);
        for (int i = 0; i < int(band.items.size()); ++i) {
            const ReportItem itemValue = band.items[std::size_t(i)];
            // For a line, width and height are its vector from x,y and may be negative. The box is
            // normalized and widened by 0.5 mm on every side, so a horizontal or vertical line
            // still has an area that can be grabbed.
            const bool line = itemValue.kind == ReportItem::Kind::Line;
            QRectF box(area.rect.topLeft() + QPointF(itemValue.x, itemValue.y),
                       QSizeF(itemValue.width, itemValue.height));
            if (line)
                box = box.normalized().adjusted(-0.5, -0.5, 0.5, 0.5);
            auto *item = new DesignItem(Role::Item, i, box);
            item->m_ref = {*area.band, i};
            const QFont font = itemFont(itemValue.font, report);
            const double size = itemPointSize(itemValue.font, report);
            // The line's start, measured from the box's top-left. Example: a line at x 10 with
            // width −20 gets a box whose left edge is 10.5 mm left of the strip's edge.
            // lineStart.x is then 20.5, and the line runs to 0.5.
            const QPointF lineStart = QPointF(itemValue.x, itemValue.y) + area.rect.topLeft() - box.topLeft();
            item->m_draw = [itemValue, font, size, lineStart](QPainter *painter) {
                // Hidden items are drawn at 40% opacity, so they can still be seen and selected.
                painter->setOpacity(itemValue.visible ? 1.0 : 0.4);
                painter->setPen(hairline(Qt::black));
                const QRectF rect(0, 0, itemValue.width, itemValue.height);
                switch (itemValue.kind) {
                case ReportItem::Kind::Line:
                    painter->drawLine(lineStart, lineStart + QPointF(itemValue.width, itemValue.height));
                    break;
                case ReportItem::Kind::Rect:
                    painter->drawRect(rect);
                    break;
                default:
                    // Text-like kinds get an optional frame and then their label, with the item's
                    // alignment and optional word wrap.
                    if (itemValue.frame)
                        painter->drawRect(rect);
                    drawText(painter, rect, itemLabel(itemValue), font, size,
                             int(itemValue.align) | (itemValue.wordWrap ? Qt::TextWordWrap : 0));
                }
            };
            m_scene->addItem(item);
            item->setSelected(m_selectedItems.contains(item->m_ref));
        }
    }
    m_rebuilding = false;
}

void TReportDesignForm::syncSelectionFromScene()
{
    // When band items and a column are both selected, the column is dropped. When several columns
    // are selected, the last one in the scene's list wins.
    m_selectedItems.clear();
    m_selectedColumn = -1;
    for (QGraphicsItem *selected : m_scene->selectedItems()) {
        auto *item = static_cast<DesignItem *>(selected);
        if (item->m_role == Role::Item)
            m_selectedItems << item->m_ref;
        else
            m_selectedColumn = item->m_index;
    }
    if (m_selectedColumn >= 0 && !m_selectedItems.isEmpty())
        m_selectedColumn = -1;
    fillProperties();
}

void TReportDesignForm::selectItems(const QList<ItemRef> &items)
{
    // The scene is rebuilt so the new items get their selected flag from this state.
    m_selectedItems = items;
    m_selectedColumn = -1;
    rebuildScene();
    fillProperties();
}

void TReportDesignForm::selectColumn(int column)
{
    m_selectedItems.clear();
    m_selectedColumn = column;
    rebuildScene();
    fillProperties();
}

void TReportDesignForm::setZoom(double zoom)
{
    // Zoom is held between 0.25 and 8. At 96 dpi and zoom 1 the transform is 96 / 25.4 ≈ 3.78
    // pixels per millimetre.
    m_zoom = std::clamp(zoom, 0.25, 8.0);
    const double dotsPerMm = logicalDpiX() / 25.4 * m_zoom;
    m_view->setTransform(QTransform::fromScale(dotsPerMm, dotsPerMm));
}
