#pragma once

class CSmoothDef;
class XferFxn;

// The smoothed copy of a response; the source is not changed.
XferFxn SmoothXferFxn(const XferFxn& source, const CSmoothDef& definition);
