#pragma once

#include "core/BaseNode.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "panels/haverstrand/HvWidget.h"

#include <QByteArray>
#include <QPointer>

#include <memory>

class QAbstractButton;

namespace Ui {
class HvPasswordWidget;
}

namespace zok::processor_ui {

// The password protection of an amplifier: switched on with a new password, whose
// bcrypt hash (never the password) goes to the amplifier and becomes this program's
// login for it, or switched off. Only a program that holds a valid login for a
// protected amplifier may change either.
class HvSettingsPasswordWidget : public HvWidget, public node::BaseNode::Listener
{
    Q_OBJECT

public:
    // bcrypt reads no more of a password.
    static constexpr int longestPassword = 72;

    HvSettingsPasswordWidget(HaverstrandProcessor* processor, QWidget* parent = nullptr);
    ~HvSettingsPasswordWidget() override;

    void nodeChanged(const node::BaseNode::Notice& notice) override;

    // Null while no amplifier is bound.
    HaverstrandDevice* device() const { return boundDevice.data(); }
    // Whether the password is exactly the bytes that would be hashed: Latin-1
    // characters, none of them NUL, and no more than bcrypt reads.
    static bool isHashable(const QString& password);

private slots:
    void updateApply();
    void onPasswordChanged(const QString& text = QString());
    void updateToolButton();
    void applyChanges();
    void onPushButtonClicked(QAbstractButton* button);
    void logout();

private:
    // The buttons' looks and sizes, in the panel's font.
    void styleControls();
    // The same once the panel's font changed, with the marks sized by it.
    void restyle();
    void showPasswordFields(bool shown);
    bool storeLoginHash(const QByteArray& hash);
    // A bound amplifier that is unprotected, or protected with this program's login.
    bool mayChange() const;
    bool protectionOn() const;
    void updateModeButtons();
    void clearFields();

    std::unique_ptr<Ui::HvPasswordWidget> form;
    QPointer<HaverstrandDevice> boundDevice;
};

} // namespace zok::processor_ui
