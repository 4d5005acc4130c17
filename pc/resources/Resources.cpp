/*
 * Registers two compiled-in resource collections; Q_INIT_RESOURCE must stay outside any namespace.
 */
#include "resources/Resources.h"

#include <QtGlobal>

void initSonoplexisResources()
{
    Q_INIT_RESOURCE(sonoplexis);
    Q_INIT_RESOURCE(language);
}
