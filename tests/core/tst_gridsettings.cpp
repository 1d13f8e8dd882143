/*
 * Checks the grid column settings stored in picxGridsetting under a single test key. Values are
 * joined for visible columns, columns are read for lists and as rows for the settings dialog, and
 * positions and dialog edits are saved as all-or-nothing. It also checks the mapping between
 * alignment captions and values. addSettings inserts rows with defaults from Setting, storedRow
 * reads back what a save wrote, and failUpdatesOf makes one row's updates fail inside the
 * database, which shows that a failed save leaves every row unchanged.
 */
#include "testhome.h"

#include "core/gridsettings.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString kKey = u"测试表格"_s;

// addSettings writes these fields in order. index goes into both FCOLID and findex, required into
// FNULL, hide into fhide and setHide into fsethide. FSTR1 receives 原 followed by the caption.
struct Setting
{
    int id;
    int index;
    QString caption;
    QString field;
    // width and align are QVariant so that a test can store empty text in these number columns.
    QVariant width = 80;
    // -1 is read back as the caption 靠左.
    QVariant align = -1;
    int readOnly = -1;
    int required = 0;
    int hide = 0;
    int setHide = 0;
};

void addSettings(const QSqlDatabase &db, const QList<Setting> &settings)
{
    for (const Setting &s : settings)
        ExecSql(db,
                u"insert into picxGridsetting(FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth, "
                "falign, FReadOnly, FNULL, FSTR1, fhide, fsethide) values(?,?,?,?,?,?,?,?,?,?,?,?,?)"_s,
                {s.id, kKey, s.index, s.index, s.caption, s.field, s.width, s.align, s.readOnly, s.required,
                 u"原"_s + s.caption, s.hide, s.setHide});
}

// Returns fwidth, fshowname, FReadOnly, falign, FNULL and findex, in that order. next() is not
// checked, so an id with no row gives invalid values.
QVariantList storedRow(const QSqlDatabase &db, int id)
{
    QSqlQuery q = ExecSql(db, u"select fwidth, fshowname, FReadOnly, falign, FNULL, findex from picxGridsetting where FItemID=?"_s, {id});
    q.next();
    return {q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5)};
}

// Makes every update of the setting fail, to show what a failure half-way leaves behind.
void failUpdatesOf(const QSqlDatabase &db, int id)
{
    // StopFailing, called with the same table and event, removes this failure again.
    FailInsideTheDatabase(db, u"picxGridsetting"_s, u"UPDATE"_s, u"old.FItemID=%1"_s.arg(id));
}

} // namespace

class TestGridSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gridSettingValuesJoinsVisibleRowsInOrder();
    void gridSettingValuesRefusesNamesThatAreNotPlain();
    void queryFieldNames();
    void listColumnsKeepCommasAndReadAlignment();
    void listColumnsRefuseAnUnreadableWidth();
    void savedPositionsAreAllOrNothing();
    void dialogRowsShowBoxesOnlyForKnownValues();
    void dialogSaveRules();
    void dialogSaveFailureStoresNothing();
    void alignmentCaptions();
};

void TestGridSettings::gridSettingValuesJoinsVisibleRowsInOrder()
{
    TestHome t;
    // There is no row for the key yet, so the result is empty text.
    QCOMPARE(GridSettingValues(t.db(), kKey, u"picxGridsetting"_s, u"ffieldname"_s), QString());
    // Row 902 has fhide 1 and is left out. The rest sort by findex: 901 (a) and then 900 (b).
    addSettings(t.db(), {{900, 2, u"乙"_s, u"b"_s}, {901, 1, u"甲"_s, u"a"_s}, {902, 3, u"丙"_s, u"c"_s, 80, -1, -1, 0, 1}});
    QCOMPARE(GridSettingValues(t.db(), kKey, u"picxGridsetting"_s, u"ffieldname"_s), u"a,b"_s);
    // Each width defaults to 80.
    QCOMPARE(GridSettingValues(t.db(), kKey, u"picxGridsetting"_s, u"fwidth"_s), u"80,80"_s);
    // The key is a bound value: a quote in it finds nothing instead of breaking the statement.
    QCOMPARE(GridSettingValues(t.db(), u"x' or '1'='1"_s, u"picxGridsetting"_s, u"ffieldname"_s), QString());
}

void TestGridSettings::gridSettingValuesRefusesNamesThatAreNotPlain()
{
    TestHome t;
    // A column name that contains statement text and a table name ending in a semicolon both
    // throw.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, GridSettingValues(t.db(), kKey, u"picxGridsetting"_s, u"fwidth from cq_user --"_s));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, GridSettingValues(t.db(), kKey, u"cq_user;"_s, u"fwidth"_s));
}

