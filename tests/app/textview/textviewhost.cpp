#include "textviewhost.h"

#include "documentchangetracker.h"
#include "sourcehighlighter.h"
#include "velkarotextedit.h"

#include <QQmlComponent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtQml>

TextViewHost::TextViewHost()
    : m_window(std::make_unique<QQuickWindow>())
{
    registerTypes();
    m_window->resize(420, 600);
    m_window->show();
}

TextViewHost::~TextViewHost() = default;

void TextViewHost::registerTypes()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    qmlRegisterType<VelkaroTextEdit>("Velkaro.TextView", 1, 2, "VelkaroTextEditBase");
    qmlRegisterType<SourceHighlighter>("Velkaro.TextView", 1, 0, "SourceHighlighter");
    qmlRegisterType<DocumentChangeTracker>("Velkaro.TextView", 1, 0, "DocumentChangeTracker");
}

VelkaroTextEdit *TextViewHost::createView(bool readOnly,
                                         const std::function<void(VelkaroTextEdit *)> &beforeCompletion)
{
    QQmlComponent component(&m_engine);
    component.setData(QByteArrayLiteral("import QtQuick 2.15\n"
                                        "import Velkaro.TextView 1.2\n"
                                        "VelkaroTextEditBase { width: 400; wrapMode: TextEdit.Wrap }\n"),
                      QUrl());
    QObject *object = component.beginCreate(m_engine.rootContext());
    auto *view = qobject_cast<VelkaroTextEdit *>(object);
    if (!view) {
        qWarning() << component.errors();
        delete object;
        return nullptr;
    }
    if (beforeCompletion)
        beforeCompletion(view);
    component.completeCreate();
    view->setReadOnly(readOnly);
    view->setParentItem(m_window->contentItem());
    view->setParent(m_window->contentItem());
    return view;
}

Highlight codedSpan(int highlightId, int zelbiId, int start, int end, const QColor &color)
{
    Highlight highlight;
    highlight.setHighlightId(highlightId);
    highlight.setZelbiId(zelbiId);
    highlight.setSourceId(1);
    highlight.setQuestionId(1);
    highlight.setColor(color);
    highlight.setStart(start);
    highlight.setLength(end - start);
    return Highlight(highlight);
}

QStringList paintedRuns(const QTextDocument *document)
{
    struct Run
    {
        int start;
        int end;
        QString colours;
    };
    QList<Run> runs;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
            const QString colours = range.format.background().color().name() + QLatin1Char('/')
                    + range.format.foreground().color().name();
            const int start = block.position() + range.start;
            if (!runs.isEmpty() && runs.last().end == start && runs.last().colours == colours)
                runs.last().end = start + range.length;
            else
                runs.append({start, start + range.length, colours});
        }
    }
    QStringList texts;
    for (const Run &run : qAsConst(runs))
        texts.append(QStringLiteral("%1-%2 %3").arg(run.start).arg(run.end).arg(run.colours));
    return texts;
}
