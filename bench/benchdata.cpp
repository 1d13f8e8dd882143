/*
 * Fills a database with seeded, repeatable customers, products and sale-bill lines, or with
 * operation-log rows, and keeps each generated SQLite file in the temp folder under a name made
 * from the schema version and the sizes. CachedBenchDatabase locks, builds the file under a
 * temporary name through a fill callback, checkpoints it and renames it, so concurrent benchmark
 * programs share one build. OpenBenchDatabase picks a file or a PostgreSQL server named in
 * MERIDO_BENCH_SERVER. The sqlite3 helpers reach below Qt: they count pages written, record the
 * statements a call runs, and run statements through a cache of prepared statements.
 */
#include "benchdata.h"
#include "schema/schemamigrations.h"

#include "core/chinesetext.h"
#include "core/clock.h"

#include <QDate>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QLockFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <functional>
#include <random>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// Word lists the generator draws from; a company name is a city, two brand characters, a trade and
// a form.
const QStringList kCities = {u"广州"_s, u"佛山"_s, u"东莞"_s, u"深圳"_s, u"中山"_s, u"江门"_s, u"惠州"_s, u"珠海"_s,
                             u"肇庆"_s, u"清远"_s, u"长沙"_s, u"温州"_s, u"宁波"_s, u"苏州"_s, u"无锡"_s, u"泉州"_s};
const QStringList kBrandChars = {u"恒"_s, u"达"_s, u"兴"_s, u"隆"_s, u"盛"_s, u"发"_s, u"鑫"_s, u"源"_s, u"华"_s,
                                 u"丰"_s, u"泰"_s, u"宏"_s, u"永"_s, u"利"_s, u"昌"_s, u"顺"_s, u"金"_s, u"益"_s,
                                 u"建"_s, u"德"_s, u"福"_s, u"祥"_s, u"瑞"_s, u"安"_s};
const QStringList kTrades = {u"建材"_s, u"五金"_s, u"装饰"_s, u"电器"_s, u"机电"_s, u"塑料"_s, u"包装"_s,
                             u"家具"_s, u"水暖"_s, u"涂料"_s, u"贸易"_s, u"制品"_s};
const QStringList kForms = {u"有限公司"_s, u"商行"_s, u"经营部"_s, u"厂"_s, u"门市部"_s};
const QStringList kSurnames = {u"张"_s, u"王"_s, u"李"_s, u"赵"_s, u"陈"_s, u"刘"_s, u"杨"_s, u"黄"_s, u"周"_s,
                               u"吴"_s, u"徐"_s, u"孙"_s, u"胡"_s, u"朱"_s, u"高"_s, u"林"_s, u"何"_s, u"郭"_s};
const QStringList kGiven = {u"伟"_s, u"芳"_s, u"娜"_s, u"敏"_s, u"静"_s, u"强"_s, u"磊"_s, u"军"_s, u"洋"_s,
                            u"勇"_s, u"艳"_s, u"杰"_s, u"涛"_s, u"明"_s, u"超"_s, u"秀英"_s, u"建国"_s, u"志强"_s};
const QStringList kMaterials = {u"不锈钢"_s, u"镀锌"_s, u"铜"_s, u"铝合金"_s, u"PVC"_s, u"PPR"_s, u"碳钢"_s,
                                u"尼龙"_s, u"橡胶"_s, u"实木"_s};
const QStringList kItems = {u"螺丝"_s, u"螺母"_s, u"膨胀螺栓"_s, u"角码"_s, u"合页"_s, u"水管"_s, u"弯头"_s,
                            u"三通"_s, u"阀门"_s, u"电线"_s, u"开关"_s, u"插座"_s, u"板材"_s, u"方管"_s,
                            u"圆管"_s, u"扎带"_s, u"密封圈"_s, u"滑轨"_s};
const QStringList kUnits = {u"个"_s, u"件"_s, u"套"_s, u"箱"_s, u"包"_s, u"米"_s, u"根"_s, u"卷"_s, u"千克"_s};
const QStringList kStatuses = {u"未打印"_s, u"已打印"_s, u"已签回"_s, u"已作废"_s};
// Weights of kStatuses in order; they sum to 100 to match below(100) in status().
const int kStatusWeights[] = {15, 45, 35, 5};

