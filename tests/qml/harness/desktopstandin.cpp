#include "desktopstandin.h"

#include <QUrl>
#include <QVariantMap>

QVariantList DesktopStandIn::messageList() const
{
    QVariantList list;
    for (const Message &shown : messages)
        list.append(QVariantMap{{QStringLiteral("title"), shown.title}, {QStringLiteral("text"), shown.text}});
    return list;
}

void DesktopStandIn::clear()
{
    messages.clear();
    m_openedUrls.clear();
}

bool DesktopStandIn::openUrl(const QUrl &url)
{
    m_openedUrls.append(url.toString());
    return true;
}
