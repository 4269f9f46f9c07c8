// Small styling helpers shared by the station's windows: fonts by family and
// size, and background and text colours.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

namespace tqv {

// A window of fixed size with a title and a close box, no minimise or
// maximise button: the station's dialogs.
inline constexpr Qt::WindowFlags kFixedDialogFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                     Qt::WindowCloseButtonHint;

// A font of the family the window names (falling back to a sans-serif face
// where the family is not installed), at `points`.
QFont family_font(const QString& family, double points, bool bold = false);
inline QFont arial(double points, bool bold = false)
{
    return family_font(QStringLiteral("Arial"), points, bold);
}

// The widget's own font at another size.
QFont sized_font(const QWidget* w, double points, bool bold = false);

void set_text_colour(QWidget* w, const QColor& colour);
// Fills the widget's background with `colour`.
void set_background(QWidget* w, const QColor& colour);
// The background and the text colour of an entry field (a line or text edit).
void set_field_background(QWidget* w, const QColor& colour);
void set_field_text_colour(QWidget* w, const QColor& colour);

}  // namespace tqv
