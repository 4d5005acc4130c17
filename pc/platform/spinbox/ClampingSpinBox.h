#pragma once

#include <QDoubleSpinBox>
#include <QSpinBox>

// Spin boxes that read a typed number whole. Qt's own refuse a keystroke that takes
// the text out of the range, so "200" typed into a box of 0 to 50 stays "20", "-5"
// into a box without negatives becomes "5", and under a comma locale "2.5" reads 25.
// These let the text be typed as it is, take either "." or "," for the locale's
// decimal sign, and when the entry is committed (Enter, focus out, interpretText)
// settle a number outside the range on the nearest limit and round one with more
// decimals than shown, showing what they took. Letters are refused; an entry that
// is no number (an empty one, a lone sign) gives the value back.
class ClampingSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit ClampingSpinBox(QWidget* parent = nullptr);

    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
};

class ClampingDoubleSpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit ClampingDoubleSpinBox(QWidget* parent = nullptr);

    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
};

// Takes the numbers being typed into the spin boxes within the widget, as Enter
// would, so that a command started by a shortcut, or by a click that moved no focus,
// works on what the user typed rather than on the values before it. Boxes that show
// their value are left as they are.
void commitTypedNumbers(QWidget* within);
