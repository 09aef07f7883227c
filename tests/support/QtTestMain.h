// main() for a Qt Test program whose windows may hold Qt WebEngine views:
// the application is made as the program makes it, drawing included.
#pragma once

#include "platform/shell/Application.h"

#include <QApplication>
#include <QTest>

#define QUORVANE_QTEST_MAIN(TestClass)                                \
    int main(int argc, char** argv) {                                 \
        const auto app = platform::MakeApplication(argc, argv);       \
        QApplication::setApplicationName(QStringLiteral("Quorvane")); \
        TestClass test;                                               \
        return QTest::qExec(&test, argc, argv);                       \
    }
