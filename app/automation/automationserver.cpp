#include "automationserver.h"

#include "automationdesktopservices.h"
#include "programexit.h"
#include "undomanager.h"

#include <QAtomicInt>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickWindow>
#include <QThread>
#include <qpa/qwindowsysteminterface.h>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// The folder of the socket must be the test's own: owned by this user and closed to
// everyone else, so that no other account can drive the program.
bool isPrivateFolder(const QString &folder)
{
    // A link is refused even when it leads to a folder, since isDir and the owner and permissions
    // read below describe the link's target.
    const QFileInfo info(folder);
    if (!info.isDir() || info.isSymLink())
        return false;
#ifdef Q_OS_UNIX
    // On Unix the owner must be the effective user; elsewhere only the permission bits decide.
    if (info.ownerId() != uint(::geteuid()))
        return false;
#endif
    // Any group or other bit fails the check: a folder with mode 0700 passes, while 0750 fails
    // because ReadGroup and ExeGroup are set.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return (info.permissions() & others) == 0;
}

// Every reply carries "ok"; a failure also carries "error" with a readable reason.
QJsonObject failure(const QString &error)
{
    return {{"ok", false}, {"error", error}};
}

// Adds "ok": true to the fields given, replacing any "ok" already among them.
QJsonObject success(QJsonObject reply = {})
{
    reply.insert("ok", true);
    return reply;
}

// A reply to input, with when the input went in.
QJsonObject withTime(QJsonObject reply, double at)
{
    // Only successful replies get the time; a failed input reply goes back unchanged.
    if (reply.value("ok").toBool())
        reply.insert("at", at);
    return reply;
}

// A value that is not an array gives an empty list, and an entry that is not a string becomes an
// empty name.
QStringList stringList(const QJsonValue &value)
{
    QStringList strings;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &entry : array)
        strings << entry.toString();
    return strings;
}

} // namespace

// Outside any namespace: the resource's initialiser is a global function.
static void initialiseAutomationResources()
{
    Q_INIT_RESOURCE(velkaro_automation);
}

std::unique_ptr<AutomationServer> AutomationServer::fromEnvironment()
{
    // Unset or empty means no automation at all, and the program runs as usual.
    const QString path = qEnvironmentVariable(environmentVariable);
    if (path.isEmpty())
        return nullptr;
    // Only the socket's folder is checked; the socket file itself is created later by listen.
    const QString folder = QFileInfo(path).absolutePath();
    if (!isPrivateFolder(folder)) {
        qWarning().noquote() << "Test automation refused: the folder of" << environmentVariable
                             << "must belong to this user and be closed to everyone else";
        return nullptr;
    }
    return std::unique_ptr<AutomationServer>(new AutomationServer(QFileInfo(path).absoluteFilePath()));
}

AutomationServer::AutomationServer(const QString &socketPath)
    : m_socketPath(socketPath)
{
    // The resources must be registered before attach adds their qrc import path.
    initialiseAutomationResources();
    // A native question answers the request that raised it at once: the test is waiting
    // for that reply before it can answer the question.
    connect(&m_dialogs, &AutomationDialogs::waiting, this, &AutomationServer::replyEarly);
}

AutomationServer::~AutomationServer()
{
    // The global instance is cleared only if it is still this server's, so an instance set by
    // someone else stays.
    if (DesktopServices::instance() == m_desktop.get())
        DesktopServices::setInstance(nullptr);
}

void AutomationServer::attach(QQmlApplicationEngine *engine)
{
    // holdNextEdit and the probes look things up through this engine; before attach, holdNextEdit
    // fails with "no undo manager".
    m_engine = engine;
    // The dialog stand-ins come first on the import path, before the platform dialogs.
    engine->addImportPath(QStringLiteral("qrc:/velkaro-automation"));
    if (QObject *standIns = probe("import VelkaroDialogs 1.0\nQtObject { readonly property var target: DialogStandIns }"))
        m_dialogs.followRegister(standIns);
    m_desktop = std::make_unique<AutomationDesktopServices>(&m_dialogs);
    DesktopServices::setInstance(m_desktop.get());
}

