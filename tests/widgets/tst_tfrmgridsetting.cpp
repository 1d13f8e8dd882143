/*
 * Tests the Tfrmgridsetting dialog, which lists the picxGridsetting rows of one table key in a
 * DataGrid, lets the user edit captions, widths, alignment and two check-box columns, and writes
 * them back on save. Fixture inserts three rows for kKey when it is constructed. show() then sets
 * l_tn and l_flag, the key and the kind the tests rely on, shows the dialog and only then fetches
 * the grid model, so it must run before any test touches model. Tests drive the dialog through
 * mouse clicks and GridModel::setData and read the stored rows back with stored().
 */
#include "fakedialogs.h"
#include "testhome.h"

#include "widgets/tfrmgridsetting.h"
#include "widgets/datagrid.h"

#include "core/appcontext.h"

#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString kKey = u"测试表格"_s;

// Three settings: 900 with both boxes set, 901 with both clear, 902 with values that show no box.
struct Fixture
{
    TestHome home;
    FakeDialogs dialogs;
    AppContext ctx{{}, &home.database(), {}, nullptr, &dialogs};
    // Declared after ctx, so the dialog is built with a context that already exists.
    Tfrmgridsetting dialog{ctx};
    // Stays null until show() runs.
    GridModel *model = nullptr;

    Fixture()
    {
        const QString insert = u"insert into picxGridsetting(FItemID, ftablename, FCOLID, findex, fshowname, "
                               "ffieldname, fwidth, falign, FReadOnly, FNULL, FEDITORTYPE, FSTR1) "
                               "values(?,?,?,?,?,?,?,?,?,?,?,?)"_s;
        // Stored flags map to the boxes like this: FReadOnly 0 shows a ticked 只读 ("1") and -1 an
        // empty one ("0"); FNULL -1 ticks 必填 and 0 clears it; other values, as in row 902, show no
        // box. falign -1 reads 靠左, 1 reads 靠右, and 2 reads empty.
        ExecSql(home.db(), insert, {900, kKey, 1, 1, u"名称"_s, u"a"_s, 120, -1, 0, -1, u"edText"_s, u"产品名称"_s});
        ExecSql(home.db(), insert, {901, kKey, 2, 2, u"数量"_s, u"b"_s, 70, 1, -1, 0, u"edFloat"_s, u"数量"_s});
        ExecSql(home.db(), insert, {902, kKey, 3, 3, u"单位"_s, u"c"_s, 40, 2, 1, 5, u""_s, u"单位"_s});
    }

    void show(const QString &kind)
    {
        dialog.setWindowTitle(u"表格设置-测试"_s);
        dialog.l_tn = kKey;
        dialog.l_flag = kind;
        dialog.show();
        model = dialog.grid()->gridModel();
    }

    QVariantList stored(int id) const
    {
        // The list order is caption, width, FReadOnly, falign, FNULL; tests index into it by that
        // position.
        QSqlQuery q = ExecSql(home.db(), u"select fshowname, fwidth, FReadOnly, falign, FNULL from picxGridsetting where FItemID=?"_s, {id});
        q.next();
        return {q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)};
    }
};


void clickSave(Tfrmgridsetting &dialog)
{
    QTest::mouseClick(dialog.findChild<QPushButton *>(u"btnsave"_s), Qt::LeftButton);
}

void clickCell(Tfrmgridsetting &dialog, int col, int row)
{
    DataGrid *grid = dialog.grid();
    // Grid rows count the caption as row 0 while model rows start at the first setting, so grid
    // row 1 is model row 0, and the click lands on the centre of that cell.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->gridModel()->index(row - 1, col)).center());
}

} // namespace

class TestGridSettingDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsTheRowsOfTheKey();
    void kindDecidesWhetherBoxesChange_data();
    void kindDecidesWhetherBoxesChange();
    void saveWritesTheEditedRows();
    void failedSaveKeepsTheDialogOpen();
    void cancelStoresNothing();
    void doubleClickRevealsHiddenColumns();
};

