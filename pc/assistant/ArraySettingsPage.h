#pragma once

#include "assistant/ArrayStackDescription.h"
#include "assistant/services/ArrayDesignRequest.h"
#include "core/AsynchronousUpdater.h"
#include "definitions/HangMode.h"
#include "definitions/ZokDefinitionFile.h"
#include "model/AbstractLineArray.h"

#include <QString>
#include <QStringList>
#include <QWizardPage>

#include <memory>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace zok {

class ArrayPreview;
class LineArray;
class LineArrayGroup;

// The first page of the array assistant: the array's name, its mounting, up to two
// speaker types with quantities and operating modes, the connector between them,
// the rigging frame and hang style of each type, the hang point, the aim, the trim
// limits and the room a ground stack may take. Only products the user owns (the
// setting "inventory") and that the definitions let combine are offered.
//
// From the choices the page keeps a working array (or, for designs built from
// columns, a working group and one preview group per type) that the two previews
// show; the page owns them, and the wizard takes a copy into the document. Every
// change of a choice asks for one deferred rebuild. The page holds no document
// data of its own: the edited array is only read.
class ArraySettingsPage : public QWizardPage, public AsynchronousUpdater
{
    Q_OBJECT

public:
    // The pages of the assistant, by id.
    enum PageId { SettingsPage = 0, CoverageGoalsPage = 1, ColumnsPage = 2, SubwooferLayoutsPage = 3, Qk5Page = 4 };
    // The "None" entry of a frame box carries this in markerRole, and no definition.
    static constexpr int noFrameMarker = 0x9999;
    static constexpr int markerRole = Qt::UserRole + 1;
    // The product line with a parameters page of its own.
    static constexpr char qk5Product[] = "QK5";

    // The form's widgets; the other pages read some of them directly.
    struct Widgets
    {
        QLineEdit* arrayNameLineEdit = nullptr;
        QRadioButton* flownRadioButton = nullptr;
        QRadioButton* groundStackRadioButton = nullptr;
        QComboBox* topSpeakerComboBox = nullptr;
        QSpinBox* topSpeakerQuantitySpinBox = nullptr;
        QComboBox* topSpeakerOpModeComboBox = nullptr;
        QLabel* bottomSpeakerLabel = nullptr;
        QComboBox* bottomSpeakerComboBox = nullptr;
        QSpinBox* bottomSpeakerQuantitySpinBox = nullptr;
        QComboBox* bottomSpeakerOpModeComboBox = nullptr;
        QCheckBox* checkBoxUseSpecifiedNumSpeakers = nullptr;
        QComboBox* comboBoxConnectionsAB = nullptr;
        QGroupBox* groupBoxConnections = nullptr;
        QLabel* flyBarLabel = nullptr;
        QComboBox* flyBarComboBox = nullptr;
        QComboBox* flyBarTypebComboBox = nullptr;
        QSpinBox* flyBarQuantitySpinBox = nullptr;
        QSpinBox* flyBarTypebQuantitySpinBox = nullptr;
        QLabel* hangStyleLabel = nullptr;
        QComboBox* hangStyleComboBox = nullptr;
        QComboBox* hangStyleTypebComboBox = nullptr;
        QLabel* hangPointXLabel = nullptr;
        QDoubleSpinBox* hangPointXSpinBox = nullptr;
        QLabel* hangPointYLabel = nullptr;
        QDoubleSpinBox* hangPointYSpinBox = nullptr;
        QLabel* minTrimLabel = nullptr;
        QDoubleSpinBox* minTrimSpinBox = nullptr;
        QLabel* maxHangLabel = nullptr;
        QDoubleSpinBox* maxHangSpinBox = nullptr;
        QLabel* surfaceHeightLabel = nullptr;
        QDoubleSpinBox* surfaceHeightSpinBox = nullptr;
        QLabel* aimAngleLabel = nullptr;
        QDoubleSpinBox* aimAngleSpinBox = nullptr;
        QLabel* spaceXLabel = nullptr;
        QLabel* spaceXLabelDetails = nullptr;
        QSpinBox* spaceXSpinBox = nullptr;
        QLabel* spaceYLabel = nullptr;
        QLabel* spaceYLabelDetails = nullptr;
        QSpinBox* spaceYSpinBox = nullptr;
    };

    // The previews are the wizard's; the edited array (a line array or a group, null
    // for a new one) is the document's. Neither is owned.
    ArraySettingsPage(ArrayPreview* upperView, ArrayPreview* lowerView, AbstractLineArray* editedArray,
                      QWidget* parent = nullptr);
    ~ArraySettingsPage() override;

