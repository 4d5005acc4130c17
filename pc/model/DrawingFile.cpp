/*
 * Finds a drawing's image on disk and converts the drawing to and from its XML element. toXml
 * writes no corners: fromXml rebuilds the quad from the image's proportions, then applies plane,
 * rotation and flip, scales it by the ruler's length and moves it to the stored reference point.
 * Those steps build on one another, so their order matters. Attribute texts that the small helpers
 * do not recognise fall back to the XY plane, no turn or no flip.
 */
#include "core/BoundedImage.h"
#include "core/StrictNumbers.h"
#include "core/TextFunctions.h"
#include "core/WorkspaceSettings.h"
#include "model/Drawing.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace zok {

namespace {

constexpr int degreesPerQuarterTurn = 90;

// The last component of a path written on any system; a component that names a folder
// rather than a file gives an empty text.
QString fileNameComponent(const QString& path)
{
    // lastIndexOf gives -1 when a separator is absent, so a bare name is kept whole. For
    // "C:\plans\hall.png" the larger index is 8 and the text from 9 on is "hall.png". A path that
    // ends in a separator gives an empty name.
    const int cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString name = path.mid(cut + 1);
    return name == QLatin1String(".") || name == QLatin1String("..") ? QString() : name;
}

ViewProjection planeFromText(const QString& text)
{
    if (text.compare(QLatin1String("XZ"), Qt::CaseInsensitive) == 0)
        return drawingPlaneXZ;
    if (text.compare(QLatin1String("YZ"), Qt::CaseInsensitive) == 0)
        return drawingPlaneYZ;
    return drawingPlaneXY;
}

// Whole quarter turns from degrees, rounded to the nearest between 45 and 314;
// anything else, negative angles included, is no turn.
int quarterTurnsFromDegrees(int degrees)
{
    // Angles are not reduced to one full turn first, so 450 gives 0, not 1. From 315 on the
    // nearest quarter turn is the full circle, which is again 0.
    if (degrees >= 45 && degrees <= 134)
        return 1;
    if (degrees >= 135 && degrees <= 224)
        return 2;
    if (degrees >= 225 && degrees <= 314)
        return 3;
    return 0;
}

int flipFromText(const QString& text)
{
    const QString upper = text.toUpper();
    if (upper == QLatin1String("H"))
        return Drawing::FlipHorizontal;
    if (upper == QLatin1String("V"))
        return Drawing::FlipVertical;
    // Both orders are read, although flipText writes just "HV".
    if (upper == QLatin1String("HV") || upper == QLatin1String("VH"))
        return Drawing::FlipBoth;
    return Drawing::FlipNone;
}

const char* flipText(int flip)
{
    switch (flip) {
    case Drawing::FlipHorizontal:
        return "H";
    case Drawing::FlipVertical:
        return "V";
    case Drawing::FlipBoth:
        return "HV";
    default:
        // Null makes toXml leave the attribute out, and flipFromText reads the resulting empty
        // text as no flip.
        return nullptr;
    }
}

const char* flagText(bool value)
{
    return value ? "1" : "0";
}

// The vertical fraction comes first because it fills u; exchanging the two names would swap the
// point's coordinates on the image.
RelativePoint readRelativePoint(const juce::XmlElement& element, const char* rely, const char* relx)
{
    return {unitFraction(readStrictFloat(element, rely, 0.0f)),
            unitFraction(readStrictFloat(element, relx, 0.0f))};
}

} // namespace

bool Drawing::loadImage(const QString& path)
{
    // Cleared first, so a failed lookup leaves a null image rather than the previous one. The
    // result is just returned; init is what records it in imageMissing_.
    image_ = QImage();
    // The folder is taken from this setting at the time of the call, so it has to name the project
    // before its drawings are loaded. While it is empty, the path alone is tried.
    const QString currentFile = WorkspaceSettings::instance()->value(QStringLiteral("currentFile")).toString();
    const QString name = fileNameComponent(path);
    if (!currentFile.isEmpty() && !name.isEmpty()) {
        const QString beside = QFileInfo(currentFile).absoluteDir().filePath(name);
        if (QFileInfo(beside).isFile()) {
            image_ = readBoundedImage(beside);
            // A file beside the project that cannot be read as an image does not end the search;
            // the path itself still gets its turn.
            if (!image_.isNull())
                return true;
        }
    }
    const QFileInfo itself(path);
    if (!itself.isFile())
        return false;
    image_ = readBoundedImage(itself.absoluteFilePath());
    return !image_.isNull();
}

