/*
 * Presents filtered journal records as a read-only table model. set_contents shares the loaded
 * records and clears the view; apply asks filter_alert_history for the kept rows, which are
 * indices into the records. Each data call looks one record up through those indices. Both calls
 * reset the whole model, so attached views fetch everything again.
 */
#include "monitor/qt/alert_history_table.h"

#include <array>

#include "base/text_format.h"

namespace tqv {
namespace {

constexpr std::array<const char*, 6> kColumns{"Time", "Kind", "System", "Sensor", "Text", "State"};

QString latin1(const std::string& s)
{
    // Journal text is taken as Latin-1, one character per byte.
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

void AlertHistoryTable::set_contents(std::shared_ptr<const AlertJournalContents> contents)
{
    beginResetModel();
    contents_ = std::move(contents);
    view_ = {};
    endResetModel();
}

const AlertHistoryView& AlertHistoryTable::apply(const AlertHistoryFilter& filter)
{
    beginResetModel();
    view_ = contents_ ? filter_alert_history(contents_->records, filter) : AlertHistoryView{};
    endResetModel();
    return view_;
}

int AlertHistoryTable::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(view_.rows.size());
}

int AlertHistoryTable::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(kColumns.size());
}

QVariant AlertHistoryTable::data(const QModelIndex& index, int role) const
{
    // Only display text is given; a row past the view yields an empty value.
    if (role != Qt::DisplayRole || !contents_ || !index.isValid() ||
        static_cast<std::size_t>(index.row()) >= view_.rows.size())
        return {};
    const AlertJournalRecord& r = contents_->records.at(view_.rows[static_cast<std::size_t>(index.row())]);
    switch (index.column()) {
    case 0: return latin1(date_time_text(r.time));
    case 1: return QLatin1String(alert_transition_name(r.kind));
    case 2: return QStringLiteral("TQV %1").arg(r.system_index + 1);
    // Sensor 0 (the evaluator, its relays and its link) shows an empty cell.
    case 3: return r.sensor > 0 ? QVariant(r.sensor) : QVariant(QString());
    // The leading ";" of event-log texts is dropped for display.
    case 4: return latin1(r.text.starts_with(';') ? r.text.substr(1) : r.text);
    case 5: return QLatin1String(alert_state_name(r.state));
    default: return {};
    }
}

QVariant AlertHistoryTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles go to the base class.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        static_cast<std::size_t>(section) >= kColumns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return QLatin1String(kColumns.at(static_cast<std::size_t>(section)));
}

}  // namespace tqv
