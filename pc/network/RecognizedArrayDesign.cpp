// The design array that stands for a recognised array: one LineArray per column of
// modules, gathered into a LineArrayGroup when the product's rigging joins columns,
// with the rigging and adapters the definitions require between the modules.

#include "network/SelfRecognizedArray.h"

#include "core/Units.h"
#include "definitions/AcousticData.h"
#include "definitions/ConnectionData.h"
#include "definitions/DefinitionLibrary.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecifics.h"
#include "devices/kestor/DanteDeviceSpecificsKestor.h"
#include "model/HangStyle.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/NetworkDanteDevice.h"
#include "network/ModuleBinding.h"

#include <QtMath>

#include <cmath>

namespace zok {

namespace {

// A Kestor module reporting an angle in these ranges (degrees, both included)
// stands upside down, for its column and for the array's orientations.
constexpr int upsideDownFrom = 91;
constexpr int upsideDownTo = 269;
constexpr int invertedFrom = 136;
constexpr int invertedTo = 224;
constexpr float hangModeTurnPi = 3.1415927f;
// Relative to the smaller of the two angles compared: 90 degrees allows about 0.09, and an angle
// of 0 matches only exactly.
constexpr float turnTolerance = 0.001f;
const char* const arrayName = "Array";

// Null when there is no library or it does not know the ident; the callers here test for that.
const ZokDefinitionFile* definitionOf(const QString& ident)
{
    const DefinitionLibrary* library = DefinitionLibrary::instance();
    return library ? library->findByIdent(ident) : nullptr;
}

bool isSubwooferProduct(const ZokDefinitionFile* product)
{
    return product && product->acousticData && product->acousticData->type == AcousticType::Subwoofer;
}

// False for a null device and for modules outside the Kestor line, whatever they report. With 91
// to 269, an angle of 90 is outside and 180 inside.
bool kestorAngleWithin(const DanteDevice* device, int from, int to)
{
    const auto* kestor = device ? dynamic_cast<const DanteDeviceSpecificsKestor*>(device->specifics()) : nullptr;
    return kestor && kestor->statusAngle() >= from && kestor->statusAngle() <= to;
}

bool hasBuildupMode(const ZokDefinitionFile& definition, bool buildup)
{
    for (const HangMode& mode : definition.hangModes)
        if (mode.buildup == buildup)
            return true;
    return false;
}

// A table whose entries are all empty counts as having none.
bool hasColumnEntries(const ColumnConnectionMap& table)
{
    for (const auto& entry : table)
        if (!entry.second.empty())
            return true;
    return false;
}

// Selects the first of the style's modes, in its order, that builds up as asked,
// unless the current one does.
void takeBuildup(HangStyle* style, bool buildup)
{
    // When no mode fits, the style keeps the one it has.
    if (!style || style->currentMode().buildup == buildup)
        return;
    for (const QString& name : style->modeNames())
        if (style->findHangMode(name).buildup == buildup) {
            style->setStyle(name);
            return;
        }
}

// Selects the first of the style's modes that builds up as asked and is turned by
// the angle (degrees), if there is one.
void takeTurn(HangStyle* style, bool buildup, int angle)
{
    if (!style)
        return;
    const float wanted = float(angle);
    for (const QString& name : style->modeNames()) {
        const HangMode mode = style->findHangMode(name);
        // turnAngle is in radians and is brought to degrees before the comparison.
        const float turn = float(mode.turnAngle * 180.0 / hangModeTurnPi);
        if (mode.buildup == buildup
            && std::fabs(turn - wanted) <= turnTolerance * std::min(std::fabs(turn), std::fabs(wanted))) {
            style->setStyle(name);
            return;
        }
    }
}

// Stops at the first product that cannot be added. Those added before it stay, so the callers give
// up the column then. An empty list succeeds.
bool appendProducts(LineArray& column, const QStringList& idents)
{
    for (const QString& ident : idents)
        if (!column.addItemForProduct(ident, -1, false, false))
            return false;
    return true;
}

// The rigging that carries the product above a column: an accessory, or the product's
// own rigging.
struct Rigging
{
    QString accessory;
    bool ownRigging = false;
};

// Takes the first accessory among the product's frames that has a mode for this direction. The
// product's own rigging is only noted and the search goes on, so an accessory found later wins;
// other products with acoustic data are not used as rigging.
Rigging riggingFor(const QString& product, bool buildup, bool upsideDown)
{
    Rigging rigging;
    const DefinitionLibrary* library = DefinitionLibrary::instance();
    if (!library)
        return rigging;
    DefinitionLibrary::IdentSet idents;
    library->framesFor(product, idents, !buildup, true, upsideDown, true);
    library->framesFor(product, idents, !buildup, false, upsideDown, true);
    for (const QString& ident : idents) {
        const ZokDefinitionFile* definition = library->findByIdent(ident);
        if (!definition || !hasBuildupMode(*definition, buildup))
            continue;
        if (ident == product) {
            rigging.ownRigging = true;
        } else if (!definition->acousticData) {
            rigging.accessory = ident;
            break;
        }
    }
    return rigging;
}

// Empty both when the library has no path and when a path needs no adapter; the callers add
// nothing in either case and carry on.
QStringList adaptersBetween(const QString& from, const QString& to, bool hung, bool invertFirst, bool invertBeyond)
{
    QStringList path;
    const DefinitionLibrary* library = DefinitionLibrary::instance();
    if (!library || !library->findConnectionPath(from, to, path, hung, invertFirst, invertBeyond))
        return {};
    return path;
}

// The built column beside which a column is placed, and where it stands from there
// (degrees: 0 in front of it, 90 to its right).
struct Reference
{
    LineArray* column = nullptr;
    int angle = 0;
};

// Builds the columns of one grid; every column it makes is its own or its group's.
class ColumnBuilder
{
public:
    // Failed ends the whole design, Empty means this place in the grid holds no module, and only
    // Built sets the result pointer.
    enum class Outcome { Failed, Empty, Built };

