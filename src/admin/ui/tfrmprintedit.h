/*
 * Declares the print text editor dialog, whose public l_ItemID and l_IFOK carry the id in and the
 * outcome out.
 */
#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
struct AppContext;

// "打印参数": adds (l_ItemID "0") or changes a print text.
class TfrmPrintEdit : public QDialog
{
    Q_OBJECT

public:
    TfrmPrintEdit(AppContext &context, QWidget *parent = nullptr);

    // Stays "0" for a new text; after a successful confirm it holds the saved id.
    QString l_ItemID = QStringLiteral("0");
    bool l_IFOK = false;

    QLineEdit *edname = nullptr;
    QPlainTextEdit *edvalue = nullptr;

    void confirm();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AppContext &m_ctx;
    // Set to the OK button in the constructor; Enter in the text editor moves the focus here.
    QWidget *m_ok = nullptr;
    // Makes showEvent load the text only once.
    bool m_loaded = false;
};
