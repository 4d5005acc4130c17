#pragma once

#include "assistant/ArraySettingsPage.h"
#include "core/tests/SettingsFixture.h"
#include "definitions/DefinitionLibrary.h"
#include "designview/ArrayPreview.h"
#include "model/HangStyle.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Speaker.h"
#include "resources/Resources.h"
#include "testing/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace zok::testing {

// The preview stand-in: it records what it is given and reads what it shows until it
// is given something else, so that a page that freed a shown array first makes a
// use after free, which the address sanitizer reports. Each rebuild gives it new
// objects; being given again what it shows (as every show of the page does) is no
// change.
class RecordingPreview : public ArrayPreview
{
public:
    void setLineArray(LineArray* shown) override
    {
        readShown();
        if (shown != array || group)
            ++changes;
        array = shown;
        group = nullptr;
    }
    void setLineArrayGroup(LineArrayGroup* shown) override
    {
        readShown();
        if (shown != group || array)
            ++changes;
        group = shown;
        array = nullptr;
    }
    void setPreviewVisible(bool on) override { visible = on; }
    bool isPreviewVisible() const override { return visible; }

    void readShown()
    {
        if (array)
            lastName = array->name() + std::to_string(array->itemCount());
        if (group)
            lastName = group->name() + std::to_string(group->columns().size());
    }

    LineArray* array = nullptr;
    LineArrayGroup* group = nullptr;
    bool visible = true;
    int changes = 0;
    std::string lastName;
};

// Definition text as a product package holds it.
namespace definitionText {

inline QString element(const QString& tag, const QString& content)
{
    return QStringLiteral("<%1>%2</%1>").arg(tag, content);
}

inline QString flag(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

inline QString number(double value)
{
    return QString::number(value, 'g', 12);
}

// A box depth (x) by width (y) by height (z), hanging from the middle of its top.
inline QString box(double depth, double width, double height, double weight, double behind = -1.0)
{
    const double back = behind < 0.0 ? depth / 2.0 : behind;
    QString corners;
    for (double x : {-back, depth - back})
        for (double y : {-width / 2.0, width / 2.0})
            for (double z : {-height, 0.0})
                corners += QStringLiteral("<corner x='%1' y='%2' z='%3'/>").arg(number(x), number(y), number(z));
    return element("geometric_data", element("weight", number(weight)) + corners);
}

inline QString hole(const QString& name, double x, double force)
{
    return element("hole", element("name", name) + QStringLiteral("<location x='%1' y='0' z='0'/>").arg(number(x))
                               + element("force_magnitude", number(force)));
}

struct Mode
{
    Mode(const char* name, bool buildup = false, bool invertSpeakers = false, QString holes = {}, double tilt = 0.0)
        : name(QLatin1String(name)), buildup(buildup), invertSpeakers(invertSpeakers), holes(std::move(holes)),
          tilt(tilt)
    {
    }

    QString name;
    bool buildup;
    bool invertSpeakers;
    QString holes;
    // Plus and minus this from the vertical, radians.
    double tilt;
};

inline QString hangModes(std::initializer_list<Mode> modes)
{
    QString text;
    for (const Mode& mode : modes) {
        const int holes = int(mode.holes.count(QStringLiteral("<hole>")));
        text += element("hang_mode", element("name", mode.name) + element("num_holes_used", QString::number(holes))
                                         + element("tilt_min", number(-mode.tilt))
                                         + element("tilt_max", number(mode.tilt))
                                         + element("buildup", flag(mode.buildup))
                                         + element("invert_speakers", flag(mode.invertSpeakers))
                                         + element("holes", mode.holes));
    }
    return element("hang_modes", text);
}

enum Lists { Flown = 1, Stacked = 2, Both = 3 };

// The product hangs (or stands) below this one at the splay, one box height away.
inline QString splay(const QString& item, int index, double degrees, double height, int lists)
{
    const double down = (lists & Flown) ? -M_PI / 2.0 : M_PI / 2.0;
    return element("splay", element("item", item) + element("splay_index", QString::number(index))
                                + element("angle", number(degrees * M_PI / 180.0)) + element("phi", number(down))
                                + element("ro", number(height)) + element("top_down", flag(lists & Flown))
                                + element("ground_up", flag(lists & Stacked)));
}

// A neighbouring column of the product, one width aside.
inline QString column(const QString& item, double width, int lists)
{
    return element("column", element("item", item) + element("angle", "0") + element("theta", number(M_PI / 2.0))
                                 + element("rho", number(width)) + element("z", "0")
                                 + element("top_down", flag(lists & Flown))
                                 + element("ground_up", flag(lists & Stacked)) + element("id", "1"));
}

inline QString connections(const QString& entries)
{
    return element("connection_data", entries);
}

inline QString speaker(const QString& type, const QStringList& modes, bool assistant = false,
                       double horizontalDegrees = 50.0)
{
    QString modeText;
    for (const QString& mode : modes)
        modeText += element("operating_mode", element("name", mode));
    const double horizontal = horizontalDegrees * M_PI / 180.0;
    return element("acoustic_data",
                   element("type", type)
                       + element("normal_coverage", element("positive_horizontal", number(horizontal))
                                                        + element("negative_horizontal", number(-horizontal)))
                       + element("operating_modes", modeText)
                       + (assistant ? element("array_assistant", element("max_mains", "24")) : QString()));
}

} // namespace definitionText

// Answers every message box that comes up modally while it lives with its Ok
// button, keeping the last one's title, text, text format and icon.
class MessageBoxAnswer
{
public:
    MessageBoxAnswer()
    {
        guard.setInterval(0);
        QObject::connect(&guard, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            title = box->windowTitle();
            text = box->text();
            format = box->textFormat();
            icon = box->icon();
            box->button(QMessageBox::Ok)->click();
        });
        guard.start();
    }

    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;

private:
    QTimer guard;
};

