#pragma once

#include "assistant/DesignArrayWorkerThread.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QVector>
#include <QThread>

#include <array>
#include <atomic>
#include <string>
#include <vector>

namespace zok::testing {

// A line array that counts its deletion.
class CountedArray : public LineArray
{
public:
    explicit CountedArray(std::atomic<int>& deletions)
        : LineArray(nullptr)
        , deletions_(deletions)
    {
    }
    ~CountedArray() override { ++deletions_; }

private:
    std::atomic<int>& deletions_;
};

// A column group that counts its deletion.
class CountedGroup : public LineArrayGroup
{
public:
    explicit CountedGroup(std::atomic<int>& deletions)
        : LineArrayGroup(nullptr)
        , deletions_(deletions)
    {
    }
    ~CountedGroup() override { ++deletions_; }

private:
    std::atomic<int>& deletions_;
};

// A design engine that records which job ran and answers from a script: line
// arrays of modules of one product over a given coverage range, named after the job
// ("Job 1", "Job 2", ...), a number of empty candidate layouts, error texts, and a
// job that waits to be released or cancelled.
class DesignJobScript : public DesignJobEngine
{
public:
    enum Job { Qk5Column, ColumnGroup, Layouts, GeneralArray };

    LineArray* designQk5Column(ArrayDesignRequest& request, const Venue*, WizardCallback* callback) override
    {
        record(Qk5Column, request);
        return array(callback);
    }
    LineArrayGroup* designColumnGroup(ArrayDesignRequest& request, const Venue*, WizardCallback* callback) override
    {
        record(ColumnGroup, request);
        if (writeCarried)
            request.carriedValues = carried;
        if (groupColumns == 0) {
            report(callback);
            return new LineArrayGroup(nullptr);
        }
        const int job = ++started;
        report(callback);
        if (nullResult)
            return nullptr;
        auto* group = new CountedGroup(deletions);
        group->setName("Job " + std::to_string(job));
        for (int c = 0; c < groupColumns; ++c) {
            auto* column = new LineArray(group);
            fill(*column);
            group->addColumn(column);
        }
        return group;
    }
    QList<DrupLayout> candidateLayouts(const ArrayDesignRequest& request, const Venue*,
                                       WizardCallback* callback) override
    {
        record(Layouts, request);
        report(callback);
        QList<DrupLayout> layouts;
        for (int i = 0; i < layoutCandidates; ++i) {
            DrupLayout layout;
            layout.label = QStringLiteral("L%1").arg(i + 1);
            layout.widthCount = 2;
            layout.heightCount = i + 3;
            layouts.append(layout);
        }
        return layouts;
    }
    void evaluateLayout(DrupLayout& layout, const ArrayDesignRequest&, const Venue*, WizardCallback*) override
    {
        layout.depthCount = ++evaluated;
        if (layout.label == grouplessLayout)
            return;
        if (groupColumns == 0) {
            layout.group = new LineArrayGroup(nullptr);
            return;
        }
        auto* group = new CountedGroup(deletions);
        for (int c = 0; c < groupColumns; ++c) {
            auto* column = new LineArray(group);
            fill(*column);
            group->addColumn(column);
        }
        layout.group = group;
    }
    LineArray* designArray(const ArrayDesignRequest& request, Venue* venue, WizardCallback* callback) override
    {
        ArrayDesignRequest copy = request;
        record(GeneralArray, copy);
        lastVenue = venue;
        return array(callback);
    }

    // Waits until a job has started; false after ten seconds.
    bool waitUntilRunning() const
    {
        for (int i = 0; i < 10000 && !running.load(); ++i)
            QThread::msleep(1);
        return running.load();
    }

    std::vector<Job> recordedJobs() const
    {
        QMutexLocker lock(&mutex);
        return jobs;
    }
    ArrayDesignRequest lastRequest() const
    {
        QMutexLocker lock(&mutex);
        return last;
    }

    // Read and written while no job runs.
    std::vector<Job> jobs;
    int layoutCandidates = 0;
    QStringList errors;
    QString product = QStringLiteral("QK5");
    // When set, a group job designs that many columns like the single arrays.
    int groupColumns = 0;
    // The label of the candidate layout that gets no group.
    QString grouplessLayout;
    // When set, a group job leaves these values in its request.
    bool writeCarried = false;
    std::array<double, ArrayDesignRequest::columnSlots> carried{};
    int modules = 4;
    // When set, the designed array's products from the top, in place of the modules.
    QStringList products;
    float coverageStart = 10000.0f;
    float coverageEnd = 40000.0f;
    bool nullResult = false;
    bool waitForCancel = false;

    // Shared with the job's thread.
    std::atomic<bool> hold{false};
    std::atomic<bool> running{false};
    std::atomic<int> checkpoints{0};
    std::atomic<int> deletions{0};
    std::atomic<int> started{0};
    // The venue the last single array was designed against.
    std::atomic<const Venue*> lastVenue{nullptr};

private:
    void record(Job job, const ArrayDesignRequest& request)
    {
        QMutexLocker lock(&mutex);
        jobs.push_back(job);
        last = request;
    }

    void report(WizardCallback* callback)
    {
        running = true;
        for (const QString& text : errors)
            callback->error(text);
        while ((waitForCancel || hold.load()) && !callback->isCancelled()) {
            ++checkpoints;
            QThread::msleep(1);
        }
        ++checkpoints;
        callback->progress(1.0);
    }

    LineArray* array(WizardCallback* callback)
    {
        const int job = ++started;
        report(callback);
        if (nullResult || (waitForCancel && callback->isCancelled()))
            return nullptr;
        auto* result = new CountedArray(deletions);
        result->setName("Job " + std::to_string(job));
        fill(*result);
        return result;
    }

    void fill(LineArray& result) const
    {
        const QStringList stack = products.isEmpty() ? QStringList(QVector<QString>(modules, product).toList())
                                                     : products;
        for (const QString& ident : stack)
            result.addItemForProduct(ident, -1, false, false);
        result.setCoverageFollowsFloors(false);
        result.setCoverageStart(coverageStart, false);
        result.setCoverageEnd(coverageEnd, false);
    }

    mutable QMutex mutex;
    ArrayDesignRequest last;
    int evaluated = 0;
};

} // namespace zok::testing
