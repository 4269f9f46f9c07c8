/*
 * Pushes the saved setup onto the main window by looking up its controls by object name and
 * setting properties, so no main-window class is needed here. Every start-channel entry gets its
 * enabled state, and only configured systems get relay texts.
 */
#include "setup/qt/setup_effects.h"

#include <QObject>
#include <QVariant>

#include "base/qt/control_names.h"

namespace tqv {

void apply_setup_to_main_window(QObject* main_window, const StationState& state)
{
    if (!main_window)
        return;
    const int configured = state.configured();
    for (int i = 0; i < kSystems; ++i) {
        if (QObject* entry = main_window->findChild<QObject*>(indexed_name("start_channel", i)))
            entry->setProperty("enabled", i < configured);
        // Systems at or beyond the configured count keep their relay labels unchanged.
        if (i >= configured)
            continue;
        const SystemRecord& r = state.system(i);
        if (QObject* label = main_window->findChild<QObject*>(indexed_name("Lbl_alm1", i)))
            label->setProperty("text", QString::fromStdString(r.text_almrel1));
        if (QObject* label = main_window->findChild<QObject*>(indexed_name("Lbl_alm2", i)))
            label->setProperty("text", QString::fromStdString(r.text_almrel2));
    }
}

}  // namespace tqv
