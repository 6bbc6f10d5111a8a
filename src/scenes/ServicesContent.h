#pragma once
// The service objects that live across scenes and their screens: the start-up object of the
// outside services, the test ad, the banner strip, the loading indicator, the test store's
// confirm dialog and the developer overlay (F12).
namespace scenes {

// Called at the start of every scene builder. The first call installs the desktop stand-ins
// and their screens; every call places the service bootstrap (later copies remove themselves).
// `banner`: the scene shows the bottom banner while it is loaded.
void AddServiceObjects(bool banner);

}  // namespace scenes
