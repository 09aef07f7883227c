// The web engine's start, once in a run, by the first pane that needs it.
#pragma once

namespace platform {

// Whether the web engine can start here: it ends the whole program as it
// starts when it cannot make shared memory (a read-only or missing /dev/shm),
// and on a full /dev/shm it shows nothing (Qt 6.4) or ends the program too.
// Without it the program runs on, its panes saying why they show no page.
bool WebEngineCanStart();

// Whether /dev/shm has less room now than the engine's documents take (or
// cannot be written): a document asked for then fails, or its render process
// ends as it draws. Asked before each document the program asks for, and
// when a render process ends.
bool SharedMemoryLow();

// Starts the web engine, with its sandbox switch in the environment only
// while it starts; every pane calls this before it makes its page.
void StartWebEngine();

}  // namespace platform
