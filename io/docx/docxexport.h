#pragma once

#include <QString>
#include <QUrl>

class BZXFile;

// The Word exports as the user interface and the exchange export start them; the
// application helper forwards its invokables of the same names here.
namespace DocxExport {

// All sources of the open project into one document; ".docx" is added unless the name
// ends with it in any letter case. False, with nothing written, for a target that is an
// existing folder, a URL that is no local path, or no open project. The written file is
// opened with the desktop's program.
bool exportDocx(BZXFile *store, const QUrl &docxURL);

// One document per source into the folder (made when missing); see
// DocxSourceExporter::doExportSeparateSources. With open, a successful export shows the
// folder in the desktop's file manager.
bool exportDocxWithSeparateSources(BZXFile *store, const QUrl &outFolder, bool open = true, bool useGUID = false,
                                   bool includeTitle = true);

} // namespace DocxExport
