/*
 * Builds the dialog that asks whether to push settings to a device or pull them from it, and
 * records the answer. build() sets up the common parts and lets one body builder per device kind
 * write the question and create the buttons it offers; push or pull stays null where it isn't
 * offered. A click then sets choice and closes the dialog. The two free functions at the end show
 * a plain warning, provided that the program has a user interface.
 */
#include "devices/processor/SynchroMessageBox.h"

#include "gui/ThemedMessageBox.h"

#include <QApplication>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace zok {

namespace {

// The dialog is as wide as one and a half of its push question.
constexpr double widthInQuestions = 1.5;
constexpr int spacerSize = 4;

} // namespace

// The remaining fields of the info can stay empty, because the Tovra body reads just the pull
// permission and the missing names.
SynchroMessageBox::SynchroMessageBox(const QString& title, bool allowPull,
                                     const std::vector<QByteArray>& missingSablinks)
    : SynchroMessageBox(TovraKind, title, SynchroInfo{allowPull, missingSablinks, QString(), false, false, nullptr})
{
}

SynchroMessageBox::SynchroMessageBox(int kind, const QString& title, const SynchroInfo& info)
    : QDialog(nullptr)
    , dialogKind(kind)
    , allowPull(info.allowPull)
{
    // Such a dialog deletes itself when it closes, so it must be created with new and not be
    // touched afterwards.
    if (kind == HaverstrandKind)
        setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    build(title, info);
}

QPushButton* SynchroMessageBox::makeButton(const QString& text, const char* objectName)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(QLatin1String(objectName));
    return button;
}

void SynchroMessageBox::build(const QString& title, const SynchroInfo& info)
{
    // Cancel belongs to all kinds, so it is made and connected here, apart from the optional
    // buttons.
    cancel = makeButton(tr("Cancel"), "cancelButton");
    connect(cancel, &QPushButton::clicked, this, &SynchroMessageBox::onButtonClicked);
    // The translated question is measured, so the width follows the language and font: 240 pixels
    // of text give a width of 360. It must be fixed before the height is worked out at the end.
    setFixedWidth(int(widthInQuestions *
                      fontMetrics().horizontalAdvance(tr("Do you want to Push settings to the device?"))));
    setWindowTitle(tr("Out of sync: %1").arg(title));

    // The title names the device as the network reports it: never markup.
    auto* heading = new QLabel(tr("Sonoplexis is out of sync with:\n      %1").arg(title), this);
    heading->setObjectName(QStringLiteral("headingLabel"));
    heading->setTextFormat(Qt::PlainText);
    // The body builders fill this label, so it has to exist before the switch.
    question = new QLabel(this);
    question->setObjectName(QStringLiteral("questionLabel"));
    question->setWordWrap(true);

    QWidget* passwordWidget = nullptr;
    switch (dialogKind) {
    case QuembraKind:
        buildQuembraBody(info);
        break;
    case HaverstrandKind:
        passwordWidget = buildHaverstrandBody(info);
        break;
    // A kind that is neither of the other two gets the Tovra body.
    default:
        buildTovraBody(info);
        break;
    }

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    // The expanding spacer takes up the spare width and pushes the buttons to the right.
    buttons->addItem(new QSpacerItem(spacerSize, spacerSize, QSizePolicy::MinimumExpanding, QSizePolicy::Preferred));
    for (QPushButton* button : {push, pull}) {
        // The body builder has decided by now which buttons exist, so they are connected here and
        // not where they are made.
        if (!button)
            continue;
        buttons->addWidget(button);
        connect(button, &QPushButton::clicked, this, &SynchroMessageBox::onButtonClicked);
    }
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(question);
    if (passwordWidget)
        layout->addWidget(passwordWidget);
    layout->addLayout(buttons);
    // The wrapped question decides the height at the fixed width.
    setMinimumHeight(layout->heightForWidth(width()));
}

