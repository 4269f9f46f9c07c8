// The texts of a log file's lines without their stamp "#dd.mm.yyyy hh:mm:ss "
// (21 characters), in order: what the tests compare against the lines the
// station must have written.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

namespace tqv::test {

inline QStringList log_line_texts(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (!l.isEmpty())
            out << QString::fromLatin1(l).remove(QLatin1Char('\r')).mid(21);
    return out;
}

}  // namespace tqv::test
