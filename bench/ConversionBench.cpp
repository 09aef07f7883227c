// One conversion from the button press to the result pane's new body, in the
// real main window with the real HTTP client and result pane, against a
// plain libcurl fetch of the same page from the same loopback server.
//
//   QT_QPA_PLATFORM=offscreen build/bench/conversion_bench [runs]
#include "ConverterWindow.h"
#include "platform/shell/Application.h"
#include "support/TestData.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::size_t Discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

}  // namespace

int main(int argc, char** argv) {
    const auto app = platform::MakeApplication(argc, argv);
    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 30;

    RawHttpServer server;
    server.SetDefaultReply(RawHttpServer::Ok(ReadTestData("converter-page.html")));

    // The panes and the client as the program makes them.
    ConverterWindow view(server);
    Tformmain& w = view.w;
    platform::ResultPane* result = view.result;
    if (!result) return 1;

    QSignalSpy written(result, &platform::ResultPane::bodyWritten);
    std::vector<double> window;
    for (int i = 0; i <= runs; ++i) {
        const auto start = Clock::now();
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        if (!written.wait(30000)) return 1;
        if (i > 0)
            window.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }

    CURL* curl = curl_easy_init();
    const std::string url = "http://" + server.HostAndPort() +
                            "/ucc/convert.cgi?template=zh&Amount=100&From=CNY&To=RUB";
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    std::vector<double> plain;
    for (int i = 0; i <= runs; ++i) {
        const auto start = Clock::now();
        if (curl_easy_perform(curl) != CURLE_OK) return 1;
        if (i > 0)
            plain.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    curl_easy_cleanup(curl);

    const double a = Median(window), b = Median(plain);
    std::printf(
        "runs %d\nbutton press to new body, median: %.3f ms\nplain libcurl fetch, median:   %.3f "
        "ms\nratio: %.1f\n",
        runs, a, b, a / b);
    return 0;
}
