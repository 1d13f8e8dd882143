/*
 * Exercises the report template designer, and the print selection dialog that opens it, mostly
 * through mouse, key and drag events on real widgets. Fixture writes the database's A4 template
 * into a working file for bill 57. TReportDesignForm loads and edits that file; its document()
 * holds the template being edited, and saving writes only the file. StoreTemplateFile then puts
 * the file back into the database, and printed() prepares the bill's print job from the stored
 * template. A change therefore reaches the prepared pages only after both steps. Other tests call
 * TemplateEdits directly, or check the layout at a laptop screen size.
 */
#include "widgets/mnemonics.h"
#include "printfixtures.h"

#include "fakedialogs.h"
#include "fakereportoutput.h"

#include "printing/billprintjob.h"
#include "printing/reportpainter.h"
#include "printing/templatejson.h"
#include "printing/templatestore.h"
#include "printing/ui/treportdesignform.h"
#include "printing/ui/tfrmbillprintselect.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestReportDesign : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void designerEditsAreUndoneSavedAndPrinted();
    void printDialogOpensTheDesigner();
    void alignAndSameSize_data();
    void alignAndSameSize();
    void closingWithUnsavedEditsAsks();
    void fieldDroppedOffTheBandsGoesToTheNearestBand_data();
    void fieldDroppedOffTheBandsGoesToTheNearestBand();
    void previewHasRoomAt1366x768();
    void qrCodeIsPlacedAndSizedInMillimetres();
};

namespace {

const QString kA4 = u"送货单-A4"_s;

// Bill 57 with three lines, plus a working copy of the A4 template written from the database to
// the path the designer edits.
struct Fixture
{
    FakeDialogs dialogs;
    PrintContext t{&dialogs};
    QString path;

    Fixture()
    {
        InsertBill(t.db(), 57, u"甲"_s, 3);
        path = TemplateFilePath(t.context.home, kA4);
        RewriteTemplateFile(t.db(), kA4, path);
    }
    PreparedReport printed()
    {
        // Builds the job from the template stored in the database, not from the working file, so
        // edits that were not stored do not show.
        return PrepareBillPrintJob(t.context, kA4, 57, PrintOption::AllData).job.prepare();
    }
};

// Drops a print field on a point of the page (mm) the way a drag from the field list ends.
void dropField(TReportDesignForm &form, const QString &field, const QPointF &pageMm)
{
    QListWidget *fields = form.fieldList();
    const QList<QListWidgetItem *> found = fields->findItems(field, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    // The list model packs the item the way a drag from the list does, so the drop handler reads
    // the same mime data.
    std::unique_ptr<QMimeData> mime(fields->model()->mimeData({fields->indexFromItem(found.front())}));
    QWidget *viewport = form.view()->viewport();
    // Scene coordinates are page millimetres, so mapping from the scene gives the viewport pixel
    // of that page point.
    const QPointF at = form.view()->mapFromScene(pageMm);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    // The drop is sent only after the enter was accepted. A failed QVERIFY returns from this
    // helper, and the caller fails at its next check.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
}

// Returns the first page header item whose text starts with the prefix and, when asked, fills in
// its reference. With no match, qFatal ends the whole run.
const ReportItem &headerItem(const ReportTemplate &report, const QString &textStart, ItemRef *ref = nullptr)
{
    const auto &items = report.pageHeader.items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].text.startsWith(textStart)) {
            if (ref)
                *ref = {BandKind::PageHeader, int(i)};
            return items[i];
        }
    }
    qFatal("no header item %s", qPrintable(textStart));
}

// Returns the first text draw operation of the page that starts with the given text; none found
// ends the run through qFatal.
const DrawOp &textOp(const PreparedPage &page, const QString &start)
{
    for (const DrawOp &op : page.ops)
        if (op.kind == DrawOp::Kind::Text && op.text.startsWith(start))
            return op;
    qFatal("no text %s", qPrintable(start));
}

} // namespace

