/*
 * Drives the product master window through MasterWindowFixture. Each test builds its own Fixture
 * on a fresh database, opens the window, and works it by keys, buttons or direct calls. It then
 * checks the count label, the current row and the rows in cqproduct. A modal editor is handled by
 * inDialog, which takes an action that opens the dialog and a callback that works it while it is
 * shown. Messages and questions go to f.dialogs, which records them and hands back the answers,
 * inputs and file choices queued on it.
 */
#include "widgets/mnemonics.h"
#include "masterwindowfixture.h"

#include "core/chinesetext.h"
#include "core/settingfile.h"
#include "masterdata/products.h"
#include "masterdata/ui/classtree.h"
#include "masterdata/ui/productclasseditor.h"
#include "masterdata/ui/productdialogs.h"
#include "masterdata/ui/tfrmaddguige.h"
#include "masterdata/ui/tfrmproduct.h"

#include <QComboBox>
#include <QGroupBox>

using namespace Qt::StringLiterals;

using Fixture = MasterWindowFixture<TfrmProduct>;

class TestProductWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clerkKeepsAProductFromTheKeyboard();
    void productDialogRules();
    void pictureIsStoredAtOnceOnlyForASavedProduct();
    void classTreeAndItsBatchWork();
    void hundredsOfProductsAreListedAndCounted();
};

// Follows one product from start to end: a new top class and sub class, entry by keyboard, save
// with Ctrl+S, search, edit and delete.
void TestProductWindow::clerkKeepsAProductFromTheKeyboard()
{
    Fixture f;
    TfrmProduct &w = f.open();
    // A freshly opened window has the default class selected in the tree.
    QCOMPARE(f.selectedClassName(), u"默认分类"_s);

    f.inDialog<TfrmAddClass>([&] { f.button(u"新增大类"_s)->click(); },
                             [](TfrmAddClass &d) {
                                 QCOMPARE(d.windowTitle(), u"产品大类 - 新增"_s);
                                 Fixture::enter(u"五金"_s);
                             });
    // The tree selects the new top class, so the sub class added next is proposed under it.
    QCOMPARE(f.selectedClassName(), u"五金"_s);
    f.inDialog<TfrmAddModel>([&] { f.button(u"新增分类"_s)->click(); },
                             [](TfrmAddModel &d) {
                                 QCOMPARE(SelectedClass(d.tree())->FName,
                                          u"五金"_s); // the top class in use is proposed
                                 Fixture::enter(u"螺丝"_s);
                             });
    QCOMPARE(f.selectedClassName(), u"螺丝"_s);

    // The grid takes focus so that the Insert, Return and Delete keys below act on the product
    // list.
    f.grid().setFocus();
    f.inDialog<TfrmAddGuige>([&] { Fixture::key(Qt::Key_Insert); },
                             [](TfrmAddGuige &d) {
                                 QCOMPARE(d.windowTitle(), u"新增产品  分类:螺丝"_s);
                                 // Focus starts on the model field. After three entries it must
                                 // have reached FUnit, either the field itself or a widget inside
                                 // it.
                                 QCOMPARE(QApplication::focusWidget(), d.field(u"FXinghao"_s));
                                 Fixture::enter(u"不锈钢螺丝"_s);
                                 Fixture::enter(u"M6*20"_s);
                                 Fixture::enter(u"外贸"_s);
                                 QVERIFY(d.field(u"FUnit"_s)->isAncestorOf(QApplication::focusWidget()) ||
                                         QApplication::focusWidget() == d.field(u"FUnit"_s));
                                 Fixture::enter(u"个"_s);
                                 Fixture::key(Qt::Key_S, Qt::ControlModifier);
                             });
    // The label reads "共 N 条记录", the number of listed rows.
    QCOMPARE(f.countText(), u"共 1 条记录"_s);
    const int id = w.currentId();
    // A new product is filed under the class selected in the tree when it was added.
    QCOMPARE(LoadProduct(f.db(), id).classId, w.selectedClass()->FClassID);
    // The pinyin initials of the model are stored with the row, and they are what the search "bxg"
    // matches next.
    QCOMPARE(f.currentCell(u"FXINGHAOPYM"_s), PinyinInitials(u"不锈钢螺丝"_s));

    f.search(u"bxg"_s);
    QCOMPARE(f.countText(), u"共 1 条记录"_s);
    QCOMPARE(w.currentId(), id);
    // Each blank-separated word must match. "螺丝 M6" finds the row, while "螺丝 M8" finds none
    // because M8 appears nowhere.
    f.search(u"螺丝 M6"_s);
    QCOMPARE(f.countText(), u"共 1 条记录"_s);
    f.search(u"螺丝 M8"_s);
    QCOMPARE(f.countText(), u"共 0 条记录"_s);
    // The match ignores case and accepts part of a field: "m6*2" finds "M6*20", and "外贸" is
    // matched in another field.
    f.search(u"外贸 m6*2"_s);
    QCOMPARE(w.currentId(), id);

    // Return on a grid row opens the editor on that product, titled as an edit.
    f.inDialog<TfrmAddGuige>([&] { Fixture::key(Qt::Key_Return); },
                             [](TfrmAddGuige &d) {
                                 QCOMPARE(d.windowTitle(), u"编辑产品  分类:螺丝"_s);
                                 d.field(u"FSalePrice1"_s)->setFocus();
                                 Fixture::type(u"1.25"_s);
                                 Fixture::key(Qt::Key_S, Qt::ControlModifier);
                             });
    QCOMPARE(w.currentId(), id);
    QCOMPARE(f.currentCell(u"FSalePrice1"_s), u"1.25"_s);

    // The question names the product as name, model and spec. Once it is deleted, LoadProduct
    // finds nothing for the id, so modelId is 0.
    Fixture::key(Qt::Key_Delete);
    QCOMPARE(f.dialogs.questions.value(0), u"确实要删除产品【外贸 不锈钢螺丝 M6*20】吗？"_s);
    QCOMPARE(f.countText(), u"共 0 条记录"_s);
    QCOMPARE(LoadProduct(f.db(), id).modelId, 0);
}

