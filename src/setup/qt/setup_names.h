// Naming helpers of the setup windows: control-array names such as
// "Select_com(0)", and (from core/operator_text.h) captions that show a free
// text exactly as typed.
#pragma once

#include <QString>
#include <string>

#include "base/qt/operator_text.h"

namespace tqv {

// "name(index)", the objectName of an element of a control array.
inline QString indexed_name(const char* name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

}  // namespace tqv
