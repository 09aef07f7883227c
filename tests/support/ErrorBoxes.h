// For the life of the object, the texts the application's error box would
// have shown, instead of showing it.
#pragma once

#include "platform/shell/ErrorBox.h"

#include <QStringList>

struct ErrorBoxes {
    QStringList shown;
    platform::ScopedMessageBoxPresenter capture{
        [this](const platform::MessageBoxRequest& r) { shown << r.text; }};
};
