#include "setup/qt/frm_browse.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

#include "setup/browse_path.h"

namespace tqv {

frmbrowse::frmbrowse(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmbrowse"));
    setWindowTitle(QStringLiteral("Path select"));

    drvList_ = new QComboBox(this);
    drvList_->setObjectName(QStringLiteral("drvList"));
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            roots << volume.rootPath();
    if (!roots.contains(QStringLiteral("/")))
        roots << QStringLiteral("/");
    roots.removeDuplicates();
    roots.sort();
    drvList_->addItems(roots);

    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
    model_->setRootPath(QStringLiteral("/"));

    dirList_ = new QTreeView(this);
    dirList_->setObjectName(QStringLiteral("dirList"));
    dirList_->setModel(model_);
    dirList_->setHeaderHidden(true);
    for (int c = 1; c < model_->columnCount(); ++c)
        dirList_->hideColumn(c);
    dirList_->setMinimumSize(360, 300);

    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("Ok"));
    // Enter in the tree or the drive list takes the directory shown, as "Ok"
    // does; Escape and the close box leave browse_path() as it was.
    ok->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(drvList_);
    layout->addWidget(dirList_, 1);
    layout->addWidget(ok);

    // Start where the last choice was, else in the working directory.
    const QString last = QString::fromStdString(browse_path());
    show_directory(!last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::currentPath());

    // The tree reads directories in the background; keep the chosen one in
    // view as its parents arrive.
    connect(model_, &QFileSystemModel::directoryLoaded, this, [this] { dirList_->scrollTo(dirList_->currentIndex()); });
    connect(drvList_, &QComboBox::activated, this, &frmbrowse::drive_changed);
    connect(ok, &QPushButton::clicked, this, &frmbrowse::ok_clicked);
}

std::string frmbrowse::browse_result(const QString& directory)
{
    std::string path = directory.toStdString();
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

QString frmbrowse::chosen_directory() const
{
    const QModelIndex current = dirList_->currentIndex();
    if (current.isValid())
        return model_->filePath(current);
    return drvList_->currentText();
}

QString frmbrowse::drive_of(const QString& directory) const
{
    // The longest mount root that contains the directory.
    QString best = QStringLiteral("/");
    for (int i = 0; i < drvList_->count(); ++i) {
        const QString root = drvList_->itemText(i);
        const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
        if ((directory == root || directory.startsWith(prefix)) && root.size() > best.size())
            best = root;
    }
    return best;
}

void frmbrowse::show_directory(const QString& directory)
{
    const QString clean = QDir::cleanPath(QFileInfo(directory).absoluteFilePath());
    const QModelIndex index = model_->index(clean);
    dirList_->setCurrentIndex(index);
    dirList_->scrollTo(index);
    dirList_->expand(index);
    drvList_->setCurrentIndex(drvList_->findText(drive_of(clean)));
}

void frmbrowse::drive_changed(int index)
{
    const QString root = drvList_->itemText(index);
    const QFileInfo info(root);
    if (!info.isDir() || !info.isReadable() || !QDir(root).isReadable()) {
        // A drive that cannot be read: the list goes back to the drive of the
        // directory the tree still shows.
        drvList_->setCurrentIndex(drvList_->findText(drive_of(chosen_directory())));
        return;
    }
    show_directory(root);
}

void frmbrowse::ok_clicked()
{
    browse_path() = browse_result(chosen_directory());
    accept();
}

}  // namespace tqv
