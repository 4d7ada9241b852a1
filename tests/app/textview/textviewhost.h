#pragma once

#include "highlight.h"

#include <QColor>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QStringList>

#include <functional>
#include <memory>

class QTextDocument;
class VelkaroTextEdit;

// An offscreen window in which text views are made by a QML engine, as the program
// makes them, and completed.
class TextViewHost
{
public:
    TextViewHost();
    ~TextViewHost();

    // Registered once per process, under the QML names the program uses.
    static void registerTypes();

    // A view in the window, 400 wide; owned by the window. beforeCompletion runs while
    // QML is still setting the item up.
    VelkaroTextEdit *createView(bool readOnly,
                                const std::function<void(VelkaroTextEdit *)> &beforeCompletion = nullptr);
    QQuickWindow *window() const { return m_window.get(); }

private:
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
};

// A highlight of answer (1, 1) over [start, end).
Highlight codedSpan(int highlightId, int zelbiId, int start, int end, const QColor &color = QColor(Qt::yellow));

// The painted runs of a document, read from each block's layout: "start-end background/text"
// with document positions and colour names, adjacent equal runs joined.
QStringList paintedRuns(const QTextDocument *document);
