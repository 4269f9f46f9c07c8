// A lamp that shows one of two colours: the active colour when on, the
// inactive one when off. Used for the relay lamps (round) and the sensor
// state matrix and colour key (rectangular).
#pragma once

#include <QColor>
#include <QWidget>

#include "widgets/qt/update_bracket.h"

namespace tqv {

class Led : public QWidget {
    Q_OBJECT
public:
    enum class Shape { Round, Rectangle };

    explicit Led(Shape shape = Shape::Round, QWidget* parent = nullptr);

    Shape shape() const { return shape_; }
    void set_shape(Shape shape);

    bool is_active() const { return active_; }
    void set_active(bool active);

    // Defaults: bright green on, dark green off.
    QColor active_colour() const { return active_colour_; }
    void set_active_colour(const QColor& colour);
    QColor inactive_colour() const { return inactive_colour_; }
    void set_inactive_colour(const QColor& colour);
    // The colour the lamp shows now.
    QColor current_colour() const { return active_ ? active_colour_ : inactive_colour_; }

    int update_requests() const { return bracket_.requests(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {6, 6}; }

    // Draws the lamp into any rectangle of any painter.
    void paint_led(QPainter& painter, const QRectF& area) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Shape shape_;
    bool active_ = false;
    QColor active_colour_{0, 255, 0};
    QColor inactive_colour_{0, 64, 0};
    UpdateBracket bracket_{this};
};

}  // namespace tqv
