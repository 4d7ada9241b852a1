#pragma once

#include "programrun.h"

#include <QCoreApplication>
#include <QTest>
#include <cstdio>

// The main function of an end-to-end test: without a virtual screen it skips (CTest's skip
// code) and names the package that brings one.
#define VELKARO_E2E_MAIN(TestObject)                                                                   \
    int main(int argc, char *argv[])                                                                  \
    {                                                                                                 \
        QCoreApplication application(argc, argv);                                                     \
        if (!ProgramRun::virtualScreenAvailable()) {                                                  \
            std::fprintf(stderr, "SKIP: Xvfb not found; install the Debian package xvfb\n");      \
            return 77;                                                                                \
        }                                                                                             \
        TestObject test;                                                                              \
        return QTest::qExec(&test, argc, argv);                                                       \
    }
