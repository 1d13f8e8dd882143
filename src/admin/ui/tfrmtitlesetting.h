#pragma once

#include "admin/billtexts.h"

#include <QDialog>

class DataGrid;
class QPushButton;
struct AppContext;

// "单据标题文字设置-<bill caption>": wording and font of the captions in the sale bill's header.
class Tfrmtitlesetting : public QDialog
{
    Q_OBJECT

public:
    Tfrmtitlesetting(AppContext &context, QWidget *parent = nullptr);

    QString l_Key = kBillTitleKey;
    QString l_BillCaption;
    bool l_IFOK = false;

    DataGrid *advgrid = nullptr;

    // "恢复默认名称": the default captions into the names; stored only by "确定".
    void restoreDefaults();
    void confirm();

protected:
    void showEvent(QShowEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void load();
    void paintColour(int row);
    QList<TitleRow> rows() const;

    AppContext &m_ctx;
    QList<TitleRow> m_rows;
    QPushButton *m_ok = nullptr;
    bool m_loaded = false;
};

// The sale bill window's "单据标题文字设置": administrators only. True when new captions were stored,
// so that the window applies them again.
bool OpenBillTitleSetting(AppContext &context, QWidget *parent, const QString &billCaption);
