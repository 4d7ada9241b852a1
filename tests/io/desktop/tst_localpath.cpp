#include "localpath.h"

#include <QTest>
#include <QUrl>

class TestLocalPath : public QObject
{
    Q_OBJECT

private slots:
    void fromText_data();
    void fromText();
    void fromUrl_data();
    void fromUrl();
};

void TestLocalPath::fromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("path");

    QTest::newRow("plain path") << "/tmp/a b/c.docx" << "/tmp/a b/c.docx";
    QTest::newRow("file address, escapes decoded") << "file:///tmp/a%20b/%23c.csv" << "/tmp/a b/#c.csv";
    QTest::newRow("scheme in capitals") << "FILE:///tmp/x" << "/tmp/x";
    QTest::newRow("percent sign in a plain path stays") << "/tmp/100%25" << "/tmp/100%25";
    QTest::newRow("drive letter") << "C:/Users/x.bzx" << "C:/Users/x.bzx";
}

void TestLocalPath::fromText()
{
    QFETCH(QString, text);
    QFETCH(QString, path);
    QCOMPARE(LocalPath::of(text), path);
}

void TestLocalPath::fromUrl_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("path");

    QTest::newRow("file URL") << QUrl::fromLocalFile("/tmp/a b#1/x.docx") << "/tmp/a b#1/x.docx";
    QTest::newRow("no scheme") << QUrl("/tmp/out") << "/tmp/out";
    QTest::newRow("web address names nothing here") << QUrl("https://example.org/x.docx") << QString();
}

void TestLocalPath::fromUrl()
{
    QFETCH(QUrl, url);
    QFETCH(QString, path);
    QCOMPARE(LocalPath::of(url), path);
}

QTEST_APPLESS_MAIN(TestLocalPath)
#include "tst_localpath.moc"
