#pragma once

#include <QString>
#include <QVariant>

// Field values are variants; a null variant (invalid or null) means "empty / no row".
bool VarIsNull(const QVariant& v);
// Integer conversion as the handlers use it: a null raises EVariantError
// "Could not convert variant of type (Null) into type (Integer)"; text that is not an
// integer raises EVariantError with type (String).
int VarToInt(const QVariant& v);
// True for the integer and floating-point kinds of variant.
bool VarIsNumeric(const QVariant& v);
// Text of a variant; null gives "", dates give the date text.
QString VarToStr(const QVariant& v);
