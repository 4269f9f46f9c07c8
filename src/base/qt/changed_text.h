// Sets the text of a box or label only when it differs. Qt lays out and
// repaints the text on every setText, the same text included, and the live
// views set most of their texts unchanged from one update to the next.
#pragma once

#include <QString>

namespace tqv {

template <class TextWidget>
void set_changed_text(TextWidget* widget, const QString& text)
{
    if (widget->text() != text)
        widget->setText(text);
}

}  // namespace tqv
