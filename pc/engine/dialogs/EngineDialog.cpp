/*
 * Builds dialogs from numbered widgets and moves values between those widgets and a dialog's
 * members. A control is found by its object name, "ctl" plus its number, among the dialog's direct
 * children. UpdateData runs DoDataExchange once to show the members, or twice to read them: a
 * checking pass that stores nothing, then a storing pass if nothing was refused. While members are
 * being shown, m_nLoading is above zero and silences the focus, click and selection handlers. A
 * control must exist before a handler is bound to it, since binding to an absent number does
 * nothing.
 */
#include "engine/dialogs/EngineDialog.h"

#include "engine/EngineDialogs.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// As many significant digits as a double keeps in every case.
constexpr int exchangeDigits = std::numeric_limits<double>::digits10;

// The C locale gives a decimal point whatever the user's language, so Number can read the text
// back. Stopping at the digits a double keeps hides binary rounding: 0.1 + 0.2 shows as 0.3, not
// 0.30000000000000004.
QString NumberText(double value)
{
    return QLocale::c().toString(value, 'g', exchangeDigits);
}

// The QAbstractButton case covers push, radio, check and tool buttons alike. Other kinds of widget
// give an empty text.
QString ControlText(const QWidget* widget)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->currentText();
    return QString();
}

// Drop-down lists are left alone here although ControlText reads them: their selection is set by
// DataExchange::Index.
void SetControlText(QWidget* widget, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(text);
}

}

SpinButton::SpinButton(QWidget* parent)
    : QWidget(parent)
    , up(new QToolButton(this))
    , down(new QToolButton(this))
{
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(up);
    box->addWidget(down);
    connect(up, &QToolButton::clicked, this, [this] { Press(-1); });
    connect(down, &QToolButton::clicked, this, [this] { Press(1); });
}

// Does nothing until OnSpin has set onDelta. The enabled test matters to callers that use Press
// directly, as disabled tool buttons emit no click.
void SpinButton::Press(int delta)
{
    if (onDelta && isEnabled())
        onDelta(delta);
}

// One object serves one pass in one direction: m_failed is never cleared, so each pass needs a
// fresh exchange.
DataExchange::DataExchange(EngineDialog& dialog, Direction direction)
    : m_dialog(dialog)
    , m_direction(direction)
{
}

// The checking pass runs through the same code as the storing pass and differs only here, so both
// judge a value by the same rules.
template <class T> void DataExchange::Store(T& member, const T& value)
{
    if (m_direction == fromDialog)
        member = value;
}

// Only the first refusal is kept. The exchange functions return early once m_failed is set, so the
// message and the focus belong to the first bad control in the order DoDataExchange lists them.
bool DataExchange::Refuse(int control, const QString& message)
{
    if (!m_failed) {
        m_failed = true;
        m_message = message;
        m_failedControl = control;
    }
    return false;
}

void DataExchange::Number(int control, double& value)
{
    // Infinite bounds stand for "no range" and select the message that names none.
    Number(control, value, -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity());
}

void DataExchange::Number(int control, double& value, double lowest, double highest)
{
    auto* edit = m_dialog.Item<QLineEdit>(control);
    if (!edit || m_failed)
        return;
    if (!Saving()) {
        edit->setText(NumberText(value));
        return;
    }
    // An empty edit also leaves ok false, so a blank is refused rather than read as 0.
    bool ok = false;
    const double read = QLocale::c().toDouble(edit->text().trimmed(), &ok);
    const bool ranged = lowest > -std::numeric_limits<double>::infinity();
    const QString range = EngineDialog::tr("Please enter a number between %1 and %2.")
                              .arg(NumberText(lowest), NumberText(highest));
    // "inf" and "nan" read as numbers but are none that a setting can hold.
    if (!ok || !std::isfinite(read))
        Refuse(control, ranged ? range : EngineDialog::tr("Please enter a number."));
    else if (!(read >= lowest && read <= highest))
        Refuse(control, range);
    else
        Store(value, read);
}

