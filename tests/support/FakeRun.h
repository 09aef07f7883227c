// The run's two windows as start-up makes them, on recording browser panes.
#pragma once

#include "Startup.h"
#include "Unit1.h"
#include "support/FakeBrowserPane.h"
#include "support/FakeHttpClient.h"

#include <memory>

struct FakeRun {
    explicit FakeRun(const forex::Settings& settings,
                     std::unique_ptr<forex::HttpClient> http = FakeHttpClient::Unused())
        : run(settings, panes.Factory(), std::move(http)), w(*run.MainWindow()) {}

    FakePaneFactory panes;
    Startup run;
    Tformmain& w;
};
