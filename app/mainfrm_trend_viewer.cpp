// The trend viewer in the main window: "Open log..." in the "&View" menu
// opens one system's log files in a viewer window of their own.
#include <QAction>
#include <QFileDialog>
#include <QMenu>

#include "app/mainfrm.h"
#include "display/qt/trend_viewer.h"

namespace tqv {

void mainfrm::add_trend_viewer()
{
    QAction* open = view_menu()->addAction(QStringLiteral("Open log…"));
    open->setObjectName(QStringLiteral("open_log"));
    connect(open, &QAction::triggered, this, [this] {
        const QStringList files = QFileDialog::getOpenFileNames(
            this, QStringLiteral("Open log"), QString(), QStringLiteral("Measurement logs (*.slg);;All files (*)"));
        if (!files.isEmpty())
            open_trend_viewer(files);
    });
}

TrendViewer* mainfrm::open_trend_viewer(const QStringList& files)
{
    // A window of its own, closed with the station.
    auto* viewer = new TrendViewer(this);
    viewer->setWindowFlag(Qt::Window);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->show();
    viewer->load(files);
    return viewer;
}

}  // namespace tqv
