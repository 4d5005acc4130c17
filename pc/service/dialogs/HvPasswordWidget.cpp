#include "service/dialogs/HvPasswordWidget.h"

#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HaverstrandDeviceManager.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "panels/dialog/ProcessorDialog.h"
#include "service/HvPasswordHash.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace zok {

namespace {

const QString lockedImage = QStringLiteral(":/images/lock-outline.png");
const QString unlockedImage = QStringLiteral(":/images/lock-open-outline.png");
const QString loginImage = QStringLiteral(":/images/login-black.png");
const QString lockedStyle = QStringLiteral("background-color:#fff0f0;");
const QString unlockedStyle = QStringLiteral("background-color:white;");

// Whether the text is exactly its Latin-1 bytes as the hash call reads them: Latin-1
// writes a character it lacks as "?", and the call stops at a NUL, so either would
// let a different text stand for the password.
bool latin1Exact(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() != 0 && c.unicode() <= 0xff; });
}

} // namespace

HvPasswordWidget::HvPasswordWidget(HaverstrandDevice* device) : device_(device)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(QStringLiteral("Password:"), this);
    title->setObjectName(QStringLiteral("passwordTitle"));
    title->setStyleSheet(QStringLiteral("font-weight:bold;"));
    layout->addWidget(title);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    lockLabel = new QLabel(this);
    lockLabel->setObjectName(QStringLiteral("lockLabel"));
    passwordEdit = new QLineEdit(this);
    passwordEdit->setObjectName(QStringLiteral("passwordEdit"));
    passwordEdit->setEchoMode(QLineEdit::Password);
    loginButton = new QPushButton(QStringLiteral("Login"), this);
    loginButton->setObjectName(QStringLiteral("loginButton"));
    loginButton->setContextMenuPolicy(Qt::NoContextMenu);
    loginButton->setFocusPolicy(Qt::NoFocus);
    const int side = QFontMetrics(lockLabel->font()).height();
    loginButton->setIconSize(QSize(side, side));
    loginButton->setIcon(QPixmap(loginImage).scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    row->addWidget(lockLabel);
    row->addWidget(passwordEdit);
    row->addWidget(loginButton);
    layout->addLayout(row);

    connect(passwordEdit, &QLineEdit::returnPressed, this, &HvPasswordWidget::onLoginClicked);
    connect(loginButton, &QPushButton::clicked, this, &HvPasswordWidget::onLoginClicked);
    if (device_)
        device_->addListener(this);
    updateEnabled();
    updateLockState();
}

HvPasswordWidget::~HvPasswordWidget()
{
    if (device_)
        device_->removeListener(this);
}

void HvPasswordWidget::installFactory()
{
    HaverstrandDevice::setPasswordWidgetFactory([](HaverstrandDevice* device, QWidget* parent) -> QWidget* {
        auto* row = new HvPasswordWidget(device);
        row->setParent(parent);
        return row;
    });
}

QByteArray HvPasswordWidget::storedHash() const
{
    if (!device_)
        return QByteArray();
    const QVariant value = device_->stateValue(QLatin1String(HaverstrandDevice::passwordHashName));
    return value.isValid() ? value.toString().toLatin1() : QByteArray();
}

QByteArray HvPasswordWidget::hashPassword(const QByteArray& password) const
{
    return HvPasswordHash::compute(password, storedHash());
}

bool HvPasswordWidget::isLocked() const
{
    return device_ && HaverstrandDeviceManager::instance()->isPasswordLocked(device_);
}

void HvPasswordWidget::updateEnabled()
{
    const bool enabled = device_ && device_->isPasswordEnabled();
    passwordEdit->setEnabled(enabled);
    loginButton->setEnabled(enabled);
}

void HvPasswordWidget::updateLockState()
{
    shownLocked = isLocked();
    const int side = QFontMetrics(lockLabel->font()).height();
    lockLabel->setPixmap(QPixmap(shownLocked ? lockedImage : unlockedImage)
                             .scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    passwordEdit->setStyleSheet(shownLocked ? lockedStyle : unlockedStyle);
}

void HvPasswordWidget::onLoginClicked()
{
    if (!device_)
        return;
    const QString typed = passwordEdit->text();
    QByteArray password = typed.toLatin1();
    const QByteArray computed = latin1Exact(typed) ? hashPassword(password) : QByteArray();
    HvPasswordHash::wipe(password);
    // An empty hash never unlocks, whatever the amplifier holds.
    const bool proven = !computed.isEmpty() && HaverstrandDeviceManager::sameHash(computed, storedHash());
    HaverstrandDeviceManager* manager = HaverstrandDeviceManager::instance();
    acting = true;
    manager->setPasswordHash(device_, proven ? computed : QByteArray());
    acting = false;
    passwordEdit->clear();
    updateLockState();
    emit loginLockState(manager->isPasswordLocked(device_));
}

void HvPasswordWidget::onLogoutClicked()
{
    if (!device_)
        return;
    for (ProcessorDialog* dialog : std::vector<ProcessorDialog*>(ProcessorDialog::openDialogs())) {
        const auto* amplifier = dynamic_cast<const HaverstrandProcessor*>(dialog->processorNode());
        if (amplifier && amplifier->device() == device_)
            dialog->close();
    }
    acting = true;
    HaverstrandDeviceManager::instance()->setPasswordHash(device_, QByteArray());
    acting = false;
    updateLockState();
}

void HvPasswordWidget::nodeChanged(const node::BaseNode::Notice& notice)
{
    if (notice.source != device_)
        return;
    const bool removed = notice.kind == node::BaseNode::Notice::Removed;
    if (removed) {
        device_->removeListener(this);
        device_ = nullptr;
    }
    updateEnabled();
    const bool wasLocked = shownLocked;
    updateLockState();
    // An amplifier that is gone unlocks nothing.
    if (!acting && !removed && shownLocked != wasLocked)
        emit loginLockState(shownLocked);
}

} // namespace zok
