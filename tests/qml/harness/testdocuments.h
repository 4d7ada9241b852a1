#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The context property "documents" of the QML tests: writes real Word and PDF files, one
// paragraph or line per entry, and zip archives (entry name -> text), for the import
// screens to read.
class TestDocuments : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE bool writeDocx(const QString &path, const QStringList &paragraphs) const;
    Q_INVOKABLE bool writePdf(const QString &path, const QStringList &lines) const;
    Q_INVOKABLE bool writeZip(const QString &path, const QVariantMap &entries) const;
};