// The test's own product catalogue, written as definition text and read by the
// definition reader into the library:
// - "FLY" ("Flybar"), a flown frame with two hang styles that carries "T10" and "T2";
// - "T10" ("Top 10"), a module without hang modes of its own that stacks on itself
//   and hangs "CON" and "POLE-1" below it; the array assistant designs it;
// - "T2" ("Top 2"), a module that hangs and stands by itself;
// - "CON" ("Connector") and "POLE-1" ("Pole", 1.2 m), rigging that carries "S18";
//   "CON" carries "S21" as well;
// - "S18" ("Sub 18") and "S21" ("Sub 21"), subwoofers that hang and stand by
//   themselves; a ground-stacked "S18" carries "T10";
// - "SKID" ("Skid"), a ground frame for "S18" whose frames stand in columns;
// - "QK5" and "QK5-SUB", on which a ground-stacked "QK5" stands;
// - "LONE", a module that connects to nothing; "SECRET", one nobody owns.
class ArraySettingsFixture : public SettingsFixture
{
protected:
    static constexpr double moduleHeight = 300.0;

    void SetUp() override
    {
        SettingsFixture::SetUp();
        initSonoplexisResources();
        using namespace definitionText;
        const double h = moduleHeight;
        add("FLY", "Flybar",
            box(500, 1100, 80, 20)
                + hangModes({{"Standard", false, false, {}}, {"Inverted", false, true, {}}})
                + connections(splay("T10", 0, 0, 80, Flown) + splay("T2", 0, 0, 80, Flown)));
        add("T10", "Top 10",
            speaker("none", {"Standard", "Long Throw"}, true) + box(500, 1000, h, 30)
                + connections(splay("T10", 0, 0, h, Both) + splay("T10", 1, 2, h, Both) + splay("T10", 2, 5, h, Both)
                              + splay("CON", 0, 0, h, Flown) + splay("POLE-1", 0, 0, h, Flown)));
        add("T2", "Top 2",
            speaker("none", {"Standard"}) + box(400, 800, 250, 20)
                + hangModes({{"Flown", false, false, {}}, {"Stack", true, false, {}}})
                + connections(splay("T2", 0, 0, 250, Both)));
        add("CON", "Connector",
            box(500, 1000, 50, 10) + connections(splay("S18", 0, 0, 50, Flown) + splay("S21", 0, 0, 50, Flown)));
        add("POLE-1", "Pole", box(50, 50, 1200, 8) + connections(splay("S18", 0, 0, 1200, Flown)));
        add("S18", "Sub 18",
            speaker("subwoofer", {"Standard", "Cardioid"}) + box(700, 1100, 540, 75)
                + hangModes({{"Flown", false, false, {}}, {"Stack", true, false, {}}})
                + connections(splay("S18", 0, 0, 540, Both) + splay("T10", 0, 0, 540, Stacked)));
        add("S21", "Sub 21",
            speaker("subwoofer", {"Standard"}) + box(800, 1200, 600, 90)
                + hangModes({{"Flown", false, false, {}}, {"Stack", true, false, {}}})
                + connections(splay("S21", 0, 0, 600, Both)));
        add("SKID", "Skid",
            box(800, 1100, 100, 15) + hangModes({{"Ground", true, false, {}}})
                + connections(splay("S18", 0, 0, 100, Stacked) + column("SKID", 1100, Stacked)));
        add("QK5", "QK5 Module",
            speaker("none", {"Standard"}) + box(400, 600, 200, 15)
                + hangModes({{"Flown", false, false, {}}, {"Stack", true, false, {}}})
                + connections(splay("QK5", 0, 0, 200, Both)));
        add("QK5-SUB", "QK5 Sub",
            speaker("subwoofer", {"Standard"}) + box(600, 600, 500, 40) + hangModes({{"Stack", true, false, {}}})
                + connections(splay("QK5", 0, 0, 500, Stacked) + splay("QK5-SUB", 0, 0, 500, Stacked)));
        add("LONE", "Lone", speaker("none", {"Standard"}) + box(300, 300, 300, 5) + hangModes({{"Flown"}}));
        add("SECRET", "Secret", speaker("none", {"Standard"}) + box(300, 300, 300, 5) + hangModes({{"Flown"}}));
        own({"FLY", "T10", "T2", "CON", "POLE-1", "S18", "S21", "SKID", "QK5", "QK5-SUB", "LONE"});
    }

