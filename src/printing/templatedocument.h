#pragma once

#include "printing/reporttemplate.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QUndoStack>

#include <functional>

// The bands that hold free items; the detail grid holds columns instead.
enum class BandKind
{
    PageHeader,
    ReportHeader,
    ReportFooter,
    PageFooter
};

ReportBand &BandOf(ReportTemplate &report, BandKind band);
const ReportBand &BandOf(const ReportTemplate &report, BandKind band);
QString BandCaption(BandKind band);

// An item of a band, by position.
struct ItemRef
{
    BandKind band = BandKind::PageHeader;
    int index = 0;

    bool operator==(const ItemRef &) const = default;
};

// Edits of a template as plain functions, each one step of the designer.
namespace TemplateEdits {

// `step` millimetres apart; 0 leaves the value as it is.
double Snap(double mm, double step);

ItemRef AddItem(ReportTemplate &report, BandKind band, const ReportItem &item);
// Removes the items (any order); the references of later items of the same band change.
void RemoveItems(ReportTemplate &report, QList<ItemRef> refs);
// Moves the items; no item moves above or left of its band's corner.
void MoveItems(ReportTemplate &report, const QList<ItemRef> &refs, const QPointF &deltaMm);

enum class Edge
{
    Left,
    Right,
    Top,
    Bottom,
    HorizontalCentre,
    VerticalCentre
};
// Lines the items up with the first one.
void AlignItems(ReportTemplate &report, const QList<ItemRef> &refs, Edge edge);
// Gives the items the first one's width and height.
void MakeSameSize(ReportTemplate &report, const QList<ItemRef> &refs);

// A column of the field at position `at` of the detail grid (at the end for -1); a template without
// detail grid gets one.
int AddColumn(ReportTemplate &report, const QString &field, int at = -1);

} // namespace TemplateEdits

// A template open in the designer: every edit is one step of its undo stack, which holds the
// template before and after the step. Nudging an item step by step with the keyboard merges into one
// step.
class TemplateDocument : public QObject
{
    Q_OBJECT

public:
    explicit TemplateDocument(ReportTemplate report, QObject *parent = nullptr);

    const ReportTemplate &report() const { return m_report; }
    QUndoStack *undoStack() { return &m_undo; }

    // An edit named `text` for the undo menu; steps with the same non-zero mergeKey one after another
    // become one.
    void edit(const QString &text, const std::function<void(ReportTemplate &)> &change, int mergeKey = 0);

    // Another template, with nothing to undo.
    void reset(ReportTemplate report);

    bool isModified() const { return !m_undo.isClean(); }
    void markSaved() { m_undo.setClean(); }

Q_SIGNALS:
    void changed();

private:
    friend class TemplateEditCommand;
    void apply(const ReportTemplate &report);

    ReportTemplate m_report;
    QUndoStack m_undo;
};
