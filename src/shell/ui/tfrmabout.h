#pragma once

#include <QDialog>

struct AppContext;

// Program name, version and what the program is built with.
class TfrmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAbout(AppContext &context, QWidget *parent = nullptr);
};
