// Calls from the wasm side into the page. The page's backend (web/js/orblink.js) hangs its
// objects on the module as `Module.orblink`; before it has, sound and vibration are dropped.
mergeInto(LibraryManager.library, {
  orbAudioPlay: function (voice, clipPath, volume, loop) {
    if (Module.orblink) Module.orblink.audio.play(voice, UTF8ToString(clipPath), volume, loop !== 0);
  },
  orbAudioStop: function (voice) {
    if (Module.orblink) Module.orblink.audio.stop(voice);
  },
  orbAudioVolume: function (voice, volume) {
    if (Module.orblink) Module.orblink.audio.volume(voice, volume);
  },
  orbVibrate: function (kind) {
    if (Module.orblink) Module.orblink.vibrate(kind);
  },
});
