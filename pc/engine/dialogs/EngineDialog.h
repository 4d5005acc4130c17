#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <map>

class EngineDialog;
class QGridLayout;
class QToolButton;

// An up-down button pair. Like the classic control with its default range, the
// up arrow proposes a negative change of position and the down arrow a positive.
class SpinButton : public QWidget
{
public:
    explicit SpinButton(QWidget* parent);

    // What a press proposes to the dialog.
    void Press(int delta);

    std::function<void(int)> onDelta;
    QToolButton* up;
    QToolButton* down;
};

// Moves values between a dialog's members and its controls, as the dialog's
// exchange lists them. Reading checks every value first and changes no member
// unless all of them are good: a refused value names its range, the dialog
// keeps the focus on its control and stays open.
class DataExchange
{
public:
    enum Direction { toDialog, checkDialog, fromDialog };

    DataExchange(EngineDialog& dialog, Direction direction);

    bool Saving() const { return m_direction != toDialog; }
    // Whether the members take what was read: the pass after every check passed.
    bool Writing() const { return m_direction == fromDialog && !m_failed; }
    bool Failed() const { return m_failed; }
    const QString& Message() const { return m_message; }
    int FailedControl() const { return m_failedControl; }

    // Edits showing numbers, with or without a range.
    void Number(int control, double& value);
    void Number(int control, double& value, double lowest, double highest);
    void Integer(int control, int& value);
    void Integer(int control, int& value, int lowest, int highest);
    // An edit's text; a longest length above 0 is kept to.
    void Text(int control, QString& value, int longest = 0);
    // Check boxes: 1 or 0, or a switch.
    void Check(int control, int& value);
    void Check(int control, bool& value);
    // The selection of a drop-down list or list box; a value the list does not
    // hold shows nothing selected. A list box with nothing selected reads -1, a
    // drop-down list leaves the value.
    void Index(int control, int& value);
    // A group of radio buttons: the index of the checked one.
    void Radio(std::initializer_list<int> controls, int& value);
    void Slider(int control, int& value);

private:
    bool Refuse(int control, const QString& message);
    template <class T> void Store(T& member, const T& value);

    EngineDialog& m_dialog;
    Direction m_direction;
    bool m_failed = false;
    QString m_message;
    int m_failedControl = 0;
};

// The base of the engine's dialogs: controls are widgets named "ctl" and their
// control number, values move through the dialog's data exchange, and handlers
// are bound to a control's events by its number. Messages go to the engine's
// installed dialogs.
class EngineDialog : public QDialog
{
public:
    // The command numbers of the standard buttons.
    static constexpr int idOk = 1;
    static constexpr int idCancel = 2;

    EngineDialog(int templateId, QWidget* parent);

    int TemplateId() const { return m_nTemplateId; }
    static QString ControlName(int control);

    // The control of that number, or null.
    template <class Widget = QWidget> Widget* Item(int control) const
    {
        return findChild<Widget*>(ControlName(control), Qt::FindDirectChildrenOnly);
    }
    // The row of a control that a layout of its own places.
    static constexpr int noRow = -1;

    // A new control of that number on the dialog, placed in the grid unless its
    // row is noRow.
    template <class Widget> Widget* Make(int control, int row, int column, int rowSpan = 1, int columnSpan = 1)
    {
        auto* widget = new Widget(this);
        widget->setObjectName(ControlName(control));
        Place(widget, row, column, rowSpan, columnSpan);
        return widget;
    }
    // A label without number in the grid.
    void Label(const QString& text, int row, int column);
    // A push button of that number.
    void Button(int control, const QString& text, int row, int column);
    // OK and Cancel buttons in that row.
    void OkCancel(int row);
    void Enable(int control, bool on);
    void SetText(int control, const QString& text);
    QString Text(int control) const;

    // Members to controls (false) or controls to members (true); false when a
    // value was refused.
    bool UpdateData(bool save);
    // Whether the controls are being filled from the members: their change
    // signals are not the user's.
    bool Loading() const { return m_nLoading > 0; }

    // Handlers by control number: the control loses the focus, is clicked, its
    // selection changes, its spin is pressed, its slider is released.
    void OnKillFocus(int control, std::function<void()> handler);
    void OnClicked(int control, std::function<void()> handler);
    void OnSelChange(int control, std::function<void()> handler);
    void OnSpin(int control, std::function<void(int)> handler);
    void OnReleased(int control, std::function<void()> handler);
    // What losing the focus does to that control, as if the user left it.
    void LeaveControl(int control);

    // Enter and the OK button: by default the members are read and, when good,
    // the dialog closes with OK. Escape and Cancel close it with Cancel.
    virtual void OnOK();
    virtual void OnCancel();
    // Runs the dialog: 1 when closed with OK, else 0.
    int DoModal();

    // Through the installed engine dialogs: a message with an OK button, and a
    // warning.
    static void Message(const QString& text);
    static void Warning(const QString& text);

protected:
    virtual void DoDataExchange(DataExchange&) {}
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Closing the window is Cancel.
    void closeEvent(QCloseEvent* event) override;
    QGridLayout* Grid() const { return m_pGrid; }

private:
    void Place(QWidget* widget, int row, int column, int rowSpan, int columnSpan);
    // Fills the members or the controls in one direction.
    bool Exchange(DataExchange::Direction direction);

    int m_nTemplateId;
    int m_nLoading = 0;
    QGridLayout* m_pGrid;
    std::map<int, std::function<void()>> m_KillFocus;
};
