#include "contrastcolor.h"

#include <QTest>

class TestContrastColor : public QObject
{
    Q_OBJECT

private slots:
    void textColour_data();
    void textColour();
};

void TestContrastColor::textColour_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("expected");

    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    // The test of the luminance is strict: half grey sits on the white side.
    QTest::newRow("grey 128") << QColor(128, 128, 128) << black;
    QTest::newRow("grey 127") << QColor(127, 127, 127) << white;
    QTest::newRow("yellow") << QColor(255, 255, 0) << black;
    QTest::newRow("blue") << QColor(0, 0, 255) << white;
    QTest::newRow("dark blue") << QColor(0, 0, 139) << white;
    QTest::newRow("overlap colour") << QColor(QStringLiteral("#375687")) << white;
    QTest::newRow("white") << white << black;
    QTest::newRow("black") << black << white;
    QTest::newRow("alpha ignored") << QColor(255, 255, 0, 10) << black;
    QTest::newRow("hsv given") << QColor::fromHsv(60, 255, 255) << black;
}

void TestContrastColor::textColour()
{
    QFETCH(QColor, background);
    QFETCH(QColor, expected);
    const QColor result = contrastFontColor(background);
    QCOMPARE(result, expected);
    QCOMPARE(result.alpha(), 255);
}

QTEST_MAIN(TestContrastColor)
#include "tst_contrastcolor.moc"
