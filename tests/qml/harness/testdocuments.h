#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// The context property "documents" of the QML tests: writes real Word and PDF files, one
// paragraph or line per entry, for the import screens to read.
class TestDocuments : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE bool writeDocx(const QString &path, const QStringList &paragraphs) const;
    Q_INVOKABLE bool writePdf(const QString &path, const QStringList &lines) const;
};