void SynchroMessageBox::buildTovraBody(const SynchroInfo& info)
{
    push = makeButton(tr("Push"), "pushButton");
    // Sablink names come from the device: plain text.
    question->setTextFormat(Qt::PlainText);
    // Without permission to pull, the question offers a push alone and pull stays null.
    if (!allowPull) {
        question->setText(tr("Do you want to Push settings to the device?"));
        return;
    }
    QString text = tr("Do you want to Push settings to the device?\nor Pull settings from the device?");
    pull = makeButton(tr("Pull"), "pullButton");
    // Missing sablinks don't prevent a pull, but the user is told which legs will get default
    // values, and the button says that the pull is partial.
    if (!info.missingSablinks.empty()) {
        text += tr("\n    Note: The following sablinks, read from the device, are missing:\n");
        for (const QByteArray& name : info.missingSablinks)
            text += QStringLiteral("          %1\n").arg(QString::fromUtf8(name));
        text += tr("    If you pull, then the missing sablink legs will be set to default values.");
        pull->setText(tr("Partial Pull"));
    }
    question->setText(text);
}

void SynchroMessageBox::buildQuembraBody(const SynchroInfo& info)
{
    pull = makeButton(tr("Pull"), "pullButton");
    question->setTextFormat(Qt::RichText);
    // With a reason given, a pull is the only offer: returning here leaves push null.
    if (!info.reason.isEmpty()) {
        question->setText(info.reason + tr("<p>Do you want to Pull settings from the amplifier?</p>"));
        return;
    }
    question->setText(tr("Do you want to Push settings to the device?\nor Pull settings from the device?"));
    push = makeButton(tr("Push"), "pushButton");
}

QWidget* SynchroMessageBox::buildHaverstrandBody(const SynchroInfo& info)
{
    QString text = QStringLiteral("<p>") + tr("Do you want to ");
    if (info.offerPush) {
        text += tr("Push settings to the amplifier");
        push = makeButton(tr("Push"), "pushButton");
    }
    if (info.offerPull) {
        // push was created just above if it is on offer, so it also tells whether the sentence
        // needs an "or".
        if (push)
            text += tr(" or ");
        text += tr("Pull settings from the amplifier");
        pull = makeButton(tr("Pull"), "pullButton");
    }
    text += QStringLiteral("?</p>");
    QWidget* passwordWidget = nullptr;
    if (info.device && info.device->isPasswordLocked()) {
        text += tr("<p>The amplifier must be password unlocked to push settings.</p>");
        passwordWidget = info.device->createPasswordWidget(this);
        // The signal is connected by its text because a plain QWidget pointer doesn't declare it.
        // The compiler can't check the names, so a renamed signal or slot would fail only at run
        // time.
        if (passwordWidget)
            connect(passwordWidget, SIGNAL(loginLockState(bool)), this, SLOT(onHaverstrandLocked(bool)));
        // A locked amplifier can still be pulled from; push waits until the password widget
        // reports that it is unlocked.
        if (push)
            push->setEnabled(false);
    }
    question->setTextFormat(Qt::RichText);
    question->setText(text);
    return passwordWidget;
}

void SynchroMessageBox::onButtonClicked()
{
    // The buttons themselves decide: a mnemonic or a translation in their texts
    // must never turn a push into a pull.
    const QObject* pressed = sender();
    // sender() is null when the slot is called directly, so such a call changes nothing.
    if (!pressed || (pressed != cancel && pressed != push && pressed != pull))
        return;
    choice = pressed == cancel ? CancelChoice : (pressed == push ? PushChoice : PullChoice);
    // The choice is handed out as the dialog's result, since a dialog that deletes itself can't be
    // asked for it afterwards.
    if (dialogKind == HaverstrandKind) {
        done(choice);
        return;
    }
    // For the other kinds the result only separates cancelling from going ahead; choice holds
    // which of push and pull it was.
    if (choice == CancelChoice)
        reject();
    else
        accept();
}

// Push may not be on offer at all, hence the check. Pull does not depend on the lock.
void SynchroMessageBox::onHaverstrandLocked(bool locked)
{
    if (push)
        push->setEnabled(!locked);
}

// Widgets need a QApplication. With a plain QCoreApplication, or no application object at all, the
// cast gives null and the answer is false.
bool canAskAboutSync()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// Without a user interface the text is dropped silently, so a caller that needs it noticed must
// report it another way.
void tellAboutSync(const QString& title, const QString& text)
{
    if (canAskAboutSync())
        showThemedMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, QApplication::activeWindow());
}

} // namespace zok
