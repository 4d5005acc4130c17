#pragma once

// The Sablink library in the test settings folder: files written into it as the
// maker's tools write them, and the picker's choice of one.
#include "core/WorkspaceSettings.h"
#include "devices/processor/services/tests/SablinkFileWriter.h"
#include "panels/SablinkPickerDialog.h"
#include "testing/ModalWindows.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>

namespace zok::testing {

inline QString sablinkLibraryPath()
{
    return QString::fromStdString(settingsDirectory().getFullPathName().toStdString()) + QStringLiteral("/sablinks");
}

// A Sablink file of the library; its path, empty when it cannot be written.
inline QString writeLibrarySablink(const QString& relative, const SampleSablink& sample)
{
    const QString path = sablinkLibraryPath() + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return writeSablinkFile(path, sablinkBytes(sample)) ? path : QString();
}

// The next Sablink picker that shows takes the first series, model and Sablink of the
// library and is accepted.
inline void pickFirstLibrarySablink()
{
    whenModal<processor_ui::SablinkPickerDialog>([](processor_ui::SablinkPickerDialog* picker) {
        for (const char* name : {"seriesList", "modelList", "sablinkList"})
            picker->findChild<QListWidget*>(QLatin1String(name))->setCurrentRow(0);
        picker->accept();
    });
}

} // namespace zok::testing