// Checks the product editor's labels, field validation, duplicate question and the remembered
// property-group state.
void TestProductWindow::productDialogRules()
{
    Fixture f;
    // This existing row makes the new "ab" + "c" a duplicate. Model and spec joined give "ABC"
    // against "abc", so the check ignores case.
    ExecSql(f.db(),
            u"insert into cqproduct(FModelID,FClassID,FXinghao,FGuige,FUnit) values(1,1,'A','BC','个')"_s);
    // The grid setting renames the FMemo3 label. FMemo4 keeps its stored show name.
    ExecSql(
        f.db(),
        u"update picxGridsetting set fshowname='颜色' where ftablename='cqproduct' and ffieldname='FMemo3'"_s);
    // With cprepeathint at "2", a duplicate name and spec is met with a yes/no question, not a
    // refusal.
    f.ctx.sys.cprepeathint = u"2"_s;
    // PRODUCTEXPAND "2" opens the editor with the property groups shown. Folding them writes "1".
    WriteSetting(f.ctx.home.settingFile(), u"FORMSHOW"_s, u"PRODUCTEXPAND"_s, u"2"_s);
    f.open();
    f.inDialog<TfrmAddGuige>(
        [&] { f.button(u"新增"_s)->click(); },
        [&](TfrmAddGuige &d) {
            QVERIFY(d.propertiesShown());
            QCOMPARE(d.label(u"FMemo3"_s)->text(), u"颜色"_s);
            QCOMPARE(d.label(u"FMemo4"_s)->text(), u"备注4"_s); // the show name as it stands
            QCOMPARE(d.label(u"FWeight"_s)->text(), u"单重:"_s);
            Fixture::enter(u"ab"_s);
            Fixture::type(u"c"_s);
            d.field(u"FUnit"_s)->setFocus();
        Fixture::type(u"个"_s);
        d.field(u"FMinStock"_s)->setFocus();
            Fixture::type(u"0"_s);
            d.field(u"FWeight"_s)->setFocus();
            // A non-number in the weight field makes save fail with a message naming the field,
            // and focus returns to that field.
            Fixture::type(u"重"_s);
            d.save();
            QCOMPARE(f.dialogs.lastMessage(), u"【重量】输入错误！"_s);
            QCOMPARE(QApplication::focusWidget(), d.field(u"FWeight"_s));
            QCOMPARE(FieldText(d.field(u"FJIANQTY"_s)), u"0"_s); // an empty package quantity shows 0

            QTest::keyClick(d.field(u"FWeight"_s), Qt::Key_Backspace);
            // The first duplicate question is answered no, which keeps the editor open. With the
            // queue then empty, the next save goes through.
            f.dialogs.answers = {false};
            d.save();
            QCOMPARE(f.dialogs.questions.last(), u"【产品名称+规格】已经使用，是否继续保存？"_s);
            QVERIFY(d.isVisible());
            d.save(); // yes this time
            QVERIFY(!d.isVisible());
            QVERIFY(d.l_IFOK);
        });
    QCOMPARE(f.countText(), u"共 2 条记录"_s);
    QSqlQuery q = ExecSql(f.db(), u"select FMinStock from cqproduct where FXinghao='ab'"_s);
    QVERIFY(q.next());
    // The minimum stock was typed as 0 and is stored as -1.
    QCOMPARE(q.value(0).toDouble(), -1.0);

    // "扩展属性" folds the property groups away and remembers it.
    f.inDialog<TfrmAddGuige>([&] { f.button(u"新增"_s)->click(); },
                             [&](TfrmAddGuige &d) {
                                 d.toggleProperties();
                                 QVERIFY(!d.propertiesShown());
                             });
    QCOMPARE(ReadSetting(f.ctx.home.settingFile(), u"FORMSHOW"_s, u"PRODUCTEXPAND"_s), u"1"_s);
}