// Turns a failed exec into a DatabaseError carrying the driver's text, which aborts the
// generation.
void execOrThrow(QSqlQuery &query)
{
    if (!query.exec())
        throw DatabaseError(query.lastError().text());
}

struct Product
{
    QString code, name, spec, unit;
    double price;
};

// Wraps one seeded mt19937: the same seed and the same order of draws give the same data, and
// every insert function draws from one shared generator, so adding a draw anywhere changes every
// later value.
class Generator
{
public:
    explicit Generator(unsigned seed) : m_random(seed) {}

    // Result 0 to n - 1; n must be positive.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    const QString &pick(const QStringList &list) { return list.at(below(int(list.size()))); }

    QString companyName()
    {
        return pick(kCities) + pick(kBrandChars) + pick(kBrandChars) + pick(kTrades) + pick(kForms);
    }
    QString personName() { return pick(kSurnames) + pick(kGiven); }
    // below(899999999) gives 0 to 899,999,998, so the part after 13 runs from 100,000,000 to
    // 999,999,998 and every phone has 11 digits.
    QString phone() { return u"13%1"_s.arg(100000000 + below(899999999)); }
    QString status()
    {
        // Walks the weights: a roll of 70 passes 15 (55 left) and 45 (10 left) and stops below 35,
        // giving the third status.
        int roll = below(100);
        for (int i = 0; i < 4; ++i) {
            if (roll < kStatusWeights[i])
                return kStatuses.at(i);
            roll -= kStatusWeights[i];
        }
        // Reached only when the weights sum to less than 100.
        return kStatuses.first();
    }

    Product product(int index)
    {
        // Even sizes from 4 to 42; the code is P with the index in five digits (7 gives P00007);
        // the price runs from 0.50 to 500.49.
        const int size = 4 + below(20) * 2;
        return {u"P%1"_s.arg(index, 5, 10, QChar(u'0')), pick(kMaterials) + pick(kItems),
                u"M%1*%2"_s.arg(size).arg(10 + below(90)), pick(kUnits), 0.5 + below(50000) / 100.0};
    }

private:
    std::mt19937 m_random;
};

void insertCustomers(const QSqlDatabase &db, Generator &gen, int count, QStringList &names)
{
    QSqlQuery insert(db);
    insert.prepare(u"insert into picuslink(FParentID,FName,fbianma,FCSPYM,FQUANPIN,faddress,fphone,flinker,FIndex) "
                   "values(1,?,?,?,?,?,?,?,?)"_s);
    for (int i = 1; i <= count; ++i) {
        QString name = gen.companyName();
        // Draws again until the name is new, so every customer name is unique.
        while (names.contains(name))
            name = gen.companyName();
        names << name;
        // The customer code is C plus i in five digits; insertBills rebuilds the same code from
        // the list index plus 1.
        const QVariantList values = {name, u"C%1"_s.arg(i, 5, 10, QChar(u'0')), PinyinInitials(name),
                                     FullPinyin(name), gen.pick(kCities) + u"市工业大道%1号"_s.arg(gen.below(900) + 1),
                                     gen.phone(), gen.personName(), i};
        for (const QVariant &value : values)
            insert.addBindValue(value);
        execOrThrow(insert);
    }
}

void insertProducts(const QSqlDatabase &db, Generator &gen, int count, std::vector<Product> &products)
{
    QSqlQuery insert(db);
    insert.prepare(u"insert into cqproduct(FModelID,FClassID,FBianma,FXinghao,FXINGHAOPYM,FGuige,FUnit,"
                   "FSalePrice1,FCBPrice,FIndex) values(?,1,?,?,?,?,?,?,?,?)"_s);
    for (int i = 1; i <= count; ++i) {
        const Product p = gen.product(i);
        products.push_back(p);
        // FModelID and FIndex equal the product's number; the cost is 70 % of the price with two
        // decimals.
        const QVariantList values = {i, p.code, p.name, PinyinInitials(p.name), p.spec, p.unit,
                                     QString::number(p.price), QString::number(p.price * 0.7, 'f', 2), i};
        for (const QVariant &value : values)
            insert.addBindValue(value);
        execOrThrow(insert);
    }
}

