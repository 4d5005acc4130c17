/*
 * Runs the panel that switches an amplifier's password protection on or off. Notices from the
 * processor tell which device is bound, and notices from that device tell when its state or login
 * may have changed; both arrive in nodeChanged. Edits, mode clicks and notices lead to working out
 * anew whether Apply is enabled, with mayChange() as a condition. applyChanges then checks again,
 * hashes the password and hands the hash to the device and to the device manager. device() can
 * become null while the panel is open, so the helpers test it before use.
 */
#include "panels/haverstrand/HvSettingsPasswordWidget.h"

#include "ui_HvPasswordWidget.h"

#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HaverstrandDeviceManager.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "gui/Theme.h"
#include "panels/haverstrand/HvApplyButtonStyle.h"
#include "panels/haverstrand/HvSettingsButtonLook.h"
#include "service/HvPasswordHash.h"

#include <QDialog>
#include <QPixmap>

#include <algorithm>

namespace zok::processor_ui {

namespace {

// Factors on a height in pixels: a font 20 pixels high gives a mark of 28.
constexpr double hvPasswordMatchIconScale = 1.4;
constexpr double hvPasswordEyeIconScale = 0.84;
constexpr ushort hvPasswordLatin1Last = 0xff;
// The window the panel closes on logout, known here by its class name only.
const char* const hvPasswordDialogClass = "zok::ProcessorDialog";

QPixmap hvPasswordImage(const char* name, int side)
{
    return QPixmap(theme::imagePath(QLatin1String(name))).scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

HvSettingsPasswordWidget::HvSettingsPasswordWidget(HaverstrandProcessor* haverstrand, QWidget* parent)
    : HvWidget(haverstrand, HvChannelInfo(), parent, true), form(std::make_unique<Ui::HvPasswordWidget>())
{
    form->setupUi(this);
    if (haverstrand) {
        haverstrand->addListener(this);
        boundDevice = haverstrand->device();
        if (device())
            device()->addListener(this);
    }
    styleControls();
    new HvFontFollower(this, [this] { restyle(); });
    form->pushButtonLogout->hide();

    connect(form->buttonGroupEnable, qOverload<QAbstractButton*>(&QButtonGroup::buttonClicked), this, &HvSettingsPasswordWidget::onPushButtonClicked);
    connect(form->pushButtonApply, &QPushButton::clicked, this, &HvSettingsPasswordWidget::applyChanges);
    connect(form->toolButtonEye1, &QToolButton::clicked, this, &HvSettingsPasswordWidget::updateToolButton);
    connect(form->lineEditPass1, &QLineEdit::textChanged, this, &HvSettingsPasswordWidget::onPasswordChanged);
    connect(form->lineEditPass2, &QLineEdit::textChanged, this, &HvSettingsPasswordWidget::onPasswordChanged);

    // Both fields start masked, whichever way the panel opens.
    updateToolButton();
    // setChecked() does not emit buttonClicked, so the fields are shown or hidden by hand here.
    if (protectionOn()) {
        showPasswordFields(true);
        form->pushButtonEnable->setChecked(true);
        // showPasswordFields(true) ran before Enable was checked, so the marks and Apply are
        // worked out once more.
        onPasswordChanged();
    } else {
        showPasswordFields(false);
        form->pushButtonDisable->setChecked(true);
    }
    updateModeButtons();
}

HvSettingsPasswordWidget::~HvSettingsPasswordWidget()
{
    if (device())
        device()->removeListener(this);
    if (HaverstrandProcessor* haverstrand = processor())
        haverstrand->removeListener(this);
}

void HvSettingsPasswordWidget::styleControls()
{
    styleButtonGroup({form->pushButtonEnable, form->pushButtonDisable}, SegmentFixedWidth, tr("Disable"), 1, true);
    fadeWhenDisabled({form->pushButtonEnable, form->pushButtonDisable});
    styleApplyButton(form->pushButtonApply);
}

// The match marks are redrawn only if they already hold a picture, which means onPasswordChanged
// has run before.
void HvSettingsPasswordWidget::restyle()
{
    clearStyles({form->pushButtonEnable, form->pushButtonDisable, form->pushButtonApply});
    styleControls();
    // The marks are sized by the font too.
    if (!form->labelMatchIcon1->pixmap(Qt::ReturnByValue).isNull())
        onPasswordChanged();
    updateToolButton();
}

// Seventy-two Latin-1 characters pass and 73 fail; é (U+00E9) passes, while the euro sign (U+20AC)
// fails because toLatin1() could not keep it. An empty password passes too, and onPasswordChanged
// is what keeps Apply off for it.
bool HvSettingsPasswordWidget::isHashable(const QString& password)
{
    return password.size() <= longestPassword && std::all_of(password.begin(), password.end(), [](QChar c) {
               return c.unicode() != 0 && c.unicode() <= hvPasswordLatin1Last;
           });
}

bool HvSettingsPasswordWidget::protectionOn() const
{
    return device() && device()->isPasswordEnabled();
}

bool HvSettingsPasswordWidget::mayChange() const
{
    return device() && !device()->isPasswordLocked();
}

void HvSettingsPasswordWidget::updateModeButtons()
{
    const bool allowed = mayChange();
    form->pushButtonEnable->setEnabled(allowed);
    form->pushButtonDisable->setEnabled(allowed);
}

// Clearing a filled field emits textChanged, so onPasswordChanged runs and refreshes the marks and
// Apply.
void HvSettingsPasswordWidget::clearFields()
{
    form->lineEditPass1->clear();
    form->lineEditPass2->clear();
}

// Showing the fields also empties them, so a click on Enable discards typed text. Hiding them
// leaves Apply usable only to switch off a protection that is on.
void HvSettingsPasswordWidget::showPasswordFields(bool shown)
{
    if (!device()) {
        form->pushButtonEnable->setEnabled(false);
        form->pushButtonDisable->setEnabled(false);
    }
    form->widgetPassword->setVisible(shown);
    form->labelMatchText->setVisible(shown);
    form->labelMatchIcon2->setVisible(shown);
    if (shown) {
        updateToolButton();
        clearFields();
        updateApply();
    } else {
        form->pushButtonApply->setEnabled(protectionOn() && mayChange());
    }
}

void HvSettingsPasswordWidget::onPushButtonClicked(QAbstractButton*)
{
    showPasswordFields(form->pushButtonEnable->isChecked());
}

// With neither button checked, as when the processor has no device, this takes the first branch,
// where both reasons to enable Apply are false.
void HvSettingsPasswordWidget::updateApply()
{
    if (!form->pushButtonDisable->isChecked())
        onPasswordChanged();
    else
        form->pushButtonApply->setEnabled(protectionOn() && mayChange());
}

void HvSettingsPasswordWidget::onPasswordChanged(const QString&)
{
    const QString first = form->lineEditPass1->text();
    const QString second = form->lineEditPass2->text();
    const char* image = "close-thick-red";
    QString text = tr("No Match");
    bool match = false;
    // Two empty fields are equal but must not count as a match, so they are tested first.
    if (first.isEmpty() && second.isEmpty()) {
        image = "circle-open-thick";
        text = tr("Empty");
    } else if (first == second) {
        image = "check-thick-green";
        text = tr("Matching");
        match = true;
    }
    const int side = int(hvPasswordMatchIconScale * form->labelMatchIcon1->fontMetrics().height());
    const QPixmap pixmap = hvPasswordImage(image, side);
    form->labelMatchIcon1->setPixmap(pixmap);
    form->labelMatchIcon2->setPixmap(pixmap);
    form->labelMatchText->setText(text);
    // A password that would be hashed as other bytes than it reads is never set.
    const bool switchOff = form->pushButtonDisable->isChecked() && protectionOn();
    // With 73 equal characters in both fields the label says Matching, yet Apply stays off because
    // isHashable() refuses them.
    const bool newPassword = match && form->pushButtonEnable->isChecked() && isHashable(first);
    form->pushButtonApply->setEnabled(mayChange() && (switchOff || newPassword));
}

void HvSettingsPasswordWidget::updateToolButton()
{
    const bool plain = form->toolButtonEye1->isChecked();
    const QLineEdit::EchoMode echo = plain ? QLineEdit::Normal : QLineEdit::Password;
    form->lineEditPass1->setEchoMode(echo);
    form->lineEditPass2->setEchoMode(echo);
    const int side = int(hvPasswordEyeIconScale * form->toolButtonEye1->sizeHint().height());
    form->toolButtonEye1->setIcon(QIcon(hvPasswordImage(plain ? "eye-outline" : "eye-off-outline", side)));
}

void HvSettingsPasswordWidget::applyChanges()
{
    HaverstrandDevice* amplifier = device();
    // The right to change is checked again at the moment of use, since the button reflects the
    // state at its last refresh.
    if (amplifier && mayChange()) {
        if (form->pushButtonDisable->isChecked()) {
            amplifier->setPasswordEnabled(false);
        } else if (form->pushButtonEnable->isChecked() && isHashable(form->lineEditPass1->text())) {
            // This byte copy exists only for hashing and is wiped right after; the text in the
            // fields goes with clearFields() below.
            QByteArray password = form->lineEditPass1->text().toLatin1();
            const QByteArray hash = HvPasswordHash::create(password);
            HvPasswordHash::wipe(password);
            // With an empty hash nothing is sent, and the protection stays as it was.
            if (!hash.isEmpty()) {
                // Switching on comes before storeLoginHash(), which refuses while protectionOn()
                // is false.
                amplifier->setPasswordEnabled(true);
                amplifier->setPasswordHash(hash);
                storeLoginHash(hash);
            }
        }
    }
    form->pushButtonApply->setEnabled(false);
    clearFields();
}

// The login is handed to the device manager for the bound device. A false return means nothing was
// stored, and logout() then leaves the window open.
bool HvSettingsPasswordWidget::storeLoginHash(const QByteArray& hash)
{
    HaverstrandDeviceManager* manager = HaverstrandDeviceManager::existingInstance();
    if (!protectionOn() || !manager)
        return false;
    manager->setPasswordHash(device(), hash);
    return true;
}

void HvSettingsPasswordWidget::logout()
{
    if (!storeLoginHash(QByteArray()))
        return;
    // Climbs from the nearest parent outwards and closes the first widget that is of the named
    // class or derives from it.
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (ancestor->inherits(hvPasswordDialogClass)) {
            ancestor->close();
            return;
        }
    }
}

void HvSettingsPasswordWidget::nodeChanged(const node::BaseNode::Notice& notice)
{
    HaverstrandProcessor* haverstrand = processor();
    if (notice.source && notice.source == device()) {
        if (notice.kind == node::BaseNode::Notice::Removed) {
            device()->removeListener(this);
            // The binding is dropped before the helper runs, so it sees no device, disables both
            // mode buttons and turns Apply off.
            boundDevice = nullptr;
            showPasswordFields(false);
        } else {
            // The login may have changed: who may change the protection follows it.
            updateModeButtons();
            updateApply();
        }
        if (!device()) {
            form->pushButtonEnable->setEnabled(false);
            form->pushButtonDisable->setEnabled(false);
        }
        return;
    }
    if (!haverstrand || notice.source != haverstrand)
        return;
    HaverstrandDevice* current = haverstrand->device();
    // Only a change of device clears the fields; on other processor notices typed text survives.
    // When device A gives way to B, the panel leaves A's listeners, joins B's and shows B's
    // protection.
    if (current != device()) {
        if (device())
            device()->removeListener(this);
        boundDevice = current;
        if (current) {
            current->addListener(this);
            clearFields();
        }
        showPasswordFields(protectionOn());
    }
    if (device()) {
        form->widgetPassword->show();
        updateModeButtons();
        (protectionOn() ? form->pushButtonEnable : form->pushButtonDisable)->setChecked(true);
    } else {
        form->widgetPassword->hide();
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for the moment it takes to clear both.
        form->buttonGroupEnable->setExclusive(false);
        form->pushButtonEnable->setChecked(false);
        form->pushButtonDisable->setChecked(false);
        form->buttonGroupEnable->setExclusive(true);
        form->pushButtonEnable->setEnabled(false);
        form->pushButtonDisable->setEnabled(false);
    }
    // Apply depends on which button is checked, so it is worked out after the buttons are set.
    updateApply();
}

} // namespace zok::processor_ui
