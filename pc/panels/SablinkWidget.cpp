/*
 * Lays out a title, a button and two read-only lines, and for a Tovra processor fills the lines
 * from the Sablinks the processor holds. createSablinkWidget() decides whether a processor gets
 * the panel at all. Configuring goes round in a circle: records are taken from the processor,
 * edited in the dialog, applied back and read again by updateSablinkInfo() for the current output.
 * The data objects are appended in output order, and updateSablinkInfo() relies on that order when
 * it compares the current index with a leg's output channel.
 */
#include "panels/SablinkWidget.h"

#include "definitions/ProductCodes.h"
#include "devices/processor/Sablink.h"
#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/TovraProcessor.h"
#include "devices/processor/TovraSablinkApplier.h"
#include "devices/tarix/OnlineDeviceManager.h"
#include "panels/AmpWidget.h"
#include "panels/AmpWidgetTovra.h"
#include "panels/ProcWidgetData.h"
#include "panels/ProcWidgetDataTovra.h"
#include "panels/SablinkDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zok::processor_ui {

namespace {

// The Tovra models that carry Sablinks.
const char* const boxSablinkModels[] = {"ZPT72", "KV72", "KVQ7116", "KVQ7120", "KVQ7220"};
const char* const boxSourceSelectSuffix = "SourceSelectSource";
const char* const boxSablinkFileSuffix = ".sbk2";
constexpr int boxFormWidth = 220;
constexpr int boxFormHeight = 118;
constexpr int boxLineLabelWidth = 27;

// One of the two read-only lines: a right-aligned label and its box.
QWidget* boxBuildLine(QWidget* parent, const char* name, const char* layoutName, const char* labelName,
                   const QString& labelText, const char* editName, QHBoxLayout** layout, QLabel** label,
                   QLineEdit** edit)
{
    // The three out-pointers are written without a test, so they must not be null. The returned
    // line owns what is built here but sits in no layout yet; the caller has to add it.
    auto* line = new QWidget(parent);
    line->setObjectName(QLatin1String(name));
    *layout = new QHBoxLayout(line);
    (*layout)->setObjectName(QLatin1String(layoutName));
    (*layout)->setContentsMargins(0, 0, 0, 0);
    *label = new QLabel(labelText, line);
    (*label)->setObjectName(QLatin1String(labelName));
    // Never narrower than its text, which a larger font may need.
    (*label)->setMinimumWidth(std::max(boxLineLabelWidth, (*label)->minimumSizeHint().width()));
    (*label)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    (*layout)->addWidget(*label);
    *edit = new QLineEdit(line);
    (*edit)->setObjectName(QLatin1String(editName));
    (*edit)->setReadOnly(true);
    (*edit)->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    (*layout)->addWidget(*edit);
    return line;
}

// The file's name without folder and without its extension, whatever its case.
QString boxShownFileName(const QString& id)
{
    // Without a slash lastIndexOf() gives -1, so the name starts at 0 and is kept whole.
    // "Folder/Box.SBK2" becomes "Box.SBK2" and then "Box"; an empty id stays empty.
    QString name = id.mid(id.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.endsWith(QLatin1String(boxSablinkFileSuffix), Qt::CaseInsensitive))
        name.chop(int(qstrlen(boxSablinkFileSuffix)));
    return name;
}

} // namespace

