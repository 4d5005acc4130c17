#pragma once

#include <QMap>

namespace zok {

// The hardware model code a Kestor device reports, to the position (from 1)
// of its model in kestorModelIds.
const QMap<int, int>& kestorHardwareModels();

} // namespace zok