void DataExchange::Integer(int control, int& value)
{
    // The limits of int stand for "no range"; a number too large for int is still refused, because
    // toInt fails on it.
    Integer(control, value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

void DataExchange::Integer(int control, int& value, int lowest, int highest)
{
    auto* edit = m_dialog.Item<QLineEdit>(control);
    if (!edit || m_failed)
        return;
    if (!Saving()) {
        edit->setText(QString::number(value));
        return;
    }
    bool ok = false;
    const int read = edit->text().trimmed().toInt(&ok);
    // Moving either bound off its int limit is enough to name the range. With 1 to 10, both "abc"
    // and "12" are answered with "between 1 and 10".
    const bool ranged = lowest > std::numeric_limits<int>::min() || highest < std::numeric_limits<int>::max();
    const QString range = EngineDialog::tr("Please enter an integer between %1 and %2.").arg(lowest).arg(highest);
    if (!ok)
        Refuse(control, ranged ? range : EngineDialog::tr("Please enter an integer."));
    else if (read < lowest || read > highest)
        Refuse(control, range);
    else
        Store(value, read);
}

void DataExchange::Text(int control, QString& value, int longest)
{
    QWidget* widget = m_dialog.Item(control);
    if (!widget || m_failed)
        return;
    auto* edit = qobject_cast<QLineEdit*>(widget);
    if (!Saving()) {
        // A longer text than the limit is shown whole, not cut: reading it back
        // refuses it until the user shortens it, so nothing is lost unseen.
        if (edit && longest > 0)
            edit->setMaxLength(std::max(longest, value.size()));
        SetControlText(widget, value);
        return;
    }
    // Unlike numbers, the text is not trimmed, so spaces count towards the limit. With a limit of
    // 8 and a member of 10 characters, the edit takes up to 10 and saving is refused until 8 or
    // fewer remain.
    const QString read = ControlText(widget);
    if (longest > 0 && read.size() > longest)
        Refuse(control, EngineDialog::tr("Please enter no more than %1 characters.").arg(longest));
    else
        Store(value, read);
}

// Only 1 shows as checked. Another value, such as 2, shows unchecked and is stored as 0 by the
// next save.
void DataExchange::Check(int control, int& value)
{
    auto* box = m_dialog.Item<QAbstractButton>(control);
    if (!box || m_failed)
        return;
    if (!Saving())
        box->setChecked(value == 1);
    else
        Store(value, box->isChecked() ? 1 : 0);
}

void DataExchange::Check(int control, bool& value)
{
    // The int overload does the work on a copy. If the control is absent or the pass has failed,
    // the copy keeps its value and the member is at most given what it already holds.
    int on = value ? 1 : 0;
    Check(control, on);
    Store(value, on == 1);
}

void DataExchange::Index(int control, int& value)
{
    QWidget* widget = m_dialog.Item(control);
    if (!widget || m_failed)
        return;
    auto* combo = qobject_cast<QComboBox*>(widget);
    auto* list = qobject_cast<QListWidget*>(widget);
    if (!Saving()) {
        const int count = combo ? combo->count() : list ? list->count() : 0;
        // An index outside the list becomes -1, Qt's "no selection". With 3 entries a value of 5
        // shows nothing; saving then keeps 5 for a drop-down list but stores -1 for a list box.
        const int shown = value >= 0 && value < count ? value : -1;
        if (combo)
            combo->setCurrentIndex(shown);
        else if (list)
            list->setCurrentRow(shown);
        return;
    }
    // A list box without selection reads as -1; a drop-down list keeps the value
    // it cannot show.
    if (list)
        Store(value, list->currentRow());
    else if (combo && combo->currentIndex() >= 0)
        Store(value, combo->currentIndex());
}

void DataExchange::Radio(std::initializer_list<int> controls, int& value)
{
    if (m_failed)
        return;
    int index = 0;
    // Stays -1 when no button of the group is checked, and the member then keeps its value.
    int read = -1;
    for (int control : controls) {
        if (auto* button = m_dialog.Item<QAbstractButton>(control)) {
            if (!Saving())
                button->setChecked(index == value);
            else if (button->isChecked())
                read = index;
        }
        // Counts absent controls too, so a button's index is its place in the list given: if the
        // second of three is absent, the third still reads as 2.
        ++index;
    }
    if (Saving() && read >= 0)
        Store(value, read);
}

// QSlider limits what it is given to its own range, so a member outside it comes back as the
// nearest end: 120 on a slider from 0 to 100 is stored as 100.
void DataExchange::Slider(int control, int& value)
{
    auto* slider = m_dialog.Item<QSlider>(control);
    if (!slider || m_failed)
        return;
    if (!Saving())
        slider->setValue(value);
    else
        Store(value, slider->value());
}

EngineDialog::EngineDialog(int templateId, QWidget* parent)
    : QDialog(parent)
    , m_nTemplateId(templateId)
    , m_pGrid(new QGridLayout(this))
{
}

QString EngineDialog::ControlName(int control)
{
    return QStringLiteral("ctl%1").arg(control);
}

// A negative row (noRow) leaves the widget a child of the dialog but in no layout; the caller has
// to place it, as OkCancel does.
void EngineDialog::Place(QWidget* widget, int row, int column, int rowSpan, int columnSpan)
{
    if (row >= 0)
        m_pGrid->addWidget(widget, row, column, rowSpan, columnSpan);
}

void EngineDialog::Label(const QString& text, int row, int column)
{
    m_pGrid->addWidget(new QLabel(text, this), row, column);
}

void EngineDialog::Button(int control, const QString& text, int row, int column)
{
    Make<QPushButton>(control, row, column)->setText(text);
}

void EngineDialog::OkCancel(int row)
{
    // Side by side at their own width, to the right of the first two columns,
    // rather than each as wide as the column above it.
    auto* ok = Make<QPushButton>(idOk, noRow, 0);
    ok->setText(tr("OK"));
    auto* cancel = Make<QPushButton>(idCancel, noRow, 0);
    cancel->setText(tr("Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    // The buttons stay direct children of the dialog inside this nested layout, so Item still
    // finds them by idOk and idCancel.
    m_pGrid->addLayout(buttons, row, 0, 1, 2);
    // Calling through this reaches the overriding OnOK or OnCancel of a derived dialog, as the
    // keys do.
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

void EngineDialog::Enable(int control, bool on)
{
    if (QWidget* widget = Item(control))
        widget->setEnabled(on);
}

void EngineDialog::SetText(int control, const QString& text)
{
    if (QWidget* widget = Item(control))
        SetControlText(widget, text);
}

// An absent control and an empty one both give an empty text.
QString EngineDialog::Text(int control) const
{
    const QWidget* widget = Item(control);
    return widget ? ControlText(widget) : QString();
}

// Runs one pass over the controls. The message comes before the focus is set, so the user returns
// to the refused control after reading it.
bool EngineDialog::Exchange(DataExchange::Direction direction)
{
    DataExchange exchange(*this, direction);
    DoDataExchange(exchange);
    if (!exchange.Failed())
        return true;
    Message(exchange.Message());
    if (QWidget* widget = Item(exchange.FailedControl()))
        widget->setFocus();
    return false;
}

bool EngineDialog::UpdateData(bool save)
{
    // The second pass runs only if the first refused nothing. With a good first edit and a bad
    // second one, the first member therefore stays unchanged too.
    if (save)
        return Exchange(DataExchange::checkDialog) && Exchange(DataExchange::fromDialog);
    // A count rather than a flag, so that a nested load does not end the guard of the outer one.
    // Showing members refuses nothing, hence the fixed result below.
    ++m_nLoading;
    Exchange(DataExchange::toDialog);
    --m_nLoading;
    return true;
}

// There is one handler per control: binding again replaces the earlier one. OnClicked and
// OnSelChange instead add a connection each time.
void EngineDialog::OnKillFocus(int control, std::function<void()> handler)
{
    if (QWidget* widget = Item(control)) {
        widget->installEventFilter(this);
        m_KillFocus[control] = std::move(handler);
    }
}

void EngineDialog::LeaveControl(int control)
{
    const auto handler = m_KillFocus.find(control);
    if (handler != m_KillFocus.end() && !Loading())
        handler->second();
}

// The handler runs before the widget sees its own focus event, which is then passed on as usual.
// The number is taken from the name: "ctl6125" gives 6125.
bool EngineDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        const QString name = watched->objectName();
        if (name.startsWith(QLatin1String("ctl")))
            LeaveControl(name.mid(3).toInt());
    }
    return QDialog::eventFilter(watched, event);
}

void EngineDialog::OnClicked(int control, std::function<void()> handler)
{
    if (auto* button = Item<QAbstractButton>(control)) {
        connect(button, &QAbstractButton::clicked, this, [this, handler] {
            if (!Loading())
                handler();
        });
    }
}

// Qt also emits these signals when code changes the selection, as Index does while loading.
// Without the guard, showing the members would run the handlers as if the user had chosen.
void EngineDialog::OnSelChange(int control, std::function<void()> handler)
{
    const auto guarded = [this, handler] {
        if (!Loading())
            handler();
    };
    if (auto* combo = Item<QComboBox>(control))
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, guarded);
    else if (auto* list = Item<QListWidget>(control))
        connect(list, &QListWidget::currentRowChanged, this, guarded);
}

void EngineDialog::OnSpin(int control, std::function<void(int)> handler)
{
    // SpinButton has no Q_OBJECT macro, so Qt's own casts cannot tell it from a plain QWidget;
    // dynamic_cast can.
    if (auto* spin = dynamic_cast<SpinButton*>(Item(control)))
        spin->onDelta = std::move(handler);
}

// Needs no loading guard: setting a slider's value from code does not emit sliderReleased.
void EngineDialog::OnReleased(int control, std::function<void()> handler)
{
    if (auto* slider = Item<QSlider>(control))
        connect(slider, &QSlider::sliderReleased, this, std::move(handler));
}

// A refused value leaves the dialog open with the focus on its control.
void EngineDialog::OnOK()
{
    if (UpdateData(true))
        accept();
}

void EngineDialog::OnCancel()
{
    reject();
}

int EngineDialog::DoModal()
{
    return exec() == QDialog::Accepted ? EngineDialogs::Ok : EngineDialogs::Cancel;
}

// Enter and Escape do not reach QDialog, which would press the default button or reject the dialog
// itself. A derived class thus decides in OnOK and OnCancel whether the dialog closes.
void EngineDialog::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnOK();
        break;
    case Qt::Key_Escape:
        OnCancel();
        break;
    default:
        QDialog::keyPressEvent(event);
    }
}

void EngineDialog::closeEvent(QCloseEvent* event)
{
    OnCancel();
    // The close is accepted only if OnCancel hid the dialog. An override that does nothing, as in
    // CFilterDlg, keeps it open.
    event->setAccepted(!isVisible());
}

// The text is dropped when no engine dialogs are installed; Warning does the same.
void EngineDialog::Message(const QString& text)
{
    if (EngineDialogs* dialogs = EngineDialogs::Installed())
        dialogs->ShowMessage(text);
}

void EngineDialog::Warning(const QString& text)
{
    if (EngineDialogs* dialogs = EngineDialogs::Installed())
        dialogs->ShowWarning(text);
}
