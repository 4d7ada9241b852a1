#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QXmlDefaultHandler>

// The text of a Word document (.docx) in the stored answer markup: the text of its runs,
// their breaks and tabs, bold, italic and underline from each run's own properties, and
// an empty line after each paragraph. Deleted text, field codes and other parts' text are
// left out. One extractor serves one file.
class DOCXTextExtractor : public QXmlDefaultHandler
{
public:
    // Parts larger than this, declared or inflated, are not read.
    static constexpr qint64 maximumPartSize = 32 * 1024 * 1024;

    explicit DOCXTextExtractor(const QString &path);
    ~DOCXTextExtractor() override;

    // Empty when the package has no main document part; what was read up to a parse error.
    QString extract();

    bool startElement(const QString &namespaceURI, const QString &localName, const QString &qName,
                      const QXmlAttributes &attributes) override;
    bool endElement(const QString &namespaceURI, const QString &localName, const QString &qName) override;
    bool characters(const QString &text) override;
    bool fatalError(const QXmlParseException &exception) override;

private:
    QString mainPartName(const QByteArray &contentTypes) const;
    QString parent(int up = 1) const;
    bool formatSwitchedOn(const QString &element, const QXmlAttributes &attributes) const;
    void writeContent(const QString &text);
    void flushClosingTags();

    QString m_output;
    QTextStream m_stream;
    QString m_path;
    QString m_documentName;
    QString m_openingTags;
    QString m_closingTags;
    bool m_tagsOpen = false;
    QStringList m_elements;
};
