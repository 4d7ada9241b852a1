#include "e2emain.h"
#include "e2esession.h"
#include "testwaits.h"

#include <QColor>
#include <QElapsedTimer>
#include <QTest>

// The zelbi canvas: new zelbis and their properties, nesting, groups and the overview.
class TestE2eCanvas : public QObject
{
    Q_OBJECT

private slots:
    void newZelbiIsNamedInItsProperties();
    void circleDroppedOnCircleBecomesItsChild();
    void groupsFilterTheCanvas();
    void overviewShowsOneZelbi();
};

namespace {

// Whether a shown colour is the expected one, allowing for the shading and smoothing of
// the circles.
bool near(QRgb shown, const QColor &expected, int tolerance = 40)
{
    return qAbs(qRed(shown) - expected.red()) <= tolerance && qAbs(qGreen(shown) - expected.green()) <= tolerance
            && qAbs(qBlue(shown) - expected.blue()) <= tolerance;
}

QString project(E2eSession &session)
{
    return session.documents() + QStringLiteral("/canvas.bzx");
}

} // namespace

void TestE2eCanvas::newZelbiIsNamedInItsProperties()
{
    E2eSession session(QStringLiteral("newzelbi"));
    QVERIFY2(session.startWithNewProject(QStringLiteral("canvas.bzx")), qPrintable(session.error()));

    QElapsedTimer clock;
    QVERIFY(session.click(session.waitForName(QStringLiteral("newZelbiButton"))));
    clock.start();
    QVERIFY(session.waitForText(QStringLiteral("Untitled")).isValid());
    // The properties follow about a second later, not at once. A busy machine may answer
    // after that second, when their absence proves nothing.
    const bool propertiesAtOnce = session.isShown({{"text", "Zelbi Properties"}});
    if (clock.elapsed() < 900)
        QVERIFY(!propertiesAtOnce);
    QVERIFY(session.waitForText(QStringLiteral("Zelbi Properties")).isValid());
    QVERIFY2(clock.elapsed() >= 900, qPrintable(QString::number(clock.elapsed())));

    // The title is selected for overtyping.
    const ShownItem field = session.waitForName(QStringLiteral("titleField"));
    QVERIFY(session.waitForProperty(field, QStringLiteral("activeFocus"), true));
    QCOMPARE(session.property(field, QStringLiteral("selectedText")), session.property(field, QStringLiteral("text")));
    QVERIFY(session.type(QStringLiteral("Trust")));
    QVERIFY(session.click(session.waitFor({{"objectName", "saveButton"}, {"text", "Save"}})));

    const ShownItem label = session.waitFor({{"text", "Trust"}, {"className", "CircleLabel"}});
    QVERIFY2(label.isValid(), qPrintable(session.error()));
    QVERIFY(session.waitUntilGone({{"text", "Zelbi Properties"}}));
    QCOMPARE(E2eSession::sql(project(session), QStringLiteral("SELECT title FROM tbl_zelbi")), QStringLiteral("Trust"));
    const QColor colour(E2eSession::sql(project(session), QStringLiteral("SELECT color FROM tbl_zelbi")));
    QVERIFY(colour.isValid());

    // Above the label the circle is painted in its colour.
    const QImage screen = session.grab(QStringLiteral("trust"));
    const QPointF centre = label.center();
    for (const int dy : {-8, -10, -12}) {
        const QRgb shown = screen.pixel(int(centre.x()), int(centre.y()) + dy);
        QVERIFY2(near(shown, colour), qPrintable(QStringLiteral("%1 at dy %2, not %3")
                                                        .arg(QColor(shown).name()).arg(dy).arg(colour.name())));
    }
}