void TestGridSettingDialog::showsTheRowsOfTheKey()
{
    Fixture f;
    f.show(QString());
    const DataGrid *grid = f.dialog.grid();
    // Column 0 plus nine captioned columns, and the caption row plus the three settings.
    QCOMPARE(grid->colCount(), 10);
    QCOMPARE(grid->rowCount(), 4);
    const QStringList captions = {u"ID"_s, u"名称"_s, u"宽度"_s, u"只读"_s, u"对齐"_s,
                                  u"必填"_s, u"数据类型"_s, u"原始名称"_s, u"COLID"_s};
    for (int col = 1; col <= 9; ++col)
        QCOMPARE(grid->cell(col, 0), captions.at(col - 1));
    const QList<QStringList> rows = {
        {u"900"_s, u"名称"_s, u"120"_s, u"1"_s, u"靠左"_s, u"1"_s, u"edText"_s, u"产品名称"_s, u"1"_s},
        {u"901"_s, u"数量"_s, u"70"_s, u"0"_s, u"靠右"_s, u"0"_s, u"edFloat"_s, u"数量"_s, u"2"_s},
        {u"902"_s, u"单位"_s, u"40"_s, u""_s, u""_s, u""_s, u""_s, u"单位"_s, u"3"_s},
    };
    for (int row = 1; row <= 3; ++row)
        for (int col = 1; col <= 9; ++col)
            QCOMPARE(grid->cell(col, row), rows.at(row - 1).at(col - 1));
    // ID, 数据类型, 原始名称 and COLID are hidden by a width of 0.
    for (int col : {1, 7, 8, 9})
        QCOMPARE(grid->colWidth(col), 0);
    const QModelIndex id = grid->gridModel()->index(0, 1);
    // The ID column is shaded; saveWritesTheEditedRows shows that it also refuses edits.
    QCOMPARE(id.data(Qt::BackgroundRole).value<QColor>(), QColor(231, 231, 231));
    // Model row 2, column 4 is 只读 for row 902, whose FReadOnly 1 gives no box at all.
    QVERIFY(!grid->gridModel()->index(2, 4).data(Qt::CheckStateRole).isValid()); // FReadOnly 1: no box
    QCOMPARE(f.dialog.size(), QSize(380, 400));
}

void TestGridSettingDialog::kindDecidesWhetherBoxesChange_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("boxesChange");
    // An empty kind lets the boxes toggle; BASE and REPORT lock them.
    QTest::newRow("sale bill") << QString() << true;
    QTest::newRow("BASE") << u"BASE"_s << false;
    QTest::newRow("REPORT") << u"REPORT"_s << false;
}

void TestGridSettingDialog::kindDecidesWhetherBoxesChange()
{
    QFETCH(QString, kind);
    QFETCH(bool, boxesChange);
    Fixture f;
    f.show(kind);
    // When allowed, the clicks flip row 900's 只读 from "1" to "0" and row 901's 必填 from "0" to "1".
    clickCell(f.dialog, Tfrmgridsetting::ColReadOnly, 1);
    clickCell(f.dialog, Tfrmgridsetting::ColRequired, 2);
    QCOMPARE(f.dialog.grid()->cell(Tfrmgridsetting::ColReadOnly, 1), boxesChange ? u"0"_s : u"1"_s);
    QCOMPARE(f.dialog.grid()->cell(Tfrmgridsetting::ColRequired, 2), boxesChange ? u"1"_s : u"0"_s);
    // A locked box column gets a background colour; when no colour is set, the QColor is invalid.
    const QColor boxColor = f.dialog.grid()->gridModel()->index(0, Tfrmgridsetting::ColRequired).data(Qt::BackgroundRole).value<QColor>();
    QCOMPARE(boxColor.isValid(), !boxesChange);

    clickSave(f.dialog);
    // Toggled boxes are stored as -1; untouched ones keep their stored 0.
    QCOMPARE(f.stored(900).at(2), QVariant(boxesChange ? -1 : 0));
    QCOMPARE(f.stored(901).at(4), QVariant(boxesChange ? -1 : 0));
    // A row without boxes is stored as "can be edited" and "may stay empty" whatever the kind.
    QCOMPARE(f.stored(902), (QVariantList{u"单位"_s, 40, -1, 2, 0}));
}

