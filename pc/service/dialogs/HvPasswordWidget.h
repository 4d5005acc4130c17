#pragma once

#include "core/BaseNode.h"

#include <QByteArray>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zok {

class HaverstrandDevice;

// The "Password:" row with which the user unlocks a protected Haverstrand
// amplifier for this program: the typed password, hashed with the setting of
// the amplifier's own hash, must give that hash. The row keeps no password and
// no hash; the device manager keeps the hash that unlocked. It follows its
// amplifier: a change there shows at once, and the row forgets an amplifier
// that goes away.
class HvPasswordWidget : public QWidget, public node::BaseNode::Listener
{
    Q_OBJECT

public:
    // Without a parent; the device is not owned and may be null.
    explicit HvPasswordWidget(HaverstrandDevice* device);
    ~HvPasswordWidget() override;

    // Makes every Haverstrand amplifier's push and pull question show this row;
    // the program installs it once at start-up.
    static void installFactory();

    HaverstrandDevice* device() const { return device_; }
    // The amplifier's hash as Latin-1 bytes; empty without device or value.
    QByteArray storedHash() const;
    // The password hashed with the stored hash's setting; empty when the stored
    // hash has another form or the hash call fails.
    QByteArray hashPassword(const QByteArray& password) const;
    void updateLockState();

    void nodeChanged(const node::BaseNode::Notice& notice) override;

signals:
    // After a login attempt, and when the amplifier locks or unlocks on its own:
    // whether it is locked.
    void loginLockState(bool locked);

public slots:
    void onLoginClicked();
    // Closes the amplifier's processor windows and locks it again.
    void onLogoutClicked();

private:
    bool isLocked() const;
    void updateEnabled();

    HaverstrandDevice* device_ = nullptr;
    QLabel* lockLabel = nullptr;
    QLineEdit* passwordEdit = nullptr;
    QPushButton* loginButton = nullptr;
    // What the row shows, so that a change of the amplifier's is told once.
    bool shownLocked = false;
    // The row's own login and logout are told by their own rules.
    bool acting = false;
};

} // namespace zok
