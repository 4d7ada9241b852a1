// A program for the work-file tests, run as the program runs at start-up and while it
// works. "--clean": removes what finished programs left listed, as start-up does, says
// "removed <count>" (and "problem <what the window would say>" when the lists cannot be
// kept) and ends. "--list": lists the paths named after it as its work files
// without making them. Otherwise it makes each path named on the command line as a work
// file (a name ending in "/" as a folder holding an entry whose name is not valid UTF-8).
// Except with "--clean" it then says "ready" and runs until it is ended (killed, for a crash).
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
    QStringList paths = app.arguments().mid(1);
    if (paths.value(0) == QLatin1String("--clean")) {
        std::printf("removed %d\n", WorkFiles::removeStale());
        // What the window would say about the folder of the lists.
        if (!WorkFiles::problem().isEmpty())
            std::printf("problem %s\n", qPrintable(WorkFiles::problem()));
        return 0;
    }
    const bool listOnly = paths.value(0) == QLatin1String("--list");
    if (listOnly)
        paths.removeFirst();
    for (QString path : paths) {
        if (listOnly) {
        } else if (path.endsWith(QLatin1Char('/'))) {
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
