// The pictures of the information windows, drawn at run time so the program
// needs no image files: an oil drop in a sensor ring, and a small trend chart.
#pragma once

#include <QPixmap>

namespace tqv {

QPixmap sensor_picture(int size);
QPixmap chart_picture(int size);

}  // namespace tqv
