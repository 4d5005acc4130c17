/*
 * Holds the operating mode, settings, device parameters and equalizer of the speaker in one array
 * item. The constructor fills them in a set order: parameters for the DMV product line, then mode
 * and settings from another item of the same product, and the equalizer last, because its filters
 * depend on the crossover parameter. Product rules are decided from the definition found through
 * the parent, and without a definition the type checks answer false. The parameter setters by
 * kind, id and name all pass through sendIfChanged, which sends a notice only when a value really
 * changed.
 */
#include "model/Speaker.h"

#include "definitions/AcousticData.h"
#include "definitions/ParameterNames.h"
#include "definitions/ProductLineRules.h"
#include "definitions/XoverFilters.h"
#include "definitions/ZokDefinitionFile.h"
#include "model/Equalizer.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/SpeakerParameters.h"

namespace zok {

namespace {

const char* const airLossEqEnable = "ePID_AIRLOSS_EQ_ENABLE";
const char* const activeCrossover = "ePID_DEVICE_ACTIVE_XOVER";
// The crossovers a module starts with when its parameters name none.
constexpr int subwooferCrossover = 2;
constexpr int fullRangeCrossover = 0;

} // namespace

const QString Speaker::switchType = QStringLiteral("switch");
const QString Speaker::profileType = QStringLiteral("profile");
const QString Speaker::throwType = QStringLiteral("throw");
const QString Speaker::cardioidType = QStringLiteral("cardioid");

Speaker::Speaker(node::BaseNode* parent)
    : ModelNode(parent)
{
    bool found = false;
    const ZokDefinitionFile* product = definition();
    if (product && isDmvProductLine(*product)) {
        // The parameters have to exist before the two setters below run, as both do nothing
        // without them.
        parameters_ = new SpeakerParameters(this);
        parameters_->initialise();
        bool throwOn = true;
        bool airLossOn = false;
        if (LineArray* owner = array(); owner && isDmvLModel(*product)) {
            owner->airlossVotes(throwOn, airLossOn);
            setThrowEnabled(throwOn);
            setSpeakerParameterByName(QLatin1String(airLossEqEnable), boolParameter(airLossOn));
        }
        if (operatingMode_.isEmpty())
            setOperatingMode(QString(), false);
        found = true;
    }
    if (LineArray* owner = array()) {
        const std::vector<LineArrayItem*>& items = owner->items();
        // The search runs from the end of the array, so the last other item of the same product
        // that has a speaker serves as the model. item() is not null here, because array() found
        // the array through it.
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            LineArrayItem* other = *it;
            if (other == item() || !other->speaker() || other->productName() != item()->productName())
                continue;
            // The mode first: a new mode resets the switch, which would lose the
            // option just copied.
            setOperatingMode(other->speaker()->operatingMode(), false);
            copySettingsFrom(*other->speaker());
            found = true;
            break;
        }
    }
    if (!found)
        setOperatingMode(QString(), true);
    // Comes last because crossoverIndex reads the parameters, which the steps above may have set.
    setUpEqualizer();
}

Speaker::~Speaker()
{
    beginDestruction();
    // Sent while the equalizer and the parameters still exist, so that a listener can still read
    // them.
    notifyRemoved();
    delete equalizer_;
    delete parameters_;
}

void Speaker::setUpEqualizer()
{
    const ZokDefinitionFile* product = definition();
    if (product && isDmvProductLine(*product)) {
        equalizer_ = Equalizer::createForDmvSpeaker(this);
        // A DMV speaker for which no special equalizer is made gets the plain one, so equalizer_
        // is set on each path through this method.
        if (!equalizer_)
            equalizer_ = new Equalizer(this);
        XoverFilterSetting setting;
        // Without a filter for this product and crossover the equalizer stays as it was created.
        if (xoverFilterFor(product, crossoverIndex(), setting))
            applyXoverFilterSetting(setting, equalizer_);
        return;
    }
    equalizer_ = new Equalizer(this);
}

int Speaker::crossoverIndex() const
{
    Param crossover;
    // A crossover named by the parameters wins. Without one, a subwoofer gives 2 and any other
    // speaker, including one with no definition, gives 0.
    if (speakerParameterByName(QLatin1String(activeCrossover), crossover))
        return crossover.toInt();
    return isSubwoofer() ? subwooferCrossover : fullRangeCrossover;
}

std::vector<node::BaseNode*> Speaker::getChildren() const
{
    // There is no equalizer yet while the constructor is still running the steps before
    // setUpEqualizer.
    if (!equalizer_)
        return {};
    return {equalizer_};
}

void Speaker::dispatchNotice(const Notice& notice)
{
    if (LineArray::keepsPartNotice(*this, notice))
        return;
    ModelNode::dispatchNotice(notice);
}

void Speaker::copyFrom(const Speaker& other)
{
    setUpdating(true);
    copyNodeFrom(other);
    // The mode goes before the settings, as a new mode resets the switch and would undo a setting
    // copied earlier.
    setOperatingMode(other.operatingMode_, true);
    for (const Setting& setting : other.settings_)
        applySetting(setting.first, setting.second, setting.first != cardioidType);
    // If the other speaker has no parameters, those of this one stay as they are.
    if (other.parameters_) {
        if (!parameters_)
            parameters_ = new SpeakerParameters(this);
        parameters_->copyFrom(*other.parameters_);
    }
    if (!equalizer_)
        equalizer_ = new Equalizer(this);
    if (other.equalizer_)
        equalizer_->copyFrom(*other.equalizer_);
}

