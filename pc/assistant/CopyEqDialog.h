#pragma once

#include <QDialog>

class QLabel;

namespace zok {

class AbstractLineArray;
class LineArrayGroup;

// Asks whether a group that replaces an array of another kind (subwoofers only, or
// not) keeps the equalization of the array it replaces or starts from the defaults.
class CopyEqDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CopyEqDialog(QWidget* parent = nullptr);

    bool useDefaultEq() const { return useDefaultEq_; }

public slots:
    void keep();
    void discard();

private:
    QLabel* label;
    bool useDefaultEq_ = false;
};

// Gives the new group, about to replace the old array (null for a new array), a new
// equalizer when the two differ in being subwoofers only, after asking whether it
// keeps the old equalization. A dialog closed without an answer keeps it.
void offerEqualizerCopy(QWidget* parent, const AbstractLineArray* oldArray, LineArrayGroup* newGroup);

} // namespace zok