    const Widgets& widgets() const { return w; }

    ArrayStackDescription stackDescription() const;
    QString upperProduct() const { return stackDescription().upperProduct; }
    int upperQuantity() const { return stackDescription().upperQuantity; }
    QString upperOperatingMode() const { return stackDescription().upperOperatingMode; }
    QString lowerProduct() const { return stackDescription().lowerProduct; }
    int lowerQuantity() const { return stackDescription().lowerQuantity; }
    QString lowerOperatingMode() const { return stackDescription().lowerOperatingMode; }
    QString upperFlybar() const { return stackDescription().upperFlybar; }
    QString lowerFlybar() const { return stackDescription().lowerFlybar; }
    QString upperHangStyle() const { return stackDescription().upperHangStyle; }
    QString lowerHangStyle() const { return stackDescription().lowerHangStyle; }

    // The idents chosen in the two product boxes; empty when none.
    QString selectedProductA() const;
    QString selectedProductB() const;
    // The room of a ground stack in modules across and deep, and how many type-A
    // modules fit into the height available; all 0 without a type A.
    AbstractLineArray::Spacing spacing() const;
    // The chosen frame (or the product itself without one) of either type may stand
    // in columns for the mounting.
    bool isColumnCapable() const;
    bool hasSubwoofer() const;
    // The edited array is bound to loudspeakers on the network.
    bool hasAssignedModules() const;

    // Writes what every design page asks of the engine from this page's choices into
    // the request: the name, the mounting, the stack as it hangs, the rigging, the
    // hang point, the trim limits, the aim and the room, in millimetres and radians.
    void fillDesignRequest(ArrayDesignRequest& request) const;
    // The height between the minimum trim and the maximum hang, in millimetres.
    double trimRoom() const;
    // Whether a designed array, as it stands in the venue, is no taller than that.
    bool fitsTrimRoom(const AbstractLineArray& array) const;

    // The result of the last rebuild, owned by the page; the wizard copies it.
    LineArray* workingArray() const { return workingArray_.get(); }
    LineArrayGroup* workingGroup() const { return workingGroup_.get(); }
    LineArrayGroup* upperPreviewGroup() const { return upperPreviewGroup_.get(); }
    LineArrayGroup* lowerPreviewGroup() const { return lowerPreviewGroup_.get(); }

    // Whether the product hangs (flown) or stands (ground stacked) by itself or on a
    // rigging product the user owns.
    static bool canMount(const ZokDefinitionFile& product, const QStringList& inventory, bool flown);
    // The corners of the product's box; none without geometric data.
    static std::vector<Point3D> boxCorners(const ZokDefinitionFile& product);

    bool isComplete() const override;
    bool validatePage() override;
    int nextId() const override;

    void handleAsyncUpdate() override;

signals:
    void selectedSpeakerChanged();

public slots:
    // Setters: lengths in millimetres and angles in radians, shown in the display
    // units; the controls' own signals run as after a user's change.
    void setArrayName(QString name);
    void setSpeakerAComboBox(int index);
    void setSpeakerAQuantitySpinBox(int value);
    void setSpeakerAOpModeComboBox(int index);
    void setSpeakerBComboBox(int index);
    void setSpeakerBQuantitySpinBox(int value);
    void setSpeakerBOpModeComboBox(int index);
    void setFlyBarComboBox(int index);
    void setFlyBarTypebComboBox(int index);
    void setFlyBarQuantitySpinBox(int value);
    void setFlyBarTypebQuantitySpinBox(int value);
    void setHangStyleTypeaComboBox(int index);
    void setHangStyleTypebComboBox(int index);
    void setHangPointXSpinBox(double value);
    void setHangPointYSpinBox(double value);
    void setMinTrimSpinBox(double value);
    void setMaxHangSpinBox(double value);
    void setSurfaceHeightBox(double value);
    void setAimAngleValue(double value);
    void setSpaceXSpinBox(int value);
    void setSpaceYSpinBox(int value);