void insertBills(const QSqlDatabase &db, Generator &gen, int rows, const QStringList &customers,
                 const std::vector<Product> &products)
{
    QSqlQuery insert(db);
    insert.prepare(u"insert into cqsalebill(FInterID,FEntryID,ftype,fbillno,FDate,FBillStatus,fcs,FCSPYM,fcsbianma,"
                   "fcsaddress,fcsphone,faddress,fzhidan,fzhidantime,fyewuyuan,fsiji,FBIANMA,fxinghao,"
                   "FXINGHAOPYM,fguige,funit,fqty,fprice,famount,FGRCB,fmemo) "
                   "values(?,?,1,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"_s);
    const QDate first(2024, 12, 1);
    int written = 0;
    // Bills keep coming until exactly rows lines are written; min cuts the last bill short.
    for (int bill = 1; written < rows; ++bill) {
        // Spreads dates over about 730 days, assuming about ten lines per bill (1 to 20 lines
        // average 10.5): with rows = 20000 the divisor is 2001 and bill 1000 lands 364 days after
        // first; qint64 keeps bill × 730 from overflowing.
        const QDate date = first.addDays(qint64(bill) * 730 / (rows / 10 + 1));
        const int customer = gen.below(int(customers.size()));
        const QString &name = customers.at(customer);
        // All lines of a bill share its number, customer, status and maker.
        const QString billNo = u"XS-%1-%2"_s.arg(date.toString(u"yyyyMM"_s)).arg(bill, 7, 10, QChar(u'0'));
        const QString status = gen.status();
        const QString maker = gen.pick(kSurnames) + gen.pick(kGiven);
        const int lines = std::min(1 + gen.below(20), rows - written);
        for (int line = 1; line <= lines; ++line, ++written) {
            const Product &p = products.at(gen.below(int(products.size())));
            const double qty = 1 + gen.below(200);
            const QVariantList values = {bill, line, billNo, DateText(date), status, name, PinyinInitials(name),
                                         u"C%1"_s.arg(customer + 1, 5, 10, QChar(u'0')), u"工业大道"_s,
                                         gen.phone(), u"工地"_s, maker, DateText(date) + u" 09:30:00"_s,
                                         gen.personName(), gen.personName(), p.code, p.name,
                                         PinyinInitials(p.name), p.spec, p.unit, qty, p.price,
                                         qty * p.price, p.price * 0.7, u""_s};
            for (const QVariant &value : values)
                insert.addBindValue(value);
            execOrThrow(insert);
        }
    }
}

} // namespace

void GenerateBenchData(const QSqlDatabase &db, const BenchSize &size, unsigned seed)
{
    // One generator and one transaction for all three tables, customers and products before the
    // bills that pick from them; ANALYZE after the commit gives the planner statistics on the new
    // rows.
    Generator gen(seed);
    Transaction transaction(db);
    QStringList customers;
    std::vector<Product> products;
    insertCustomers(db, gen, size.customers, customers);
    insertProducts(db, gen, size.products, products);
    insertBills(db, gen, size.billRows, customers, products);
    transaction.commit();
    ExecSql(db, u"ANALYZE"_s);
}

