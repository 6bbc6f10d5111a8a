// The tests' and the bot's start-up under node.
// The page's localStorage, for the tests that run under node (which has none): an in-memory
// Storage with the same calls, and a switch that makes writes fail as a full store does.
if (typeof localStorage === 'undefined') {
  const items = new Map();
  globalThis.orblinkStorageFull = false;
  globalThis.localStorage = {
    get length() { return items.size; },
    key(i) { return i >= 0 && i < items.size ? Array.from(items.keys())[i] : null; },
    getItem(k) { return items.has(String(k)) ? items.get(String(k)) : null; },
    setItem(k, v) {
      if (globalThis.orblinkStorageFull) throw new Error('QuotaExceededError');
      items.set(String(k), String(v));
    },
    removeItem(k) {
      if (globalThis.orblinkStorageFull) throw new Error('QuotaExceededError');
      items.delete(String(k));
    },
    clear() { items.clear(); },
  };
}

// The wasm side reads its environment from the runtime's own table, not node's: hand it the
// variables the tests and the bot use.
Module.preRun = (Module.preRun || []).concat([() => {
  for (const k of ['ORBLINK_ASSETS', 'TMPDIR', 'HOME'])
    if (process.env[k]) ENV[k] = process.env[k];
}]);