void TestProductWindow::pictureIsStoredAtOnceOnlyForASavedProduct()
{
    Fixture f;
    // Model id 7 is the key that ProductPhoto reads the stored picture by.
    ExecSql(f.db(), u"insert into cqproduct(FModelID,FClassID,FXinghao,FUnit) values(7,1,'带图产品','个')"_s);
    const QString file = f.t.home().root() + u"/photo.jpg"_s;
    // A small JPEG on disk for the file dialog to return.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(file, "JPG"));
    TfrmProduct &w = f.open();

    // A product not yet saved has no row to hold a picture, so both adding and clearing are
    // refused with a message.
    f.inDialog<TfrmAddGuige>(
        [&] { w.addRecord(); },
        [&](TfrmAddGuige &d) {
            d.addPicture();
            QCOMPARE(f.dialogs.lastMessage(), u"必须在编辑状态下才能添加图片，请先保存！"_s);
            d.clearPicture();
            QCOMPARE(f.dialogs.lastMessage(), u"必须在编辑状态下才能清除图片，请先保存！"_s);
        });
    f.grid().setFocus();
    f.inDialog<TfrmAddGuige>([&] { Fixture::key(Qt::Key_Return); },
                             [&](TfrmAddGuige &d) {
                                 // The next file dialog returns this path.
                                 f.dialogs.fileChoices = {file};
                                 d.addPicture();
                                 QVERIFY(!d.picture()->pixmap().isNull());
                                 d.reject(); // cancelled: the picture stays stored
                             });
    // The stored photo has the file's exact size, so its bytes are kept as they were read.
    QCOMPARE(ProductPhoto(f.db(), 7).size(), QFileInfo(file).size());
    f.inDialog<TfrmAddGuige>([&] { Fixture::key(Qt::Key_Return); },
                             [&](TfrmAddGuige &d) {
                                 QVERIFY(!d.picture()->pixmap().isNull());
                                 d.clearPicture();
                                 // An emptied picture frame shows its size text instead of an
                                 // image.
                                 QCOMPARE(d.picture()->text(), u"180*180"_s);
                             });
    QVERIFY(ProductPhoto(f.db(), 7).isEmpty());
}

