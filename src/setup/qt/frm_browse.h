// The path-select window: the operator picks a directory, and "Ok" leaves it
// in browse_path() with a trailing "/". Closing the window any other way
// leaves browse_path() as it was.
//
// Linux has no drive letters: the drive list offers the roots of the mounted
// file systems, and choosing one moves the directory tree there.
#pragma once

#include <QDialog>
#include <string>

class QComboBox;
class QFileSystemModel;
class QTreeView;

namespace tqv {

class frmbrowse : public QDialog {
    Q_OBJECT
public:
    explicit frmbrowse(QWidget* parent = nullptr);

    // The result text for a chosen directory: "/" appended unless the text
    // already ends with one (so the root stays "/").
    static std::string browse_result(const QString& directory);

    // The directory the tree shows as chosen.
    QString chosen_directory() const;

private:
    void show_directory(const QString& directory);
    void drive_changed(int index);
    void ok_clicked();
    QString drive_of(const QString& directory) const;

    QComboBox* drvList_ = nullptr;
    QTreeView* dirList_ = nullptr;
    QFileSystemModel* model_ = nullptr;
};

}  // namespace tqv
