#include "docxexport.h"

#include "localpath.h"

#include "bzxfile.h"
#include "desktopservices.h"
#include "docxsourceexporter.h"

#include <QDebug>
#include <QFileInfo>

namespace DocxExport {

namespace {

bool canExport(BZXFile *store, const QString &path)
{
    if (path.isEmpty()) {
        qDebug() << Q_FUNC_INFO << "No local path to export to";
        return false;
    }
    if (!store || !store->isOpened()) {
        qDebug() << Q_FUNC_INFO << "No project is open";
        return false;
    }
    return true;
}

} // namespace

bool exportDocx(BZXFile *store, const QUrl &docxURL)
{
    QString path = LocalPath::of(docxURL);
    if (!canExport(store, path))
        return false;
    if (QFileInfo(path).isDir()) {
        qDebug() << Q_FUNC_INFO << path << "is a folder";
        return false;
    }
    if (!path.endsWith(QLatin1String(".docx"), Qt::CaseInsensitive))
        path += QLatin1String(".docx");

    DocxSourceExporter exporter(store);
    const bool exported = exporter.doExportAllSources(path);
    if (exported)
        DesktopServices::instance()->openUrl(QUrl::fromLocalFile(path));
    return exported;
}

bool exportDocxWithSeparateSources(BZXFile *store, const QUrl &outFolder, bool open, bool useGUID, bool includeTitle)
{
    const QString folder = LocalPath::of(outFolder);
    if (!canExport(store, folder))
        return false;

    DocxSourceExporter exporter(store);
    const bool exported = exporter.doExportSeparateSources(folder, useGUID, includeTitle);
    if (exported && open)
        DesktopServices::instance()->openUrl(QUrl::fromLocalFile(folder));
    return exported;
}

} // namespace DocxExport
