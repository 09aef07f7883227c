// The main window as the program makes it (its panes and HTTP client), shown
// in its converter view, asking the converter service at a loopback server.
#pragma once

#include "Startup.h"
#include "Unit1.h"
#include "platform/browser/DeferredPane.h"
#include "platform/browser/PaneFactory.h"
#include "platform/browser/ResultPane.h"
#include "platform/http/CurlHttpClient.h"
#include "support/RawHttpServer.h"

#include <QTest>

#include <memory>

struct ConverterWindow {
    Startup windows;
    Tformmain& w;
    platform::ResultPane* result = nullptr;  // null when the window could not be shown

    explicit ConverterWindow(const RawHttpServer& converter)
        : windows(SettingsFor(converter), platform::ProgramPanes(),
                  std::make_unique<platform::CurlHttpClient>()),
          w(*windows.MainWindow()) {
        w.ShowCentred();
        w.SpeedButton3Click();
        if (QTest::qWaitForWindowExposed(&w))
            result = dynamic_cast<platform::ResultPane*>(
                dynamic_cast<platform::DeferredPane*>(w.WebBrowser2)->Pane());
    }

private:
    static forex::Settings SettingsFor(const RawHttpServer& converter) {
        forex::Settings settings = forex::BuiltInSettings();
        settings.MakerWebHost = "127.0.0.1:9";
        settings.ConverterHost = converter.HostAndPort();
        return settings;
    }
};