SablinkWidget::SablinkWidget(QWidget* parent) : ProcWidget(parent)
{
    setObjectName(QStringLiteral("SablinkWidget"));
    resize(boxFormWidth, boxFormHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setWindowTitle(QStringLiteral("Form"));
    verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    lblTitle = new QLabel(tr("Sablink"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setFont(panelTitleFont(lblTitle->font()));
    verticalLayout->addWidget(lblTitle);
    btnConfigureSablink = new QPushButton(tr("Select/Configure Sablink"), this);
    btnConfigureSablink->setObjectName(QStringLiteral("btnConfigureSablink"));
    btnConfigureSablink->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Push buttons inside a QDialog are auto-default, so Enter in another field could otherwise
    // press this one.
    btnConfigureSablink->setAutoDefault(false);
    verticalLayout->addWidget(btnConfigureSablink);
    sablinkControls = new QWidget(this);
    sablinkControls->setObjectName(QStringLiteral("sablinkControls"));
    verticalLayout_2 = new QVBoxLayout(sablinkControls);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    widgetSablinkName = boxBuildLine(sablinkControls, "widgetSablinkName", "horizontalLayout_2", "lblSablinkName",
                                  tr("Name"), "editSablinkName", &horizontalLayout_2, &lblSablinkName,
                                  &editSablinkName);
    verticalLayout_2->addWidget(widgetSablinkName);
    widgetSablinkLegs = boxBuildLine(sablinkControls, "widgetSablinkLegs", "horizontalLayout_4", "lblSablinkLegs",
                                  tr("Legs"), "editSablinkLegs", &horizontalLayout_4, &lblSablinkLegs,
                                  &editSablinkLegs);
    // The label keeps its own width, and spare room goes to the edit beside it.
    lblSablinkLegs->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    verticalLayout_2->addWidget(widgetSablinkLegs);
    verticalLayout->addWidget(sablinkControls);
    // The connection names the base method, but the call is virtual: on a SablinkWidgetTovra the
    // click runs the override.
    connect(btnConfigureSablink, &QPushButton::clicked, this, &SablinkWidget::configureSablink);
}

void SablinkWidget::updateSablinkInfo() {}

void SablinkWidget::configureSablink(bool) {}

SablinkWidgetTovra::SablinkWidgetTovra(TovraProcessor* processor, QWidget* parent)
    : SablinkWidget(parent), tovra(processor)
{
    editSablinkLegs->setText(tr("Not Implemented"));
    TovraParamMap* parameters = processor ? processor->paramMap() : nullptr;
    if (!parameters)
        return;
    clearData();
    // Looked up once, by product name, and used for the source parameter of each output below.
    const OnlineDeviceRecord* definitions =
        OnlineDeviceManager::instance()->getDevice(productNameFromCode(processor->productCode()));
    for (int i = 0; i < parameters->outputCount(); ++i) {
        TovraChanMap* output = parameters->output(i);
        auto* data = new ProcWidgetDataTovra(processor, i + 1);
        // Appended before the source check, so an output without a source selection still takes
        // its place and the later outputs keep their positions.
        appendData(data);
        data->setGroup(output);
        int id = 0;
        if (!output->findParamBySuffix(QLatin1String(boxSourceSelectSuffix), &id))
            continue;
        PParam* source = output->param(id)->toPParam();
        addComboRow(data, tr("Input Source"), source, findDefinitionEntry(definitions, *source), sablinkControls,
                    rowList);
    }
}

void SablinkWidgetTovra::updateSablinkInfo()
{
    QString name;
    QString legs;
    const int current = currentDataIndex();
    // Without a processor or a current output both strings stay empty, which clears and hides the
    // two lines.
    if (tovra && current >= 0) {
        for (const Sablink* node : tovra->sablinks()) {
            const bool covers = std::any_of(node->legs.begin(), node->legs.end(),
                                            [current](const SablinkLeg& leg) { return leg.outputChannel == current; });
            // The first Sablink with a leg on this output wins; later ones are not looked at.
            if (covers) {
                legs = node->describe(tovra->paramMap());
                name = node->id;
                break;
            }
        }
    }
    // One filled string is enough to show both lines, so a Sablink whose description comes out
    // empty still appears by its name.
    const bool visible = !legs.isEmpty() || !name.isEmpty();
    widgetSablinkLegs->setVisible(visible);
    widgetSablinkName->setVisible(visible);
    editSablinkLegs->setText(legs);
    editSablinkName->setText(boxShownFileName(name));
}

void SablinkWidgetTovra::configureSablink(bool)
{
    if (!tovra)
        return;
    TovraSablinkApplier applier(*tovra);
    // Read from the processor on each click, so the dialog starts from the present state and not
    // from an earlier edit.
    std::vector<CSablink> configurations = applier.recordsFromNodes();
    {
        // The inner block ends the dialog's life before the processor is reconfigured, so the
        // edited list has to be taken out of it first. Cancelling returns with the processor
        // untouched by this method.
        SablinkDialog dialog(this, tovra, configurations, currentDataIndex());
        if (dialog.exec() != QDialog::Accepted)
            return;
        configurations = dialog.editedConfigurations();
    }
    // Has to come before the refreshes: updateSablinkInfo() reads the processor's own Sablinks and
    // would otherwise show the old ones.
    applier.reconfigure(configurations);
    updateSablinkInfo();
    if (ProcWidgetData* data = currentData())
        data->refreshRows();
    emit sablinkDataChanged();
    // Stored last, once the new list is applied; directly connected listeners of
    // sablinkDataChanged() have already run by then.
    tovra->storeSablinksInOEMBlob();
}

SablinkWidget* createSablinkWidget(Processor* processor, QWidget* parent)
{
    // A null processor also fails this cast, so callers get null for it as for another processor
    // type.
    auto* tovra = dynamic_cast<TovraProcessor*>(processor);
    if (!tovra)
        return nullptr;
    const QString model = productNameFromCode(tovra->productCode());
    for (const char* name : boxSablinkModels)
        if (model.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return new SablinkWidgetTovra(tovra, parent);
    return nullptr;
}

} // namespace zok::processor_ui
