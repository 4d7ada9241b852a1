#include "datascriptwriter.h"

#include "reporttext.h"

#include <QDateTime>
#include <QDebug>

DataScriptWriter::DataScriptWriter(const QString &path)
    : m_file(path)
{
}

bool DataScriptWriter::open()
{
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    m_stream.setDevice(&m_file);
    m_stream.setCodec("UTF-8");
    m_stream.setGenerateByteOrderMark(false);
    return true;
}

void DataScriptWriter::writeFlag(const QString &name, bool value)
{
    m_stream << "var " << name << " = " << (value ? 1 : 0) << '\n';
}

void DataScriptWriter::writeJson(const QString &name, const QByteArray &json)
{
    m_stream << "\nvar " << name << " = ";
    // The JSON is UTF-8 already: written as it is, not decoded and encoded again, which
    // took a large report's data longer than writing it.
    m_stream.flush();
    m_file.write(json);
    m_stream << '\n';
}

void DataScriptWriter::writeNumber(const QString &name, qint64 value)
{
    m_stream << "\nvar " << name << " = " << value << ";\n";
}

void DataScriptWriter::writeString(const QString &name, const QString &value)
{
    m_stream << "\nvar " << name << " = " << ReportText::javaScriptString(value) << ";\n";
}

void DataScriptWriter::writeSignature(const QString &prefix, const QString &author, const QString &fileName)
{
    writeNumber(prefix + QStringLiteral("Timestamp"), QDateTime::currentMSecsSinceEpoch());
    writeString(prefix + QStringLiteral("Author"), author);
    writeString(prefix + QStringLiteral("File"), fileName);
}

bool DataScriptWriter::close()
{
    m_stream.flush();
    const bool written = m_stream.status() == QTextStream::Ok && m_file.error() == QFileDevice::NoError;
    m_file.close();
    if (!written) {
        qDebug() << "Failed to write" << m_file.fileName();
        m_file.remove();
    }
    return written;
}

void DataScriptWriter::discard()
{
    m_stream.flush();
    m_file.close();
    m_file.remove();
}
