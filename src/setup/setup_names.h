// Naming helpers of the setup windows: control-array names such as
// "Select_com(0)", and captions that show a free text exactly as typed.
#pragma once

#include <QString>
#include <string>

namespace tqv {

// "name(index)", the objectName of an element of a control array.
inline QString indexed_name(const char* name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

// A tab or frame caption showing a free text: an "&" would otherwise be taken
// as a shortcut marker and vanish from the caption.
inline QString tab_caption_text(const std::string& text)
{
    return QString::fromStdString(text).replace(QLatin1Char('&'), QLatin1String("&&"));
}

}  // namespace tqv
