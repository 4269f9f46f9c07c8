/*
 * Keeps the alarm list window in step with the alert model: a tab widget whose "Active" page is a
 * table of the model's active alerts with two acknowledge buttons, and whose "History" page is the
 * journal page. refresh() copies model_.active() into shown_, so table row i always stands for
 * shown_[i]. It rewrites the cells, restores the selection and current row by alert id, and calls
 * paint_rows(), which colours each row from its state and the blink phase lit_. timer_blink flips
 * lit_ only while the window is shown. timer_history makes an open history page follow changes
 * with one delayed reload.
 */
#include "monitor/qt/frm_alarm_list.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <iterator>

#include "base/qt/operator_text.h"
#include "base/text_format.h"
#include "monitor/qt/alarm_history_page.h"

namespace tqv {
namespace {

// Ground and text colours per state: the lit flash of unacknowledged rows, the steady ground of
// acknowledged ones, and the dimmed text and lit ground of rectified-unacknowledged ones.
const QColor kLitRed(255, 0, 0);
const QColor kSteadyRed(255, 190, 190);
const QColor kDimmed(128, 128, 128);
const QColor kDimmedLit(255, 215, 215);

// The cells array in refresh() follows this order and count of seven.
constexpr std::array<const char*, 7> kColumns{"Time", "System", "Location", "Sensor", "Sensor location",
                                              "Text", "State"};

// Reads each byte as one Latin-1 character, so any byte sequence converts.
QString latin1(const std::string& s)
{
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

QString state_text(AlertState s)
{
    switch (s) {
    case AlertState::ActiveUnacknowledged: return QStringLiteral("Active, unacknowledged");
    case AlertState::ActiveAcknowledged: return QStringLiteral("Active, acknowledged");
    case AlertState::RectifiedUnacknowledged: return QStringLiteral("Rectified, unacknowledged");
    case AlertState::Normal: return QStringLiteral("Normal");
    }
    // Reached only for a value outside the four enumerators: the state cell stays empty.
    return {};
}

}  // namespace

// Like the alarm window, a window of its own: a dialog modal to the main
// window does not block it.
FrmAlarmList::FrmAlarmList(const AlertModel& model, const StationState& state, AlarmListActions actions,
                           std::function<std::string()> journal_path)
    : QWidget(nullptr, Qt::Window), model_(model), state_(state), actions_(std::move(actions))
{
    setObjectName(QStringLiteral("FrmAlarmList"));
    // Closing only hides the window; ending the application is left to the main window.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Must exist before build(), which adds it as the "History" tab.
    history_ = new AlarmHistoryPage(std::move(journal_path));
    build();
    timer_blink = new QTimer(this);
    timer_blink->setObjectName(QStringLiteral("timer_blink"));
    timer_blink->setInterval(kBlinkMs);
    connect(timer_blink, &QTimer::timeout, this, &FrmAlarmList::blink);
    timer_history = new QTimer(this);
    timer_history->setObjectName(QStringLiteral("timer_history"));
    timer_history->setSingleShot(true);
    timer_history->setInterval(kHistoryFollowMs);
    // The wait may outlast a change of tab or a hide, so both are checked again when it ends.
    connect(timer_history, &QTimer::timeout, this, [this] {
        if (isVisible() && TabAlarm->currentWidget() == history_)
            history_->reload();
    });
    resize(1120, 480);
    // Fills the table before the first show, so showEvent's paint_rows() finds every cell.
    refresh();
}

void FrmAlarmList::build()
{
    TblActive = new QTableWidget(0, static_cast<int>(kColumns.size()));
    TblActive->setObjectName(QStringLiteral("TblActive"));
    QStringList headers;
    for (const char* c : kColumns)
        headers << QLatin1String(c);
    TblActive->setHorizontalHeaderLabels(headers);
    TblActive->setSelectionBehavior(QAbstractItemView::SelectRows);
    TblActive->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TblActive->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TblActive->verticalHeader()->hide();
    TblActive->horizontalHeader()->setStretchLastSection(true);
    TblActive->setWordWrap(false);
    // Tab leaves the list for its buttons; the arrows move in it.
    TblActive->setTabKeyNavigation(false);
    TblActive->verticalHeader()->setDefaultSectionSize(TblActive->fontMetrics().height() + 6);
    // Time, system, location, sensor, sensor location, text; the state takes the rest.
    const int widths[] = {140, 60, 170, 55, 130, 300};
    for (int c = 0; c < static_cast<int>(std::size(widths)); ++c)
        TblActive->setColumnWidth(c, widths[c]);

    CmdAcknowledge = new QPushButton(QStringLiteral("Acknowledge"));
    CmdAcknowledge->setObjectName(QStringLiteral("CmdAcknowledge"));
    CmdAcknowledgeAll = new QPushButton(QStringLiteral("Acknowledge all"));
    CmdAcknowledgeAll->setObjectName(QStringLiteral("CmdAcknowledgeAll"));
    connect(CmdAcknowledge, &QPushButton::clicked, this, &FrmAlarmList::acknowledge_selected);
    connect(CmdAcknowledgeAll, &QPushButton::clicked, this, [this] {
        if (actions_.acknowledge_all)
            actions_.acknowledge_all();
        // Runs even when no acknowledge_all action is set, so the list always shows the model
        // afresh.
        refresh();
    });

    auto* active_page = new QWidget;
    active_page->setObjectName(QStringLiteral("AlarmActivePage"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CmdAcknowledge);
    buttons->addWidget(CmdAcknowledgeAll);
    auto* active_layout = new QVBoxLayout(active_page);
    active_layout->addWidget(TblActive, 1);
    active_layout->addLayout(buttons);

    TabAlarm = new QTabWidget(this);
    TabAlarm->setObjectName(QStringLiteral("TabAlarm"));
    TabAlarm->addTab(active_page, QStringLiteral("Active"));
    TabAlarm->addTab(history_, QStringLiteral("History"));
    // The history is read anew whenever its page is opened.
    connect(TabAlarm, &QTabWidget::currentChanged, this, [this](int index) {
        if (TabAlarm->widget(index) == history_)
            history_->reload();
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TabAlarm);
    // The keyboard's way: the list, then its two buttons.
    setTabOrder(TblActive, CmdAcknowledge);
    setTabOrder(CmdAcknowledge, CmdAcknowledgeAll);
}

QString FrmAlarmList::title(int unacknowledged)
{
    return QStringLiteral("Alarm list (%1 unacknowledged)").arg(unacknowledged);
}

void FrmAlarmList::refresh()
{
    // Both are read before shown_ is replaced, because they map table rows to ids through the old
    // shown_. After replacement an alert may move: alert 7 selected in row 0 lands in row 1 once a
    // newer alert takes row 0, and is selected again there by its id.
    const std::vector<AlertId> selected = selected_ids();
    const AlertId current = [&]() -> AlertId {
        const int row = TblActive->currentRow();
        return row >= 0 && static_cast<std::size_t>(row) < shown_.size() ? shown_[static_cast<std::size_t>(row)].id : 0;
    }();

    shown_ = model_.active();
    // Rows that survive keep their items, and the loop below only creates missing ones.
    TblActive->setRowCount(static_cast<int>(shown_.size()));
    TblActive->clearSelection();
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        const Alert& a = shown_[i];
        const int row = static_cast<int>(i);
        // Sensors count from 1. Sensor 3 of index 0 shows "TQV 1" and sensor_location[0][2]; a
        // sensor outside 1..kSensors leaves both sensor columns blank.
        const bool has_sensor = a.sensor > 0 && a.sensor <= kSensors;
        const std::array<QString, 7> cells{
            latin1(date_time_text(a.raised)),
            QStringLiteral("TQV %1").arg(a.system_index + 1),
            setting_text(state_.system(a.system_index).location),
            has_sensor ? QString::number(a.sensor) : QString(),
            has_sensor ? setting_text(state_.sensor_location.at(static_cast<std::size_t>(a.system_index))
                                          .at(static_cast<std::size_t>(a.sensor - 1)))
                       : QString(),
            latin1(a.text.starts_with(';') ? a.text.substr(1) : a.text),
            state_text(a.state),
        };
        for (std::size_t c = 0; c < cells.size(); ++c) {
            auto* item = TblActive->item(row, static_cast<int>(c));
            if (!item) {
                item = new QTableWidgetItem;
                TblActive->setItem(row, static_cast<int>(c), item);
            }
            item->setText(cells[c]);
        }
        if (std::find(selected.begin(), selected.end(), a.id) != selected.end())
            TblActive->selectRow(row);
        if (a.id == current)
            TblActive->setCurrentCell(row, 0, QItemSelectionModel::NoUpdate);
    }
    paint_rows();
    setWindowTitle(title(model_.unacknowledged_count()));
    // A running timer is not restarted, so a burst of changes reloads the history once,
    // kHistoryFollowMs after the first change.
    if (isVisible() && TabAlarm->currentWidget() == history_ && !timer_history->isActive())
        timer_history->start();
}

void FrmAlarmList::paint_rows()
{
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        // An invalid colour gives a default QBrush, meaning the table's own palette. An
        // unacknowledged row therefore flashes between red with white text and the plain table
        // colours.
        QColor ground;  // invalid: the table's own
        QColor text;
        switch (shown_[i].state) {
        case AlertState::ActiveUnacknowledged:
            if (lit_) {
                ground = kLitRed;
                text = Qt::white;
            }
            break;
        case AlertState::ActiveAcknowledged: ground = kSteadyRed; break;
        case AlertState::RectifiedUnacknowledged:
            text = kDimmed;
            if (lit_)
                ground = kDimmedLit;
            break;
        case AlertState::Normal: break;
        }
        for (int c = 0; c < TblActive->columnCount(); ++c) {
            QTableWidgetItem* item = TblActive->item(static_cast<int>(i), c);
            // Every item exists because refresh() created all seven cells of each shown_ row.
            item->setBackground(ground.isValid() ? QBrush(ground) : QBrush());
            item->setForeground(text.isValid() ? QBrush(text) : QBrush());
        }
    }
}

void FrmAlarmList::blink()
{
    // Only the phase changes; the model is not read again until the next refresh().
    lit_ = !lit_;
    paint_rows();
}

std::vector<AlertId> FrmAlarmList::selected_ids() const
{
    std::vector<AlertId> ids;
    // Before build() there is no table and so no selection.
    if (!TblActive)
        return ids;
    for (const QModelIndex& index : TblActive->selectionModel()->selectedRows()) {
        const auto row = static_cast<std::size_t>(index.row());
        // Rows beyond shown_ are ignored.
        if (row < shown_.size())
            ids.push_back(shown_[row].id);
    }
    return ids;
}

void FrmAlarmList::acknowledge_selected()
{
    std::vector<AlertId> ids = selected_ids();
    // Newest first, as the list shows them.
    std::sort(ids.begin(), ids.end(), [this](AlertId x, AlertId y) {
        const Alert* a = model_.find(x);
        const Alert* b = model_.find(y);
        // Newer sequence first, for example 15 before 12. If either alert is no longer in the
        // model, the ids themselves are compared, larger first.
        return a && b ? a->sequence > b->sequence : x > y;
    });
    // An empty selection calls no action, but the list is still refreshed.
    if (!ids.empty() && actions_.acknowledge)
        actions_.acknowledge(ids);
    refresh();
}

void FrmAlarmList::show_in_front()
{
    refresh();
    // show() alone would leave a minimized window minimized.
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
    // The operator starts in the list of the active alerts.
    if (TabAlarm->currentIndex() == 0 && !TblActive->hasFocus() && !CmdAcknowledge->hasFocus() &&
        !CmdAcknowledgeAll->hasFocus())
        TblActive->setFocus();
}

void FrmAlarmList::keyPressEvent(QKeyEvent* event)
{
    // Esc without modifiers hides the window; other keys take the normal path.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FrmAlarmList::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Every showing starts in the lit phase, so unacknowledged rows are red at once and then
    // toggle every kBlinkMs.
    lit_ = true;
    paint_rows();
    timer_blink->start();
}

void FrmAlarmList::hideEvent(QHideEvent* event)
{
    // No flashing while hidden; lit_ is set again at the next show.
    timer_blink->stop();
    QWidget::hideEvent(event);
}

}  // namespace tqv
