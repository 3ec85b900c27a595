#pragma once

#include <QtGlobal>

#include <cmath>

namespace corvellan {

/// Numbers shown to the user are rounded to the nearest integer, halves to the even neighbour.
inline qint64 roundHalfEven(double value)
{
    return qint64(std::nearbyint(value));
}

} // namespace corvellan