    void TearDown() override
    {
        page.reset();
        edited.reset();
        editedGroup.reset();
        DefinitionLibrary::deleteInstance();
        SettingsFixture::TearDown();
    }

    static void add(const QString& ident, const QString& displayName, const QString& content)
    {
        ZokDefinitionFile product;
        const QString text = QStringLiteral("<?xml version='1.0' encoding='UTF-8'?><zokdf status='release'>%1</zokdf>")
                                 .arg(definitionText::element(
                                     "item", definitionText::element("ident", ident)
                                                 + definitionText::element("display_name", displayName) + content));
        ASSERT_TRUE(product.readDefinitionXml(text)) << product.errorMessage().toStdString();
        DefinitionLibrary::instance()->addDefinition(product);
    }

    void own(const QStringList& idents) { settings->setValue("inventory", idents); }

    // "COL" ("Column"), a networked module whose columns stand side by side when
    // flown.
    static void addColumnProduct()
    {
        using namespace definitionText;
        add("COL", "Column",
            speaker("none", {"Standard"}) + box(400, 600, 300, 20) + hangModes({{"Flown"}})
                + connections(splay("COL", 0, 0, 300, Flown) + column("COL", 600, Flown))
                + element("network_data", ""));
    }

    // Lets the event loop run until the condition holds; false after the time (five
    // seconds unless given).
    static bool waitFor(const std::function<bool()>& condition, int milliseconds = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!condition()) {
            if (clock.elapsed() > milliseconds)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
        return true;
    }

    // The page on the edited array (none for a new one), after its first rebuild.
    ArraySettingsPage& open(AbstractLineArray* array = nullptr)
    {
        page = std::make_unique<ArraySettingsPage>(&upper, &lower, array);
        settle();
        return *page;
    }

    static void settle() { runEventLoopFor(2); }

    const ArraySettingsPage::Widgets& widgets() const { return page->widgets(); }

    static QStringList entries(const QComboBox* box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }

    static void choose(QComboBox* box, const QString& text)
    {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString() << " in " << entries(box).join(", ").toStdString();
        box->setCurrentIndex(index);
    }

    static QStringList productsOf(const LineArray& array)
    {
        QStringList products;
        for (const LineArrayItem* item : array.items())
            products << item->productId();
        return products;
    }

    // A parentless array of the products, top first, as the document would hold it.
    static std::unique_ptr<LineArray> arrayOf(std::initializer_list<const char*> products)
    {
        auto array = std::make_unique<LineArray>(nullptr);
        for (const char* product : products)
            EXPECT_TRUE(array->addItemForProduct(QLatin1String(product), -1, false, false)) << product;
        return array;
    }

    // Runs the action while a modal message box is up and answers it with its Ok
    // button; the box's title and text end up in the two out texts.
    static void answerMessageBox(QString& title, QString& text)
    {
        QTimer::singleShot(0, [&title, &text] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            text = box->text();
            EXPECT_EQ(box->icon(), QMessageBox::Critical);
            box->button(QMessageBox::Ok)->click();
        });
    }

    RecordingPreview upper;
    RecordingPreview lower;
    std::unique_ptr<LineArray> edited;
    std::unique_ptr<LineArrayGroup> editedGroup;
    std::unique_ptr<ArraySettingsPage> page;
};

} // namespace zok::testing
