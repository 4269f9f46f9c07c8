// Object names of the station's controls, the one meaning of "named" here: a
// control gets its name as objectName, and a control array element is
// "name(index)", so tests and tools find every element by one name.
#pragma once

#include <QString>

namespace tqv {

inline QString indexed_name(const char* name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

template <class W>
W* named(W* widget, const char* name, int index)
{
    widget->setObjectName(indexed_name(name, index));
    return widget;
}

template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

}  // namespace tqv
