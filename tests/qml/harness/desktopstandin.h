#pragma once

#include "scripteddesktop.h"

#include <QObject>
#include <QVariantList>

// The desktop services of the QML tests, published as "desktop": no message box, progress
// box or browser ever shows. Messages ({title, text}) and the addresses asked to open are
// kept for the test to read.
class DesktopStandIn : public QObject, public ScriptedDesktop
{
    Q_OBJECT
    Q_PROPERTY(QVariantList messages READ messageList)
    Q_PROPERTY(QVariantList openedUrls READ openedUrls)

public:
    using QObject::QObject;

    QVariantList messageList() const;
    QVariantList openedUrls() const { return m_openedUrls; }
    Q_INVOKABLE void clear();

    bool openUrl(const QUrl &url) override;

private:
    QVariantList m_openedUrls;
};
