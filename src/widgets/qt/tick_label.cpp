#include "widgets/qt/tick_label.h"

#include <cmath>

namespace tqv {

QString tick_label(double value, double resolution)
{
    if (resolution > 0 && std::fabs(value) < resolution * 1e-6)
        value = 0.0;  // no "-0" or "1e-17" where a sum should give zero
    return QString::number(value, 'g', 7);
}

}  // namespace tqv
