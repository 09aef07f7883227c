// How much a conversion whose reply is at the body cap raises the program's
// memory: the real main window, HTTP client and result pane, against a
// loopback converter whose page holds 4 MiB of control characters and
// Chinese text between its markers. The proportional set size (PSS) of the
// program and every process it started (the web engine's) is sampled from
// before the click until a few seconds after the result is written.
//
// The goal: the peak is no more than 64 MiB over the level before the click.
// With "hidden" the converter panel is hidden before the click, so the result
// is written into the pane's document but not laid out or drawn: what the
// write itself costs, apart from the engine's layout of that much text.
//
//   QT_QPA_PLATFORM=offscreen build-tests/bench/reply_memory_bench [hidden]
//   (as root, add QTWEBENGINE_DISABLE_SANDBOX=1)
#include "ConverterWindow.h"
#include "forex/ConverterReply.h"
#include "platform/shell/Application.h"
#include "support/TestData.h"

#include <QApplication>
#include <QFrame>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include <dirent.h>
#include <unistd.h>

namespace {

// The PSS of a process, in KiB, or 0 when it is gone.
long Pss(pid_t pid) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    for (std::string line; std::getline(rollup, line);)
        if (line.rfind("Pss:", 0) == 0) return std::stol(line.substr(4));
    return 0;
}

// The PSS of the process and all its descendants, in KiB.
long TreePss(pid_t root) {
    std::multimap<pid_t, pid_t> children;
    if (DIR* proc = opendir("/proc")) {
        while (dirent* entry = readdir(proc)) {
            const pid_t pid = pid_t(std::atoi(entry->d_name));
            if (pid <= 0) continue;
            std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
            std::string text((std::istreambuf_iterator<char>(stat)), {});
            const std::size_t close = text.rfind(')');
            if (close == std::string::npos) continue;
            std::istringstream rest(text.substr(close + 2));
            char state;
            pid_t parent;
            if (rest >> state >> parent) children.emplace(parent, pid);
        }
        closedir(proc);
    }
    long total = 0;
    std::vector<pid_t> pending{root};
    while (!pending.empty()) {
        const pid_t pid = pending.back();
        pending.pop_back();
        total += Pss(pid);
        for (auto [it, end] = children.equal_range(pid); it != end; ++it)
            pending.push_back(it->second);
    }
    return total;
}

// The converter's page at the body cap: markers around control characters
// and Chinese text.
std::string PageAtTheCap(std::size_t cap) {
    const std::string marker(forex::kResultMarker);
    const std::string unit =
        std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x0b\x0c\x0e\x0f\x10\x11\x12\x13") +
        "人民币汇率";
    std::string inside;
    while (inside.size() + unit.size() + 2 * marker.size() <= cap) inside += unit;
    inside.resize(cap - 2 * marker.size(), '\x14');
    return marker + inside + marker;
}

}  // namespace

int main(int argc, char** argv) {
    const auto app = platform::MakeApplication(argc, argv);
    const std::size_t cap = platform::HttpLimits{}.maxBodyBytes;

    RawHttpServer server;
    server.Queue(RawHttpServer::Ok(ReadTestData("converter-page.html")));
    server.SetDefaultReply(RawHttpServer::Ok(PageAtTheCap(cap)));

    // The panes and the client as the program makes them.
    ConverterWindow view(server);
    Tformmain& w = view.w;
    platform::ResultPane* result = view.result;
    if (!result) return 1;
    QSignalSpy written(result, &platform::ResultPane::bodyWritten);

    // An ordinary conversion first, so that what any conversion sets up once
    // counts in the level before the click.
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    if (!written.wait(30000)) return 1;
    QTest::qWait(2000);
    long before = 0;
    for (int i = 0; i < 10; ++i) {
        before = std::max(before, TreePss(getpid()));
        QTest::qWait(100);
    }

    const long ownBefore = Pss(getpid());
    std::atomic<bool> sampling{true};
    std::atomic<long> peak{0}, ownPeak{0};
    std::thread sampler([&] {
        while (sampling) {
            peak = std::max(peak.load(), TreePss(getpid()));
            ownPeak = std::max(ownPeak.load(), Pss(getpid()));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const bool hidden = argc > 1 && std::string(argv[1]) == "hidden";
    if (hidden) {
        w.Panel2->hide();
        const auto convert = [&] { w.Button1Click(); };
        QMetaObject::invokeMethod(&w, convert, Qt::QueuedConnection);
    } else {
        QTest::mouseClick(w.Button1, Qt::LeftButton);
    }
    const bool shown = written.wait(60000);
    QTest::qWait(3000);  // the pane lays the result out and draws it
    sampling = false;
    sampler.join();
    if (!shown) return 1;

    const long rise = peak - before;
    std::printf(
        "reply of %zu bytes at the cap, result pane %s\n"
        "PSS before the click: %.1f MiB, of which the program's own process %.1f MiB\n"
        "peak PSS:             %.1f MiB, of which the program's own process %.1f MiB\n"
        "rise: %.1f MiB (goal: at most 64 MiB: %s)\n",
        cap, hidden ? "hidden" : "shown", before / 1024.0, ownBefore / 1024.0, peak / 1024.0,
        ownPeak / 1024.0, rise / 1024.0, rise <= 64 * 1024 ? "met" : "not met");
    return 0;
}
