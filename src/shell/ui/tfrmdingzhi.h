#pragma once

#include <QDialog>

struct AppContext;

// What the maker offers beyond the standard program: forms, reports and functions made to measure.
class TfrmDingZhi : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmDingZhi(AppContext &context, QWidget *parent = nullptr);
};
