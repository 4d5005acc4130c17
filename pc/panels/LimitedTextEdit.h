#pragma once

#include <QPlainTextEdit>

namespace zok::processor_ui {

// A plain-text editor for a device text parameter that holds at most limit
// characters (0 or less: any number): keys that would add text beyond it are
// dropped, and pasted, dropped or input-method text is cut to the room left.
class LimitedTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit LimitedTextEdit(int limit, QWidget* parent = nullptr);

    int limit() const { return maximum; }

signals:
    // Its user connects textChanged() to it when there is a limit.
    void onTextChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // Characters that may still be added, counting a selection as replaced.
    int room() const;
    bool passesWhenFull(const QKeyEvent* event) const;

    int maximum = 0;
};

} // namespace zok::processor_ui
