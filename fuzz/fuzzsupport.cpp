#include "fuzzsupport.h"

#include "silentdesktop.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <private/qzipwriter_p.h>

namespace {

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

} // namespace

namespace FuzzSupport {

void initialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The readers log every refusal; millions of lines would only slow the runs down.
    QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    // Never destroyed: Qt's offscreen platform does not free its screens when the
    // application goes, which the leak check at the process's end would report.
    static QApplication *app = new QApplication(*argc, *argv);
    Q_UNUSED(app)
    static SilentDesktop desktop;
    DesktopServices::setInstance(&desktop);
}

void warmUp(const QByteArray &input, int (*target)(const uint8_t *, size_t))
{
    target(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
}

QString path(const QString &name)
{
    return QDir(folder().path()).filePath(name);
}

QString writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(path(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return file.fileName();
}

QString writeZip(const QString &name, const QMap<QString, QByteArray> &entries)
{
    QFile::remove(path(name));
    QZipWriter zip(path(name));
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry)
        zip.addFile(entry.key(), entry.value());
    zip.close();
    return path(name);
}

} // namespace FuzzSupport
