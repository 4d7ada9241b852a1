#pragma once

#include <QQuickWindow>
// QQuickCloseEvent, which QML receives through windowClosing.
#include <private/qquickevents_p_p.h>

class QTimer;

// The main window. It tells QML while the user drags its size (heavy panels stop
// following the size until the resize settles) and lets QML refuse a close request.
class VelkaroWindow : public QQuickWindow
{
    Q_OBJECT
    Q_PROPERTY(bool isResizing READ isResizing NOTIFY isResizingChanged)

public:
    explicit VelkaroWindow(QWindow *parent = nullptr);
    ~VelkaroWindow() override;

    bool isResizing() const { return m_isResizing; }

    // How long after the last resize from the window system the resize counts as settled.
    static constexpr int settleMilliseconds = 5;

signals:
    void isResizingChanged();
    // The window's close request; QML refuses it by setting close.accepted to false.
    void windowClosing(QQuickCloseEvent *close);

public slots:
    void resizeTimerTimeout();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QTimer *m_resizeTimer = nullptr;
    bool m_isResizing = false;
};
