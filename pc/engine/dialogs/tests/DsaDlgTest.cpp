/*
 * Runs the array dialog modally against a temporary model-files folder and checks what it shows,
 * enables and writes back. ClusterFolder builds that folder, points the registry at it and catches
 * the dialog's messages, so it has to exist before the dialog runs. ArrayValues holds the values
 * to edit and runs the dialog, with a queued callback acting on the controls and then accepting or
 * rejecting. Controls are found by number through their object names. The last test goes through
 * the array's own Edit instead and so covers the way from the model object to the dialog.
 */
#include "RecordingDialogs.h"

#include "engine/dialogs/DsaDlg.h"
#include "engine/dialogs/ModalEngineDialogs.h"

#include "engine/Dsa.h"
#include "engine/Model.h"
#include "win/Registry.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <functional>
#include <memory>

namespace {

const QString glimno = QStringLiteral("SOFTWARE\\ZOK\\Glimno");
const QString modelFiles = QStringLiteral("Model Files");

// A model-files folder with a clusters folder and its definitions, set as the
// installation's folder while the test runs; the dialog's messages are kept.
struct ClusterFolder {
    // The default holds three definitions, in the order the list shows them: 1A, 2B and one whose
    // name climbs out of the clusters folder. An empty argument leaves the folder there with no
    // definition file in it.
    explicit ClusterFolder(const QByteArray& definitions = "CLUSTER_DEF 1A\nMODEL_FILE 1A.glo\nEND_CLUSTER\n"
                                                           "CLUSTER_DEF 2B\nMODEL_FILE 2B.glo\nEND_CLUSTER\n"
                                                           "CLUSTER_DEF ../up\nMODEL_FILE up.glo\nEND_CLUSTER\n")
    {
        QDir(dir.path()).mkdir("DSA Clusters");
        if (!definitions.isEmpty())
            Write("DSA Clusters/a.def", definitions);
        win::writeRegistryString(win::RegistryRoot::LocalMachine, glimno, modelFiles, dir.path());
        // The hook is shared by the whole class and keeps a pointer to this object, which is why
        // copying is ruled out and the destructor puts the old hook back.
        CDsaDlg::messageBox = [this](const QString& text) { messages << text; };
    }
    ClusterFolder(const ClusterFolder&) = delete;
    ClusterFolder& operator=(const ClusterFolder&) = delete;
    ~ClusterFolder()
    {
        // Removes the value itself, so a second ClusterFolder alive at the same time would lose
        // its folder setting; keep one alive at a time.
        win::deleteRegistryValue(win::RegistryRoot::LocalMachine, glimno, modelFiles);
        CDsaDlg::messageBox = shownBefore;
    }
    void Write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void Picture(const QString& cluster, int width, int height) const
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(dir.filePath("DSA Clusters/" + cluster + ".bmp"), "BMP"));
    }

    QTemporaryDir dir;
    QStringList messages;
    // Initialised before the constructor's body runs, so it holds the hook that was in place
    // before the body replaces it.
    const std::function<void(const QString&)> shownBefore = CDsaDlg::messageBox;
};

// The seventeen values the dialog edits.
struct ArrayValues {
    XFGL::vector loc{1, 2, 3};
    XFGL::vector aim{0, 1, 0};
    double rotation = M_PI / 2;
    int units = CDsaDlg::unitMetres;
    int beamMode = 1;
    double beamwidth = 60.0;
    double steering = 5.0;
    double asymmetry = 0.5;
    double focal = 10.0;
    std::vector<XFGL::vector> venue{{1, 1, 1}};
    QString type = "1A";
    QString file = "1A.glo";
    QString formula = "1";
    double projection = 0.6;
    bool changed = false;
    double maxGain = 15.0;
    double limit = 200.0;

