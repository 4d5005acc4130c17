#include "gui/ContextMenuBuilder.h"

namespace zok {

namespace {

// Menus are built on the GUI thread only, so the factory needs no lock.
ContextMenuBuilderFactory& installedFactory()
{
    static ContextMenuBuilderFactory factory;
    return factory;
}

} // namespace

void setContextMenuBuilderFactory(ContextMenuBuilderFactory factory)
{
    installedFactory() = std::move(factory);
}

std::unique_ptr<ContextMenuBuilder> createContextMenuBuilder(QWidget* dialogParent)
{
    const ContextMenuBuilderFactory& factory = installedFactory();
    return factory ? factory(dialogParent) : nullptr;
}

} // namespace zok
