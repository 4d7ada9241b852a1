#pragma once

#include <QStringList>
#include <QtGlobal>

// Collects the Qt messages written while it lives (category, then the text), for tests
// that check what the program logs. One at a time.
class MessageCapture
{
public:
    MessageCapture();
    ~MessageCapture();

    QStringList messages() const;
    // Messages of one logging category ("default" for plain qDebug).
    QStringList messages(const char *category) const;
    bool contains(const QString &fragment) const;

private:
    QtMessageHandler m_previous;
};
