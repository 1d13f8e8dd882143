#pragma once

#include "management/scansignback.h"

#include <QDialog>
#include <QElapsedTimer>

#include <functional>
#include <memory>

class DataGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
struct AppContext;

// "扫描签回": the clerk scans the code on each returned delivery note and the bill is signed back.
// The scan field keeps the focus; every scan, refused or not, goes to the top of the running list,
// and anything that did not sign a bill beeps instead of stopping the next scan with a box.
class TfrmScanSignBack : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmScanSignBack(AppContext &ctx, QWidget *parent = nullptr);
    ~TfrmScanSignBack() override;

    // The sound of a scan that signed nothing; the system beep unless a test listens.
    void setBeep(std::function<void()> beep) { m_beep = std::move(beep); }

    void submitScan(); // the text in the scan field, as one scan
    void undoLast();   // "撤销上一张"

    QLineEdit *scanField() const { return m_edScan; }
    DataGrid *list() const { return m_list; }
    QLabel *countLabel() const { return m_count; }

private:
    void scanTyped(const QString &text);
    void addToList(const SignBackScan &scan);
    void showCount();

    AppContext &m_ctx;
    std::unique_ptr<ScanSignBack> m_scans;
    std::vector<SignBackScan> m_shown; // newest first
    std::function<void()> m_beep;
    QLineEdit *m_edScan = nullptr;
    QPushButton *m_undo = nullptr;
    QLabel *m_count = nullptr;
    DataGrid *m_list = nullptr;
    // A scanner without Enter: characters that come at scanner speed and then stop end a scan.
    QTimer *m_scanEnd = nullptr;
    QElapsedTimer m_sinceFirstKey;
    bool m_scannerSpeed = false;
};
