#pragma once

// Attribute groups that rows of many view models share, to follow a row property
// in a class derived from AbstractViewModelObject.

// A length in the display unit.
#define VIEW_MODEL_LENGTH_ATTRIBUTES \
    Q_PROPERTY(QString suffix READ lengthSuffix) \
    Q_PROPERTY(int decimals READ oneDecimal CONSTANT) \
    Q_PROPERTY(double singleStep READ lengthStep CONSTANT)

// An angle in degrees.
#define VIEW_MODEL_ANGLE_ATTRIBUTES \
    Q_PROPERTY(QString suffix READ angleSuffix CONSTANT) \
    Q_PROPERTY(int decimals READ oneDecimal CONSTANT) \
    Q_PROPERTY(double singleStep READ unitStep CONSTANT)

// A text written when its editing is finished, not at every key.
#define VIEW_MODEL_ON_EDIT_FINISHED Q_PROPERTY(bool updateOnEditFinished READ yes CONSTANT)
