// A program for the work-file tests: makes each path named on the command line as a work
// file (a name ending in "/" as a folder holding an entry whose name is not valid UTF-8),
// says "ready" and runs until it is ended (killed, for a crash).
#include "workfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList paths = app.arguments().mid(1);
    for (QString path : paths) {
        if (path.endsWith(QLatin1Char('/'))) {
            path.chop(1);
            QDir().mkpath(path);
            // Through the raw bytes: Qt would turn the invalid bytes into other characters.
            const QByteArray name = QFile::encodeName(path) + "/entry-\xff\xfe.xml";
            const int fd = ::open(name.constData(), O_CREAT | O_WRONLY, 0600);
            if (fd >= 0)
                ::close(fd);
        } else {
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write("work");
        }
        WorkFiles::add(path);
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
