/*
 * Tests the product and customer pickers through the keyboard, the way a clerk uses them.
 * MasterWindowFixture shows the window, sends keys and typed text, and drives a modal dialog
 * through inDialog. It also stubs message boxes: dialogs.answers holds the replies, and questions
 * and lastMessage record what was shown. Each test checks what lands in the bill, the list, the
 * class tree and the database.
 */
#include "../masterdata/masterwindowfixture.h"

#include "billing/ui/tfrmcustomerselect.h"
#include "billing/ui/tfrmproductselect.h"
#include "core/dataservices.h"
#include "masterdata/products.h"
#include "masterdata/ui/classtree.h"
#include "masterdata/ui/productclasseditor.h"
#include "masterdata/ui/productdialogs.h"
#include "masterdata/ui/tfrmaddguige.h"

using namespace Qt::StringLiterals;

class TestPickers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clerkPicksSeveralProductsAndAddsAMissingOne();
    void classesAreKeptInsideThePicker();
    void customerIsChosenBySearchAndEnter();
};

namespace {

using ProductPicker = MasterWindowFixture<TfrmProductSelect>;

void addProducts(const QSqlDatabase &db)
{
    // Both products are in class 1 and both contain 螺丝, so the search lists two rows.
    ExecSql(
        db,
        u"insert into cqproduct(FModelID,FClassID,FBianma,FName,FXinghao,FGuige,FUnit,FHide,FIndex)"
        " values(1,1,'A-01','','不锈钢螺丝','M6*20','个',0,1),(2,1,'A-02','','膨胀螺丝','M8','个',0,2)"_s);
}

QString listed(ProductPicker &f, int row, const QString &field)
{
    // The list's cell takes the column first and the row second.
    return f.window->list()->cell(f.window->list()->columnByField(field), row);
}

} // namespace

// Search, Enter on each product: every one goes to the bill and the picker stays open. A product that
// is missing is added with Insert in the class, and the list shows it at once; Delete asks first.
void TestPickers::clerkPicksSeveralProductsAndAddsAMissingOne()
{
    ProductPicker f;
    addProducts(f.db());
    QList<qint64> picked;
    f.window = std::make_unique<TfrmProductSelect>(f.ctx);
    f.window->l_Select = true;
    // productPicked is called once for each product picked; the ids are collected for the check
    // below.
    f.window->productPicked = [&](qint64 id) { picked << id; };
    f.window->resize(1366, 768);
    QVERIFY(ShowActive(*f.window));
    TfrmProductSelect &w = *f.window;
    QCOMPARE(QApplication::focusWidget(), w.list());

    w.searchEdit()->setFocus();
    // Entering the search moves focus to the list, so the following Return picks the first hit,
    // Down moves, and Return picks the second.
    ProductPicker::enter(u"螺丝"_s);
    QCOMPARE(QApplication::focusWidget(), w.list());
    ProductPicker::key(Qt::Key_Return);
    ProductPicker::key(Qt::Key_Down);
    ProductPicker::key(Qt::Key_Return);
    QCOMPARE(picked, (QList<qint64>{1, 2}));
    QVERIFY(w.isVisible());
    f.screenshot(u"product-picker.png"_s);

    // Insert opens the add dialog titled with the current class. The four entries fill model,
    // specification, a blank field and unit, and Ctrl+S saves.
    f.inDialog<TfrmAddGuige>([&] { ProductPicker::key(Qt::Key_Insert); },
                             [](TfrmAddGuige &d) {
                                 QCOMPARE(d.windowTitle(), u"新增产品  分类:默认分类"_s);
                                 ProductPicker::enter(u"自攻螺丝"_s);
                                 ProductPicker::enter(u"ST4.2"_s);
                                 ProductPicker::enter(u""_s);
                                 ProductPicker::enter(u"个"_s);
                                 ProductPicker::key(Qt::Key_S, Qt::ControlModifier);
                             });
    QCOMPARE(w.list()->rowCount(), 4); // the search "螺丝" again, now with the new one
    QCOMPARE(listed(f, 3, u"FXinghao"_s), u"自攻螺丝"_s);
    // The newest operation log row must record the addition.
    QCOMPARE(GetFieldValue(f.db(), u"piOperation"_s, u"FFunction"_s, {u"order by FID desc"_s, {}}),
             u"新增产品"_s);

    // Closed without saving: nothing was added, so nothing is logged.
    const QString logged = GetFieldValue(f.db(), u"piOperation"_s, u"count(*)"_s);
    f.inDialog<TfrmAddGuige>([&] { ProductPicker::key(Qt::Key_Insert); },
                             [](TfrmAddGuige &d) { d.reject(); });
    QCOMPARE(GetFieldValue(f.db(), u"piOperation"_s, u"count(*)"_s), logged);

    w.list()->setFocus();
    // The following question names 自攻螺丝, so this selects the new product's row.
    w.list()->setCurrentCell(1, 3);
    // The single true answers the delete question, so the product is removed from both the list
    // and the table.
    f.dialogs.answers = {true};
    ProductPicker::key(Qt::Key_Delete);
    QCOMPARE(f.dialogs.questions.value(0), u"确实要删除产品【 自攻螺丝 ST4.2】吗？"_s);
    QCOMPARE(w.list()->rowCount(), 3);
    QCOMPARE(GetFieldValue(f.db(), u"cqproduct"_s, u"count(*)"_s, {u"where FXinghao=?"_s, {u"自攻螺丝"_s}}),
             u"0"_s);
}

