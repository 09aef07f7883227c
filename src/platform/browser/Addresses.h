// The address rules of the panes: what a pane navigates to, what goes to the
// desktop's web browser, what the engine shows inside a pane without the
// network, and what is never handed to another program.
#pragma once

#include <QString>
#include <QUrl>

namespace platform {

// The address as a pane would load it; throws std::runtime_error for one it
// refuses.
QUrl CheckedAddress(const QString& address);

// An address for a web browser; the desktop would hand any other scheme
// (file:, mailto:, a program's own) to something else.
bool IsWebAddress(const QUrl& url);

// Addresses the engine shows inside the pane, without the network.
bool StaysInPane(const QUrl& url);

// Whether another program of the desktop may be offered the address (mail,
// an instant messenger): never a file, never a script.
bool MayGoToTheDesktop(const QUrl& url);

}  // namespace platform