    // Runs the dialog; act sees it shown, then OK or Cancel closes it.
    int Edit(CDsaDlg& dialog, const std::function<void(CDsaDlg&)>& act, bool ok = true)
    {
        // Has to be queued first, because EditArray blocks until the dialog closes; for the same
        // reason the references to act and ok stay valid.
        QTimer::singleShot(0, [&] {
            act(dialog);
            if (ok)
                dialog.accept();
            else
                dialog.reject();
        });
        // The members are handed over themselves, so after OK they hold the results, and after
        // Cancel what they held before. The result is 1 for OK and 0 for Cancel.
        return dialog.EditArray(loc, aim, rotation, units, beamMode, beamwidth, steering, asymmetry, focal, venue,
            type, file, formula, projection, changed, maxGain, limit);
    }
};

template <class Widget = QLineEdit> Widget* Control(const CDsaDlg& dialog, int number)
{
    // Control 1147 is the child named ctl1147. A missing one is reported with its number through
    // EXPECT, since ASSERT cannot be used in a function that returns a value.
    auto* widget = dialog.findChild<Widget*>(QStringLiteral("ctl%1").arg(number));
    EXPECT_TRUE(widget) << number;
    return widget;
}

void Type(CDsaDlg& dialog, int control, const QString& text)
{
    QLineEdit* edit = Control(dialog, control);
    // setText alone does not emit editingFinished, so it is sent by hand, as if the user had left
    // the field.
    edit->setText(text);
    emit edit->editingFinished();
}

void Choose(CDsaDlg& dialog, int list, int index)
{
    auto* combo = Control<QComboBox>(dialog, list);
    // setCurrentIndex does not emit activated, which Qt reserves for a choice made by the user, so
    // that signal is sent as well.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

}

TEST(DsaDlg, LengthsAreShownInTheDisplayUnitAndStoredInMetres)
{
    const struct {
        int units;
        const char* label;
        const char* shownX;
    } cases[] = {
        {CDsaDlg::unitMetres, "m", "1"},
        {CDsaDlg::unitInches, "in", "39.37008"},
        {CDsaDlg::unitFeet, "ft", "3.28084"},
    };
    for (const auto& c : cases) {
        ClusterFolder folder;
        ArrayValues values;
        values.units = c.units;
        CDsaDlg dialog;
        QString shown;
        QString label;
        EXPECT_EQ(values.Edit(dialog,
                      [&](CDsaDlg& d) {
                          shown = Control(d, 1147)->text();
                          label = Control<QLabel>(d, 1164)->text();
                          Type(d, 1148, "10");
                      }),
            1);
        EXPECT_EQ(shown, c.shownX) << c.label;
        EXPECT_EQ(label, c.label);
        // factor is the number of display units in a metre: 10 typed as inches is stored as 10 /
        // 39.37008, about 0.254. The untouched x must return as 1 although the field showed
        // 39.37008.
        const double factor = c.units == CDsaDlg::unitInches ? 39.37008 : c.units == CDsaDlg::unitFeet ? 3.28084 : 1.0;
        EXPECT_DOUBLE_EQ(values.loc.y, 10.0 / factor) << c.label;
        EXPECT_DOUBLE_EQ(values.loc.x, 1.0) << c.label;
        EXPECT_EQ(values.units, c.units);
    }

    // A unit button converts what is shown.
    ClusterFolder folder;
    ArrayValues values;
    CDsaDlg dialog;
    QString afterFeet;
    values.Edit(dialog, [&](CDsaDlg& d) {
        Control<QRadioButton>(d, 1158)->click();
        afterFeet = Control(d, 1136)->text() + " " + Control<QLabel>(d, 1152)->text();
        EXPECT_FALSE(Control<QRadioButton>(d, 1159)->isChecked());
        EXPECT_TRUE(Control<QRadioButton>(d, 1158)->isChecked());
    });
    EXPECT_EQ(afterFeet.toStdString(), QString("%1 ft").arg(3 * 3.28084, 0, 'g', 15).toStdString());
    EXPECT_EQ(values.units, CDsaDlg::unitFeet);
    EXPECT_NEAR(values.loc.z, 3.0, 1e-12);
}

