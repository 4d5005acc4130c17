#pragma once

#include <QString>

namespace juce {
class XmlElement;
}
class QObject;

namespace zok {

class ArchiveDesignView;
class ArchiveResults;
class LoadErrors;
class Model;
class NetworkHealthStatus;
class SplCalcThreadManager;

// What the acoustic-model archive reaches of the main window.
class MainWindowAccess
{
public:
    virtual ~MainWindowAccess() = default;

    virtual Model* currentModel() const = 0;
    // Builds a document from the "document" element and, on success, makes it the
    // current one; false when refused, the current document then staying.
    virtual bool loadDocument(juce::XmlElement& root, LoadErrors& errors) = 0;
    virtual ArchiveDesignView* designView() const = 0;
    // The design's results; null when there are none to keep.
    virtual ArchiveResults* results() const = 0;
    virtual SplCalcThreadManager* splManager() const = 0;
    virtual NetworkHealthStatus* healthStatus() const = 0;
    // Triggers the interpolation action of that index, which stores the setting.
    virtual void setInterpolation(int index) = 0;
    // Checks or unchecks "actionWithout_Air_Absorption", which stores the setting.
    virtual void setWithoutAirAbsorption(bool without) = 0;
    // The window object whose children include the actions "actionMax_SPL" and
    // "actionFlat_SPL".
    virtual QObject* windowObject() const = 0;
    // A themed message box of the critical kind with the button OK.
    virtual void showCriticalMessage(const QString& title, const QString& text) = 0;
};

} // namespace zok
