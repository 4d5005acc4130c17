#pragma once

#include <QDialog>

class QCheckBox;

namespace zok {

// Chooses which parts of a copied equalizer a paste applies.
class EqPasteSelectedDialog : public QDialog
{
    Q_OBJECT

public:
    // The bits of the selection.
    enum Part
    {
        Equalization = 1,
        Gain = 2,
        Polarity = 4,
        Delay = 8,
        Mute = 16,
        AllParts = 31
    };

    explicit EqPasteSelectedDialog(QWidget* parent = nullptr);

    int selectionMask() const { return mask_; }

private slots:
    void onCheckBox(int state);
    void onButtonEQOnly();

private:
    QCheckBox* boxes_[5] = {};
    int mask_ = 0;
};

} // namespace zok