TEST(DsaDlg, AimRotationAndProjectionTravelInDegreesAndSteps)
{
    ClusterFolder folder;
    ArrayValues values;
    CDsaDlg dialog;
    QString azimuth, tilt, rotation;
    int slider = -1;
    values.Edit(dialog, [&](CDsaDlg& d) {
        azimuth = Control(d, 1137)->text();
        tilt = Control(d, 1150)->text();
        rotation = Control(d, 1149)->text();
        slider = Control<QSlider>(d, 6045)->value();
        // Tilt 30 and azimuth 0 give the aim (cos 30, 0, sin 30), about (0.866, 0, 0.5). Neither
        // edit sends editingFinished, so the texts have to count without it.
        Control(d, 1150)->setText("30");
        Control(d, 1137)->setText("0");
    });
    EXPECT_EQ(azimuth, "90");
    EXPECT_EQ(tilt, "0");
    EXPECT_EQ(rotation, "90");
    EXPECT_EQ(slider, 2);
    EXPECT_NEAR(values.aim.x, std::cos(M_PI / 6), 1e-12);
    EXPECT_NEAR(values.aim.y, 0.0, 1e-12);
    EXPECT_NEAR(values.aim.z, std::sin(M_PI / 6), 1e-12);
    EXPECT_NEAR(values.rotation, M_PI / 2, 1e-12);
    // The slider works in quarters: 0.6 / 0.25 = 2.4 becomes position 2, and OK writes back 0.5
    // even though the slider was not moved.
    EXPECT_EQ(values.projection, 0.5);

    ArrayValues halves;
    halves.projection = 0.625;
    CDsaDlg second;
    halves.Edit(second, [&](CDsaDlg& d) { slider = Control<QSlider>(d, 6045)->value(); });
    // 0.625 / 0.25 is 2.5, and the half goes up.
    EXPECT_EQ(slider, 3);
}

TEST(DsaDlg, CancelWritesNothing)
{
    ClusterFolder folder;
    ArrayValues values;
    CDsaDlg dialog;
    EXPECT_EQ(values.Edit(
                  dialog,
                  [](CDsaDlg& d) {
                      // A finished edit, a text set without editingFinished and a list choice:
                      // each is dropped by Cancel, and changed stays false although another
                      // cluster was picked.
                      Type(d, 1147, "7");
                      Control(d, 6013)->setText("1");
                      Choose(d, 6041, 1);
                  },
                  false),
        0);
    EXPECT_EQ(values.loc.x, 1.0);
    EXPECT_EQ(values.beamwidth, 60.0);
    EXPECT_EQ(values.type, "1A");
    EXPECT_FALSE(values.changed);
}