void TestGridSettings::queryFieldNames()
{
    TestHome t;
    // The server gives names written without quotes in lower case; the program compares them so.
    QCOMPARE(QueryFieldNames(ExecSql(t.db(), u"select 1 as FQty, 'x' as fname"_s)).toLower(), u"fqty,fname"_s);
    // An update returns no columns, so there are no names.
    QCOMPARE(QueryFieldNames(ExecSql(t.db(), u"update picxGridsetting set fwidth=fwidth where 1=0"_s)), QString());
}

void TestGridSettings::listColumnsKeepCommasAndReadAlignment()
{
    TestHome t;
    // Files of the old program hold empty text in number columns; the server's columns cannot.
    const QVariant noAlignment = t.onServer() ? QVariant(2) : QVariant(u""_s);
    // A comma inside a caption must not split the column. Alignment 1 reads as right, 2 and empty
    // text read as no alignment, and 0 reads as centre. A width of 0 is kept.
    addSettings(t.db(), {{900, 1, u"数量,件"_s, u"a"_s, 70, 1}, {901, 2, u"名称"_s, u"b"_s, 120, 2},
                         {902, 3, u"单位"_s, u"c"_s, 40, noAlignment}, {903, 4, u"备注"_s, u"d"_s, 0, 0}});
    const QList<GridListColumn> columns = ReadGridListColumns(t.db(), kKey);
    QCOMPARE(columns.size(), 4);
    QCOMPARE(columns[0].caption, u"数量,件"_s);
    QCOMPARE(columns[0].width, 70);
    QCOMPARE(columns[0].alignment, std::optional<Qt::Alignment>(Qt::AlignRight | Qt::AlignVCenter));
    QVERIFY(!columns[1].alignment);
    QVERIFY(!columns[2].alignment);
    QCOMPARE(columns[3].alignment, std::optional<Qt::Alignment>(Qt::AlignCenter));
    QCOMPARE(columns[3].width, 0);
}

void TestGridSettings::listColumnsRefuseAnUnreadableWidth()
{
    TestHome t;
    if (t.onServer())
        QSKIP("the server's number columns cannot hold empty text");
    // An empty width must throw rather than be read as 0.
    addSettings(t.db(), {{900, 1, u"名称"_s, u"a"_s, u""_s}});
    QVERIFY_THROWS_EXCEPTION(DatabaseError, ReadGridListColumns(t.db(), kKey));
}

void TestGridSettings::savedPositionsAreAllOrNothing()
{
    TestHome t;
    addSettings(t.db(), {{900, 1, u"甲"_s, u"a"_s}, {901, 2, u"乙"_s, u"b"_s}});
    // Each entry is an id, a new index and a width. Row 901 moves to index 1 with width 150, and
    // row 900 moves to index 2 with width 60.
    SaveGridPositions(t.db(), {{901, 1, 150}, {900, 2, 60}});
    QCOMPARE(GridSettingValues(t.db(), kKey, u"picxGridsetting"_s, u"ffieldname"_s), u"b,a"_s);
    QCOMPARE(GridSettingValues(t.db(), kKey, u"picxGridsetting"_s, u"fwidth"_s), u"150,60"_s);

    failUpdatesOf(t.db(), 900);
    // Row 900's update fails, so the change already made to row 901 is also undone and the widths
    // stay 150,60.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, SaveGridPositions(t.db(), {{901, 2, 99}, {900, 1, 99}}));
    QCOMPARE(GridSettingValues(t.db(), kKey, u"picxGridsetting"_s, u"fwidth"_s), u"150,60"_s);
}

