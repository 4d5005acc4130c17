#include "engine/GLObject.h"

// Steered columns, single-unit arrays and the product templates that fill them
// are modelled with steerable arrays; until then a design that holds one cannot
// be built, and its templates cannot be applied.

int CGLObject::BuildSteeredColumn(XF_Group*, ColumnSpec, TaskTracker*)
{
    return -1;
}

int CGLObject::BuildSubArray(XF_Group*, ArraySpec*, TaskTracker*)
{
    return -1;
}

bool CGLObject::ApplyProductTemplate(XF_Group*, ColumnSpec*)
{
    return false;
}