QString CachedBenchDatabase(const QString &name, const std::function<void(const QSqlDatabase &)> &fill,
                            const QString &startFrom)
{
    const QString file = QDir::tempPath() + u'/' + name;
    // Several benchmark programs may start at once: one generates, the others wait for it.
    QLockFile lock(file + u".lock"_s);
    // A stale time of 0 means the lock never counts as stale, so a waiting process keeps waiting
    // through a long generation; the lock is released when the function returns, on the early
    // return as well.
    lock.setStaleLockTime(0);
    lock.lock();
    // Another process may have built the file while this one waited for the lock.
    if (QFile::exists(file))
        return file;
    // Built under another name and renamed only when complete, so an interrupted build never
    // leaves a file under the final name; a leftover from such a build is removed first.
    const QString building = file + u".building"_s;
    QFile::remove(building);
    if (!startFrom.isEmpty() && !QFile::copy(startFrom, building))
        throw DatabaseError(u"the database to start from could not be copied"_s);
    {
        Database database(u"bench-generate"_s);
        if (!database.open(building, SchemaMigrations()))
            throw DatabaseError(database.errorText());
        fill(database.connection());
        // A TRUNCATE checkpoint moves the write-ahead log into the main file, so deleting -wal and
        // -shm once the connection has closed loses nothing.
        ExecSql(database.connection(), u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
    }
    // Runs after the block above, once the connection is closed.
    QFile::remove(building + u"-wal"_s);
    QFile::remove(building + u"-shm"_s);
    QFile::rename(building, file);
    return file;
}

QString BenchDatabaseFile(const BenchSize &size)
{
    // The name carries the schema version and the three sizes, so a new schema or another size
    // gets a file of its own.
    return CachedBenchDatabase(u"merido-bench-v%1-%2-%3-%4.db"_s.arg(CurrentSchemaVersion())
                              .arg(size.customers)
                              .arg(size.products)
                              .arg(size.billRows),
                          [size](const QSqlDatabase &db) { GenerateBenchData(db, size); });
}

void GenerateBenchLog(const QSqlDatabase &db, int rows, unsigned seed)
{
    static const QStringList modules = {u"销售(送货)单"_s, u"客户资料"_s, u"产品资料"_s, u"单据列表"_s,
                                        u"对账单"_s, u"批量打印 - 送货单"_s, u"系统设置"_s};
    static const QStringList functions = {u"签回"_s, u"打印"_s, u"保存"_s, u"查询"_s, u"导出"_s,
                                          u"进入功能"_s, u"新增客户"_s, u"编辑产品"_s};
    Generator gen(seed);
    QStringList users;
    // Twelve users, each the i-th surname with the i-th given name; both lists hold more than 12
    // entries.
    for (int i = 0; i < 12; ++i)
        users << kSurnames.at(i) + kGiven.at(i);
    Transaction transaction(db);
    QSqlQuery insert(db);
    insert.prepare(u"insert into piOperation(FTime,FUserName,FModule,FFunction,FMemo) values(?,?,?,?,?)"_s);
    const QDateTime first(QDate(2024, 12, 1), QTime(8, 0));
    const qint64 span = qint64(730) * 24 * 3600;
    for (int i = 0; i < rows; ++i) {
        // Moments spread evenly over 730 days of seconds (63,072,000): row i sits span × i / rows
        // seconds after first.
        const QDateTime moment = first.addSecs(span * i / rows);
        const QVariantList values = {DateTimeText(moment), gen.pick(users), gen.pick(modules), gen.pick(functions),
                                     u"XS-%1-%2"_s.arg(moment.toString(u"yyyyMM"_s)).arg(gen.below(9999999), 7, 10,
                                                                                          QChar(u'0'))};
        for (const QVariant &value : values)
            insert.addBindValue(value);
        execOrThrow(insert);
    }
    transaction.commit();
    ExecSql(db, u"ANALYZE"_s);
}

QString BenchLogDatabaseFile(int rows)
{
    return CachedBenchDatabase(u"merido-bench-log-v%1-%2.db"_s.arg(CurrentSchemaVersion()).arg(rows),
                          [rows](const QSqlDatabase &db) { GenerateBenchLog(db, rows); });
}

bool BenchOnServer()
{
    // True when the variable exists, even if it is empty.
    return qEnvironmentVariableIsSet("MERIDO_BENCH_SERVER");
}

bool OpenBenchDatabase(Database &database, const QString &file)
{
    if (!BenchOnServer())
        return database.open(file, SchemaMigrations());
    // The greedy first group splits at the last colon that is followed by digits and a slash:
    // /tmp/pg:5432/bench gives host /tmp/pg, port 5432 and database bench; the file argument is
    // not used on the server.
    static const QRegularExpression pattern(u"^(.*):(\\d+)/(.+)$"_s);
    const QRegularExpressionMatch match = pattern.match(qEnvironmentVariable("MERIDO_BENCH_SERVER"));
    if (!match.hasMatch())
        return false;
    DatabaseTarget server;
    server.kind = DatabaseTarget::Kind::PostgreSQL;
    server.host = match.captured(1);
    server.port = match.captured(2).toInt();
    server.name = match.captured(3);
    server.user = u"postgres"_s;
    return database.open(server, SchemaMigrations());
}

qint64 PagesWritten(const QSqlDatabase &db)
{
    // Qt's SQLite driver hands out its sqlite3 pointer inside a QVariant; this works only on a
    // SQLite connection.
    sqlite3 *handle = *static_cast<sqlite3 *const *>(db.driver()->handle().constData());
    int written = 0;
    int highWater = 0;
    // Pages written since the connection opened; with reset 0 the count keeps growing, and
    // highWater goes unused.
    sqlite3_db_status(handle, SQLITE_DBSTATUS_CACHE_WRITE, &written, &highWater, 0);
    return written;
}

QStringList StatementsRunBy(const QSqlDatabase &db, const std::function<void()> &action)
{
    sqlite3 *handle = *static_cast<sqlite3 *const *>(db.driver()->handle().constData());
    QStringList statements;
    const auto record = [](unsigned, void *context, void *statement, void *text) {
        // Statements run by triggers come as comments; the trigger runs again in the replay.
        if (QByteArray(static_cast<const char *>(text)).startsWith("--"))
            return 0;
        // The expanded text has the bound values written in, so a recorded statement can run again
        // without binds.
        char *expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(statement));
        static_cast<QStringList *>(context)->append(QString::fromUtf8(expanded));
        sqlite3_free(expanded);
        return 0;
    };
    // The trace is active only while action runs and is removed right after it.
    sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, record, &statements);
    action();
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    return statements;
}