bool AutomationServer::listen()
{
    m_server = new QLocalServer(this);
    // UserAccessOption limits the socket to this user, in addition to the private folder.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(1);
    connect(m_server, &QLocalServer::newConnection, this, &AutomationServer::onNewConnection);
    if (!m_server->listen(m_socketPath)) {
        qWarning().noquote() << "Test automation cannot listen:" << m_server->errorString();
        return false;
    }
    return true;
}

void AutomationServer::onNewConnection()
{
    // Drains every pending connection, so that extra ones are aborted rather than left queued.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // One test drives the program; nobody joins it later.
        if (m_client) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_client = socket;
        connect(socket, &QLocalSocket::readyRead, this, &AutomationServer::onReadyRead);
        // Once a client is taken the server stops listening, so no later connection reaches the
        // program.
        m_server->close();
    }
}

void AutomationServer::onReadyRead()
{
    // Handled from the event loop, not inside this signal: a socket does not announce new
    // data while a slot of its readyRead still runs, and a request may wait in a nested
    // event loop (an open waiting for its question's answer) for the next request.
    QMetaObject::invokeMethod(this, &AutomationServer::handlePending, Qt::QueuedConnection);
}

void AutomationServer::handlePending()
{
    // Only complete lines are read; a partial line stays buffered until its newline arrives and
    // another readyRead queues this again.
    while (m_client && m_client->canReadLine()) {
        const QByteArray line = m_client->readLine();
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        // For a document that is not an object, object() is empty, so the id is undefined and the
        // failure goes back untagged.
        const QJsonValue id = document.object().value(requestIdKey);
        // The entry is pushed before handle runs, because handle may enter a nested event loop in
        // which replyEarly answers it and later requests push and pop their own entries above it;
        // takeLast then finds this request's entry again.
        m_replyOwed.append({id, true});
        const QJsonObject reply = document.isObject() ? handle(document.object())
                                                      : failure(QStringLiteral("not a JSON object: ") + error.errorString());
        // If replyEarly already sent "waiting" for this request, the real result is dropped.
        if (m_replyOwed.takeLast().owed)
            send(reply, id);
    }
}

void AutomationServer::send(QJsonObject reply, const QJsonValue &id)
{
    if (!m_client)
        return;
    // The client matches each reply to its request by this alone: a reply may come after
    // the client gave up on it, or before the reply to a request that began earlier.
    if (!id.isUndefined())
        reply.insert(requestIdKey, id);
    // Compact JSON holds no newline, so the trailing newline alone delimits replies.
    m_client->write(QJsonDocument(reply).toJson(QJsonDocument::Compact) + '\n');
    m_client->flush();
}

void AutomationServer::replyEarly()
{
    // Every request still owed is answered, outer and nested alike: with request A waiting in a
    // nested loop while B runs, both get "waiting" if neither was answered yet.
    for (OwedReply &reply : m_replyOwed) {
        if (reply.owed) {
            reply.owed = false;
            send(success({{"waiting", true}}), reply.id);
        }
    }
}

QJsonObject AutomationServer::holdNextEdit()
{
    // The undo manager is the root context property "undoManager"; its absence fails the request
    // rather than holding nothing.
    auto *manager = m_engine ? qobject_cast<UndoManager *>(
                                       m_engine->rootContext()->contextProperty(QStringLiteral("undoManager")).value<QObject *>())
                             : nullptr;
    if (!manager)
        return failure(QStringLiteral("no undo manager"));
    if (manager->hasEditsInProgress())
        return failure(QStringLiteral("an edit is in progress"));
    // Shared by every copy of the callback; testAndSetOrdered lets only the first step hold, and
    // later steps return at once.
    auto held = std::make_shared<QAtomicInt>(0);
    // Guards the queued call below against a server destroyed before it runs.
    QPointer<AutomationServer> server(this);
    manager->setStepHold([held, server] {
        if (!held->testAndSetOrdered(0, 1))
            return;
        // The request whose input started the edit is answered now, so that the test can
        // close the window while the step is held.
        QMetaObject::invokeMethod(
                qApp,
                [server] {
                    if (server)
                        server->replyEarly();
                },
                Qt::QueuedConnection);
        // The step is held until the program is asked to exit or holdLimitMs has passed, checking
        // every 10 ms.
        const QDeadlineTimer limit(holdLimitMs);
        while (!ProgramExit::isRequested() && !limit.hasExpired())
            QThread::msleep(10);
    });
    return success();
}

