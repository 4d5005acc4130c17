#pragma once

#include "engine/SweepDef.h"
#include "engine/Vector.h"

#include <QString>

#include <vector>

class CEaseFile;
class CFilterCtrl;
class EngineWindow;
class FilterControlDialog;
class OptimizerDialog;
class QWidget;
class XF_Filter;
class XF_Formula;
class XF_Optimizer;
class XF_TWnd;

// What the engine's curves ask of the user. The curves only ask; the dialogs that
// answer live with the program's windows, which install them at start-up. Until they
// do, every question is answered as if the user had cancelled it.
class EngineDialogs
{
public:
    // What a modal dialog of the engine returns.
    enum Answer
    {
        Cancel = 0,
        Ok = 1
    };

    // What the formula dialog shows and the user may change; Apply puts it into
    // the curve at once, when there is one.
    struct FormulaEdit {
        QString formula;
        QString description;
        bool editFlag;
        SweepDef sweep;
        XF_Formula* curve = nullptr;
    };

    // What the source dialog shows and the user may change; directional sources
    // show their type and sizes as well.
    struct SourceEdit {
        XFGL::vector position;
        XFGL::vector aim;
        // Radians.
        double rotation;
        bool directional;
        int sourceType;
        double r0;
        double width;
        double height;
        QString formula;
        int units;
    };

    // What the curve text export asks: its options and the file to write.
    struct CurveExport {
        bool distanceGain;
        bool airCorrection;
        bool bandLimit;
        bool linearGrid;
        bool delayFreePhase;
        QString fileName;
    };

    // What the polar text export asks: the folder and its options.
    struct PolarExport {
        QString folder;
        bool scaleToOneMetre;
        bool removeAirAbsorption;
        bool usableBand;
    };

    // What the balloon dialog shows and the user may change: the source fields
    // and the interpolation between the balloon's planes.
    struct BalloonEdit {
        SourceEdit source;
        int interpolation;
    };

    // What the array dialog shows and the user may change: the array's place and
    // units, its beam and venue settings, its cluster, formula and build limits.
    // clusterChanged tells that the chosen cluster must be loaded anew.
    struct ArrayEdit {
        XFGL::vector loc;
        XFGL::vector aim;
        // Radians.
        double rotation;
        int units;
        int beamMode;
        double beamwidth;
        double steeringAngle;
        double asymmetry;
        double focalDistance;
        std::vector<XFGL::vector> venuePoints;
        QString clusterType;
        QString clusterFile;
        QString formula;
        double projection;
        bool clusterChanged;
        double maxAllowableGain;
        double frequencyLimit;
    };

    // The file dialog's question.
    struct FileRequest {
        bool open;
        QString description;
        // Without the dot.
        QString extension;
        QString fileName;
        QString initialFolder;
        QWidget* parent;
    };

    virtual ~EngineDialogs() = default;

    // The string dialog under a title, starting with text. Ok leaves the entered text
    // in text.
    virtual int AskString(const QString& title, QString& text) = 0;
    // A warning box with the text: Ok when the user confirms it.
    virtual int ShowWarning(const QString& text) = 0;
    // A plain box with the text and an OK button: Ok once it is closed.
    virtual int ShowMessage(const QString& text);
    // The wait cursor on while busy is true.
    virtual void ShowBusy(bool busy);
    // The curve export dialog. Ok leaves the entered values in request.
    virtual int AskCurveExport(CurveExport& request);
    // The polar export dialog. Ok leaves the entered values in request.
    virtual int AskPolarExport(PolarExport& request);
    // The balloon dialog. Ok leaves the entered values in edit.
    virtual int AskBalloon(BalloonEdit& edit);
    // The formula dialog under a title. Ok leaves the entered values in edit.
    virtual int AskFormula(const QString& title, FormulaEdit& edit);
    // The source dialog. Ok leaves the entered values in edit.
    virtual int AskSource(SourceEdit& edit);
    // The array dialog. Ok leaves the entered values in edit.
    virtual int AskArray(ArrayEdit& edit);
    // The open or save dialog; the chosen path, empty when cancelled.
    virtual QString AskFileName(const FileRequest& request);
    // The EASE export dialog of the export object, modal; it may write the file.
    virtual void RunEaseExport(CEaseFile& file);

    // The modeless windows of the engine's curves, owned by whoever asked; null
    // where there is none to make.
    // The dialog of a filter control, a child of parent.
    virtual FilterControlDialog* MakeFilterDialog(CFilterCtrl& control, QWidget* parent);
    // The editor of a filter chain, holding its controls' dialogs.
    virtual EngineWindow* MakeFilterEditor(XF_Filter& chain);
    virtual OptimizerDialog* MakeOptimizerDialog(XF_Optimizer& optimizer);
    virtual EngineWindow* MakeTimeWindowDialog(XF_TWnd& curve);

    // The dialogs in use, or null. Not owned; null takes them out again.
    static EngineDialogs* Installed();
    static void Install(EngineDialogs* dialogs);
};