RawSqlite::RawSqlite(const QString &file)
{
    sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
    // A negative cache_size is in KiB: 65536 KiB = 64 MiB of page cache; mmap_size is 268435456
    // bytes = 256 MiB.
    sqlite3_exec(m_db, "PRAGMA cache_size=-65536; PRAGMA mmap_size=268435456;", nullptr, nullptr, nullptr);
}

RawSqlite::~RawSqlite()
{
    // Cached statements are finalized before the close, because sqlite3_close refuses while any
    // remain.
    for (const auto &[sql, statement] : m_statements)
        sqlite3_finalize(statement);
    sqlite3_close(m_db);
}

qint64 RawSqlite::run(const QString &sql, const QVariantList &values, qint64 maxRows)
{
    // Reference into the statement cache keyed by SQL text: a new key starts null and is prepared
    // once; a failed prepare leaves it null, so a later call tries again.
    sqlite3_stmt *&statement = m_statements[sql];
    if (!statement && sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
        return -1;
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &value = values.at(i);
        // Int and LongLong values bind as integers, all others as text; SQLITE_TRANSIENT because
        // the UTF-8 bytes are a temporary.
        if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
            sqlite3_bind_int64(statement, i + 1, value.toLongLong());
        else
            sqlite3_bind_text(statement, i + 1, value.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
    }
    qint64 rows = 0;
    int step = SQLITE_ROW;
    // Reads every column as text so that the conversion is part of the cost, and stops after
    // maxRows rows (negative means all): maxRows 10 on a 100-row result gives 10.
    while ((maxRows < 0 || rows < maxRows) && (step = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int column = sqlite3_column_count(statement) - 1; column >= 0; --column)
            sqlite3_column_text(statement, column);
        ++rows;
    }
    // Reset lets the cached statement run again on the next call.
    sqlite3_reset(statement);
    // Stopping at maxRows leaves step at SQLITE_ROW, which still counts as success; any other code
    // gives -1.
    return step == SQLITE_ROW || step == SQLITE_DONE ? rows : -1;
}

void RawSqlite::runAll(const QStringList &statements)
{
    // Runs each statement with no values and reads all its rows, ignoring the counts.
    for (const QString &sql : statements)
        run(sql, {});
}
