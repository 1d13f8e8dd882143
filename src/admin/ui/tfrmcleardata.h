#pragma once

#include <QDialog>

struct AppContext;

// "清空账套数据(账套初始化)": six buttons, each emptying one part of the data after a question.
class TfrmClearData : public QDialog
{
    Q_OBJECT

public:
    TfrmClearData(AppContext &context, QWidget *parent = nullptr);

private:
    AppContext &m_ctx;
};