void TestPickers::classesAreKeptInsideThePicker()
{
    ProductPicker f;
    addProducts(f.db());
    TfrmProductSelect &w = f.open();
    f.inDialog<TfrmAddClass>([&] { f.button(u"新增产品大类"_s)->click(); },
                             [](TfrmAddClass &) { ProductPicker::enter(u"五金"_s); });
    QCOMPARE(SelectedClass(w.classTree())->FName, u"五金"_s);
    QVERIFY(f.button(u"展开"_s)); // a new top class leaves the tree collapsed
    f.inDialog<TfrmAddModel>([&] { f.button(u"新增产品分类"_s)->click(); },
                             [](TfrmAddModel &) { ProductPicker::enter(u"螺丝"_s); });
    QCOMPARE(SelectedClass(w.classTree())->FName, u"螺丝"_s);
    // Adding a sub class expands the tree, so the toggle now reads 收起.
    QVERIFY(f.button(u"收起"_s));

    const int subClass = SelectedClass(w.classTree())->FClassID;

    // The default class still holds products.
    QVERIFY(SelectClassInTree(w.classTree(), 1));
    // One yes for each deleteClass call below. The first is refused after confirming, because
    // class 1 still holds products.
    f.dialogs.answers = {true, true};
    w.classes()->deleteClass();
    QCOMPARE(f.dialogs.questions.value(0), u"确实要删除产品大类【默认分类】吗？"_s);
    QCOMPARE(f.dialogs.lastMessage(), u"产品分类【默认分类】下存在产品规格，不能删除此产品分类！"_s);
    // An empty sub class goes, and its top class is selected.
    QVERIFY(SelectClassInTree(w.classTree(), subClass));
    w.classes()->deleteClass();
    QCOMPARE(f.dialogs.questions.value(1), u"确实要删除产品分类【螺丝】吗？"_s);
    QCOMPARE(SelectedClass(w.classTree())->FName, u"五金"_s);
}

void TestPickers::customerIsChosenBySearchAndEnter()
{
    MasterWindowFixture<TfrmCustomerSelect> f;
    ExecSql(f.db(), u"insert into picuslink(FParentID,FName,FPhone,FHide,FIndex)"
                    " values(1,'宏达五金贸易有限公司','0757-1',0,1),(1,'宏远建材','0757-2',0,2)"_s);
    TfrmCustomerSelect &w = f.open();
    w.searchEdit()->setFocus();
    // The search lists both customers, and Return picks 宏远建材 and closes the picker as accepted.
    MasterWindowFixture<TfrmCustomerSelect>::enter(u"宏 建材"_s);
    QCOMPARE(w.list()->rowCount(), 2);
    MasterWindowFixture<TfrmCustomerSelect>::key(Qt::Key_Return);
    QCOMPARE(w.l_SelectName, u"宏远建材"_s);
    QCOMPARE(w.result(), int(QDialog::Accepted));
}

// QTEST_MAIN builds a full QApplication, which the widget tests need, unlike the GUI-less mains in
// the other tests.
QTEST_MAIN(TestPickers)
#include "tst_pickers.moc"
