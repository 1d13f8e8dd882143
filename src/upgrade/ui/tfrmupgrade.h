#pragma once

#include "upgrade/onlineupgrade.h"

#include <QDialog>

class QLabel;
class QProgressBar;
struct AppContext;

// The progress window of an online upgrade: what is being done, a progress bar and "取消" (also Esc).
class TfrmUpgrade : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmUpgrade(QWidget *parent = nullptr);

    void showStage(UpgradeStage stage);
    void showProgress(qint64 received, qint64 total);
    bool cancelled() const { return m_cancelled; }

    void reject() override;

private:
    QLabel *m_status = nullptr;
    QLabel *m_amount = nullptr;
    QProgressBar *m_bar = nullptr;
    UpgradeStage m_stage = UpgradeStage::Checking;
    bool m_cancelled = false;
};

// "在线升级" with the given key and installer: the progress window, the question before the download
// and the closing message, all through the context's dialogs.
void RunOnlineUpgradeWindow(AppContext &context, QWidget *parent, const UpgradeSeams &seams);
// The same with the built-in release key and the system's package installer.
void RunOnlineUpgradeCommand(AppContext &context, QWidget *parent);