    // What the controls are connected to; most only ask for the rebuild.
    void updateArrayName(QString name);
    void updateFlownGroundStackButtonGroup(QAbstractButton* button);
    void updateSpeakerAValue(int index);
    void updateSpeakerAQuantityValue(int value);
    void updateSpeakerAOpModeValue(int index);
    void updateSpeakerBValue(int index);
    void updateSpeakerBQuantityValue(int value);
    void updateSpeakerBOpModeValue(int index);
    void updateUseSpecifiedNumSpeakers(int state);
    void updateConnectionAB(int index);
    void updateFlyBarValue(int index);
    void updateFlyBarQuantityValue(int value);
    void updateHangStyleValue(int index);
    void updateHangPointXValue(double value);
    void updateHangPointYValue(double value);
    void updateMinTrimValue(double value);
    void updateMinTrimUpperBound(double value);
    void updateMaxHangValue(double value);
    void updateMaxHangLowerBound(double value);
    void updateAimAngleValue(double value);
    void updateSpaceXValue(int value);
    void updateSpaceYValue(int value);
    void updateDoubleValue(double value);

    // The lists, rebuilt from the library, the inventory and the other choices.
    void updateSpeakerAList(const zok::ZokDefinitionFile* preferred);
    void updateSpeakerAList();
    void updateSpeakerAOpModeList();
    void updateSpeakerBList();
    void updateSpeakerBOpModeList();
    void updateSpeakerConnectionsList();
    void updateSpeakerConnectionsList(const zok::ZokDefinitionFile* current);
    void updateFlyBarList(bool flybarB);
    void updateHangStyleList(bool flybarB);
    // The hang mode chosen for a type's frame (or for the product without one); an
    // empty mode when none is chosen.
    zok::HangMode getCurrentHangMode(bool flybarB) const;
    // The rigging between the two types in an array: the first item without a
    // speaker below the first speaker; null unless both quantities are at least 1.
    const zok::ZokDefinitionFile* getFirstABConnector(const zok::LineArray* array) const;
    void updateLineArray();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The previous working objects of a rebuild, deleted only at its end, after the
    // previews show the new ones.
    struct Previous
    {
        std::unique_ptr<LineArray> array;
        std::unique_ptr<LineArrayGroup> group;
        std::unique_ptr<LineArrayGroup> upperPreview;
        std::unique_ptr<LineArrayGroup> lowerPreview;
    };

    void bindForm();
    void connectWidgets();
    void initialise();
    void initialiseFromEditedArray();

    bool isFlownChoice() const;
    static QStringList inventory();
    static const ZokDefinitionFile* definitionAt(const QComboBox* box, int index);
    static const ZokDefinitionFile* currentDefinition(const QComboBox* box);
    QComboBox* frameBox(bool flybarB) const;
    QComboBox* hangStyleBox(bool flybarB) const;
    const ZokDefinitionFile* sideProduct(bool flybarB) const;
    // The frame of a side, or its product when the frame entry is "None" or unknown.
    const ZokDefinitionFile* hangSource(bool flybarB) const;
    // The rigging products that can carry the product for the mounting, kept when
    // the user owns them and some way to reach the product uses only owned parts.
    QStringList ownedProviders(const QString& product, const QStringList& owned) const;
    static bool isSpeakerProduct(const ZokDefinitionFile& definition);
    static bool standsInColumns(const ZokDefinitionFile* definition, bool flown);
    static void fillSorted(QComboBox* box, std::vector<const ZokDefinitionFile*> products);
    static void selectDefinition(QComboBox* box, const ZokDefinitionFile* definition);
    static void selectText(QComboBox* box, const QString& text);
    void setMinimumTrimFromArray(float hangMin);

    void buildColumnDesign(const ArrayStackDescription& stack, Previous& previous);
    void buildColumns(const ArrayStackDescription& stack);
    void fitColumnFrames(const ArrayStackDescription& stack);
    void fitColumnModules(const QString& product, const QString& mode, const QString& frame, int wanted);
    void placeColumnGroup();
    void buildLineDesign(const ArrayStackDescription& stack, Previous& previous);
    void finishRebuild(const ArrayStackDescription& stack);

    QWidget* form = nullptr;
    Widgets w;
    QButtonGroup* mountingButtons = nullptr;
    ArrayPreview* upperView;
    ArrayPreview* lowerView;
    AbstractLineArray* editedArray;
    std::unique_ptr<LineArray> workingArray_;
    std::unique_ptr<LineArrayGroup> workingGroup_;
    std::unique_ptr<LineArrayGroup> upperPreviewGroup_;
    std::unique_ptr<LineArrayGroup> lowerPreviewGroup_;
};

} // namespace zok

// The product boxes, the frame boxes and the connection box hold the definitions.
Q_DECLARE_METATYPE(const zok::ZokDefinitionFile*)