// Batch changes on a top class reach its own products and leave those of its sub classes alone.
void TestProductWindow::classTreeAndItsBatchWork()
{
    Fixture f;
    // Class 2 is a sub class of the default class 1. Product 1 sits in the top class and product 2
    // in the sub class.
    ExecSql(f.db(), u"insert into cqproductclass(FClassID,FParentID,FName,FIndex) values(2,1,'螺丝',1)"_s);
    ExecSql(f.db(), u"insert into cqproduct(FModelID,FClassID,FXinghao,FName,FUnit) values"
                    "(1,1,'顶级','旧','个'),(2,2,'子类','旧','个')"_s);
    TfrmProduct &w = f.open();
    QCOMPARE(f.countText(), u"共 1 条记录"_s); // a top class lists only its own products

    // The unit change asks first and names the class and the new unit.
    w.setUnitOfClass(u"米"_s);
    QCOMPARE(f.dialogs.questions.last(),
             u"产品分类【默认分类】下所有产品的计量单位将被更改为【米】，确认继续吗？"_s);
    // Blanks count as no text, so the rename warns that the names will be cleared.
    f.dialogs.inputs = {u"  "_s};
    w.renameAllOfClass();
    QCOMPARE(f.dialogs.questions.last(),
             u"你没有输入任何文字，产品分类【默认分类】下所有产品的产品名称将被清空，确认继续吗？"_s);
    w.deleteAllOfClass();
    QCOMPARE(f.countText(), u"共 0 条记录"_s);
    // Only product 2 is left, still with unit 个 and name 旧. The change of unit, the rename and the
    // delete all skipped the sub class.
    QSqlQuery q = ExecSql(f.db(), u"select FModelID,FUnit,FName from cqproduct"_s);
    QVERIFY(q.next());
    QCOMPARE((QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()}),
             (QStringList{u"2"_s, u"个"_s, u"旧"_s}));

    w.classes()->deleteClass(); // the top class still has a sub class
    QCOMPARE(f.dialogs.lastMessage(), u"产品大类【默认分类】下存在产品分类，不能删除此产品大类！"_s);

    // Texts are compared with the mnemonic marker removed.
    QPushButton *toggle = w.findChild<QPushButton *>(u"btntoggle"_s);
    QCOMPARE(WithoutMnemonic(toggle->text()), u"收起"_s);
    toggle->click();
    QCOMPARE(WithoutMnemonic(toggle->text()), u"展开"_s);
    QVERIFY(!w.tree()->topLevelItem(0)->isExpanded());
}

// Loads 400 products and checks the listed count and a combined pinyin and word search.
void TestProductWindow::hundredsOfProductsAreListedAndCounted()
{
    Fixture f;
    const QStringList materials = {u"不锈钢"_s, u"镀锌"_s, u"铜"_s, u"铝合金"_s, u"PVC"_s};
    const QStringList items = {u"螺丝"_s, u"螺母"_s, u"膨胀螺栓"_s, u"合页"_s, u"弯头"_s, u"阀门"_s};
    const QStringList units = {u"个"_s, u"套"_s, u"箱"_s, u"米"_s};
    {
        // All 400 inserts are committed together when the block ends.
        Transaction transaction(f.db());
        for (int i = 1; i <= 400; ++i) {
            // Material and item cycle by i. For example, i = 1 gives materials[1] + items[1] =
            // "镀锌螺母".
            const QString name = materials.at(i % materials.size()) + items.at(i % items.size());
            ExecSql(
                f.db(),
                u"insert into cqproduct(FModelID,FClassID,FBianma,FName,FXinghao,FXINGHAOPYM,FGuige,FUnit,"
                "ftiaoma,FWeight,FJIANQTY,FFactoryPrice,FSalePrice1,FSalePrice2,FCBPrice,FIndex)"
                " values(?,1,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"_s,
                {i, u"P%1"_s.arg(i, 5, 10, QChar(u'0')), i % 2 ? u"外贸"_s : u"内销"_s, name,
                 PinyinInitials(name), u"M%1*%2"_s.arg(4 + i % 10 * 2).arg(10 + i % 9 * 5),
                 units.at(i % units.size()), u"69%1"_s.arg(10000000 + i), u"0.0%1"_s.arg(i % 9 + 1), 100,
                 u"%1.50"_s.arg(i % 30 + 1), u"%1.80"_s.arg(i % 30 + 2), u"%1.60"_s.arg(i % 30 + 2),
                 u"%1.10"_s.arg(i % 30), i});
        }
        transaction.commit();
    }
    f.open();
    // All 400 rows are in the default class, so all are listed.
    QCOMPARE(f.countText(), u"共 400 条记录"_s);
    f.screenshot(u"products.png"_s);
    f.search(u"bxg 螺丝"_s);
    // "不锈钢" needs i % 5 == 0 and "螺丝" needs i % 6 == 0, so i % 30 == 0. That gives i = 30, 60, …,
    // 390, which is 13 rows.
    QCOMPARE(f.countText(), u"共 13 条记录"_s);
}

QTEST_MAIN(TestProductWindow)
#include "tst_productwindow.moc"
