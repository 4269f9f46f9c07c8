/*
 * Paints one strip of a chart through a kept image. The painter must write, unscaled, into a
 * raster QImage, and the strip must have whole-pixel coordinates; otherwise nothing is painted and
 * the call returns false. The image is repainted only when the strip's place, pixel format,
 * resolution or the Scene differ from the last call. Otherwise it is copied as it stands.
 */
#include "widgets/qt/chart_backdrop.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include <cmath>

namespace tqv {

namespace {

// The image the painter finally writes into, if it is one (a widget's
// backing store is).
const QImage* target_image(QPainter& painter)
{
    QPaintEngine* engine = painter.paintEngine();
    // Only the raster engine paints into memory that can be a QImage, so any other engine rules
    // out a pixel-for-pixel copy.
    if (!engine || engine->type() != QPaintEngine::Raster)
        return nullptr;
    const QPaintDevice* device = engine->paintDevice();
    return device && device->devType() == QInternal::Image ? static_cast<const QImage*>(device) : nullptr;
}

bool whole(const QRectF& r)
{
    return r.x() == std::floor(r.x()) && r.y() == std::floor(r.y()) && r.width() == std::floor(r.width()) &&
           r.height() == std::floor(r.height());
}

}  // namespace

bool ChartBackdrop::paint(QPainter& painter, const QRectF& strip, const Scene& scene,
                          const std::function<void(QPainter&)>& paint) const
{
    const QImage* target = target_image(painter);
    const QPaintDevice* device = painter.device();
    if (!target || !device || device->devicePixelRatioF() != 1.0 || target->devicePixelRatio() != 1.0 ||
        painter.transform().type() != QTransform::TxNone || !whole(strip) || strip.isEmpty())
        return false;
    const Target now{strip.toRect(), target->format(), device->logicalDpiX(), device->logicalDpiY()};
    // The first call finds a null image and so always paints one.
    if (image_.isNull() || !(now == target_) || !(scene == scene_)) {
        image_ = QImage(now.strip.size(), now.format);
        // Text is sized by the device's resolution; the image gets the same.
        image_.setDotsPerMeterX(static_cast<int>(std::lround(now.dpi_x / 0.0254)));
        // 0.0254 metres to the inch: 96 dpi gives 3780 dots per metre.
        image_.setDotsPerMeterY(static_cast<int>(std::lround(now.dpi_y / 0.0254)));
        // Transparent, so that after drawImage whatever the callback leaves bare shows the pixels
        // already beneath the strip.
        image_.fill(Qt::transparent);
        QPainter p(&image_);
        p.setFont(painter.font());
        p.setRenderHints(painter.renderHints());
        // The callback paints in the painter's coordinates: for a strip at (600, 20), the point
        // (600, 20) lands on pixel (0, 0) of the image.
        p.translate(-now.strip.topLeft());
        paint(p);
        target_ = now;
        scene_ = scene;
        ++images_made_;
    }
    painter.drawImage(now.strip.topLeft(), image_);
    return true;
}

}  // namespace tqv