const ZokDefinitionFile* Speaker::definition() const
{
    return LineArrayItem::definitionOfParent(this);
}

LineArrayItem* Speaker::item() const
{
    return dynamic_cast<LineArrayItem*>(parent());
}

LineArray* Speaker::array() const
{
    LineArrayItem* own = item();
    return own ? own->parentArray() : nullptr;
}

// Gives the other items of the array that hold a speaker of the same product, in array order; the
// speaker's own item is left out. Without an array the list is empty.
std::vector<LineArrayItem*> Speaker::sameProductItems() const
{
    std::vector<LineArrayItem*> same;
    LineArray* owner = array();
    if (!owner)
        return same;
    const QString product = item()->productName();
    for (LineArrayItem* other : owner->items())
        if (other != item() && other->speaker() && other->productName() == product)
            same.push_back(other);
    return same;
}

bool Speaker::isDmv() const
{
    const ZokDefinitionFile* product = definition();
    return product && isDmvProductLine(*product);
}

bool Speaker::isDmvL() const
{
    const ZokDefinitionFile* product = definition();
    return product && isDmvLModel(*product);
}

bool Speaker::isSubwoofer() const
{
    const ZokDefinitionFile* product = definition();
    return product && product->acousticData && product->acousticData->type == AcousticType::Subwoofer;
}

bool Speaker::isSteerable() const
{
    const ZokDefinitionFile* product = definition();
    return product && product->acousticData && product->acousticData->steerable;
}

QString Speaker::settingText(const QString& name) const
{
    const int index = indexOfSetting(name);
    // A setting that is missing and one stored with an empty text both give an empty text;
    // indexOfSetting tells them apart.
    return index < 0 ? QString() : settings_.at(index).second;
}

// Replaces the value of a known name and appends an unknown one, so a name set through here has a
// single entry. No notice is sent.
void Speaker::setSetting(const QString& name, const QString& value)
{
    const int index = indexOfSetting(name);
    if (index < 0)
        settings_.append(Setting(name, value));
    else
        settings_[index].second = value;
}

int Speaker::indexOfSetting(const QString& name) const
{
    for (int i = 0; i < settings_.size(); ++i)
        if (settings_.at(i).first == name)
            return i;
    return -1;
}

bool Speaker::isThrowEnabled() const
{
    if (!isDmvL())
        return false;
    if (!parameters_)
        return true;
    const QVariant on = parameters_->localValue(SpeakerParameters::throwEnabledName);
    // Throw counts as on until a value is stored: with nothing stored the result is true, and a
    // stored false turns it off.
    return !on.isValid() || on.toBool();
}

void Speaker::setThrowEnabled(bool on)
{
    if (!isDmvL() || !parameters_)
        return;
    const QVariant stored = parameters_->localValue(SpeakerParameters::throwEnabledName);
    // Compares with the stored value, not with isThrowEnabled. Switching on while nothing is
    // stored therefore still stores true, although throw already counted as on.
    if (stored.isValid() && stored.toBool() == on)
        return;
    if (parameters_->setLocalValue(SpeakerParameters::throwEnabledName, on))
        notifyChangedFlags(Notice::DeviceParameter, std::string());
}

bool Speaker::setAirLossDistance(float distance)
{
    if (!isDmvL())
        return false;
    if (parameters_ && parameters_->setLocalValue(SpeakerParameters::airLossDistanceName, distance))
        notifyChangedFlags(Notice::Structural, std::string());
    // The result tells whether the model takes an air loss distance at all, not whether the value
    // changed: it is true even without parameters or with the same distance.
    return true;
}

// Hands its argument back, so the setters can send the notice and return their result in one
// expression. Their false can mean an unchanged value as well as missing parameters.
bool Speaker::sendIfChanged(bool changed)
{
    if (changed)
        notifyChangedFlags(Notice::DeviceParameter, std::string());
    return changed;
}

bool Speaker::speakerParameter(int kind, Param& param) const
{
    if (!parameters_)
        return false;
    int group = 0;
    int id = 0;
    // The left side fills group and id for the right side, so the order of the two calls matters.
    // A kind that has no id for this product gives false, and param is not looked up.
    return speakerParameterId(definition(), kind, group, id) && parameters_->parameter(group, id, param);
}

bool Speaker::speakerParameterByName(const QString& name, Param& param) const
{
    return parameters_ && parameters_->parameterByName(name, param);
}

bool Speaker::setSpeakerParameter(int kind, const Param& param)
{
    return parameters_ && sendIfChanged(parameters_->setByKind(kind, param));
}

bool Speaker::setSpeakerParameterById(int group, int id, const Param& param)
{
    return parameters_ && sendIfChanged(parameters_->setById(group, id, param));
}

bool Speaker::setSpeakerParameterByName(const QString& name, const Param& param)
{
    int group = 0;
    int id = 0;
    // findByName has to succeed first, as it supplies the group and id. With an unknown name
    // nothing is set and no notice goes out.
    return parameters_ && parameters_->findByName(name, group, id) && setSpeakerParameterById(group, id, param);
}

void Speaker::markParameterEntry(int group, int id)
{
    if (parameters_)
        parameters_->markUnset(group, id);
}

} // namespace zok
