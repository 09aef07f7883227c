// The start-up sequence and the teardown of the run's two windows: the main
// window first (it becomes the application's main window), then the hidden
// calculator window; at the end they go in the reverse order.
#pragma once

#include "Unit1.h"
#include "Unit4.h"
#include "forex/HttpClient.h"
#include "forex/Settings.h"
#include "platform/browser/BrowserPane.h"

#include <QPointer>

#include <memory>

class Startup {
public:
    Startup(const forex::Settings& settings, const platform::PaneMakers& makePane,
            std::unique_ptr<forex::HttpClient> http);
    ~Startup();
    Startup(const Startup&) = delete;
    Startup& operator=(const Startup&) = delete;

    Tformmain* MainWindow() const { return formmain; }
    // The calculator window. The main window deletes it when it goes while
    // the calculator shows inside it; otherwise only Startup does, at the end.
    TForm1* CalculatorWindow() const { return Form1; }

private:
    QPointer<Tformmain> formmain;
    QPointer<TForm1> Form1;
};
