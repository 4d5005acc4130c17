#pragma once

#include "results/SpectrumAnalyzer.h"

#include "acoustics/calc/SplCalcThread.h"
#include "core/SelectionManager.h"
#include "core/WorkspaceSettings.h"
#include "model/Model.h"
#include "model/SpectrumSnapshot.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <cmath>
#include <functional>
#include <utility>

namespace zok::testing {

// A passive SPL model whose level is an analytic field of the point and the
// frequency; it counts what it is asked and can run a hook inside each question.
class FieldThread : public SplCalcThread
{
public:
    FieldThread() : SplCalcThread(nullptr, true, nullptr) {}
    ~FieldThread() override = default;

    static double field(double x, double y, double z, double frequency)
    {
        return 100.0 - 10.0 * std::log10(1.0 + x * x + y * y + z * z) - frequency / 1000.0;
    }
    // What the analyzer must store for a point in millimetres.
    static float expected(const Point3D& p, float frequency)
    {
        return float(field(p.x / 1000.0, p.y / 1000.0, p.z / 1000.0, double(frequency)));
    }

    double splAt(double x, double y, double z, double frequency, int type, bool smooth) override
    {
        const int call = ++calls;
        lastType = type;
        lastSmooth = smooth;
        if (during)
            during(call);
        return field(x, y, z, frequency);
    }

    std::atomic<int> calls{0};
    std::atomic<int> lastType{-1};
    std::atomic<bool> lastSmooth{false};
    std::function<void(int)> during;
};

// A document with microphones, and the settings the analyzer reads.
class SpectrumDocument
{
public:
    SpectrumDocument()
    {
        WorkspaceSettings::instance()->settings->setValue(QStringLiteral("enableAM"), true);
    }
    ~SpectrumDocument() { SelectionManager::instance()->select(nullptr, false); }

    SpotMeasure* addMicrophone(const QString& name, const Point3D& position)
    {
        auto* microphone = new SpotMeasure(model.venue(), name);
        model.venue()->addSpotMeasure(microphone);
        microphone->setPosition(position);
        return microphone;
    }

    Model model;
};

// Runs the answer on the next modal window that opens.
class ModalAnswer
{
public:
    explicit ModalAnswer(std::function<void(QWidget*)> answer) : answer_(std::move(answer))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal->property("answered").toBool())
                return;
            modal->setProperty("answered", true);
            ++answered;
            answer_(modal);
        });
        timer_.start(10);
    }

    int answered = 0;

private:
    std::function<void(QWidget*)> answer_;
    QTimer timer_;
};

// Runs the answer on the next pop-up menu that opens.
class PopupAnswer
{
public:
    explicit PopupAnswer(std::function<void(QMenu*)> answer) : answer_(std::move(answer))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || answered)
                return;
            answered = true;
            answer_(menu);
        });
        timer_.start(10);
    }

    bool answered = false;

private:
    std::function<void(QMenu*)> answer_;
    QTimer timer_;
};

} // namespace zok::testing
