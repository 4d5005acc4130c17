#pragma once

#include "engine/ArraySpec.h"
#include "engine/SweepDef.h"
#include "engine/XferFxn.h"
#include "mfc/Object.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class TaskTracker;
class XF_Dsa;
class XF_Group;
class XF_Model;
class XF_Sub;
class XferFxnDisplay;

// A copy of a registered template curve asked for by the chains that build a
// steerable array from a product's kit of templates.
struct TemplateCloneRequest {
    std::string name;
    // Its nested model receives the clone.
    XF_Group* parent = nullptr;
    // Added to the position of a source clone.
    XFGL::vector offset;
    // When not empty, a source clone's description ends in " {" tag "}" and its
    // formula becomes "1".
    std::string steeringTag;
    // Put with a blank in front of a filter's or time window's description.
    std::string prefix;
    // Off, a group template is cloned without its members.
    bool fullClone = true;
    // A filter clone is muted.
    bool muted = false;
};

// A steerable product's template curves sorted by kind and name.
struct TemplateCatalogue {
    // The product description up to its first "ONESPK", all of it without one.
    std::string prefix;
    // The band counts, from the filter names; zero or below means no such band.
    int hfCount = 0;
    int mfCount = 0;
    int lfCount = 0;
    std::vector<std::string> balloonNames;
    std::vector<std::string> groupNames;
    std::vector<std::string> filterNames;
    std::vector<std::string> timeWindowNames;
    std::vector<std::string> firNames;
    std::vector<std::string> targetNames;
    std::vector<std::string> hfResponseNames;
    std::vector<std::string> mfResponseNames;
    std::vector<std::string> lfResponseNames;
    std::vector<std::string> editNames;
};

// The engine model as the rest of the program uses it: the root group of the
// current model with its sweeps, smoothing and air, the design it was built from
// and the products' engine models read from their definition packages. It reads
// and writes model files (".glo" in the framework's archive, ".pglo" in the
// portable text archive) and builds the model of a design. One object belongs to
// one calculation thread.
class FoldedSources;

class CGLObject : public CObject
{
public:
    CGLObject();
    ~CGLObject() override;

    CGLObject(const CGLObject&) = delete;
    CGLObject& operator=(const CGLObject&) = delete;

    // Reads a model file, ".pglo" (exact case) in the portable form, any other in
    // the framework's. A group read as root becomes the root; anything else goes
    // into a new root group (a curve that is no group is dropped). False, with the
    // root as it was, for a file that cannot be read whole; false and no root for
    // a group read as root that has no nested model.
    bool Load(const std::string& path, bool asRoot);
    // Writes the root into a model file, ".pglo" (exact case) in the portable form,
    // any other in the framework's; an empty path asks for one. The file is
    // replaced only once the whole model is written. False when nothing was written.
    bool Save(const std::string& path);
    // Deletes the root and gives the process-wide default sweep back to its base,
    // whichever engine model holds it: a build starts from there.
    void ReleaseModel();
    // The process-wide default sweep is shared by every engine model of the
    // process (the SPL models, their undo copies, an export), and a build or an
    // applied sweep puts a model's own sweep there. The model that did so holds
    // the default; the base is the default it found there. Each model starts from
    // the base and gives the default back when it lets go, so the sweep one model
    // put there is never taken for the base by another.
    static SweepDef BaseDefaultSweep();
    void HoldDefaultSweep(const SweepDef& sweep);
    // Gives the default back to the base if this model holds it.
    void LetGoDefaultSweep();
    // Deletes the cached product models.
    void ClearCurves();
    // Reads the speaker's product model from its bytes once, and caches it under
    // the product name. False for no bytes, a kind of none, bytes that cannot be
    // read whole or hold no curve; the cache is then as it was.
    bool LoadProductModel(const SpeakerSpec& speaker);
    // Every speaker's product model; the number found or read.
    int LoadAllProductModels();
    void SetArrayData(const std::vector<ArraySpec>& arrays, bool shareModels, double smoothingWidth,
        int interferenceSetting);
    void SetAirConditions(double temperature, double humidity);
    // The response of the root's sources at the point on the calculation sweep, or
    // with arrayMode given their power sum on a coarse sweep; smoothed while
    // smoothing is on. Returns 1.
    int ResponseAt(XferFxn& out, double x, double y, double z, XferFxn* arrayMode = nullptr) const;
    // The current root's sources folded for the sum at receiver points on the
    // calculation sweep, or null when they cannot be folded. The folding holds as
    // long as the root and the calculation sweep stay as they are.
    std::unique_ptr<const FoldedSources> FoldSources() const;
    // ResponseAt without array mode through the folding of this model's sources;
    // a folding of another root or sweep is left aside.
    int ResponseAt(XferFxn& out, double x, double y, double z, const FoldedSources& folded) const;
    // Writes the speaker's processing response, delay included, into the first
    // curve within the group whose description holds the tag; below 20 Hz every
    // point takes its value at 20 Hz. True at once for a speaker without
    // processing; false when no description holds the tag.
    bool ApplyTaggedResponse(XF_Group* group, const SpeakerSpec& speaker, const std::string& tag);
    // Puts the curve, or every curve within a group, onto the sweep; a group's
    // nested model is then recalculated.
    void ResampleCurve(XferFxnDisplay* curve, const SweepDef& sweep);