std::unique_ptr<juce::XmlElement> Drawing::toXml() const
{
    auto element = elementWithNode("drawing");
    element->setAttribute("name", toJuceString(name_));
    element->setAttribute("hidden", flagText(hidden_));
    element->setAttribute("filename", toJuceString(fileName_));
    element->setAttribute("width", width_);
    element->setAttribute("height", height_);
    element->setAttribute("opacity", numberText(opacity_));
    // Stored in degrees: 3 quarter turns are written as 270, which quarterTurnsFromDegrees turns
    // back into 3.
    element->setAttribute("rotation", rotation_ * degreesPerQuarterTurn);
    if (plane_ == drawingPlaneXZ)
        element->setAttribute("plane", "XZ");
    else if (plane_ == drawingPlaneYZ)
        element->setAttribute("plane", "YZ");
    if (const char* flip = flipText(flip_))
        element->setAttribute("flip", flip);

    // The fractions say where on the image the reference point lies, the coordinates where that
    // point is in the venue. fromXml needs both to put the quad back.
    const Point3D at = positionPoint();
    auto* position = element->createNewChildElement("position");
    position->setAttribute("visible", flagText(positionVisible_));
    position->setAttribute("rely", numberText(position_.u));
    position->setAttribute("relx", numberText(position_.v));
    position->setAttribute("x", numberText(at.x));
    position->setAttribute("y", numberText(at.y));
    position->setAttribute("z", numberText(at.z));

    auto* ruler = element->createNewChildElement("ruler");
    ruler->setAttribute("Srely", numberText(rulerStart_.u));
    ruler->setAttribute("Srelx", numberText(rulerStart_.v));
    ruler->setAttribute("Erely", numberText(rulerEnd_.u));
    ruler->setAttribute("Erelx", numberText(rulerEnd_.v));
    ruler->setAttribute("visible", flagText(rulerVisible_));
    // This carries the drawing's size: fromXml scales the freshly placed quad until its ruler
    // measures this length again.
    ruler->setAttribute("length", numberText(rulerLength()));
    return element;
}

bool Drawing::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element)
        return false;
    readNodeChild(*element, version, errors);
    // Comes before the other attributes because it resets name, opacity, plane, rotation, flip and
    // ruler visibility. It also looks for the image, which settles imageMissing_ for the hidden
    // flag below.
    init(fromJuceString(element->getStringAttribute("filename")), readIntAttribute(*element, "width"),
         readIntAttribute(*element, "height"));
    name_ = fromJuceString(element->getStringAttribute("name"));
    // A drawing whose image was not found is loaded hidden, whatever the file says.
    hidden_ = imageMissing_ || readFlagAttribute(*element, "hidden");
    opacity_ = std::clamp(readStrictFloat(*element, "opacity", 1.0f), 0.0f, 1.0f);
    // The plane goes first, as setPlane resets rotation and flip. The ruler and position fractions
    // were saved as they stood with both applied, so they are read after all three calls.
    setPlane(planeFromText(fromJuceString(element->getStringAttribute("plane"))));
    setRotation(quarterTurnsFromDegrees(readIntAttribute(*element, "rotation")));
    setFlip(flipFromText(fromJuceString(element->getStringAttribute("flip"))));

    if (const auto* ruler = element->getChildByName("ruler")) {
        rulerVisible_ = readFlagAttribute(*ruler, "visible");
        rulerStart_ = readRelativePoint(*ruler, "Srely", "Srelx");
        rulerEnd_ = readRelativePoint(*ruler, "Erely", "Erelx");
        // The ends have to be set before the length, which is compared with their present
        // distance. For an image of 1600 by 800 with a ruler along its whole horizontal side, init
        // gives a ruler of 10000; a stored length of 20000 doubles the quad to 20000 by 10000. A
        // length of 0 keeps the size from init.
        const float length = readStrictFloat(*ruler, "length", 0.0f);
        if (length != 0.0f)
            setRulerLength(length);
    }
    if (const auto* position = element->getChildByName("position")) {
        positionVisible_ = readFlagAttribute(*position, "visible");
        // The fractions come before setPosition, which measures the move from the reference point
        // they define. The whole block follows the ruler, so that the quad already has its final
        // size when it is moved.
        position_ = readRelativePoint(*position, "rely", "relx");
        setPosition({readStrictFloat(*position, "x", 0.0f), readStrictFloat(*position, "y", 0.0f),
                     readStrictFloat(*position, "z", 0.0f)});
    }

    // Only a quad beyond the venue's box moves here.
    setCorners(corners_);
    notifyChanged(false, true);
    // The result of setCorners cannot serve here, since it is also false for a quad that stays
    // unchanged; the two tests are therefore made again.
    return fitsTheBox(corners_) && corners_.isValidQuad();
}

} // namespace zok
