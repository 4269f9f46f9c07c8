// A virtual serial line for tests: socat joins two pseudo-terminals and links
// them as <dir>/<station_name> (the station's end) and <dir>/<far_name>
// (where the test writes as the evaluator would).
#pragma once

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace tqv::test {

class PtyPair {
public:
    PtyPair(const QString& dir, const QString& station_name, const QString& far_name)
        : station_path_(dir + "/" + station_name), far_path_(dir + "/" + far_name)
    {
        proc_.setProgram(QStringLiteral("socat"));
        proc_.setArguments({QStringLiteral("pty,raw,echo=0,link=") + station_path_,
                            QStringLiteral("pty,raw,echo=0,link=") + far_path_});
        proc_.start();
        // Whether the links came is for the caller to ask (ready()).
        static_cast<void>(QTest::qWaitFor([this] { return ready(); }, 5000));
    }
    ~PtyPair() { stop(); }

    bool ready() const { return QFileInfo::exists(station_path_) && QFileInfo::exists(far_path_); }

    // Writes as the evaluator: bytes reach the station's end as sent.
    bool send(const QByteArray& bytes)
    {
        if (far_fd_ < 0)
            far_fd_ = ::open(QFile::encodeName(far_path_).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (far_fd_ < 0)
            return false;
        return ::write(far_fd_, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
    }

    void stop()
    {
        if (far_fd_ >= 0)
            ::close(far_fd_);
        far_fd_ = -1;
        if (proc_.state() != QProcess::NotRunning) {
            proc_.terminate();
            proc_.waitForFinished(3000);
        }
    }

    const QString& station_path() const { return station_path_; }

private:
    QString station_path_;
    QString far_path_;
    QProcess proc_;
    int far_fd_ = -1;
};

}  // namespace tqv::test
