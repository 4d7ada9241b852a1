#pragma once

#include "projectfiles.h"

#include <QByteArray>
#include <QDomDocument>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

class BZXFile;

// Project files made by SQL (see ProjectFiles), opened in the store as the program opens
// them, with their shared models loaded; and what the tests read back from archives.
class QdpxFixture
{
public:
    QdpxFixture();
    ~QdpxFixture();

    static BZXFile *store();
    ProjectFiles &files() { return m_files; }
    QString path(const QString &name) const { return m_files.path(name); }

    // Makes a project file of a kind the tests share: "empty", "full" (see
    // ProjectFiles::createFull), "protected" (full, under the password), "nested zelbis",
    // "memos" (two, and a highlight of a zelbi that is gone), "multiple choice", "groups",
    // "two answers" (with an emoji, a highlight in each answer and a memo in the second),
    // "control characters".
    bool createKind(const QString &kind, const QString &name, const QString &password = QString());
    // Opens the file made before under that name and waits until its models hold its rows.
    bool open(const QString &name, const QString &password = QString());
    // A new, empty project opened as the program creates one.
    bool createAndOpen(const QString &name, bool singleQuestion);
    void close();
    // Waits for the shared models to hold the open file's rows.
    static bool waitForModels();

    // Entry names and contents of a zip archive, read with Qt's own zip reader.
    static QMap<QString, QByteArray> zipEntries(const QString &zipPath);
    // The archive's project document; a null document when it is missing or not XML.
    static QDomDocument projectDocument(const QString &zipPath);
    // Empty when the document is valid against the REFI-QDA project schema, else the reason.
    static QString schemaErrors(const QByteArray &document);
    // The Velkaro_*_qdpx folders in the system's temporary directory.
    static QStringList workFolders();

    // Writes a zip archive of the entries (name -> content; a name ending in "/" is a folder),
    // those named in stored as they are, the others deflated.
    static bool writeZip(const QString &zipPath, const QMap<QString, QByteArray> &entries,
                         const QSet<QString> &stored = {});

private:
    ProjectFiles m_files;
};

// Elements of the document with that local name, in document order.
QList<QDomElement> elementsNamed(QDomDocument document, const QString &name);