void TestE2eCanvas::circleDroppedOnCircleBecomesItsChild()
{
    E2eSession session(QStringLiteral("nesting"));
    QVERIFY2(session.startWithNewProject(QStringLiteral("canvas.bzx")), qPrintable(session.error()));
    const ShownItem a = session.addZelbi(QStringLiteral("A"));
    QVERIFY2(a.isValid(), qPrintable(session.error()));
    const ShownItem b = session.addZelbi(QStringLiteral("B"));
    QVERIFY2(b.isValid(), qPrintable(session.error()));

    QVERIFY(session.drag(b.center(), a.center()));
    QVERIFY(session.waitUntilGone({{"text", "B"}, {"className", "CircleLabel"}}));
    QTRY_COMPARE_WITH_TIMEOUT(E2eSession::sql(project(session), QStringLiteral(
                                      "SELECT c.parentZelbiId = p.zelbiId FROM tbl_zelbi c, tbl_zelbi p "
                                      "WHERE c.title = 'B' AND p.title = 'A'")),
                              QStringLiteral("1"), TestWaits::generousMs);

    // Away, then onto A: its child shows only once the pointer has rested there.
    QVERIFY(session.moveTo(QPointF(a.center().x(), a.center().y() + 300), 4));
    QVERIFY(session.moveTo(a.center(), 4));
    QElapsedTimer clock;
    clock.start();
    const bool childAtOnce = session.isShown({{"text", "B"}, {"className", "CircleLabel"}});
    // Only an answer that came before the rest time can show the child was not there at once.
    if (clock.elapsed() < 450)
        QVERIFY(!childAtOnce);
    QVERIFY(session.waitFor({{"text", "B"}, {"className", "CircleLabel"}}).isValid());
    QVERIFY2(clock.elapsed() >= 450, qPrintable(QString::number(clock.elapsed())));
}

void TestE2eCanvas::groupsFilterTheCanvas()
{
    E2eSession session(QStringLiteral("groups"));
    QVERIFY2(session.startWithNewProject(QStringLiteral("canvas.bzx")), qPrintable(session.error()));
    QVERIFY(session.addZelbi(QStringLiteral("Trust")).isValid());
    const ShownItem other = session.addZelbi(QStringLiteral("Doubt"));
    QVERIFY(other.isValid());

    QVERIFY(session.clickText(QStringLiteral("Groups")));
    QVERIFY(session.clickText(QStringLiteral("New/Change Group")));
    QVERIFY(session.waitForText(QStringLiteral("Edit Groups")).isValid());
    QVERIFY(session.typeInto(session.waitForName(QStringLiteral("nameField")), QStringLiteral("G1")));
    QVERIFY(session.click(session.waitForName(QStringLiteral("newGroupButton"))));
    QVERIFY(session.waitFor({{"text", "G1"}, {"contains", true}, {"objectName", "groupLine"}}).isValid());
    QVERIFY(session.click(session.waitFor({{"text", "Close"}, {"objectName", "closeButton"}})));
    QVERIFY(session.waitUntilGone({{"text", "Edit Groups"}}));

    // Linked in Trust's properties.
    const ShownItem trust = session.waitFor({{"text", "Trust"}, {"className", "CircleLabel"}});
    QVERIFY(session.click(trust, QStringLiteral("right")));
    QVERIFY(session.clickText(QStringLiteral("Edit")));
    QVERIFY(session.waitForText(QStringLiteral("Zelbi Properties")).isValid());
    const ShownItem groups = session.waitForName(QStringLiteral("groupsList"));
    QVERIFY(session.waitFor({{"text", "G1"}, {"contains", true}, {"under", groups.handle}}).isValid());
    QVERIFY(session.click(session.waitFor({{"objectName", "groupSwitch"}, {"under", groups.handle}})));
    QTRY_COMPARE_WITH_TIMEOUT(E2eSession::sql(project(session), QStringLiteral("SELECT COUNT(*) FROM tbl_level_zelbi")),
                              QStringLiteral("1"), TestWaits::generousMs);
    QVERIFY(session.click(session.waitFor({{"objectName", "saveButton"}, {"text", "Save"}})));
    QVERIFY(session.waitUntilGone({{"text", "Zelbi Properties"}}));

    // Ticking G1 in Groups leaves only Trust; "Uncheck all" shows all again.
    QVERIFY(session.clickText(QStringLiteral("Groups")));
    QVERIFY(session.clickText(QStringLiteral("G1")));
    QVERIFY(session.waitUntilGone({{"text", "Doubt"}, {"className", "CircleLabel"}}));
    QVERIFY(session.isShown({{"text", "Trust"}, {"className", "CircleLabel"}}));
    QVERIFY(session.clickText(QStringLiteral("Groups")));
    QVERIFY(session.clickText(QStringLiteral("Uncheck all")));
    QVERIFY(session.waitFor({{"text", "Doubt"}, {"className", "CircleLabel"}}).isValid());
    QVERIFY(session.isShown({{"text", "Trust"}, {"className", "CircleLabel"}}));
}

