/*
 * Font and palette helpers: each copies the widget's font or palette, changes one part and sets it
 * back, so the widget's other settings stay as they were.
 */
#include "base/qt/window_style.h"

#include <QPalette>
#include <QWidget>

namespace tqv {

QFont family_font(const QString& family, double points, bool bold)
{
    QFont f(family);
    // The hint lets Qt pick a sans-serif face when the named family is not installed.
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QFont sized_font(const QWidget* w, double points, bool bold)
{
    QFont f = w->font();
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

void set_text_colour(QWidget* w, const QColor& colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, colour);
    w->setPalette(pal);
}

void set_background(QWidget* w, const QColor& colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
    // Without automatic filling the Window colour is not painted behind the widget.
    w->setAutoFillBackground(true);
}

void set_field_background(QWidget* w, const QColor& colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, colour);
    w->setPalette(pal);
}

void set_field_text_colour(QWidget* w, const QColor& colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Text, colour);
    w->setPalette(pal);
}

}  // namespace tqv