QObject *AutomationServer::probe(const char *document)
{
    // A document beside the program's own, so that it reaches the very singletons the
    // program's documents use.
    QQmlComponent component(m_engine);
    component.setData(QByteArray("import QtQuick 2.12\n") + document,
                      QUrl(QStringLiteral("qrc:///qml/AutomationProbe.qml")));
    // The probe object is deleted on return; only the object its target property names, a
    // singleton, is handed back.
    std::unique_ptr<QObject> holder(component.create());
    if (!holder) {
        qWarning().noquote() << "Test automation probe failed:" << component.errorString();
        return nullptr;
    }
    // A root without a target property yields null.
    return holder->property("target").value<QObject *>();
}

AutomationItems::Query AutomationServer::queryFrom(const QJsonObject &request)
{
    AutomationItems::Query query;
    // Missing fields keep the Query defaults: empty strings, false, and under 0, meaning every
    // window.
    query.objectName = request.value("objectName").toString();
    query.text = request.value("text").toString();
    query.textContains = request.value("contains").toBool();
    query.className = request.value("className").toString();
    query.includeHidden = request.value("hidden").toBool();
    query.under = request.value("under").toInt();
    query.settle = request.value("settle").toBool();
    return query;
}

QJsonObject AutomationServer::handleMouse(QQuickWindow *window, const QJsonObject &request)
{
    const QString action = request.value("action").toString();
    const QPointF at(request.value("x").toDouble(), request.value("y").toDouble());
    // Button and modifiers are parsed for every action, including those that ignore the button.
    const Qt::MouseButton button = AutomationInput::buttonNamed(request.value("button").toString());
    const Qt::KeyboardModifiers modifiers = AutomationInput::modifiersNamed(stringList(request.value("modifiers")));
    if (action == QLatin1String("press")) {
        m_input.press(window, at, button, modifiers);
    } else if (action == QLatin1String("release")) {
        m_input.release(window, at, button, modifiers);
        // Without this, a release followed quickly by the test's next press would be paired into a
        // double click.
        m_input.separateClicks();
    } else if (action == QLatin1String("move")) {
        // A move defaults to one step; a drag, below, to ten.
        m_input.moveInSteps(window, at, request.value("steps").toInt(1), modifiers);
    } else if (action == QLatin1String("click")) {
        m_input.press(window, at, button, modifiers);
        m_input.release(window, at, button, modifiers);
        m_input.separateClicks();
    } else if (action == QLatin1String("doubleClick")) {
        // No separateClicks between the two clicks, so the second press counts as the second half
        // of a double click.
        for (int click = 0; click < 2; ++click) {
            m_input.press(window, at, button, modifiers);
            m_input.release(window, at, button, modifiers);
        }
        m_input.separateClicks();
    } else if (action == QLatin1String("drag")) {
        const QPointF to(request.value("toX").toDouble(), request.value("toY").toDouble());
        m_input.press(window, at, button, modifiers);
        m_input.moveInSteps(window, to, request.value("steps").toInt(10), modifiers);
        m_input.release(window, to, button, modifiers);
        m_input.separateClicks();
    } else if (action == QLatin1String("wheel")) {
        m_input.wheel(window, at, QPoint(request.value("dx").toInt(), request.value("dy").toInt()), modifiers);
    } else {
        // An unknown action sends no input at all.
        return failure(QStringLiteral("unknown mouse action ") + action);
    }
    return success();
}

