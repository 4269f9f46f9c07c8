// The per-user working directory of a station started from the desktop menu
// (option --per-user): "tqv-station" below the user's data directory
// (~/.local/share, or $XDG_DATA_HOME). What it lacks of the installed
// template and alarm sounds is copied in; nothing there is ever replaced.
#pragma once

#include <QString>
#include <QStringList>

namespace tqv {

// The per-user directory (it need not exist yet).
QString user_workdir_path();

// The installed data directory with the configuration template and the alarm
// sounds: "<prefix>/share/tqv-station" beside the program's bin directory, or
// "share/tqv-station" beside a program in the build tree. Empty when neither
// exists.
QString installed_data_dir();

struct UserWorkdir {
    QString dir;
    QStringList created;       // file names copied in now
    bool first_start = false;  // there was no configuration file yet
    QString error;             // why the directory could not be made
};

// Makes dir (with its parents) and its logs, events and ports directories,
// and copies in the template configuration file
// and the sounds of data_dir that dir does not have yet.
UserWorkdir prepare_user_workdir(const QString& dir, const QString& data_dir);

}  // namespace tqv
