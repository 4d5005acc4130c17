/*
 * Moves curve trees between files or memory and the model object. The file name's suffix picks the
 * portable or the framework format on loading and saving alike, while a product model carries its
 * kind with its bytes. Both loading paths go through ReadRootCurve, where a read that throws
 * becomes a null curve. A loaded file replaces the tree under m_pRoot; product models are kept in
 * m_ProductModels by product name, where the steered builders look them up.
 */
#include "engine/GLObject.h"

#include "engine/EngineFiles.h"
#include "engine/Group.h"
#include "engine/Model.h"
#include "engine/RootCurveFiles.h"

#include <boost/iostreams/device/array.hpp>
#include <boost/iostreams/stream.hpp>

#include <exception>
#include <fstream>
#include <sstream>
#include <utility>

namespace {

constexpr const char* portableModelSuffix = ".pglo";
constexpr const char* modelFileExtension = "glo";
constexpr const char* modelFilePattern = "*.glo";

// The comparison is exact: "m.PGLO" is a framework file.
bool IsPortableModelPath(const std::string& path)
{
    const std::string suffix = portableModelSuffix;
    // The length test comes first because the unsigned subtraction wraps for a shorter path: 3
    // less 5 would be a huge offset, and compare would throw.
    return path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The curve the stream holds, or null when it holds none or cannot be read
// whole: a damaged stream must not end the calculation thread that reads it.
std::unique_ptr<XferFxnDisplay> ReadRootCurve(std::istream& in, bool portable)
{
    try {
        return portable ? ReadPortableRootCurve(in) : ReadFrameworkRootCurve(in);
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Marks a group that now stands in the model object's tree as holding its own
// nested model, in metres.
void AdoptGroup(XF_Group& group, XF_Model* owner)
{
    group.m_pModel = owner;
    group.m_bModelWritten = true;
    group.Units = XF_AcouSource::unitMetres;
}

}

// With asRoot, a group becomes the root itself, provided it has a nested model. Otherwise a new
// root is made and a group is hung below it; a curve that is no group is destroyed on return and
// leaves the new root empty.
std::unique_ptr<XF_Group> CGLObject::RootFor(std::unique_ptr<XferFxnDisplay> curve, bool asRoot) const
{
    auto* group = dynamic_cast<XF_Group*>(curve.get());
    if (asRoot && group) {
        // Released before root takes the same object, so that it never has two owners.
        curve.release();
        std::unique_ptr<XF_Group> root(group);
        if (!root->m_pThisModel)
            return nullptr;
        root->m_pThisModel->SetTemperature(m_dTemperature);
        root->m_pThisModel->SetHumidity(m_dHumidity);
        AdoptGroup(*root, nullptr);
        return root;
    }
    auto root = std::make_unique<XF_Group>();
    XF_Model* model = root->m_pThisModel;
    model->SetTemperature(m_dTemperature);
    model->SetHumidity(m_dHumidity);
    if (group) {
        curve.release();
        AdoptGroup(*group, model);
        model->AddCurve(group, nullptr, model->NextKey());
        model->UpdateAllViews(XF_Model::hintCurveAdded);
    }
    model->UpdateAllViews(XF_Model::hintModelReplaced);
    return root;
}

bool CGLObject::Load(const std::string& path, bool asRoot)
{
    const bool portable = IsPortableModelPath(path);
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::unique_ptr<XferFxnDisplay> curve = ReadRootCurve(file, portable);
    if (!curve)
        return false;
    // The old tree goes once the file has been read, so an unreadable file leaves it in place. If
    // RootFor then gives null, m_pRoot stays null.
    ReleaseModel();
    m_pRoot = RootFor(std::move(curve), asRoot);
    if (!m_pRoot)
        return false;
    m_pRoot->ClearCache(0);
    return true;
}

bool CGLObject::Save(const std::string& path)
{
    if (!m_pRoot)
        return false;
    const std::string target = path.empty()
        ? PromptForFile(false, std::string(), modelFileExtension, modelFilePattern, std::string(), nullptr)
        : path;
    if (target.empty())
        return false;
    // The output is formed in memory first, so a writer that throws does so before the target is
    // touched.
    std::ostringstream out;
    if (IsPortableModelPath(target))
        WritePortableRootCurve(out, m_pRoot.get());
    else
        WriteFrameworkRootCurve(out, m_pRoot.get());
    return ReplaceFile(target, QByteArray::fromStdString(out.str()));
}

bool CGLObject::LoadProductModel(const SpeakerSpec& speaker)
{
    // Repeats count as loaded: three speakers of one product read its bytes once, yet add 3 to the
    // total of LoadAllProductModels.
    if (m_ProductModels.count(speaker.product))
        return true;
    if (!speaker.modelBytes || speaker.modelSize == 0)
        return false;
    std::unique_ptr<XferFxnDisplay> curve;
    if (speaker.modelKind == SpeakerSpec::frameworkModel) {
        // Read where the package holds the bytes.
        boost::iostreams::stream<boost::iostreams::array_source> in(speaker.modelBytes, speaker.modelSize);
        curve = ReadRootCurve(in, false);
    } else if (speaker.modelKind == SpeakerSpec::portableModel) {
        std::istringstream in(std::string(speaker.modelBytes, speaker.modelSize));
        curve = ReadRootCurve(in, true);
    }
    if (!curve)
        return false;
    m_ProductModels.emplace(speaker.product, std::move(curve));
    return true;
}

int CGLObject::LoadAllProductModels()
{
    int loaded = 0;
    for (const ArraySpec& array : m_Arrays) {
        for (const ColumnSpec& column : array.columns) {
            for (const SpeakerSpec& speaker : column.speakers)
                loaded += LoadProductModel(speaker) ? 1 : 0;
        }
    }
    return loaded;
}
