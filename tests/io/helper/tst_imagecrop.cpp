#include "imagecrop.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
QImage canvas(const QColor &background)
{
    QImage image(8, 6, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    return image;
}
} // namespace

class TestImageCrop : public QObject
{
    Q_OBJECT

private slots:
    void contentBoundingRect_data();
    void contentBoundingRect();
    void emptyPictureCropsToNothing();
    void saveCropped_data();
    void saveCropped();
};

void TestImageCrop::contentBoundingRect_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QList<QPoint>>("content");
    QTest::addColumn<QRect>("expected");
    const QColor white(Qt::white);
    const QColor clear(Qt::transparent);
    QTest::newRow("nothing on white") << white << QList<QPoint>() << QRect(0, 0, 0, 0);
    QTest::newRow("nothing on transparent") << clear << QList<QPoint>() << QRect(0, 0, 0, 0);
    QTest::newRow("one pixel") << white << QList<QPoint>{QPoint(3, 2)} << QRect(3, 2, 1, 1);
    QTest::newRow("last column and row") << clear << QList<QPoint>{QPoint(2, 1), QPoint(7, 5)}
                                         << QRect(QPoint(2, 1), QPoint(7, 5));
    QTest::newRow("first column and row") << white << QList<QPoint>{QPoint(0, 4), QPoint(5, 0)}
                                          << QRect(QPoint(0, 0), QPoint(5, 4));
    QTest::newRow("whole picture") << clear << QList<QPoint>{QPoint(0, 0), QPoint(7, 5)} << QRect(0, 0, 8, 6);
}

void TestImageCrop::contentBoundingRect()
{
    QFETCH(QColor, background);
    QFETCH(QList<QPoint>, content);
    QFETCH(QRect, expected);
    QImage image = canvas(background);
    for (const QPoint &point : content)
        image.setPixelColor(point, QColor(20, 90, 200, 128));
    QCOMPARE(ImageCrop::contentBoundingRect(image, background), expected);
    const QImage cropped = ImageCrop::cropToContent(image, background);
    QCOMPARE(cropped.size(), expected.size());
}

// A plain copy of the empty rectangle would give the whole picture back.
void TestImageCrop::emptyPictureCropsToNothing()
{
    QVERIFY(ImageCrop::cropToContent(canvas(Qt::transparent), Qt::transparent).isNull());
    QVERIFY(ImageCrop::cropToContent(QImage(), Qt::white).isNull());
    // Almost white is content on white.
    QImage image = canvas(Qt::white);
    image.setPixelColor(1, 1, QColor(254, 255, 255));
    QCOMPARE(ImageCrop::cropToContent(image, Qt::white).size(), QSize(1, 1));
}

void TestImageCrop::saveCropped_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QList<QPoint>>("content");
    QTest::addColumn<QSize>("saved");
    QTest::newRow("transparent picture") << QColor(Qt::transparent) << QList<QPoint>() << QSize();
    QTest::newRow("white picture on white") << QColor(Qt::white) << QList<QPoint>() << QSize();
    QTest::newRow("content to the last column") << QColor(Qt::transparent) << QList<QPoint>{QPoint(3, 1), QPoint(7, 2)}
                                                << QSize(5, 2);
}

void TestImageCrop::saveCropped()
{
    QFETCH(QColor, background);
    QFETCH(QList<QPoint>, content);
    QFETCH(QSize, saved);
    QTemporaryDir dir;
    QImage image = canvas(background);
    for (const QPoint &point : content)
        image.setPixelColor(point, Qt::red);
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    QCOMPARE(ImageCrop::saveCropped(image, background, path), saved.isValid());
    QCOMPARE(QFile::exists(path), saved.isValid());
    if (saved.isValid())
        QCOMPARE(QImage(path).size(), saved);
}

QTEST_APPLESS_MAIN(TestImageCrop)
#include "tst_imagecrop.moc"
