// The profile every page of the program lives in: the engine's default one.
// Its owner takes the downloads it asks for, connected once as the profile is
// first handed out.
#pragma once

class QWebEngineProfile;

namespace platform {

// The web engine must have started (StartWebEngine).
QWebEngineProfile* ProgramProfile();

}  // namespace platform