QJsonObject AutomationServer::handleKey(QQuickWindow *window, const QJsonObject &request)
{
    const Qt::KeyboardModifiers modifiers = AutomationInput::modifiersNamed(stringList(request.value("modifiers")));
    if (request.contains("type")) {
        // Typed text: each character its own press and release.
        const QString text = request.value("type").toString();
        for (const QChar character : text) {
            // Letters and digits use the upper-case code, which is their Qt key code: "a" is sent
            // as key 0x41 with text "a". Other characters use their own code, so "." is sent as
            // 0x2e.
            const int key = character.isLetterOrNumber() ? int(character.toUpper().unicode()) : int(character.unicode());
            m_input.key(window, true, key, modifiers, character);
            m_input.key(window, false, key, modifiers, character);
        }
        return success();
    }
    const int key = AutomationInput::keyNamed(request.value("key").toString());
    if (key == 0)
        return failure(QStringLiteral("unknown key ") + request.value("key").toString());
    const QString text = request.value("text").toString();
    // "press" sends only the press, "release" only the release; "click" or any other value sends
    // both, in order.
    const QString action = request.value("action").toString(QStringLiteral("click"));
    if (action != QLatin1String("release"))
        m_input.key(window, true, key, modifiers, text);
    if (action != QLatin1String("press"))
        m_input.key(window, false, key, modifiers, text);
    return success();
}

QJsonObject AutomationServer::handleGrab(QQuickWindow *window, const QJsonObject &request)
{
    // Fails when the grab is empty, no path is given or the PNG cannot be written.
    const QImage picture = window->grabWindow();
    const QString path = request.value("path").toString();
    if (picture.isNull() || path.isEmpty() || !picture.save(path, "PNG"))
        return failure(QStringLiteral("cannot grab the window into ") + path);
    return success({{"width", picture.width()}, {"height", picture.height()}});
}

