#pragma once

#include <QDoubleSpinBox>

namespace zok {

// The numeric control of the processor rows: a unit suffix after the number, a word
// in place of values beyond a low or a high threshold, fewer decimals shown than the
// box keeps (its users set the base's decimals to precision + 3), and only
// well-formed decimal input with a point, which a typed comma becomes where the
// user's locale writes a decimal comma.
// The rows set the members directly before they load a value.
class OffThresholdDoubleSpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit OffThresholdDoubleSpinBox(QWidget* parent = nullptr);

    QString textFromValue(double value) const override;
    // 0 for a text that is no number; always within the range.
    double valueFromText(const QString& text) const override;
    // The form only, not the range: the box clamps when editing ends. A typed decimal
    // comma of the locale is turned into the point.
    QValidator::State validate(QString& text, int& pos) const override;

    // Decimals shown.
    int precision = 0;
    double lowThreshold = 0.0;
    double highThreshold = 0.0;
    // Shown alone below the low and above the high threshold, when not empty.
    QString lowText;
    QString highText;
    // Appended to a shown number as it is: a space between belongs to the suffix.
    QString unitSuffix;

public slots:
    void setValueBounded(double value);

private:
    QString withoutSuffix(const QString& text) const;
};

} // namespace zok
