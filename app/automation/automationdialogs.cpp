#include "automationdialogs.h"

#include "programexit.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QMetaEnum>
#include <QUrl>

AutomationDialogs::AutomationDialogs(QObject *parent)
    : QObject(parent)
{
}

// String-based connect resolves the signal by name at run time, so the register can be any QObject
// that declares dialogOpened(QVariant).
void AutomationDialogs::followRegister(QObject *standInRegister)
{
    connect(standInRegister, SIGNAL(dialogOpened(QVariant)), this, SLOT(onStandInOpened(QVariant)));
}

void AutomationDialogs::onStandInOpened(const QVariant &dialog)
{
    QObject *standIn = dialog.value<QObject *>();
    if (!standIn)
        return;
    // The program may wait for this answer inside the request that opened it.
    emit waiting();
    for (const auto &known : qAsConst(m_standIns)) {
        if (known.second == standIn)
            return;
    }
    m_standIns.append({m_nextId++, standIn});
}

// Properties the dialog does not have come back invalid and are left out, so each kind describes
// only what it has. The folder URL is given as a local path.
QJsonObject AutomationDialogs::describeStandIn(QObject *dialog)
{
    QJsonObject description{{"source", "qml"},
                            {"kind", dialog->property("standInKind").toString()},
                            {"title", dialog->property("title").toString()}};
    for (const char *name : {"text", "informativeText", "detailedText"}) {
        const QVariant value = dialog->property(name);
        if (value.isValid())
            description.insert(QLatin1String(name), value.toString());
    }
    for (const char *name : {"selectExisting", "selectFolder", "selectMultiple"}) {
        const QVariant value = dialog->property(name);
        if (value.isValid())
            description.insert(QLatin1String(name), value.toBool());
    }
    const QVariant folder = dialog->property("folder");
    if (folder.isValid())
        description.insert("folder", folder.toUrl().toLocalFile());
    return description;
}

QJsonArray AutomationDialogs::open() const
{
    QJsonArray dialogs;
    for (const auto &standIn : m_standIns) {
        if (standIn.second && standIn.second->property("visible").toBool()) {
            QJsonObject description = describeStandIn(standIn.second);
            description.insert("id", standIn.first);
            dialogs.append(description);
        }
    }
    for (const Native *native : m_native) {
        // An answered record may remain in m_native until its ask() loop notices and removes it.
        if (native->answered)
            continue;
        QJsonObject description = native->question;
        description.insert("id", native->id);
        description.insert("source", "native");
        dialogs.append(description);
    }
    return dialogs;
}

// The record lives in this frame and is appended and removed around the loop, so m_native never
// holds it after this returns. An ask() started by an event inside the loop runs its own loop to
// the end before this one can return.
QJsonObject AutomationDialogs::ask(const QJsonObject &question)
{
    Native native{m_nextId++, question, {}, false};
    m_native.append(&native);
    emit waiting();
    QEventLoop loop;
    // As a real dialog does, a program that is ending closes it unanswered.
    while (!native.answered && !ProgramExit::isRequested())
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    // The reply stays empty when the test cancelled or the program is exiting.
    m_native.removeOne(&native);
    return native.reply;
}

// A cancel goes to the dialog's reject, whatever its kind.
QString AutomationDialogs::answerStandIn(QObject *dialog, const QJsonObject &answer)
{
    if (answer.value("cancel").toBool()) {
        QMetaObject::invokeMethod(dialog, "reject");
        return QString();
    }
    const QString kind = dialog->property("standInKind").toString();
    if (kind == QLatin1String("message")) {
        const QMetaEnum buttons = QMetaEnum::fromType<QMessageBox::StandardButtons>();
        bool known = false;
        const int button = buttons.keyToValue(answer.value("button").toString().toLatin1().constData(), &known);
        // An unknown button name is reported without touching the dialog, so it stays open for
        // another answer.
        if (!known)
            return QStringLiteral("no such button: ") + answer.value("button").toString();
        QMetaObject::invokeMethod(dialog, "click", Q_ARG(QVariant, button));
        return QString();
    }
    if (kind == QLatin1String("file")) {
        QVariantList urls;
        const QJsonArray paths = answer.value("urls").toArray();
        for (const QJsonValue &path : paths)
            urls << QUrl::fromLocalFile(path.toString());
        QMetaObject::invokeMethod(dialog, "acceptWith", Q_ARG(QVariant, QVariant(urls)));
        return QString();
    }
    if (kind == QLatin1String("colour")) {
        QMetaObject::invokeMethod(dialog, "acceptWith", Q_ARG(QVariant, answer.value("color").toString()));
        return QString();
    }
    return QStringLiteral("cannot answer a dialog of kind ") + kind;
}

QString AutomationDialogs::answer(const QJsonObject &answer)
{
    if (answer.value("progress").toString() == QLatin1String("cancel")) {
        if (m_progress.isEmpty())
            return QStringLiteral("no progress box is shown");
        // Only raises the flag; the running task sees it through progressCanceled().
        m_progressCanceled = true;
        return QString();
    }
    const int id = answer.value("id").toInt();
    for (const auto &standIn : qAsConst(m_standIns)) {
        if (standIn.first == id && standIn.second && standIn.second->property("visible").toBool())
            return answerStandIn(standIn.second, answer);
    }
    for (Native *native : qAsConst(m_native)) {
        if (native->id != id || native->answered)
            continue;
        // Marked answered even on cancel, so ask()'s loop ends with an empty reply.
        native->answered = true;
        if (!answer.value("cancel").toBool()) {
            if (answer.contains("button"))
                native->reply.insert("button", answer.value("button"));
            if (answer.contains("urls"))
                native->reply.insert("paths", answer.value("urls"));
        }
        return QString();
    }
    return QStringLiteral("no open dialog %1").arg(id);
}
