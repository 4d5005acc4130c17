/*
 * Shared fixture for the acoustic panel tests: it adds products to the catalogue, fills arrays
 * with them and shows a panel on an equalizer. The lookup helpers work on the panel opened last,
 * so open() must come before find(), shown() and entries(). A question that a click will raise is
 * answered through a timer set beforehand.
 */
#pragma once

#include "assistant/AcousticView.h"
#include "assistant/BlandMessageItem.h"
#include "assistant/EqualizerView.h"
#include "assistant/LinkLabelItem.h"
#include "model/tests/CoverageFixture.h"
#include "core/Units.h"
#include "resources/Resources.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace zok::testing {

// Arrays of the test catalogue and panels on their equalizers, shown at the form's
// own size so that visibility and layout are those a user sees.
class PanelFixture : public CoverageFixture
{
protected:
    void SetUp() override
    {
        CoverageFixture::SetUp();
        initSonoplexisResources();
        SpeakerProducts::add("NOSWITCH", {SpeakerProducts::mode("N0", {{"switch", {SpeakerProducts::option("None")}}})},
                             false, false);
    }

    // Plain products that stand above and below one another in any order.
    static void addLinkedProducts(std::initializer_list<const char*> idents)
    {
        for (const char* ident : idents) {
            SpeakerProducts::add(ident, {SpeakerProducts::mode("Mode", {{"switch", {SpeakerProducts::option("On")}}})},
                                 false, false);
            // Works on a copy, which has to be handed back to the library below for the links to
            // count.
            ZokDefinitionFile product = *DefinitionLibrary::instance()->findByIdent(QLatin1String(ident));
            // The inner loop includes the product itself, so equal modules may also hang together.
            // Links go by ident, so a product can be named here before its own turn to be added.
            for (const char* other : idents) {
                ConnectionItem below;
                below.item = QLatin1String(other);
                below.top_down = true;
                below.ground_up = true;
                product.connectionData->splays[below.item].push_back(below);
            }
            DefinitionLibrary::instance()->addDefinition(product);
        }
    }

    void TearDown() override
    {
        // The panel goes before the base fixture takes down what it was built on.
        panel.reset();
        CoverageFixture::TearDown();
    }

    // An array of the products, in order.
    static LineArray* fill(LineArray& array, std::initializer_list<const char*> products)
    {
        // A refused product is reported by name, but the remaining ones are still added.
        for (const char* product : products)
            EXPECT_TRUE(array.addItemForProduct(QLatin1String(product), -1, false, false)) << product;
        return &array;
    }

    AcousticView& open(Equalizer* equalizer)
    {
        // The new panel is built before the old one is destroyed, so for a moment both exist.
        panel = std::make_unique<AcousticView>(equalizer);
        panel->resize(930, 1025);
        panel->show();
        // Lets the pending show and layout events run, so that sizes and visibility are settled
        // for the test.
        QApplication::processEvents();
        return *panel;
    }

    template <typename Widget = QWidget>
    Widget* find(const char* name) const
    {
        auto* widget = panel->findChild<Widget*>(QLatin1String(name));
        // Not fatal: a wrong name or widget type is reported and the caller gets null.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Asks for visibility relative to the panel, so it does not depend on the panel's own window
    // being on screen.
    bool shown(const char* name) const { return find(name)->isVisibleTo(panel.get()); }

    QStringList entries(const char* comboName) const
    {
        QStringList texts;
        auto* combo = find<QComboBox>(comboName);
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    }

    // Answers the next message box with the button and gives its texts.
    static void answerNextBox(QMessageBox::StandardButton answer, QString* title, QString* text)
    {
        // Fires once the box runs its own event loop. The pointers are captured by value, so the
        // caller's strings must live until then.
        QTimer::singleShot(0, [=] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            *title = box->windowTitle();
            *text = box->text();
            box->button(answer)->click();
        });
    }

    std::unique_ptr<AcousticView> panel;
};

} // namespace zok::testing
