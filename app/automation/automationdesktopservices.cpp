/*
 * Answers the program's file, folder, message and progress questions through AutomationDialogs
 * instead of showing dialogs. Each path question becomes an ask() carrying a kind with the
 * caption, folder and filter, and it blocks until the test answers. Message boxes send their
 * buttons as names and get one name back. Progress is kept as a JSON object on AutomationDialogs
 * where the test can read it, and its cancel flag is read back from there.
 */
#include "automationdesktopservices.h"

#include "automationdialogs.h"

#include <QJsonArray>
#include <QMetaEnum>

AutomationDesktopServices::AutomationDesktopServices(AutomationDialogs *dialogs)
    : m_dialogs(dialogs)
{
}

// ask() returns {"paths": [...]} when answered and an empty object when cancelled or closed
// unanswered, so those cases give an empty list.
QStringList AutomationDesktopServices::askForPaths(const QString &kind, const QString &caption, const QString &folder,
                                                   const QString &filter)
{
    const QJsonObject reply = m_dialogs->ask(
            {{"kind", kind}, {"title", caption}, {"folder", folder}, {"nameFilters", filter}});
    QStringList paths;
    const QJsonArray answered = reply.value("paths").toArray();
    for (const QJsonValue &path : answered)
        paths << path.toString();
    return paths;
}

QString AutomationDesktopServices::openFileName(const QString &caption, const QString &folder, const QString &filter)
{
    // value(0) yields an empty QString when the list is empty.
    return askForPaths(QStringLiteral("openFile"), caption, folder, filter).value(0);
}

QStringList AutomationDesktopServices::openFileNames(const QString &caption, const QString &folder,
                                                     const QString &filter)
{
    return askForPaths(QStringLiteral("openFiles"), caption, folder, filter);
}

QString AutomationDesktopServices::saveFileName(const QString &caption, const QString &folder, const QString &filter)
{
    return askForPaths(QStringLiteral("saveFile"), caption, folder, filter).value(0);
}

QString AutomationDesktopServices::existingFolder(const QString &caption, const QString &folder)
{
    // A folder question has no name filter, so an empty one is sent.
    return askForPaths(QStringLiteral("folder"), caption, folder, QString()).value(0);
}

QMessageBox::StandardButton AutomationDesktopServices::message(QMessageBox::Icon icon, const QString &title,
                                                               const QString &text,
                                                               QMessageBox::StandardButtons buttons,
                                                               QMessageBox::StandardButton defaultButton)
{
    Q_UNUSED(defaultButton)
    const QMetaEnum buttonNames = QMetaEnum::fromType<QMessageBox::StandardButtons>();
    const QJsonObject reply = m_dialogs->ask({{"kind", "message"},
                                              {"title", title},
                                              {"text", text},
                                              {"icon", int(icon)},
                                              {"buttons", QString::fromLatin1(buttonNames.valueToKeys(int(buttons)))}});
    bool known = false;
    const int button = buttonNames.keyToValue(reply.value("button").toString().toLatin1().constData(), &known);
    // A box closed without a button answers as its Escape button would.
    if (!known)
        return buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::NoButton;
    return static_cast<QMessageBox::StandardButton>(button);
}

// Clears the cancel flag first, so a Cancel pressed during an earlier task does not stop this one.
void AutomationDesktopServices::beginProgress(const QString &title, const QString &label, int maximum)
{
    m_dialogs->resetProgressCancel();
    m_dialogs->setProgress({{"title", title}, {"label", label}, {"value", 0}, {"maximum", maximum}});
}

void AutomationDesktopServices::setProgress(int value, const QString &label)
{
    // An empty object means no box has begun (or it has ended), so the update is ignored rather
    // than creating a box without a title.
    QJsonObject progress = m_dialogs->progress();
    if (progress.isEmpty())
        return;
    progress.insert("value", value);
    if (!label.isEmpty())
        progress.insert("label", label);
    m_dialogs->setProgress(progress);
}

bool AutomationDesktopServices::progressCanceled() const
{
    return m_dialogs->progressCanceled();
}

void AutomationDesktopServices::endProgress()
{
    // The empty object is the "no box" state that setProgress checks here and answer() reports as
    // "no progress box is shown".
    m_dialogs->setProgress({});
}

// Opens nothing and reports success, so the program goes on as if the desktop had taken the
// address.
bool AutomationDesktopServices::openUrl(const QUrl &url)
{
    Q_UNUSED(url)
    return true;
}
