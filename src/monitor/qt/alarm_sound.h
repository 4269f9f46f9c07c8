// Plays the alarm window's sound files: by bare file name from the current
// directory, without blocking, each new sound replacing the one still
// playing. A missing file plays nothing (there is no fallback sound).
#pragma once

#include <QObject>
#include <QString>

class QSoundEffect;

namespace tqv {

class AlarmSound : public QObject {
    Q_OBJECT
public:
    explicit AlarmSound(QObject* parent = nullptr);

    void play(const QString& file_name);
    void stop();

    // The file the last play() asked for, and whether it was there to play.
    const QString& last_sound_file() const { return last_file_; }
    bool last_sound_found() const { return last_found_; }

private:
    // Created on the first file that exists, so a station without sound
    // files never starts the audio back end.
    QSoundEffect* effect_ = nullptr;
    QString last_file_;
    bool last_found_ = false;
};

}  // namespace tqv