void TestGridSettings::dialogRowsShowBoxesOnlyForKnownValues()
{
    TestHome t;
    // readOnly 0 shows a ticked box and -1 an unticked one. required -1 shows ticked and 0
    // unticked. Values such as 1 and 5 show no box, and falign 2 has no caption.
    addSettings(t.db(), {{900, 1, u"甲"_s, u"a"_s, 80, -1, 0, -1}, {901, 2, u"乙"_s, u"b"_s, 70, 1, -1, 0},
                         {902, 3, u"丙"_s, u"c"_s, 60, 2, 1, 5}, {903, 4, u"丁"_s, u"d"_s, 50, 0, 0, 0, 1, 0},
                         {904, 5, u"戊"_s, u"e"_s, 50, 0, 0, 0, 0, 1}});
    const QList<GridSettingRow> rows = ReadGridSettingRows(t.db(), kKey);
    QCOMPARE(rows.size(), 4); // fsethide decides, not fhide
    QCOMPARE(rows[0].id, u"900"_s);
    QCOMPARE(rows[0].width, u"80"_s);
    QCOMPARE(rows[0].readOnlyTicked, std::optional<bool>(true));
    QCOMPARE(rows[0].requiredTicked, std::optional<bool>(true));
    QCOMPARE(rows[0].alignment, u"靠左"_s);
    QCOMPARE(rows[0].standardCaption, u"原甲"_s);
    QCOMPARE(rows[1].readOnlyTicked, std::optional<bool>(false));
    QCOMPARE(rows[1].requiredTicked, std::optional<bool>(false));
    QCOMPARE(rows[1].alignment, u"靠右"_s);
    QVERIFY(!rows[2].readOnlyTicked);
    QVERIFY(!rows[2].requiredTicked);
    QCOMPARE(rows[2].alignment, QString());
    QCOMPARE(rows[3].id, u"903"_s);
}

void TestGridSettings::dialogSaveRules()
{
    TestHome t;
    // Row 900 starts with values that show no box and no alignment caption.
    addSettings(t.db(), {{900, 1, u"甲"_s, u"a"_s, 80, 2, 1, 5}, {901, 2, u"乙"_s, u"b"_s, 70, 1, 0, -1}});
    QList<GridSettingRow> rows = ReadGridSettingRows(t.db(), kKey);
    // Row 900: no boxes, an empty alignment, an empty caption and an empty width.
    rows[0].caption = u"  "_s;
    rows[0].width = QString();
    // Row 901: everything changed; a quote is stored as typed.
    rows[1].caption = u" O'Neil 品名 "_s;
    rows[1].width = u" 95 "_s;
    rows[1].readOnlyTicked = false;
    rows[1].requiredTicked = false;
    rows[1].alignment = u"居中"_s;
    // A row with a blank id is appended, and the save must not throw on it.
    rows << GridSettingRow{u"  "_s, u"无"_s, u"5"_s, true, u"靠左"_s, true, {}, {}, {}};
    SaveGridSettingRows(t.db(), rows);

    QCOMPARE(storedRow(t.db(), 900), (QVariantList{0, u"甲"_s, -1, 2, 0, 1}));
    QCOMPARE(storedRow(t.db(), 901), (QVariantList{95, u"O'Neil 品名"_s, -1, 0, 0, 2}));
}

void TestGridSettings::dialogSaveFailureStoresNothing()
{
    TestHome t;
    addSettings(t.db(), {{900, 1, u"甲"_s, u"a"_s}, {901, 2, u"乙"_s, u"b"_s}});
    QList<GridSettingRow> rows = ReadGridSettingRows(t.db(), kKey);
    rows[0].width = u"10"_s;
    rows[1].width = u"20"_s;
    // Row 901's update fails, so row 900 keeps its width of 80 instead of 10.
    failUpdatesOf(t.db(), 901);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, SaveGridSettingRows(t.db(), rows));
    QCOMPARE(storedRow(t.db(), 900).first(), QVariant(80));

    rows[1].width = u"2O"_s; // a letter O typed for a zero
    StopFailing(t.db(), u"picxGridsetting"_s, u"UPDATE"_s);
    // An unreadable width refuses the whole save before row 900 changes.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, SaveGridSettingRows(t.db(), rows));
    QCOMPARE(storedRow(t.db(), 900).first(), QVariant(80));
}

void TestGridSettings::alignmentCaptions()
{
    // Each of -1, 0 and 1 must survive the round trip through its caption.
    for (int value : {-1, 0, 1})
        QCOMPARE(GridAlignmentValue(GridAlignmentCaption(value)), std::optional<int>(value));
    // The value 2 has no caption, and empty text has no value.
    QCOMPARE(GridAlignmentCaption(2), QString());
    QVERIFY(!GridAlignmentValue(QString()));
    // The boxes are locked for BASE and REPORT, but not for empty text.
    QVERIFY(GridSettingBoxesLocked(u"BASE"_s));
    QVERIFY(GridSettingBoxesLocked(u"REPORT"_s));
    QVERIFY(!GridSettingBoxesLocked(QString()));
}

// Expands to a main() that starts a QCoreApplication and runs every test slot of TestGridSettings.
QTEST_GUILESS_MAIN(TestGridSettings)
#include "tst_gridsettings.moc"
