/*
 * Turns each scanned or typed bill number into a sign-back through ScanSignBack and keeps a
 * running list of the results, newest first. Every edit of the scan field goes to scanTyped, which
 * times the characters since the first one. Text that came at scanner speed and is long enough is
 * submitted by a single-shot timer once the characters stop, while Enter submits at any time.
 * submitScan empties the field, runs the scan and hands the result to addToList, which beeps on
 * failure, rebuilds the grid and updates the count. undoLast checks the reverse permission and
 * asks ScanSignBack whether the last sign-back may be undone before undoing it.
 */
#include "management/ui/tfrmscansignback.h"

#include "billing/billparas.h"
#include "core/appcontext.h"
#include "users/ui/permissionguard.h"
#include "widgets/datagrid.h"
#include "widgets/dialogs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A scanner types a character every few milliseconds, a person every hundred or more. The average
// counts, so that one late character (a busy computer) does not make a scan look typed.
constexpr int kScannerKeyGapMs = 40;
// A scan without Enter has ended when the characters stop for this long.
constexpr int kScanEndMs = 250;
// Applies only to the timer's automatic end, so that a short burst such as two quick keystrokes
// never submits by itself. Enter submits text of any length.
constexpr int kMinimumScanLength = 3;

QList<GridColumn> listColumns()
{
    // The first column has no caption. addToList fills it with an empty string in every row.
    return CaptionedColumns({{}, u"时间"_s, u"单号"_s, u"客户名称"_s, u"结果"_s});
}

} // namespace

TfrmScanSignBack::TfrmScanSignBack(AppContext &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_beep([] { QApplication::beep(); })
{
    setWindowTitle(u"扫描签回"_s);
    m_scans = std::make_unique<ScanSignBack>(ctx, LoadBillParas(ctx.db()).BillName_ss);

    m_edScan = new QLineEdit(this);
    m_edScan->setObjectName(u"edScan"_s);
    m_edScan->setMinimumWidth(320);
    m_edScan->setPlaceholderText(u"扫描送货单上的条码，或输入单号后按回车"_s);
    auto *scanLabel = new QLabel(u"单号(&N):"_s, this);
    scanLabel->setBuddy(m_edScan);
    m_undo = new QPushButton(u"撤销上一张(&U)"_s, this);
    auto *close = new QPushButton(u"关闭(&C)"_s, this);
    for (QPushButton *button : {m_undo, close})
        button->setAutoDefault(false); // Enter ends a scan, it never presses a button
    m_count = new QLabel(this);

    auto *bar = new QHBoxLayout;
    bar->addWidget(scanLabel);
    bar->addWidget(m_edScan, 1);
    bar->addWidget(m_undo);
    bar->addWidget(close);
    m_list = new DataGrid(this);
    m_list->setRowSelect(true);
    m_list->setFocusPolicy(Qt::NoFocus); // the scan field keeps the focus
    m_list->gridModel()->setContent(listColumns(), {});

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_count);
    layout->addWidget(m_list, 1);
    resize(900, 560);
    // Sets the count label and the undo button's enabled state before the first scan.
    showCount();

    m_scanEnd = new QTimer(this);
    m_scanEnd->setSingleShot(true);
    m_scanEnd->setInterval(kScanEndMs);
    // The timer is restarted or stopped on every edit. This check only submits if the latest edit
    // still counted as scanner speed.
    connect(m_scanEnd, &QTimer::timeout, this, [this] {
        if (m_scannerSpeed)
            submitScan();
    });
    // textEdited is emitted only for user edits, not for the programmatic clear() in submitScan,
    // so clearing never starts a new timing.
    connect(m_edScan, &QLineEdit::textEdited, this, &TfrmScanSignBack::scanTyped);
    connect(m_edScan, &QLineEdit::returnPressed, this, &TfrmScanSignBack::submitScan);
    connect(m_undo, &QPushButton::clicked, this, &TfrmScanSignBack::undoLast);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    m_edScan->setFocus();
}

TfrmScanSignBack::~TfrmScanSignBack() = default;

// Only text that came at scanner speed ends by itself; what a person types waits for Enter.
void TfrmScanSignBack::scanTyped(const QString &text)
{
    // The clock restarts on the first character, after the field is emptied or cut back to one
    // character, and after submitScan invalidated it.
    if (text.size() <= 1 || !m_sinceFirstKey.isValid())
        m_sinceFirstKey.start();
    // The number of gaps is the length minus one, with a floor of one. For example, ten characters
    // in 300 ms allow 9 × 40 = 360 ms, so they count as a scan. The same text in 500 ms counts as
    // typed and waits for Enter.
    m_scannerSpeed = m_sinceFirstKey.elapsed() <= kScannerKeyGapMs * std::max<qint64>(1, text.size() - 1);
    if (m_scannerSpeed && text.trimmed().size() >= kMinimumScanLength)
        m_scanEnd->start();
    else
        m_scanEnd->stop();
}

void TfrmScanSignBack::submitScan()
{
    m_scanEnd->stop();
    // Makes the next character start a fresh measurement for the next scan.
    m_sinceFirstKey.invalidate();
    const QString code = m_edScan->text().trimmed();
    // The field is emptied and focused before anything else, so even an empty or failing code
    // leaves it ready for the next scan.
    m_edScan->clear();
    m_edScan->setFocus();
    if (code.isEmpty())
        return;
    SignBackScan scan;
    try {
        scan = m_scans->scan(code);
    } catch (const DatabaseError &error) {
        // A database error does not open a box. It becomes a list row that carries the error text
        // and the code, so it beeps like any refused scan.
        scan = {m_ctx.clock->now(), code, {}, 0, false, error.text()};
    }
    addToList(scan);
}

// Taking a bill back is a reverse: its permission, its refusals and its question.
void TfrmScanSignBack::undoLast()
{
    m_edScan->setFocus();
    if (!RequirePermission(m_ctx, this, BillStatusPermission(BillStatusCommand::Reverse)))
        return;
    try {
        const BillStatusDecision decision = m_scans->undoDecision();
        // Unlike scans, an undo reports its refusal and its question in boxes, because it
        // interrupts nothing.
        if (decision.refused()) {
            m_ctx.dialogs->message(this, decision.refusal, Dialogs::Icon::Information);
            return;
        }
        if (!m_ctx.dialogs->question(this, decision.question))
            return;
        // The undo's result joins the list like a scan and beeps if it did not succeed.
        addToList(m_scans->undoLast());
    } catch (const DatabaseError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
    }
    m_edScan->setFocus();
}

void TfrmScanSignBack::addToList(const SignBackScan &scan)
{
    if (!scan.done)
        m_beep();
    // Inserting at the front keeps m_shown newest first. The whole grid is rebuilt from it on
    // every scan, so the work grows with the session.
    m_shown.insert(m_shown.begin(), scan);
    std::vector<GridRow> rows;
    rows.reserve(m_shown.size());
    for (const SignBackScan &shown : m_shown)
        rows.push_back({GridRowCells(QStringList{QString(), shown.time.toString(u"hh:mm:ss"_s), shown.billNo,
                                                 shown.customer, shown.result}),
                        {},
                        shown.done ? QColor() : QColor(Qt::red),
                        {}});
    m_list->gridModel()->setContent(listColumns(), std::move(rows));
    m_list->fitColumnsToContents();
    showCount();
}

void TfrmScanSignBack::showCount()
{
    m_count->setText(u"本次已签回 %1 张"_s.arg(m_scans->signedCount()));
    // Undo is possible only while this session has signed at least one bill.
    m_undo->setEnabled(m_scans->signedCount() > 0);
}
