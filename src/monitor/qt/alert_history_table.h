// The rows of the alert history for a table view: the journal's records in
// the order a filter keeps them, without a widget item per row, so a month
// of journal shows at once.
#pragma once

#include <QAbstractTableModel>
#include <memory>
#include <vector>

#include "monitor/alert_history.h"

namespace tqv {

class AlertHistoryTable : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void set_contents(std::shared_ptr<const AlertJournalContents> contents);
    // Applies the filter; returns what it kept.
    const AlertHistoryView& apply(const AlertHistoryFilter& filter);

    const AlertJournalContents* contents() const { return contents_.get(); }
    const AlertHistoryView& view() const { return view_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::shared_ptr<const AlertJournalContents> contents_;
    AlertHistoryView view_;
};

}  // namespace tqv
