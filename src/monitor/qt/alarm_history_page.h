// The "History" page of the alarm list: the alert journal read by a worker
// thread (with progress; the window stays usable), filtered by system, kind
// of transition and time range, with a count per kind, exported to CSV.
#pragma once

#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "monitor/alert_history.h"

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class QThread;

namespace tqv {

class AlertHistoryTable;

class AlarmHistoryPage : public QWidget {
    Q_OBJECT
public:
    // `journal_path` names the file at each reload (empty: none).
    explicit AlarmHistoryPage(std::function<std::string()> journal_path, QWidget* parent = nullptr);
    // A read still running is cancelled and waited for.
    ~AlarmHistoryPage() override;

    // Reads the journal again in the background; a reload asked for while
    // one runs follows it.
    void reload();
    bool loading() const { return worker_ != nullptr; }

    // Writes the rows the filter keeps; false (and the reason traced) when
    // the file cannot be written.
    bool export_csv(const QString& path) const;

    const AlertHistoryTable& table() const { return *table_; }

signals:
    void history_loaded();

private:
    void build();
    void loaded(std::shared_ptr<const AlertJournalContents> contents);
    void apply_filter();
    void ask_export();

    std::function<std::string()> journal_path_;
    AlertHistoryTable* table_ = nullptr;
    QThread* worker_ = nullptr;
    std::atomic<bool> cancel_{false};
    bool reload_again_ = false;
    std::optional<std::pair<std::int64_t, std::int64_t>> spanned_;  // the journal's first and last time, as loaded

    QPushButton* CmdReload = nullptr;
    QPushButton* CmdExport = nullptr;
    QComboBox* CboSystem = nullptr;
    QComboBox* CboKind = nullptr;
    QDateTimeEdit* DtFrom = nullptr;
    QDateTimeEdit* DtTo = nullptr;
    QTableView* TblHistory = nullptr;
    QLabel* LblCounts = nullptr;
    QLabel* LblLoad = nullptr;
    QProgressBar* PrgLoad = nullptr;
};

}  // namespace tqv
