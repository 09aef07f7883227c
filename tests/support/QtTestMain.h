// main() for a Qt Test program whose windows may hold Qt WebEngine views:
// the application is made as the program makes it, drawing included, and no
// box that a test did not ask for is ever shown.
#pragma once

#include "platform/shell/Application.h"
#include "support/UnexpectedBoxes.h"

#include <QApplication>
#include <QTest>

#define QUORVANE_QTEST_MAIN(TestClass)                                \
    int main(int argc, char** argv) {                                 \
        const auto app = platform::MakeApplication(argc, argv);       \
        QApplication::setApplicationName(QStringLiteral("Quorvane")); \
        const UnexpectedBoxes unexpected;                             \
        TestClass test;                                               \
        return QTest::qExec(&test, argc, argv);                       \
    }
