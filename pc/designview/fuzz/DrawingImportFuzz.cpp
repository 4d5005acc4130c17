// A drawing as a user imports it: a picture file of one of the kinds the import
// offers, read as the import reads it (turned and mirrored as the file says, within
// the bounds), and the drawing the import makes of it, which reads its picture again
// from the file.

#include "core/BoundedImage.h"
#include "fuzzreplay/FuzzSettings.h"
#include "model/Drawing.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool prepared = (fuzzreplay::keepSettingsInScratch(), true);
    (void)prepared;
    if (size == 0)
        return 0;
    // The first byte picks the file's suffix, the rest is the file.
    static const char* const suffixes[] = {"bmp", "gif", "jpeg", "jpg", "png"};
    const std::string name = std::string("drawing.") + suffixes[data[0] % 5];
    const QString path = QString::fromStdString(fuzzreplay::writeScratchFile(name.c_str(), data + 1, size - 1));
    const zok::BoundedImageRead read = zok::readBoundedImageFile(path, true);
    if (read.image.isNull())
        return 0;
    if (zok::exceedsImageBounds(read.image.size()))
        std::abort();
    zok::Drawing drawing(path, read.image.width(), read.image.height());
    drawing.setRulerFractions({0.25f, 0.25f}, {0.75f, 0.75f});
    drawing.setPositionFraction({0.5f, 0.5f});
    drawing.setRulerLength(1000.0f);
    drawing.setPosition(zok::Point3D(0.0f, 0.0f, 100000.0f));
    if (drawing.loadImage(path) && zok::exceedsImageBounds(drawing.image().size()))
        std::abort();
    return 0;
}