    // Builds up when the array is flipped and hangs otherwise. The first module alone decides
    // whether the columns are treated as subwoofers.
    ColumnBuilder(const SelfRecognizedArray& array, const DanteDevice& firstModule, LineArrayGroup* group)
        : array(array)
        , firstModule(firstModule)
        , group(group)
        , buildup(array.isFlipped())
        , subwoofers(firstModule.specifics()
                     && isSubwooferProduct(definitionOf(firstModule.specifics()->productName())))
    {
        array.dimensions(depth, side, height);
    }

    Outcome build(int x, int y, const Reference& reference, LineArray*& built);

private:
    bool moduleBelow(int x, int y, int z) const;
    bool rig(LineArray& column, const QString& product, bool upsideDown);
    bool insert(LineArray& column, int x, int y, const Reference& reference, int angle);

    // Kept by reference: the array and the module must outlive the builder.
    const SelfRecognizedArray& array;
    const DanteDevice& firstModule;
    // Null when the columns are not joined; insert is called only with a group.
    LineArrayGroup* group;
    const bool buildup;
    const bool subwoofers;
    int depth = 0;
    int side = 0;
    int height = 0;
};

// Tells a gap from the end of a column. With modules in rows 0 and 2, row 1 is a gap, and after
// row 2 the column is over. The angle is fetched only because moduleAt wants one.
bool ColumnBuilder::moduleBelow(int x, int y, int z) const
{
    int angle = 0;
    for (int below = z + 1; below < height; ++below)
        if (array.moduleAt(x, y, below, angle))
            return true;
    return false;
}

// Puts the carrying accessory and the adapters towards the first module into an empty column.
// Without an accessory it succeeds only if the product carries itself, and the column stays empty.
bool ColumnBuilder::rig(LineArray& column, const QString& product, bool upsideDown)
{
    const Rigging rigging = riggingFor(product, buildup, upsideDown);
    if (rigging.accessory.isEmpty())
        return rigging.ownRigging;
    if (!column.addItemForProduct(rigging.accessory, -1, false, false))
        return false;
    // The direction is chosen before the adapters, whose search reads the column's hang
    // inversions.
    takeBuildup(column.firstItem()->hangStyle(), buildup);
    return appendProducts(column, adaptersBetween(rigging.accessory, product, !buildup, column.hangInvertsFlybar(),
                                                  column.hangInvertsSpeakers()));
}

// Places the column in the group: the first by an aim of its own, the others from their reference
// column. Angles come in as degrees and go on as radians.
bool ColumnBuilder::insert(LineArray& column, int x, int y, const Reference& reference, int angle)
{
    const double facing = qDegreesToRadians(double(angle));
    if ((x == 0 && y == 0) || !reference.column) {
        // Built up, the first column faces as its module reports; hung, it is turned by 90 degrees
        // when the grid is more than one deep and by 0 otherwise.
        const double aim = buildup ? facing : depth > 1 ? M_PI / 2 : 0.0;
        return group->insertArray(&column, nullptr, float(aim), 0.0f, true);
    }
    // A direction in radians, hiding the member of the same name, which is a size of the grid.
    const double side = qDegreesToRadians(double(reference.angle));
    if (subwoofers) {
        // A block is laid out in the group's frame: the column stands on the side of
        // its reference that the grid gives, facing as its module does from there.
        const double groupAim = group->aimAngle();
        // With a group aim of 10 degrees and a reference angle of 90 the bearing is 100. The aim
        // adds three terms: with the reference column at 20 and the module at 180 it is 10 + 20 +
        // 180 = 210 before normalizing.
        const float bearing = float(normalizeAngle(groupAim + side));
        const float aim = float(normalizeAngle(groupAim + reference.column->aimAngle() + facing));
        return group->insertArrayAtBearing(&column, reference.column, aim, bearing);
    }
    return group->insertArray(&column, reference.column, float(facing), float(side), true);
}

// Works from row 0 on: rigging first, then for each row the adapters from the product above, the
// product itself, its connection angle and its binding. The column enters the group right after
// its first module, so later rows go into a column the group already holds.
ColumnBuilder::Outcome ColumnBuilder::build(int x, int y, const Reference& reference, LineArray*& built)
{
    // A column the group took is the group's from then on.
    auto owned = std::make_unique<LineArray>(group);
    // Stays usable after owned has let go.
    LineArray* column = owned.get();
    // Places count from 1 in the name, so the column at 0, 1 is called [col 1:2].
    column->setName(group ? QStringLiteral("[col %1:%2]").arg(x + 1).arg(y + 1).toStdString() : arrayName);
    for (int z = 0; z < height; ++z) {
        int angle = 0;
        const DanteDevice* device = array.moduleAt(x, y, z, angle);
        // Nothing here and nothing further on, so the column is complete.
        if (!device && !moduleBelow(x, y, z))
            break;
        // A gap in the column is filled by an unbound item of the first product.
        const DanteDeviceSpecifics* specifics = (device ? device : &firstModule)->specifics();
        if (!specifics)
            return Outcome::Failed;
        const QString product = specifics->productName();
        // Used in row 0 alone, where it steers the choice of rigging.
        const bool upsideDown = kestorAngleWithin(device, upsideDownFrom, upsideDownTo);

        if (z == 0) {
            if (!rig(*column, product, upsideDown))
                return Outcome::Failed;
        } else {
            const QString above = column->items().back()->productName();
            // A single item is the one the column hangs by, so the flybar inversion applies to it;
            // further on it is the speakers' inversion.
            const bool invertFirst =
                column->itemCount() == 1 ? column->hangInvertsFlybar() : column->hangInvertsSpeakers();
            if (!appendProducts(*column,
                                adaptersBetween(above, product, !buildup, invertFirst, column->hangInvertsSpeakers())))
                return Outcome::Failed;
        }
        if (!column->addItemForProduct(product, -1, false, false))
            return Outcome::Failed;
        if (z == 0) {
            // A single item means that rig added nothing and the product carries itself, so its
            // own hang style needs the direction that rig otherwise sets on the accessory.
            if (column->itemCount() == 1) {
                takeBuildup(column->firstItem()->hangStyle(), buildup);
                // A turned mode replaces the one just chosen, if the style has one at this angle.
                if (angle != 0)
                    takeTurn(column->firstItem()->hangStyle(), buildup, angle);
            }
            if (group) {
                if (!insert(*column, x, y, reference, angle))
                    return Outcome::Failed;
                // Let go only once the insertion has succeeded: earlier, a failure would leak the
                // column; later, it would be freed twice.
                owned.release();
            }
        }

        // Asked for anew in each row, which has just added an item. Gaps are filled too, so that
        // index z stands for row z.
        const std::vector<LineArrayItem*> modules = column->speakerItems(false);
        if (size_t(z) >= modules.size())
            continue;
        LineArrayItem* item = modules[size_t(z)];
        const bool found = subwoofers ? item->selectSubwooferConnectionByAngles(0.0, qDegreesToRadians(double(angle)))
                                      : item->selectNearestConnection(0.0, qDegreesToRadians(double(angle)));
        if (!found)
            return Outcome::Failed;
        // A filled gap passes a null device here.
        if (NetworkDanteDevice* binding = item->networkDevice())
            bindToModule(*binding, device);
    }
    // No row had a module: the loop ended before the group was touched, and owned discards the
    // column.
    if (column->items().empty())
        return Outcome::Empty;
    if (column->hasDmvItem(AbstractLineArray::DmvSubwoofer))
        column->assignDmvCardioid();
    // Does nothing if the group took the column earlier; otherwise the caller now owns it.
    owned.release();
    built = column;
    return Outcome::Built;
}

// Builds the whole design just to look at its type and then discards it. A group or a failed build
// gives false.
bool givesSingleColumn(const SelfRecognizedArray& array)
{
    const std::unique_ptr<AbstractLineArray> design(array.createLineArray());
    return dynamic_cast<const LineArray*>(design.get()) != nullptr;
}

} // namespace

// A group is called for when a frame found for the first module's product has column connections
// in the asked direction, from the top down if hung and from the ground up if not.
bool SelfRecognizedArray::buildsGroup(bool hung) const
{
    const DanteDevice* first = firstDevice();
    const ZokDefinitionFile* product = first ? definitionOf(first->specifics()->productName()) : nullptr;
    const DefinitionLibrary* library = DefinitionLibrary::instance();
    if (!product || !library)
        return false;
    DefinitionLibrary::IdentSet idents;
    library->anyFramesFor(product->ident, idents, hung, true);
    for (const QString& ident : idents) {
        const ZokDefinitionFile* rigging = library->findByIdent(ident);
        if (rigging && rigging->connectionData
            && hasColumnEntries(hung ? rigging->connectionData->columnsTopDown
                                     : rigging->connectionData->columnsGroundUp))
            return true;
    }
    return false;
}

// Builds a first column and, in a group, the others next to columns already built. One failed
// column gives up the whole design and returns null, and what was made until then is freed. The
// caller owns the result.
AbstractLineArray* SelfRecognizedArray::createLineArray() const
{
    int depth = 0, side = 0, height = 0;
    dimensions(depth, side, height);
    const DanteDevice* firstModule = nullptr;
    for (int x = 0; x < depth && !firstModule; ++x)
        for (int y = 0; y < side && !firstModule; ++y)
            for (int z = 0; z < height && !firstModule; ++z) {
                int angle = 0;
                firstModule = moduleAt(x, y, z, angle);
            }
    if (!firstModule)
        return nullptr;

    std::unique_ptr<LineArrayGroup> group;
    // A flipped array is built up, hence not hung.
    if (buildsGroup(!flip_)) {
        group = std::make_unique<LineArrayGroup>();
        group->setName(arrayName);
    }
    ColumnBuilder builder(*this, *firstModule, group.get());
    // Columns outside a group are the builder's until one of them is the result.
    std::vector<std::unique_ptr<LineArray>> loose;
    // Null until a column is built; places without modules stay null and serve as no reference.
    std::vector<std::vector<LineArray*>> built(size_t(depth), std::vector<LineArray*>(size_t(side), nullptr));
    const auto builtAt = [&built, depth, side](int x, int y) {
        return x >= 0 && x < depth && y >= 0 && y < side ? built[size_t(x)][size_t(y)] : nullptr;
    };
    LineArray* latest = nullptr;
    // A column can come up before it has a built neighbour, so passes repeat until one adds
    // nothing. In a group with modules at 0,1 and 1,0 and 1,1 the first pass builds 0,1, skips 1,0
    // and builds 1,1 behind 0,1; the second places 1,0 to the left of 1,1.
    for (bool progress = true; progress;) {
        progress = false;
        for (int x = 0; x < depth; ++x)
            for (int y = 0; y < side; ++y) {
                if (built[size_t(x)][size_t(y)])
                    continue;
                Reference reference;
                // The angle says where the new column stands as seen from the neighbour: a
                // neighbour at x - 1 has it behind, at 180. The first built neighbour in this
                // order is used.
                const struct
                {
                    int dx, dy, angle;
                } around[] = {{-1, 0, 180}, {0, -1, 90}, {1, 0, 0}, {0, 1, 270}};
                for (const auto& place : around)
                    if (LineArray* neighbour = builtAt(x + place.dx, y + place.dy)) {
                        reference = {neighbour, place.angle};
                        break;
                    }
                // Only a group's first column may go without a reference; loose columns need none.
                if (!reference.column && group && !group->columns().empty())
                    continue;
                LineArray* column = nullptr;
                const ColumnBuilder::Outcome outcome = builder.build(x, y, reference, column);
                if (outcome == ColumnBuilder::Outcome::Failed)
                    return nullptr;
                if (outcome == ColumnBuilder::Outcome::Empty)
                    continue;
                // A group owns its columns already, and a second owner would free them twice.
                if (!group)
                    loose.emplace_back(column);
                built[size_t(x)][size_t(y)] = column;
                latest = column;
                progress = true;
            }
    }
    if (group)
        return group.release();
    // Without a group only the column built last is returned; the others are freed with loose.
    for (std::unique_ptr<LineArray>& column : loose)
        if (column.get() == latest)
            return column.release();
    return nullptr;
}

// Builds the design on first use and keeps it; the returned pointer stays owned by this object. If
// the build fails and strict is off, the flipped array is tried. Null also when the design is a
// group.
LineArray* SelfRecognizedArray::lineArray(bool strict)
{
    if (!design_) {
        design_.reset(createLineArray());
        if (!design_ && !strict)
            design_.reset(flipped().createLineArray());
    }
    return dynamic_cast<LineArray*>(design_.get());
}

// Shares the kept design with lineArray but does not try the flipped array; null when the design
// is a single column.
LineArrayGroup* SelfRecognizedArray::lineArrayGroup()
{
    if (!design_)
        design_.reset(createLineArray());
    return dynamic_cast<LineArrayGroup*>(design_.get());
}

// Hands over the kept design, so pointers from lineArray and lineArrayGroup now belong to the
// caller's array. A later call to either builds anew.
std::unique_ptr<AbstractLineArray> SelfRecognizedArray::takeDesignArray()
{
    return std::move(design_);
}

// Lists the readings of the grid that give a single column: as found, flipped, then each of those
// that worked turned by 180 degrees, so at most four. An inverted first module, say at 180
// degrees, reverses the direction of both base readings.
std::vector<SelfRecognizedArray> SelfRecognizedArray::candidates() const
{
    const bool inverted = kestorAngleWithin(firstDevice(), invertedFrom, invertedTo);
    std::vector<SelfRecognizedArray> found;
    SelfRecognizedArray asFound(*this);
    if (inverted)
        asFound.flip_ = !asFound.flip_;
    SelfRecognizedArray upsideDown = flipped();
    if (inverted)
        upsideDown.flip_ = !upsideDown.flip_;
    else if (upsideDown.grid_.size() == 1 && upsideDown.grid_.front().size() == 1
             && upsideDown.grid_.front().front().size() > 1)
        upsideDown = upsideDown.turnedByTopModule();
    // Points at the two local variants, not into found, whose elements move as it grows.
    std::vector<const SelfRecognizedArray*> present;
    for (const SelfRecognizedArray* variant : {&asFound, &upsideDown})
        if (givesSingleColumn(*variant)) {
            found.push_back(*variant);
            present.push_back(variant);
        }
    for (const SelfRecognizedArray* variant : present) {
        const SelfRecognizedArray turned = variant->rotated180();
        if (givesSingleColumn(turned))
            found.push_back(turned);
    }
    return found;
}

} // namespace zok