void TestGridSettingDialog::saveWritesTheEditedRows()
{
    Fixture f;
    f.show(QString());
    QVERIFY(f.model->setData(f.model->index(0, Tfrmgridsetting::ColCaption), u"品名"_s));
    QVERIFY(f.model->setData(f.model->index(0, Tfrmgridsetting::ColWidth), u"150"_s));
    QVERIFY(f.model->setData(f.model->index(0, Tfrmgridsetting::ColAlign), u"居中"_s));
    // ID edits are refused, so row 900 keeps its key on save.
    QVERIFY(!f.model->setData(f.model->index(0, Tfrmgridsetting::ColId), u"999"_s));
    clickSave(f.dialog);

    // Row 900 becomes 品名 and 150; FReadOnly stays 0 with the box still ticked, 居中 is stored as
    // falign 0, and FNULL stays -1.
    QCOMPARE(f.stored(900), (QVariantList{u"品名"_s, 150, 0, 0, -1}));
    QCOMPARE(f.stored(901), (QVariantList{u"数量"_s, 70, -1, 1, 0}));
    QCOMPARE(f.dialogs.lastMessage(), u"保存成功！在您下次登录系统时才能看到效果。"_s);
    QCOMPARE(f.dialogs.messages.last().icon, Dialogs::Icon::Information);
    QCOMPARE(f.dialog.result(), int(QDialog::Accepted));
}

void TestGridSettingDialog::failedSaveKeepsTheDialogOpen()
{
    Fixture f;
    f.show(QString());
    f.model->setData(f.model->index(0, Tfrmgridsetting::ColWidth), u"10"_s);
    // The update of row 902 fails inside the database; row 900's width stays 120 afterwards, so no
    // part of the save remains stored.
    FailInsideTheDatabase(f.home.db(), u"picxGridsetting"_s, u"UPDATE"_s, u"old.FItemID=902"_s);
    clickSave(f.dialog);

    QVERIFY(f.dialog.isVisible());
    QCOMPARE(f.dialogs.lastMessage(), DatabaseError::userMessage(DatabaseError::Kind::Other));
    QCOMPARE(f.dialogs.messages.last().icon, Dialogs::Icon::Error);
    QVERIFY(f.dialog.findChild<QPushButton *>(u"btnsave"_s)->isEnabled());
    // Stored width is still the original 120, not the 10 typed in.
    QCOMPARE(f.stored(900).at(1), QVariant(120));
}

void TestGridSettingDialog::cancelStoresNothing()
{
    Fixture f;
    f.show(QString());
    f.model->setData(f.model->index(0, Tfrmgridsetting::ColCaption), u"品名"_s);
    QTest::mouseClick(f.dialog.findChild<QPushButton *>(u"btncancel"_s), Qt::LeftButton);
    QCOMPARE(f.dialog.result(), int(QDialog::Rejected));
    QCOMPARE(f.stored(900).first(), QVariant(u"名称"_s));
    QVERIFY(f.dialogs.messages.isEmpty());
}

void TestGridSettingDialog::doubleClickRevealsHiddenColumns()
{
    Fixture f;
    f.show(QString());
    // A point near the bottom-left corner of the dialog lies outside the grid and the buttons.
    const QPoint besideButtons(10, f.dialog.height() - 10);
    QTest::mouseDClick(&f.dialog, Qt::LeftButton, {}, besideButtons);
    // Columns 7 to 9 get widths 80, 100 and 50, while the ID column stays hidden.
    QCOMPARE(f.dialog.grid()->colWidth(7), 80);
    QCOMPARE(f.dialog.grid()->colWidth(8), 100);
    QCOMPARE(f.dialog.grid()->colWidth(9), 50);
    QCOMPARE(f.dialog.grid()->colWidth(1), 0);
}

QTEST_MAIN(TestGridSettingDialog)
#include "tst_tfrmgridsetting.moc"
