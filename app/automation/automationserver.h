#pragma once

#include "automationdialogs.h"
#include "automationframewatch.h"
#include "automationwidgetwatch.h"
#include "automationinput.h"
#include "automationitems.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <memory>

class AutomationDesktopServices;
class QLocalServer;
class QLocalSocket;
class QQmlApplicationEngine;
class QQuickWindow;

// The hook through which an end-to-end test drives the real program. It exists only when
// the environment variable VELKARO_AUTOMATION_SOCKET names a socket path inside a folder
// that the test made for itself (owned by this user, closed to everyone else); then it
// serves that one socket, one client, one JSON object per line each way. Every reply has
// "ok" (and "error" when false), and the request's "requestId" when it had one, since
// replies need not come in the order of the requests (see below). Requests, by "cmd":
//   hello                      -> pid
//   windows                    -> the shown windows (index = position in this list)
//   find {objectName, text, contains, className, hidden, under, settle}
//                              -> items: handle, objectName, className, text, x, y, width,
//                                 height (scene), visible, enabled, window; with settle
//                                 also settled, unsettledBy and frames (see
//                                 AutomationItems::describe), and every window holding one
//                                 begins a frame soon, so that frames moves on
//   item {handle, settle}, property {handle, name}, characterBox {handle, position}
//   plainText {handle}         -> text: what an editable text shows, without markup
//   mouse {action: press|release|move|click|doubleClick|drag|wheel, x, y, toX, toY, steps,
//          button, modifiers, dx, dy, window}
//   key {key, text, modifiers, action: press|release|click} or key {type: "text"}
//                              -> at: when the first of its events went to the window
//                                 (mouse replies too), on the clock of "watched"
//   watch {a find query, window} -> at; what the query finds now is the baseline
//   watch {handle, property, window} -> at; that property of the item is the baseline
//   watched                    -> changed, changedAt, swappedAt: the first frame that
//                                 shows the watched items changed (-1 until then)
//   grab {path, window}        -> the window as a PNG file
//   central {name}             -> a property of CentralManager
//   dialogs                    -> the open seam dialogs and the progress box
//   answer {id, button | urls | color | cancel} or answer {progress: "cancel"}
//   widgetEvents               -> events: the widget windows (the report viewer) shown and
//                                 their pages loaded since the start: className, event
//                                 ("shown" | "pageLoaded"), ok, at (on the clock of "watched")
//   holdNextEdit               -> the next edit run by a worker is held inside its step,
//                                 its transaction open and none of its changes made, until
//                                 the program has been asked to end (at most two minutes);
//                                 the request whose input started it is answered at once
//                                 with "waiting"
//   close {window}             -> the window system's close request
//   resize {width, height, window} -> asks the window system for that window size, as a
//                                 user dragging the frame does; "windows" shows when it is
// A request whose input opens a dialog is answered at once with "waiting": the program
// may wait for that dialog inside the request. A request that comes while another is still
// being handled (the program waits in a nested event loop, and the client gave up on the
// first) is handled there and answered first.
class AutomationServer : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *environmentVariable = "VELKARO_AUTOMATION_SOCKET";
    static constexpr const char *requestIdKey = "requestId";
    // How long holdNextEdit holds a step when the program is never asked to end.
    static constexpr int holdLimitMs = 120000;

    // Null unless the variable is set and its folder is private; a refused folder is logged.
    static std::unique_ptr<AutomationServer> fromEnvironment();
    ~AutomationServer() override;

    // Before the root document loads: the seams answer to the test from now on.
    void attach(QQmlApplicationEngine *engine);
    bool listen();

    // One request, one reply; public for the hook's own test.
    QJsonObject handle(const QJsonObject &request);

private:
    explicit AutomationServer(const QString &socketPath);
    void onNewConnection();
    void onReadyRead();
    void handlePending();
    void send(QJsonObject reply, const QJsonValue &id);
    void replyEarly();
    QObject *probe(const char *expression);
    static AutomationItems::Query queryFrom(const QJsonObject &request);
    QJsonObject handleMouse(QQuickWindow *window, const QJsonObject &request);
    QJsonObject handleKey(QQuickWindow *window, const QJsonObject &request);
    QJsonObject handleGrab(QQuickWindow *window, const QJsonObject &request);
    QJsonObject holdNextEdit();

    QString m_socketPath;
    QLocalServer *m_server = nullptr;
    QPointer<QLocalSocket> m_client;
    QQmlApplicationEngine *m_engine = nullptr;
    AutomationItems m_items;
    AutomationInput m_input;
    AutomationFrameWatch m_frames{&m_items};
    AutomationWidgetWatch m_widgets{&m_frames};
    AutomationDialogs m_dialogs;
    std::unique_ptr<AutomationDesktopServices> m_desktop;
    QPointer<QObject> m_centralManager;
    // Per request being handled (nested while a native question waits): its id and whether
    // its reply is still to be sent.
    struct OwedReply {
        QJsonValue id;
        bool owed;
    };
    QList<OwedReply> m_replyOwed;
};