void TestE2eCanvas::overviewShowsOneZelbi()
{
    E2eSession session(QStringLiteral("overview"));
    E2E_START_WITH_SOURCES(session, QStringLiteral("canvas.bzx"));
    const ShownItem view = session.addSource(QStringLiteral("hello world"));
    const ShownItem trust = session.addZelbi(QStringLiteral("Trust"));
    QVERIFY2(view.isValid() && trust.isValid(), qPrintable(session.error()));
    QVERIFY(session.dragText(view, 6, 11, trust.center()));
    const QString coded = QStringLiteral("SELECT h.start, h.length FROM tbl_highlight h JOIN tbl_zelbi z "
                                         "ON z.zelbiId = h.zelbiId WHERE z.title = 'Trust' ORDER BY h.start");
    QTRY_COMPARE_WITH_TIMEOUT(E2eSession::sql(project(session), coded), QStringLiteral("6|5"), TestWaits::generousMs);
    const QJsonObject undo{{"text", "Undo"}, {"className", "VelkaroToolButton"}};
    QVERIFY(session.waitFor(undo).enabled);

    QVERIFY(session.click(trust, QStringLiteral("right")));
    QVERIFY(session.clickText(QStringLiteral("Overview")));
    QVERIFY(session.waitUntilGone({{"text", "Groups"}, {"className", "VelkaroToolButton"}}));
    for (const char *hidden : {"Query", "Export"})
        QVERIFY2(!session.isShown({{"text", hidden}, {"className", "VelkaroToolButton"}}), hidden);
    QVERIFY(!session.isShown({{"objectName", "newZelbiButton"}}));

    // The zelbi's quotes in place of the source: its one coded span, nothing around it.
    const ShownItem quote = session.waitFor({{"className", "SearchResultsItem"}});
    QVERIFY2(quote.isValid(), qPrintable(session.error()));
    QCOMPARE(session.find({{"className", "SearchResultsItem"}}).size(), 1);
    // Once the pages have slid over.
    QTRY_VERIFY_WITH_TIMEOUT(!session.refresh(view).visible, TestWaits::generousMs);
    const ShownItem quoteText = session.waitFor({{"className", "VelkaroTextEdit"}, {"under", quote.handle}});
    QVERIFY(session.waitForProperty(quoteText, QStringLiteral("length"), 5));
    QVERIFY(quoteText.text.contains(QLatin1String("world")) && !quoteText.text.contains(QLatin1String("hello")));
    const QString sourceTitle = E2eSession::sql(project(session), QStringLiteral("SELECT title FROM tbl_source"));
    QVERIFY(session.waitFor({{"text", sourceTitle}, {"under", quote.handle}}).isValid());

    // What was done before the overview is not undone from there.
    QVERIFY(!session.waitFor(undo).enabled);

    // An edit there: the quote widened to the answer's start, "hello" dropped on the circle.
    QVERIFY(session.click(session.waitFor({{"text", QStringLiteral("\u25b2")}, {"under", quote.handle}})));
    QVERIFY(session.waitForProperty(quoteText, QStringLiteral("length"), 11));
    const ShownItem top = session.waitFor({{"text", "Trust"}, {"className", "CircleLabel"}});
    QVERIFY(top.isValid());
    QVERIFY(session.dragText(session.refresh(quoteText), 0, 5, top.center()));
    QTRY_COMPARE_WITH_TIMEOUT(E2eSession::sql(project(session), coded), QStringLiteral("0|5\n6|5"),
        TestWaits::generousMs);
    // The quotes follow: two separate spans now.
    QTRY_COMPARE_WITH_TIMEOUT(session.find({{"className", "SearchResultsItem"}}).size(), 2, TestWaits::generousMs);
    QTRY_VERIFY_WITH_TIMEOUT(session.waitFor(undo).enabled, TestWaits::generousMs);

    // Undone there, it is gone; the coding from before stays and Undo is off again.
    QVERIFY(session.key(QStringLiteral("Z"), {QStringLiteral("ctrl")}));
    QTRY_COMPARE_WITH_TIMEOUT(E2eSession::sql(project(session), coded), QStringLiteral("6|5"), TestWaits::generousMs);
    QTRY_VERIFY_WITH_TIMEOUT(!session.waitFor(undo).enabled, TestWaits::generousMs);
    QTRY_COMPARE_WITH_TIMEOUT(session.find({{"className", "SearchResultsItem"}}).size(), 1, TestWaits::generousMs);

    QVERIFY(session.doubleClick(session.waitFor({{"text", "Trust"}, {"className", "CircleLabel"}}).center()));
    QVERIFY(session.waitFor({{"text", "Groups"}, {"className", "VelkaroToolButton"}}).isValid());
    QVERIFY(session.waitForName(QStringLiteral("newZelbiButton")).isValid());
    QVERIFY(session.waitFor(undo).enabled);
}

VELKARO_E2E_MAIN(TestE2eCanvas)
#include "tst_e2e_canvas.moc"
