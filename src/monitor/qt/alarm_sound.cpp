/*
 * Resolves a bare file name against the current directory, records the name and whether the file
 * exists, stops any sound playing, and plays the file through one QSoundEffect made on first use.
 */
#include "monitor/qt/alarm_sound.h"

#include <QDir>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace tqv {

AlarmSound::AlarmSound(QObject* parent) : QObject(parent) {}

void AlarmSound::play(const QString& file_name)
{
    last_file_ = file_name;
    const QFileInfo file(QDir::current(), file_name);
    last_found_ = file.isFile();
    stop();
    if (!last_found_)
        return;
    if (!effect_)
        effect_ = new QSoundEffect(this);
    const QUrl source = QUrl::fromLocalFile(file.absoluteFilePath());
    // The same source is not set again, so repeating a sound does not reload it.
    if (effect_->source() != source)
        effect_->setSource(source);  // loads in the background; play() waits for it
    effect_->play();
}

void AlarmSound::stop()
{
    if (effect_)
        effect_->stop();
}

}  // namespace tqv
