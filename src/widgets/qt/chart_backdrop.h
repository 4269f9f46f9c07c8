// A strip of a chart on screen that changes only with its size, font and
// value scale: the labels of the value axis beside the plot. Painted once
// into an image and copied on later repaints; laying out and drawing those
// labels four times a second cost a live chart more than its lines.
#pragma once

#include <QFont>
#include <QImage>
#include <QRect>

#include <functional>

class QPainter;

namespace tqv {

class ChartBackdrop {
public:
    // Everything the backdrop's pixels depend on besides the target.
    struct Scene {
        QRect plot;
        QFont font;
        double y_min = 0;
        double y_max = 0;
        int y_major = 0;
        int y_minor = 0;
        bool operator==(const Scene&) const = default;
    };

    // Fills `strip` with what `paint` paints there (in the painter's
    // coordinates): from the kept image while target and scene are the same
    // as last time, else into a new kept image first. False, having painted
    // nothing, where an image could not match the target pixel for pixel
    // (not a raster target, scaled, or a fractional strip).
    bool paint(QPainter& painter, const QRectF& strip, const Scene& scene,
               const std::function<void(QPainter&)>& paint) const;

    // Images painted so far (each a change of target or scene).
    int images_made() const { return images_made_; }

private:
    struct Target {
        QRect strip;
        QImage::Format format = QImage::Format_Invalid;
        int dpi_x = 0;
        int dpi_y = 0;
        bool operator==(const Target&) const = default;
    };
    mutable QImage image_;
    mutable Target target_;
    mutable Scene scene_;
    mutable int images_made_ = 0;
};

}  // namespace tqv