TEST(DsaDlg, ModeButtonsSwitchTheGroupsAndThePointCountSizesTheList)
{
    ClusterFolder folder;
    ArrayValues values;
    values.venue = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {5, 5, 5}};
    CDsaDlg dialog;
    QStringList counts;
    values.Edit(dialog, [&](CDsaDlg& d) {
        Shoot(d, QStringLiteral("dsa-array"));
        // One group follows mode 1 and the other mode 0; the point list 6061 belongs to neither
        // and is usable in both.
        const auto groupB = [&] { return Control(d, 6013)->isEnabled() && Control(d, 6036)->isEnabled(); };
        const auto groupA = [&] { return Control(d, 6037)->isEnabled() && Control(d, 6057)->isEnabled()
                                        && Control<QComboBox>(d, 6041)->isEnabled(); };
        EXPECT_TRUE(groupB());
        EXPECT_FALSE(Control(d, 6037)->isEnabled());
        EXPECT_TRUE(Control<QRadioButton>(d, 6068)->isChecked());
        Control<QRadioButton>(d, 6069)->click();
        EXPECT_TRUE(groupA());
        EXPECT_FALSE(Control(d, 6013)->isEnabled());
        EXPECT_TRUE(Control<QComboBox>(d, 6061)->isEnabled());
        Control<QRadioButton>(d, 6068)->click();
        EXPECT_TRUE(groupB());
        EXPECT_FALSE(Control<QComboBox>(d, 6041)->isEnabled());
        EXPECT_TRUE(Control<QComboBox>(d, 6061)->isEnabled());
        auto* list = Control<QComboBox>(d, 6061);
        for (int i = 0; i < list->count(); ++i)
            counts << list->itemText(i);
        EXPECT_EQ(list->currentIndex(), 4);
        // The list counts from 1, so index 2 means three points: the first three of the five stay
        // and the rest go.
        Choose(d, 6061, 2);
    });
    EXPECT_EQ(counts, QStringList({"1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(values.beamMode, 1);
    ASSERT_EQ(values.venue.size(), 3u);
    EXPECT_EQ(values.venue[2].x, 3.0);

    ArrayValues one;
    CDsaDlg second;
    one.Edit(second, [](CDsaDlg& d) {
        Control<QRadioButton>(d, 6069)->click();
        // Growing from one point to three keeps the first and fills the new ones with zeros.
        Choose(d, 6061, 2);
    });
    EXPECT_EQ(one.beamMode, 0);
    ASSERT_EQ(one.venue.size(), 3u);
    EXPECT_EQ(one.venue[0].x, 1.0);
    EXPECT_EQ(one.venue[1].x, 0.0);
    EXPECT_EQ(one.venue[2].z, 0.0);
}

TEST(DsaDlg, TheChosenDefinitionGivesTheClusterTypeAndFile)
{
    ClusterFolder folder;
    {
        // Known type, another entry chosen.
        ArrayValues values;
        CDsaDlg dialog;
        int selected = -1;
        values.Edit(dialog, [&](CDsaDlg& d) {
            selected = Control<QComboBox>(d, 6041)->currentIndex();
            Choose(d, 6041, 1);
        });
        EXPECT_EQ(selected, 0);
        EXPECT_TRUE(values.changed);
        EXPECT_EQ(values.type, "2B");
        EXPECT_EQ(values.file, "2B.glo");
    }
    {
        // Known type kept.
        ArrayValues values;
        values.type = "2B";
        values.file = "old.glo";
        CDsaDlg dialog;
        values.Edit(dialog, [](CDsaDlg&) {});
        EXPECT_FALSE(values.changed);
        // The file follows the definition even when the type stays, and this does not count as a
        // change of cluster.
        EXPECT_EQ(values.file, "2B.glo");
    }
    {
        // Unknown type: the first definition, and a changed cluster.
        ArrayValues values;
        // Differs from 1A only in case, which is enough to make the type unknown.
        values.type = "1a";
        CDsaDlg dialog;
        int selected = -1;
        values.Edit(dialog, [&](CDsaDlg& d) { selected = Control<QComboBox>(d, 6041)->currentIndex(); });
        EXPECT_EQ(selected, 0);
        EXPECT_TRUE(values.changed);
        EXPECT_EQ(values.type, "1A");
        EXPECT_EQ(values.file, "1A.glo");
    }
}

TEST(DsaDlg, WithoutDefinitionsTheClusterIsKept)
{
    // Two ways to have no definitions: an empty clusters folder, and no folder set at all. Both
    // give one message, and OK still returns 1 with the cluster as it was.
    for (const bool folderSet : {true, false}) {
        ClusterFolder folder("");
        if (!folderSet)
            win::deleteRegistryValue(win::RegistryRoot::LocalMachine, glimno, modelFiles);
        ArrayValues values;
        values.type = "9Z";
        values.file = "9Z.glo";
        CDsaDlg dialog;
        EXPECT_EQ(values.Edit(dialog, [](CDsaDlg&) {}), 1);
        EXPECT_EQ(folder.messages, QStringList{"No cluster definitions were found"});
        EXPECT_EQ(values.type, "9Z");
        EXPECT_EQ(values.file, "9Z.glo");
    }
}

TEST(DsaDlg, MissingOrForbiddenPicturesAreNotFound)
{
    ClusterFolder folder;
    folder.Picture("2B", 10, 10);
    // Lands in the model-files folder as up.bmp, just where the third definition's name would lead
    // from the clusters folder. The dialog must report it as not found although it exists.
    folder.Write("DSA Clusters/../up.bmp", "not reached");
    CDsaDlg dialog;
    ArrayValues values;
    values.Edit(dialog, [](CDsaDlg& d) {
        Choose(d, 6041, 1);
        EXPECT_FALSE(d.m_Preview.isNull());
        Choose(d, 6041, 2);
        EXPECT_TRUE(d.m_Preview.isNull());
    });
    // One message comes from opening with 1A, which has no picture, the other from choosing index
    // 2; 2B adds none.
    const QString missing = QString("Bitmap not found, error code #%1").arg(ENOENT);
    EXPECT_EQ(folder.messages, QStringList({missing, missing}));
}

TEST(DsaDlg, ThePictureIsFittedIntoItsFrame)
{
    // A frame of 102 less one pixel on each side leaves 100 by 100. A 200 x 100 picture is halved
    // to 100 x 50 and sits at the top; 100 x 200 becomes 50 x 100, centred at 1 + (100 - 50) / 2 =
    // 26.
    const struct {
        int width;
        int height;
        QRect drawn;
    } cases[] = {
        {200, 100, QRect(1, 1, 100, 50)},
        {100, 200, QRect(26, 1, 50, 100)},
    };
    for (const auto& c : cases) {
        ClusterFolder folder;
        folder.Picture("1A", c.width, c.height);
        CDsaDlg dialog;
        ArrayValues values;
        QImage grabbed;
        values.Edit(dialog, [&](CDsaDlg& d) {
            QWidget* frame = Control<QWidget>(d, 6042);
            frame->setFixedSize(102, 102);
            grabbed = frame->grab().toImage();
        });
        ASSERT_EQ(grabbed.size(), QSize(102, 102));
        EXPECT_EQ(QColor(grabbed.pixel(c.drawn.topLeft())), QColor(Qt::red)) << c.width;
        EXPECT_EQ(QColor(grabbed.pixel(c.drawn.bottomRight())), QColor(Qt::red)) << c.width;
        // QRect's right and bottom are the last pixels inside, so adding 1 gives the first one
        // outside.
        EXPECT_EQ(QColor(grabbed.pixel(c.drawn.right() + 1, c.drawn.top())), QColor(Qt::white)) << c.width;
        EXPECT_EQ(QColor(grabbed.pixel(c.drawn.left(), c.drawn.bottom() + 1)), QColor(Qt::white)) << c.width;
        EXPECT_EQ(QColor(grabbed.pixel(0, 0)), QColor(Qt::white)) << c.width;
    }

    ClusterFolder folder;
    CDsaDlg dialog;
    ArrayValues values;
    QImage grabbed;
    values.Edit(dialog, [&](CDsaDlg& d) {
        QWidget* frame = Control<QWidget>(d, 6042);
        frame->setFixedSize(102, 102);
        grabbed = frame->grab().toImage();
    });
    // Without a picture, black is expected along the falling diagonal, on which (0, 0) and (50,
    // 50) lie, while (80, 20) is off it.
    EXPECT_EQ(QColor(grabbed.pixel(50, 50)), QColor(Qt::black));
    EXPECT_EQ(QColor(grabbed.pixel(0, 0)), QColor(Qt::black));
    EXPECT_NE(QColor(grabbed.pixel(80, 20)), QColor(Qt::black));
}

TEST(DsaDlg, TheArraysEditRunsTheDialog)
{
    ClusterFolder folder;
    ModalEngineDialogs::Install();
    auto model = std::make_unique<XF_Model>(20.0, 50.0, 101325.0, SweepDef(100.0, 10000.0, 3.0));
    auto* array = new XF_Dsa;
    model->AddCurve(array);

    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CDsaDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        Type(*dialog, 1136, "4.5");
        Control(*dialog, 6036)->setText("25");
        Control(*dialog, 6015)->setText("300");
        dialog->accept();
    });
    EXPECT_EQ(array->Edit(0), 1);
    EXPECT_EQ(array->loc.z, 4.5);
    EXPECT_EQ(array->m_dFocalDist, 25.0);
    EXPECT_EQ(array->m_dFreqLimit, 300.0);
    // Not typed above; the name is that of the fixture's first definition.
    EXPECT_EQ(array->m_sClusterFilename, "1A.glo");
}