QJsonObject AutomationServer::handle(const QJsonObject &request)
{
    const QString command = request.value("cmd").toString();
    if (command == QLatin1String("hello"))
        return success({{"pid", QCoreApplication::applicationPid()}});
    if (command == QLatin1String("windows")) {
        QJsonArray windows;
        // Each visible window with its mouse grabber and focus item, described without settling;
        // an empty object stands for none. Describing them gives them handles.
        for (QQuickWindow *window : AutomationItems::windows())
            windows.append(QJsonObject{{"title", window->title()},
                                       {"className", QString::fromLatin1(window->metaObject()->className())},
                                       {"width", window->width()},
                                       {"height", window->height()},
                                       {"active", window->isActive()},
                                       {"mouseGrabber", window->mouseGrabberItem()
                                                ? m_items.describe(window->mouseGrabberItem())
                                                : QJsonObject()},
                                       {"activeFocusItem", window->activeFocusItem()
                                                ? m_items.describe(window->activeFocusItem())
                                                : QJsonObject()}});
        return success({{"windows", windows}});
    }
    if (command == QLatin1String("find"))
        return success({{"items", m_items.find(queryFrom(request))}});
    if (command == QLatin1String("watched"))
        return success(m_frames.state());
    if (command == QLatin1String("item") || command == QLatin1String("property")
        || command == QLatin1String("characterBox") || command == QLatin1String("plainText")) {
        // A missing handle reads as 0, which no item has since handles start at 1, so it reports
        // "the item is gone".
        QQuickItem *item = m_items.item(request.value("handle").toInt());
        if (!item)
            return failure(QStringLiteral("the item is gone"));
        if (command == QLatin1String("item")) {
            QJsonArray ancestors;
            for (QQuickItem *up = item->parentItem(); up; up = up->parentItem())
                ancestors.append(QJsonObject{{"className", QString::fromLatin1(up->metaObject()->className())},
                                             {"objectName", up->objectName()},
                                             {"opacity", up->opacity()},
                                             {"visible", up->isVisible()}});
            return success({{"item", m_items.describe(item, request.value("settle").toBool())}, {"ancestors", ancestors}});
        }
        if (command == QLatin1String("characterBox")) {
            const QRectF box = AutomationItems::characterBox(item, request.value("position").toInt());
            if (box.isNull())
                return failure(QStringLiteral("the item shows no editable text"));
            return success({{"x", box.x()}, {"y", box.y()}, {"width", box.width()}, {"height", box.height()}});
        }
        if (command == QLatin1String("plainText")) {
            const QString text = AutomationItems::plainText(item);
            if (text.isNull())
                return failure(QStringLiteral("the item shows no text to read"));
            return success({{"text", text}});
        }
        const QByteArray name = request.value("name").toString().toLatin1();
        // An unknown property name reads as an invalid value, which toJson turns into null.
        return success({{"value", AutomationItems::toJson(item->property(name.constData()))}});
    }
    if (command == QLatin1String("mouse") || command == QLatin1String("key") || command == QLatin1String("grab")
        || command == QLatin1String("close") || command == QLatin1String("watch")
        || command == QLatin1String("resize")) {
        // An out-of-range window index yields null through QList::value, and so "no such window".
        QQuickWindow *window = request.contains("window")
                ? AutomationItems::windows().value(request.value("window").toInt())
                : AutomationItems::defaultWindow();
        if (!window)
            return failure(QStringLiteral("no such window"));
        // Stamped before the input goes in: what it sets off runs inside the delivery.
        const double at = m_frames.now();
        if (command == QLatin1String("mouse"))
            return withTime(handleMouse(window, request), at);
        if (command == QLatin1String("key"))
            return withTime(handleKey(window, request), at);
        if (command == QLatin1String("watch")) {
            if (request.contains("property")) {
                QQuickItem *item = m_items.item(request.value("handle").toInt());
                if (!item)
                    return failure(QStringLiteral("the item is gone"));
                m_frames.watchProperty(window, item, request.value("property").toString().toLatin1());
                // The watch time is sent directly, since a watch is not input and has no handler
                // reply to pass through withTime.
                return success({{"at", at}});
            }
            m_frames.watch(window, queryFrom(request));
            return success({{"at", at}});
        }
        if (command == QLatin1String("grab"))
            return handleGrab(window, request);
        if (command == QLatin1String("resize")) {
            // The size is passed on as given, without checking it.
            window->resize(request.value("width").toInt(), request.value("height").toInt());
            return success();
        }
        // Delivered through the window system interface and synchronously, as a user's close would
        // be, so close handlers have run before the reply.
        QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(window);
        return success();
    }
    if (command == QLatin1String("central")) {
        // The singleton is probed once and kept; a failed probe leaves the pointer null, so the
        // next request tries again.
        if (!m_centralManager)
            m_centralManager = probe("import \"singletons\"\nQtObject { readonly property var target: CentralManager }");
        if (!m_centralManager)
            return failure(QStringLiteral("no CentralManager"));
        const QByteArray name = request.value("name").toString().toLatin1();
        return success({{"value", AutomationItems::toJson(m_centralManager->property(name.constData()))}});
    }
    if (command == QLatin1String("holdNextEdit"))
        return holdNextEdit();
    if (command == QLatin1String("widgetEvents"))
        return success({{"events", m_widgets.events()}});
    if (command == QLatin1String("dialogs"))
        return success({{"dialogs", m_dialogs.open()}, {"progress", m_dialogs.progress()}});
    if (command == QLatin1String("answer")) {
        // The dialogs report an error as text; an empty string means the answer was given.
        const QString error = m_dialogs.answer(request);
        return error.isEmpty() ? success() : failure(error);
    }
    // Any other command, including a missing "cmd", fails with its name.
    return failure(QStringLiteral("unknown request ") + command);
}
