// Fleet telemetry in the main window: the publisher sees every event-log line
// and the station state from the start; the "Fleet telemetry" window is
// reached from the Setup menu and may stay open while the station logs.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "app/mainfrm.h"
#include "station/station.h"
#include "telemetry/qt/frm_telemetry.h"
#include "telemetry/qt/telemetry_publisher.h"

namespace tqv {

void mainfrm::add_telemetry()
{
    telemetry_ = new TelemetryPublisher(station_, this);
    telemetry_->attach_event_log();
    telemetry_->configure();
    if (auto* setup = menuBar()->findChild<QMenu*>(QStringLiteral("Setup_menue"))) {
        QAction* a = setup->addAction(QStringLiteral("Fleet telemetry"));
        a->setObjectName(QStringLiteral("setup_telemetry"));
        connect(a, &QAction::triggered, this, &mainfrm::show_telemetry_window);
    }
}

void mainfrm::show_telemetry_window()
{
    if (!telemetry_window_) {
        telemetry_window_ = new FrmTelemetry(*telemetry_, station_.ini, this);
        telemetry_window_->setAttribute(Qt::WA_DeleteOnClose);
    }
    telemetry_window_->show();
    telemetry_window_->raise();
    telemetry_window_->activateWindow();
}

}  // namespace tqv
