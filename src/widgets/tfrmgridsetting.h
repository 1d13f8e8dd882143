#pragma once

#include "core/gridsettings.h"

#include <QDialog>

class DataGrid;
class QPushButton;
struct AppContext;

// The grid settings dialog: caption, width, read-only, alignment and required flag of each column of
// one grid. The caller sets the window title, l_tn and l_flag, then shows it modally; changes take
// effect the next time a window builds the grid.
class Tfrmgridsetting : public QDialog
{
    Q_OBJECT

public:
    // The dialog's columns.
    enum Column { ColId = 1, ColCaption, ColWidth, ColReadOnly, ColAlign, ColRequired, ColEditor, ColStandard, ColColId };

    explicit Tfrmgridsetting(const AppContext &ctx, QWidget *parent = nullptr);

    QString l_tn;   // the table key of the grid
    QString l_flag; // "BASE", "REPORT" or empty: with the first two the check boxes cannot be changed

    DataGrid *grid() const { return m_advgrid; }
    // The rows as the user has left them.
    QList<GridSettingRow> rows() const;

protected:
    void showEvent(QShowEvent *event) override;
    // A double click on the dialog itself shows the columns that are normally hidden.
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void FormShow();
    void btnsaveClick();
    void setupColumns();
    void fillRow(int row, const GridSettingRow &setting);

    const AppContext &m_ctx;
    DataGrid *m_advgrid;
    QPushButton *m_btnsave;
    QPushButton *m_btncancel;
    bool m_shown = false;
};
