#include "Startup.h"

Startup::Startup(const forex::Settings& settings, const platform::PaneMakers& makePane,
                 std::unique_ptr<forex::HttpClient> http) {
    formmain = new Tformmain(settings, makePane, std::move(http));
    Form1 = new TForm1();
    formmain->AttachCalculator(Form1);
}

Startup::~Startup() {
    // Reverse order of creation. A calculator that the main window already
    // took down with it is gone by now, and QPointer knows.
    delete Form1.data();
    delete formmain.data();
}
