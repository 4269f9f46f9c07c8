/*
 * Finds and prepares the per-user station directory. Its path comes from the desktop data
 * location, and the installed template directory is looked up relative to the running executable.
 * prepare_user_workdir then copies the configuration template and the two alarm sounds into the
 * user directory. Files already there are kept, so the user's edits survive later starts, and an
 * empty data_dir only skips the copying.
 */
#include "app/user_workdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "base/product.h"
#include "monitor/qt/frm_alert.h"

namespace tqv {

namespace {
constexpr const char* kDataSubdir = "tqv-station";
}

QString user_workdir_path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') +
           QLatin1String(kDataSubdir);
}

QString installed_data_dir()
{
    // Read before the application object exists, so not applicationDirPath().
    const QString bin = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QDir bin_dir = QFileInfo(bin).absoluteDir();
    // "../share/" is tried first, so an installed layout wins over a share directory beside the
    // binary. A candidate counts only if the configuration template is in it.
    for (const QString& candidate : {QStringLiteral("../share/"), QStringLiteral("share/")}) {
        const QString dir = QDir::cleanPath(bin_dir.absoluteFilePath(candidate + QLatin1String(kDataSubdir)));
        if (QFileInfo::exists(dir + QLatin1Char('/') + QLatin1String(kIniFileName)))
            return dir;
    }
    return {};
}

UserWorkdir prepare_user_workdir(const QString& dir, const QString& data_dir)
{
    UserWorkdir result;
    result.dir = dir;
    // mkpath also succeeds when the directory already exists. On failure, created stays empty and
    // first_start stays false.
    if (!QDir().mkpath(dir)) {
        result.error = QStringLiteral("cannot make the directory %1").arg(dir);
        return result;
    }
    // The template's log, event and port directories: the station makes
    // neither of them itself.
    for (const char* sub : {"logs", "events", "ports"})
        QDir(dir).mkpath(QLatin1String(sub));
    const QString ini = QString::fromLatin1(kIniFileName);
    // Decided before copying, because the copy below would make the configuration file exist.
    result.first_start = !QFileInfo::exists(dir + QLatin1Char('/') + ini);
    for (const QString& name :
         {ini, QString::fromLatin1(FrmAlert::kMainAlarmSound), QString::fromLatin1(FrmAlert::kPreAlarmSound)}) {
        const QString target = dir + QLatin1Char('/') + name;
        if (QFileInfo::exists(target) || data_dir.isEmpty())
            continue;
        // A copy that fails is skipped silently and its name is left out of created.
        if (!QFile::copy(data_dir + QLatin1Char('/') + name, target))
            continue;
        // The installed files are read-only; the copies belong to the user.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        result.created << name;
    }
    return result;
}

}  // namespace tqv
