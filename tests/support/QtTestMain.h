// main() for a Qt Test program whose windows may hold Qt WebEngine views:
// WebEngine wants shared OpenGL contexts set before the application exists.
#pragma once

#include <QApplication>
#include <QTest>

#define QUORVANE_QTEST_MAIN(TestClass)                                   \
    int main(int argc, char** argv) {                                    \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);      \
        QApplication app(argc, argv);                                    \
        QApplication::setApplicationName(QStringLiteral("Quorvane"));    \
        TestClass test;                                                  \
        return QTest::qExec(&test, argc, argv);                          \
    }