// The clerk's main path: a field dragged onto the line table, a header line clicked and moved with the
// keyboard, undone and redone, set in a larger font, saved; the stored template prints the change.
void TestReportDesign::designerEditsAreUndoneSavedAndPrinted()
{
    Fixture f;
    // The print before any edit, kept to compare positions and pixels after saving.
    const PreparedReport before = f.printed();
    TReportDesignForm form(f.t.context, f.t.bills, kA4, f.path, PrintOption::AllData);
    QVERIFY(form.load());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const ReportTemplate original = form.document()->report();
    // AllData lists more than 50 fields, the price among them.
    QVERIFY(form.fieldList()->count() > 50);
    QVERIFY(!form.fieldList()->findItems(u"单价"_s, Qt::MatchExactly).isEmpty());

    // Onto the line table, right of its last column: a column of that field at the end.
    const auto areas = form.bandAreas();
    // The line table's area is the one with no band.
    const auto grid = std::find_if(areas.begin(), areas.end(), [](const auto &area) { return !area.band; });
    QVERIFY(grid != areas.end());
    // Dropping 2 mm inside the table's right edge appends the new column last.
    dropField(form, u"产品描述"_s, QPointF(grid->rect.right() - 2, grid->rect.center().y()));
    QCOMPARE(form.document()->report().detail->columns.size(), original.detail->columns.size() + 1);
    QCOMPARE(form.document()->report().detail->columns.back().field, u"产品描述"_s);

    ItemRef ref;
    const ReportItem &customer = headerItem(original, u"客户名称："_s, &ref);
    // A page point 5 mm into the item and halfway down it; the first area holds the page header
    // items.
    const QPointF itemCentre =
        areas.front().rect.topLeft() + QPointF(customer.x + 5, customer.y + customer.height / 2);
    QTest::mouseClick(form.view()->viewport(), Qt::LeftButton, {}, form.view()->mapFromScene(itemCentre));
    QCOMPARE(form.selectedItems(), QList<ItemRef>{ref});
    form.view()->setFocus();
    QTest::keyClick(form.view(), Qt::Key_Right);                     // 1 mm
    QTest::keyClick(form.view(), Qt::Key_Down, Qt::ControlModifier); // 0.1 mm
    QTest::keyClick(form.view(), Qt::Key_Down, Qt::ControlModifier);
    const ReportItem *moved = &headerItem(form.document()->report(), u"客户名称："_s);
    // One Right and two Ctrl+Down give x + 1 and y + 0.1 + 0.1.
    QCOMPARE(moved->x, customer.x + 1);
    QCOMPARE(moved->y, customer.y + 0.2);

    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier); // the nudges are one step
    QCOMPARE(headerItem(form.document()->report(), u"客户名称："_s).y, customer.y);
    QCOMPARE(headerItem(form.document()->report(), u"客户名称："_s).x, customer.x);
    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier); // and the dropped column
    QCOMPARE(form.document()->report().detail->columns.size(), original.detail->columns.size());
    // Redo in the same order: the column first, then the merged nudges.
    QTest::keyClick(&form, Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(&form, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(headerItem(form.document()->report(), u"客户名称："_s).y, customer.y + 0.2);
    QCOMPARE(form.document()->report().detail->columns.back().field, u"产品描述"_s);

    auto *size = form.findChild<QDoubleSpinBox *>(u"fontSize"_s);
    QVERIFY(size && size->isVisible());
    size->setFocus();
    size->selectAll();
    QTest::keyClicks(size, u"14"_s);
    // Return commits the typed size to the selected item.
    QTest::keyClick(size, Qt::Key_Return);
    QCOMPARE(headerItem(form.document()->report(), u"客户名称："_s).font.size, 14.0);
    QVERIFY(form.document()->isModified());

    QPushButton *saveClose = nullptr;
    for (QPushButton *button : form.findChildren<QPushButton *>())
        if (WithoutMnemonic(button->text()) == u"保存并关闭")
            saveClose = button;
    // Save and close must be the default button.
    QVERIFY(saveClose && saveClose->isDefault());
    QTest::mouseClick(saveClose, Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QVERIFY(StoreTemplateFile(f.t.db(), kA4, f.path)); // what the print dialog does after the window

    const PreparedReport after = f.printed();
    const DrawOp &was = textOp(before.pages[0], u"客户名称：甲"_s);
    const DrawOp &now = textOp(after.pages[0], u"客户名称：甲"_s);
    QCOMPARE(now.font.pointSizeF(), 14.0);
    // Compared with a tolerance, since 0.1 + 0.1 in doubles need not be exactly 0.2.
    QVERIFY(std::abs(now.rect.left() - was.rect.left() - 1) < 1e-9);
    QVERIFY(std::abs(now.rect.top() - was.rect.top() - 0.2) < 1e-9);
    QVERIFY(PageTexts(after.pages[0]).contains(u"产品描述"_s));
    // The rendered pixels must differ too, not only the draw operations.
    QVERIFY(RenderReportPage(before, 0, 50) != RenderReportPage(after, 0, 50));
    // No message came up anywhere along this path.
    QVERIFY(f.dialogs.messages.isEmpty());
}

void TestReportDesign::printDialogOpensTheDesigner()
{
    Fixture f;
    FakeReportOutput output;
    bool administrator = false;
    Tfrmbillprintselect dialog(
        f.t.context, output, [&](int code) { return code == 0 && administrator; }, f.t.bills);
    dialog.l_InterID = 57;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *design = dialog.findChild<QPushButton *>(u"design"_s);
    auto *caption = dialog.findChild<QLabel *>(u"caption"_s);
    // The design button stays hidden until the caption has been double-clicked six times; five are
    // not enough.
    QVERIFY(design->isHidden());
    for (int i = 0; i < 5; ++i)
        QTest::mouseDClick(caption, Qt::LeftButton);
    QVERIFY(design->isHidden());
    QTest::mouseDClick(caption, Qt::LeftButton);
    QVERIFY(design->isVisible());

    // Without the permission, the refusal message is shown.
    dialog.designTemplate();
    QCOMPARE(f.dialogs.lastMessage(), u"您没有权限进行此操作！请咨询系统管理员。"_s);

    administrator = true;
    auto *grid = dialog.findChild<QTableView *>(u"grid"_s);
    // Selects the grid row whose fourth column names the A4 template.
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        if (grid->model()->index(row, 3).data() == kA4)
            grid->selectRow(row);
    bool seen = false;
    // The click below opens the designer modally and returns only after it closes. The checks and
    // the edit therefore run from this queued call inside the modal loop.
    QTimer::singleShot(0, this, [&] {
        auto *form = qobject_cast<TReportDesignForm *>(QApplication::activeModalWidget());
        QVERIFY(form);
        seen = form->windowTitle() == u"模板设计" && form->isMaximized();
        ItemRef ref;
        headerItem(form->document()->report(), u"送货单号："_s, &ref);
        form->selectItems({ref});
        // Moves the order number item 1 mm down and saves, which closes the window and lets the
        // click return.
        form->nudge({0, 1});
        form->saveAndClose();
    });
    QTest::mouseClick(design, Qt::LeftButton);
    QVERIFY(seen);
    // Stored in the database: a fresh working copy has the move.
    QVERIFY(RewriteTemplateFile(f.t.db(), kA4, f.path));
    const std::optional<ReportTemplate> stored = LoadTemplateFile(f.path, nullptr);
    QVERIFY(stored);
    QCOMPARE(headerItem(*stored, u"送货单号："_s).y, 28.0); // 27 + 1
}

void TestReportDesign::alignAndSameSize_data()
{
    QTest::addColumn<int>("edge"); // -1: same size
    QTest::addColumn<QRectF>("second");
    // The first item is x 10, y 10, 40 by 10; the second is x 50, y 30, 20 by 5. Left copies x 10,
    // and right puts the right edge at 50, so x = 30. Top copies y 10, and bottom puts the bottom
    // at 20, so y = 15. Centre puts the centre at 30, so x = 20, and same size takes 40 by 10.
    QTest::newRow("left") << int(TemplateEdits::Edge::Left) << QRectF(10, 30, 20, 5);
    QTest::newRow("right") << int(TemplateEdits::Edge::Right) << QRectF(30, 30, 20, 5);
    QTest::newRow("top") << int(TemplateEdits::Edge::Top) << QRectF(50, 10, 20, 5);
    QTest::newRow("bottom") << int(TemplateEdits::Edge::Bottom) << QRectF(50, 15, 20, 5);
    QTest::newRow("centre") << int(TemplateEdits::Edge::HorizontalCentre) << QRectF(20, 30, 20, 5);
    QTest::newRow("same size") << -1 << QRectF(50, 30, 40, 10);
}

void TestReportDesign::alignAndSameSize()
{
    QFETCH(int, edge);
    ReportTemplate report;
    ReportItem first;
    first.x = 10;
    first.y = 10;
    first.width = 40;
    first.height = 10;
    ReportItem second;
    second.x = 50;
    second.y = 30;
    second.width = 20;
    second.height = 5;
    TemplateEdits::AddItem(report, BandKind::ReportFooter, first);
    TemplateEdits::AddItem(report, BandKind::ReportFooter, second);
    // References by band and index in the order the items were added; the second follows the
    // first.
    const QList<ItemRef> refs{{BandKind::ReportFooter, 0}, {BandKind::ReportFooter, 1}};
    if (edge < 0)
        TemplateEdits::MakeSameSize(report, refs);
    else
        TemplateEdits::AlignItems(report, refs, TemplateEdits::Edge(edge));
    const ReportItem &result = report.reportFooter.items[1];
    QTEST(QRectF(result.x, result.y, result.width, result.height), "second");
    // The first item stays where it was.
    QCOMPARE(report.reportFooter.items[0].x, 10.0);
    QCOMPARE(report.reportFooter.height, 35.0); // the band grew to hold the items
}

void TestReportDesign::closingWithUnsavedEditsAsks()
{
    Fixture f;
    TReportDesignForm form(f.t.context, f.t.bills, kA4, f.path, PrintOption::NoPrice);
    QVERIFY(form.load());
    QVERIFY(form.fieldList()->findItems(u"单价"_s, Qt::MatchExactly).isEmpty()); // the option's fields
    form.show();
    ItemRef ref;
    headerItem(form.document()->report(), u"送货日期："_s, &ref);
    form.selectItems({ref});
    // Moves the item 2 mm right of the stored 124.
    form.nudge({2, 0});
    // The queued answer goes to the save question that Escape raises.
    f.dialogs.answers << false; // do not save
    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(!form.isVisible());
    QCOMPARE(f.dialogs.questions.last(), u"模板已修改，是否保存？"_s);
    // Not saved, so the file still holds 124.
    QCOMPARE(headerItem(*LoadTemplateFile(f.path, nullptr), u"送货日期："_s).x, 124.0);

    form.show();
    // The document kept the first, unsaved nudge, so saving now writes 124 + 2 + 2 = 128.
    form.nudge({2, 0});
    f.dialogs.answers << true;
    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(!form.isVisible());
    QCOMPARE(headerItem(*LoadTemplateFile(f.path, nullptr), u"送货日期："_s).x, 128.0);
}

void TestReportDesign::fieldDroppedOffTheBandsGoesToTheNearestBand_data()
{
    // Where the field is dropped, by the bands of the A4 template (12 mm margins): an edge of a band
    // and a distance from it, outside every band; and the band that must receive the field.
    QTest::addColumn<int>("near");      // BandKind, -1: the line table
    QTest::addColumn<QString>("side");  // the band's edge the drop is next to
    QTest::addColumn<double>("offset"); // mm off that edge, away from the band
    QTest::addColumn<int>("expected");  // BandKind, -1: a column of the line table
    const int footer = int(BandKind::ReportFooter);
    const int pageFooter = int(BandKind::PageFooter);
    const int header = int(BandKind::PageHeader);
    QTest::newRow("gap, just below the report footer") << footer << u"bottom"_s << 3.0 << footer;
    QTest::newRow("gap, just above the page footer") << pageFooter << u"top"_s << 3.0 << pageFooter;
    QTest::newRow("top margin") << header << u"top"_s << 6.0 << header;
    QTest::newRow("left margin by the header") << header << u"left"_s << 6.0 << header;
    QTest::newRow("right margin by the footer") << footer << u"right"_s << 6.0 << footer;
    QTest::newRow("bottom margin") << pageFooter << u"bottom"_s << 6.0 << pageFooter;
    QTest::newRow("left margin by the line table") << -1 << u"left"_s << 6.0 << -1;
}

// A field dragged off every band lands in the nearest one, inside its width, instead of nowhere.
void TestReportDesign::fieldDroppedOffTheBandsGoesToTheNearestBand()
{
    QFETCH(int, near);
    QFETCH(QString, side);
    QFETCH(double, offset);
    QFETCH(int, expected);
    Fixture f;
    TReportDesignForm form(f.t.context, f.t.bills, kA4, f.path, PrintOption::AllData);
    QVERIFY(form.load());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.setZoom(0.5); // the whole page in the view, so the drop point is on screen
    const ReportTemplate original = form.document()->report();

    const auto areas = form.bandAreas();
    // -1 picks the line table's area, and any other value picks the band of that kind.
    const auto area = std::find_if(areas.begin(), areas.end(), [near](const auto &a) {
        return near < 0 ? !a.band : a.band && int(*a.band) == near;
    });
    QVERIFY(area != areas.end());
    const QRectF band = area->rect;
    // Starts from the band's centre and moves offset mm past one edge, away from the band. For a
    // bottom edge at 200 with offset 3, y becomes 203.
    QPointF at = band.center();
    if (side == u"top")
        at.setY(band.top() - offset);
    else if (side == u"bottom")
        at.setY(band.bottom() + offset);
    else if (side == u"left")
        at.setX(band.left() - offset);
    else
        at.setX(band.right() + offset);
    for (const auto &other : areas)
        QVERIFY2(!other.rect.contains(at), "the drop point must lie outside every band");

    dropField(form, u"客户名称"_s, at);
    const ReportTemplate &edited = form.document()->report();
    // -1 means the field must become a new first column of the line table, selected as column 0.
    if (expected < 0) {
        QCOMPARE(edited.detail->columns.size(), original.detail->columns.size() + 1);
        QCOMPARE(edited.detail->columns.front().field, u"客户名称"_s); // left of the first column
        QCOMPARE(form.selectedColumn(), 0);
        return;
    }
    const BandKind kind = BandKind(expected);
    const ReportBand &target = BandOf(edited, kind);
    // Exactly one item more in the target band, added last and selected.
    QCOMPARE(target.items.size(), BandOf(original, kind).items.size() + 1);
    const ReportItem &added = target.items.back();
    QCOMPARE(added.kind, ReportItem::Kind::Field);
    QCOMPARE(added.field, u"客户名称"_s);
    QCOMPARE(form.selectedItems(), (QList<ItemRef>{{kind, int(target.items.size()) - 1}}));
    // On the band's paper: not left of it, not past its right edge, not above it.
    QVERIFY(added.x >= 0 && added.y >= 0);
    // The right edge may reach the band's width, with 1e-9 allowed for rounding.
    QVERIFY2(added.x + added.width <= band.width() + 1e-9, qPrintable(QString::number(added.x)));
    QVERIFY2(added.y <= band.height(), qPrintable(QString::number(added.y)));
    // Nothing else of the template changed.
    for (BandKind other :
         {BandKind::PageHeader, BandKind::ReportHeader, BandKind::ReportFooter, BandKind::PageFooter})
        if (other != kind)
            QCOMPARE(BandOf(edited, other).items.size(), BandOf(original, other).items.size());
    // The line table keeps its column count when the field lands in a band.
    QCOMPARE(edited.detail->columns.size(), original.detail->columns.size());
}

// At the size of a common laptop screen the preview beside the page is large enough to read the bill.
void TestReportDesign::previewHasRoomAt1366x768()
{
    Fixture f;
    TReportDesignForm form(f.t.context, f.t.bills, kA4, f.path, PrintOption::AllData);
    QVERIFY(form.load());
    form.resize(1366, 768);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *preview = form.findChild<QLabel *>(u"preview"_s);
    QVERIFY(preview);
    // The cast expects the label's grandparent to be the scroll area that shows it.
    auto *area = qobject_cast<QAbstractScrollArea *>(preview->parentWidget()->parentWidget());
    QVERIFY(area && area->parentWidget());
    const int shown = area->viewport()->height();
    const int rightSide = area->parentWidget()->height();
    // The preview needs at least 200 px and a third of the right side: for a 690 px side, 230 px.
    QVERIFY2(shown >= 200 && shown * 3 >= rightSide,
             qPrintable(u"the preview shows %1 of %2 px"_s.arg(shown).arg(rightSide)));
    // The property panel stays reachable and the preview shows the page, not an empty frame.
    auto *size = form.findChild<QDoubleSpinBox *>(u"paperWidth"_s);
    QVERIFY(size && size->isVisible());
    // The pixmap must be taller than half the visible height, so a blank or tiny image fails.
    QVERIFY(!preview->pixmap().isNull() && preview->pixmap().height() > shown / 2);
}

// With a field chosen in the list, "二维码" adds a QR code of that field to the page header; its width
// typed in mm is what the printed page draws.
void TestReportDesign::qrCodeIsPlacedAndSizedInMillimetres()
{
    Fixture f;
    TReportDesignForm form(f.t.context, f.t.bills, kA4, f.path, PrintOption::AllData);
    QVERIFY(form.load());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QList<QListWidgetItem *> field = form.fieldList()->findItems(u"送货单号"_s, Qt::MatchExactly);
    QVERIFY(!field.isEmpty());
    // The current list item gives the field that the new QR code shows.
    form.fieldList()->setCurrentItem(field.front());
    QAction *add = nullptr;
    for (QAction *action : form.findChildren<QAction *>())
        if (action->text() == u"二维码")
            add = action;
    QVERIFY(add);
    add->trigger();

    // The new item is the last one of the page header and is selected at once.
    const ItemRef added{BandKind::PageHeader, int(form.document()->report().pageHeader.items.size()) - 1};
    QCOMPARE(form.selectedItems(), QList<ItemRef>{added});
    auto *width = form.findChild<QDoubleSpinBox *>(u"width"_s);
    QVERIFY(width && width->isVisible());
    width->setFocus();
    width->selectAll();
    QTest::keyClicks(width, u"25"_s);
    QTest::keyClick(width, Qt::Key_Return);
    const ReportItem &item = form.document()->report().pageHeader.items.back();
    QCOMPARE(item.kind, ReportItem::Kind::QRCode);
    QCOMPARE(item.field, u"送货单号"_s);
    QCOMPARE(item.width, 25.0);

    // Saves to the file, then stores it in the database, so printed() sees the QR code.
    QVERIFY(form.save());
    QVERIFY(StoreTemplateFile(f.t.db(), kA4, f.path));
    const PreparedPage page = f.printed().pages.at(0);
    const auto code = std::find_if(page.ops.begin(), page.ops.end(), [](const DrawOp &op) {
        // A bars operation with more than 50 bars is taken to be the QR code.
        return op.kind == DrawOp::Kind::Bars && op.bars.size() > 50;
    });
    QVERIFY(code != page.ops.end());
    // The typed 25 mm is the drawn width.
    QCOMPARE(code->rect.width(), 25.0);
}

QTEST_MAIN(TestReportDesign)
#include "tst_reportdesign.moc"
