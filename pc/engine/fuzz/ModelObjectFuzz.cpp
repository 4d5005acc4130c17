// What the model object reads from outside: a product's engine model as the bytes
// of its definition package, built into a design of one column and asked for a
// response, and the same bytes as a model file it opens. The first byte chooses:
// bit 0 the portable form, bit 1 opening it as a file too, bit 2 as the root, bit 3
// the column steered (the bytes a kit of templates), bit 4 the array one sub-array.

#include "engine/GLObject.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr std::uint8_t portableForm = 1;
constexpr std::uint8_t openAsFile = 2;
constexpr std::uint8_t readAsRoot = 4;
constexpr std::uint8_t steeredColumn = 8;
constexpr std::uint8_t singleUnit = 16;

std::string ModelFilePath(bool portable)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    return (folder / ("model-object-fuzz-" + std::to_string(getpid()) + (portable ? ".pglo" : ".glo"))).string();
}

void OpenAsFile(const std::string& bytes, bool portable, bool asRoot)
{
    const std::string path = ModelFilePath(portable);
    std::ofstream(path, std::ios::binary) << bytes;
    CGLObject object;
    if (object.Load(path, asRoot)) {
        XferFxn response;
        object.ResponseAt(response, 1.0, 0.5, 0.0);
    }
    std::remove(path.c_str());
}

void BuildWith(const std::string& bytes, bool portable, std::uint8_t shape)
{
    SpeakerSpec speaker;
    speaker.product = "Fuzzed";
    speaker.modelKind = portable ? SpeakerSpec::portableModel : SpeakerSpec::frameworkModel;
    speaker.modelBytes = bytes.data();
    speaker.modelSize = bytes.size();
    speaker.noProcessing = false;
    speaker.distance = 2.0;
    speaker.mutedOutputs = {{2, 0}};
    ColumnSpec column;
    column.speakers = {speaker, speaker};
    column.speakers[1].position = XFGL::vector(0.0, 0.0, -0.5);
    column.steered = (shape & steeredColumn) != 0;
    column.venuePoints = {XFGL::vector(5.0, 0.0, -1.0), XFGL::vector(20.0, 0.0, 2.0)};
    ArraySpec array;
    array.columns = {column};
    array.singleUnit = (shape & singleUnit) != 0;
    array.coverageTargets = {CoverageTarget{0.0f, 0.0f, XFGL::vector(20.0, 0.0, 0.0)}};

    CGLObject object;
    object.SetArrayData({array}, true, 1.0 / 3, 0);
    if (object.BuildAcousticModel(nullptr) != 0)
        return;
    XferFxn response;
    object.ResponseAt(response, 10.0, 1.0, 2.0);
    object.ApplyArrayParameters();
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t mode = data[0];
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const bool portable = (mode & portableForm) != 0;
    if (mode & openAsFile)
        OpenAsFile(bytes, portable, (mode & readAsRoot) != 0);
    BuildWith(bytes, portable, mode);
    return 0;
}
