/*
 * Shows an online upgrade in a window-modal progress dialog and runs it. RunOnlineUpgradeWindow
 * connects the dialog to the UpgradeSteps callbacks: stage changes go to showStage, transfer
 * progress goes to showProgress, and the progress callback's answer tells the transfer whether to
 * go on. The question before the download hides the window, and the context's dialogs ask it.
 * Cancelling only sets a flag that the next progress callback reports. The window is hidden once
 * RunOnlineUpgrade returns, and a closing message follows. RunOnlineUpgradeCommand supplies the
 * built-in key and the Debian installer.
 */
#include "tfrmupgrade.h"

#include "upgrade/packageinstaller.h"

#include "core/appcontext.h"
#include "widgets/dialogs.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Starts in the Checking stage, so the status text and the busy bar are set before the first
// callback; the button's rejected signal goes to the overridden reject.
TfrmUpgrade::TfrmUpgrade(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"TfrmUpgrade"_s);
    setWindowTitle(u"在线升级"_s);
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(460);
    m_status = new QLabel(this);
    m_amount = new QLabel(this);
    m_amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(u"pbDownload"_s);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *cancel = buttons->addButton(u"取消(&C)"_s, QDialogButtonBox::RejectRole);
    cancel->setObjectName(u"btnCancel"_s);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmUpgrade::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_bar);
    layout->addWidget(m_amount);
    layout->addStretch();
    layout->addWidget(buttons);
    showStage(UpgradeStage::Checking);
}

// Every stage change resets the bar and the amount line, so a figure left from the download never
// shows while installing.
void TfrmUpgrade::showStage(UpgradeStage stage)
{
    m_stage = stage;
    switch (stage) {
    case UpgradeStage::Checking:
        m_status->setText(u"正在检查是否有新版本..."_s);
        break;
    case UpgradeStage::Downloading:
        m_status->setText(u"正在下载升级文件..."_s);
        break;
    case UpgradeStage::Installing:
        m_status->setText(u"升级文件校验通过，正在安装（系统会要求输入管理员密码）..."_s);
        break;
    }
    // Checking and installing take no measurable steps: the bar only shows that work goes on.
    m_bar->setRange(0, stage == UpgradeStage::Downloading ? 100 : 0);
    m_bar->setValue(0);
    m_amount->clear();
    // The button is found by its object name and disabled only while installing, the same rule
    // reject keeps for Esc.
    findChild<QPushButton *>(u"btnCancel"_s)->setEnabled(stage != UpgradeStage::Installing);
    if (stage != UpgradeStage::Checking) // the question before the download hid the window
        show();
}

// Outside the download stage this does nothing. With a known total the percentage is computed in
// 64 bits before narrowing: 1048576 of 2097152 bytes gives 50. A total of zero or less leaves the
// bar where it is and shows only the received amount.
void TfrmUpgrade::showProgress(qint64 received, qint64 total)
{
    if (m_stage != UpgradeStage::Downloading)
        return;
    if (total > 0) {
        m_bar->setValue(int(received * 100 / total));
        m_amount->setText(u"%1 / %2"_s.arg(DataSizeText(received), DataSizeText(total)));
    } else {
        m_amount->setText(DataSizeText(received));
    }
}

// Does not call QDialog::reject, so the dialog never closes itself here.
void TfrmUpgrade::reject()
{
    // The installer cannot be stopped half-way; until then Esc and "取消" stop the transfer, and
    // the upgrade closes the window itself.
    if (m_stage != UpgradeStage::Installing)
        m_cancelled = true;
}

void RunOnlineUpgradeWindow(AppContext &context, QWidget *parent, const UpgradeSeams &seams)
{
    // The window, the offered version and the steps live on this frame, and the lambdas capture
    // them by reference.
    TfrmUpgrade window(parent);
    QString offered;
    UpgradeSteps steps;
    steps.stage = [&](UpgradeStage stage) { window.showStage(stage); };
    steps.confirm = [&](const UpdateInfo &info) {
        window.hide();
        // Kept so that the log entry after a good install can name the release.
        offered = info.version;
        return context.dialogs->question(parent, DescribeUpdate(info));
    };
    steps.progress = [&](qint64 received, qint64 total) {
        window.showProgress(received, total);
        // False asks the transfer to stop; reject sets the flag.
        return !window.cancelled();
    };
    window.show();
    const UpgradeResult result = RunOnlineUpgrade(context, seams, steps);
    window.hide();
    if (result == UpgradeResult::Installed)
        context.log(u"在线升级"_s, u"升级"_s, offered);
    // Declined has empty text, so refusing the question ends without a message. Failures get a
    // warning icon and the other results an information icon.
    const QString text = UpgradeResultText(result);
    if (!text.isEmpty())
        context.dialogs->message(
            parent, text, IsUpgradeFailure(result) ? Dialogs::Icon::Warning : Dialogs::Icon::Information);
}

void RunOnlineUpgradeCommand(AppContext &context, QWidget *parent)
{
    // Lives only for this call; the seams hold a raw pointer to it.
    DebianPackageInstaller installer;
    RunOnlineUpgradeWindow(context, parent, {BuiltInUpdatePublicKey(), &installer});
}