    // Builds the root from the array data: 0 when built, -1 when a part failed or
    // the build was cancelled.
    int BuildAcousticModel(TaskTracker* parent);
    // What a build ends with for a sweep set to apply after the calculation: the
    // model computes on it from then on, and it becomes the default. A model loaded
    // in place of a build takes it the same way.
    void ApplyBuiltSweep();
    // Applies mutes, formulas and processing of the array data to the built model;
    // false at the first group that is missing or cannot take them.
    bool ApplyArrayParameters();
    // Builds one loudspeaker into the column group: 0 when done, 1 when its
    // product has no engine model.
    int AddSpeaker(XF_Group* column, SpeakerSpec speaker, bool shareModels);
    // Brings the steered columns of the array group to the lowest normalisation
    // gain among them, and their crossover gains down to MaxCrossoverGain.
    static void AlignSectionLevels(XF_Group& arrayGroup);
    // dB.
    static constexpr double MaxCrossoverGain = 15.0;

    // Builds a steered column into the array group as one steerable array in a
    // container: 0 when built, -1 when not (nothing is then left behind).
    int BuildSteeredColumn(XF_Group* arrayGroup, ColumnSpec column, TaskTracker* parent);
    // The same for a single-unit array, built as one subwoofer array.
    int BuildSubArray(XF_Group* arrayGroup, ArraySpec* array, TaskTracker* parent);
    // Puts the column's processing and band settings into the container's
    // steerable array and fills the product's limit curves; false when the column
    // is not steered, its product unknown or the container holds no array.
    bool ApplyProductTemplate(XF_Group* container, ColumnSpec* column);
    // Whether the product's model, read already, holds what a steered array of it is
    // built from: the kit of a steered column's templates, or for a single-unit
    // array the subwoofer array's model. False for a product not read.
    bool HasSteeringData(const std::string& product, bool singleUnit) const;
    // The model of a steered column or of a single-unit array, from the product's
    // templates; null when the product is not of that kind or a template is missing.
    std::unique_ptr<XF_Group> CreateColumnModel(std::vector<SpeakerSpec> speakers, TaskTracker* parent);
    std::unique_ptr<XF_Sub> CreateSubArrayModel(ArraySpec* array, TaskTracker* parent);
    std::unique_ptr<XF_Group> BuildSteeredColumnChain(std::vector<SpeakerSpec> speakers, TaskTracker* tracker);
    std::unique_ptr<XF_Sub> BuildSubwooferChain(const ArraySpec& array, TaskTracker* tracker);

    // The template registry keeps the first curve given a name; 0.
    int RegisterTemplate(const std::string& name, XferFxnDisplay* curve);
    // The clone the request asks for, owned by the parent's nested model; null
    // when the name is not registered or the parent has no model.
    XferFxnDisplay* CreateFromTemplate(TemplateCloneRequest request);
    // Sorts the curves of the product's nested model; 0.
    int ClassifyTemplateCurves(XferFxnDisplay* product, TemplateCatalogue& catalogue);
    // Empties the template registry and the model map.
    void ForgetTemplates();

    // The formula of the array-wide limit of a steered array of that product: the
    // minimum of the limit sources of every column of its array group, or of its
    // own when it stands in none.
    static std::string ArrayLimitFormula(const XF_Dsa& array, const std::string& productText);

    // What a product description holds to be a steered column's kit of
    // templates, and is exactly for a single-unit array's.
    static constexpr const char* SteeredProductText = "ONESPK";
    static constexpr const char* SubProductText = "SUBONEMDL";

    // The texts the builder reports progress under.
    static constexpr const char* BuildingText = "Building Acoustic Model for ";
    static constexpr const char* FinishingText = "Finishing Acoustic Model Build";
    static constexpr const char* BuildEndText = "!BuildEnd=success";
    static constexpr const char* NotDoneText = "!notdone";
    // The description of a product's processing curve, and of its copy in a
    // loudspeaker's container.
    static constexpr const char* ProcessingCurveText = "EditMe";
    static constexpr const char* ContainerProcessingText = "EditMe2";

    std::unique_ptr<XF_Group> m_pRoot;
    std::vector<ArraySpec> m_Arrays;
    std::map<std::string, std::unique_ptr<XferFxnDisplay>> m_ProductModels;
    // The first clone of each product in the build that runs; not owned.
    std::map<std::string, XferFxnDisplay*> m_BuildCache;
    std::string m_sText;
    bool m_bShareModels = false;
    bool m_bSmoothing = true;
    double m_dSmoothingWidth = 1.0;
    int m_nInterference = 0;
    double m_dTemperature = 25.0;
    double m_dHumidity = 50.0;
    SweepDef m_CalcSweep = BaseDefaultSweep();
    SweepDef m_SourceSweep = BaseDefaultSweep();
    SweepDef m_FurtherSweep;
    // The template curves of a steerable product by name, and the nested model of
    // each template group's first clone; neither owned.
    std::map<std::string, XferFxnDisplay*> m_TemplateRegistry;
    std::map<XF_Model*, XF_Model*> m_ModelMap;
    bool m_bSweepSet = false;
    bool m_bSweepKept = false;

private:
    // The root a file's curve makes; null when it cannot be one.
    std::unique_ptr<XF_Group> RootFor(std::unique_ptr<XferFxnDisplay> curve, bool asRoot) const;
    // The power sum of the root's sources at the point.
    XferFxn SerialSum(const XFGL::vector& point, const SweepDef& sweep) const;
    // ApplyArrayParameters but for its update of the whole tree.
    bool ApplyParametersHeld();
};
