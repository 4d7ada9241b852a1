#include "testwaits.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// scripts/setup run where only the commands this test places can be found: apt-get, sudo
// and dpkg-query are recorders, so nothing is installed and the machine's own Node.js is
// out of sight whenever a row hides it.
class TestSetupScript : public QObject
{
    Q_OBJECT

private slots:
    void asksForNodeAndNpmOnlyWhenMissing_data();
    void asksForNodeAndNpmOnlyWhenMissing();
    void refusedInstallIsTold();
};

namespace {

struct FakeMachine {
    QTemporaryDir dir;
    QString bin() const { return dir.filePath(QStringLiteral("bin")); }
    QString record() const { return dir.filePath(QStringLiteral("apt-get.calls")); }

    bool script(const QString &name, const QByteArray &body) const
    {
        QFile file(bin() + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n" + body) < 0)
            return false;
        file.close();
        return file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }

    // The few real commands the script runs, linked in one by one so that nothing else of
    // the machine's PATH (its node and npm above all) can be found.
    bool prepare(const QByteArray &aptInstallExit) const
    {
        if (!dir.isValid() || !QDir().mkpath(bin()))
            return false;
        for (const char *tool : {"bash", "dirname", "id"}) {
            const QString real = QStandardPaths::findExecutable(QString::fromLatin1(tool));
            if (real.isEmpty() || !QFile::link(real, bin() + QLatin1Char('/') + QLatin1String(tool)))
                return false;
        }
        const QByteArray record = QFile::encodeName(this->record());
        return script(QStringLiteral("apt-get"),
                      "echo \"$*\" >> '" + record + "'\n"
                      "case \"$*\" in *install*) exit " + aptInstallExit + ";; esac\n")
                && script(QStringLiteral("sudo"), "exec \"$@\"\n")
                // Every listed package is installed: only Node.js and npm remain in question.
                && script(QStringLiteral("dpkg-query"), "printf 'ii '\n");
    }

    QStringList calls() const
    {
        QFile file(record());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    bool run(QProcess &process) const
    {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PATH"), bin());
        environment.insert(QStringLiteral("HOME"), dir.path());
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(VELKARO_SETUP_SCRIPT), QStringList());
        if (!process.waitForFinished(TestWaits::generousMs)) {
            process.kill();
            process.waitForFinished(TestWaits::generousMs);
            return false;
        }
        return process.exitStatus() == QProcess::NormalExit;
    }
};

} // namespace

void TestSetupScript::asksForNodeAndNpmOnlyWhenMissing_data()
{
    QTest::addColumn<bool>("node");
    QTest::addColumn<bool>("npm");
    QTest::addColumn<QString>("asked");
    QTest::newRow("neither found") << false << false << QStringLiteral("nodejs npm");
    QTest::newRow("both found") << true << true << QString();
    QTest::newRow("only node found") << true << false << QStringLiteral("npm");
    QTest::newRow("only npm found") << false << true << QStringLiteral("nodejs");
}

void TestSetupScript::asksForNodeAndNpmOnlyWhenMissing()
{
    QFETCH(bool, node);
    QFETCH(bool, npm);
    QFETCH(QString, asked);

    FakeMachine machine;
    QVERIFY(machine.prepare("0"));
    if (node)
        QVERIFY(machine.script(QStringLiteral("node"), "echo v20.0.0\n"));
    if (npm)
        QVERIFY(machine.script(QStringLiteral("npm"), "echo 9.0.0\n"));

    QProcess setup;
    QVERIFY(machine.run(setup));
    QVERIFY2(setup.exitCode() == 0, setup.readAllStandardError().constData());

    const QStringList calls = machine.calls();
    if (asked.isEmpty()) {
        QCOMPARE(calls, QStringList());
        return;
    }
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls.at(0), QStringLiteral("update -qq"));
    // Never at the price of removing an installed package (a Node.js from elsewhere).
    QCOMPARE(calls.at(1), QStringLiteral("install -y -qq --no-install-recommends --no-remove ") + asked);
}

void TestSetupScript::refusedInstallIsTold()
{
    // What apt-get does when Debian's npm would have to remove the Node.js that is there.
    FakeMachine machine;
    QVERIFY(machine.prepare("100"));
    QVERIFY(machine.script(QStringLiteral("node"), "echo v20.0.0\n"));

    QProcess setup;
    QVERIFY(machine.run(setup));
    QCOMPARE(setup.exitCode(), 1);
    const QString told = QString::fromUtf8(setup.readAllStandardError());
    QVERIFY2(told.contains(QStringLiteral("could not install npm without removing installed packages")), qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("install the npm that comes with that Node.js")), qPrintable(told));
}

QTEST_GUILESS_MAIN(TestSetupScript)
#include "tst_setupscript.moc"
