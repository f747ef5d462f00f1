#pragma once

#include "qt/application.h"
#include "qt/messagebox.h"
#include "ui/windowrules.h"

#include <QTest>
#include <vector>

// Starts the program's own application object around a Qt Test class, with the scaling
// that the program itself uses.
#define VOLUMETTA_WIDGET_TEST_MAIN(TestClass)                                                      \
    int main(int argc, char** argv) {                                                              \
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");                                                 \
        Application app(argc, argv);                                                               \
        app.setTitle(kApplicationTitle);                                                           \
        app.setQuitOnLastWindowClosed(false);                                                      \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

// Collects the message boxes shown while it lives, answering each with OK.
struct MessageBoxRecorder {
    MessageBoxRecorder() {
        messagebox::setResponder([this](const messagebox::Request& r) {
            shown.push_back(r);
            return QMessageBox::Ok;
        });
    }
    ~MessageBoxRecorder() { messagebox::setResponder({}); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    std::vector<messagebox::Request> shown;
};
