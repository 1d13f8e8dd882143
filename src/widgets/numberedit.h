#pragma once

#include <QLineEdit>

// A box for a whole number within bounds that keeps exactly what was typed: "100" in a box for 3 to
// 99 stays "100", for the check at saving to refuse with its own message. Up and Down (PageUp and
// PageDown by ten) step the number within the bounds, as an up-down box does.
class NumberEdit : public QLineEdit
{
    Q_OBJECT

public:
    NumberEdit(int minimum, int maximum, QWidget *parent = nullptr);

    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    // One step up (positive) or down from the number typed; a box without a number starts at the bound.
    void stepBy(int steps);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    int m_minimum;
    int m_maximum;
};
