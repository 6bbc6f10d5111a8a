// The browser build played as a phone player would: headless Chromium with a touch screen at
// device scale 2, touches sent through the DevTools protocol, the site served on loopback.
// It starts on level 2, drags a chain, sees the moves and the targets change, plays the level
// to its end panel, goes home, reloads the page and closes the tab, and finds the progress kept.
//
// The browser is Debian's chromium (or ORBLINK_CHROMIUM). When it cannot start, the test fails
// with the reason: a browser test that quietly does nothing would hide a broken web build.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const fs = require('node:fs');
const { spawn, execSync } = require('node:child_process');
const { chromium } = require('playwright-core');

const repo = path.resolve(__dirname, '..', '..');
const site = process.env.ORBLINK_SITE || path.join(repo, 'build-web', 'site');
const SEED = 20240;
const FIRST_LOAD_BUDGET = 3 * 1024 * 1024;

function chromiumPath() {
  if (process.env.ORBLINK_CHROMIUM) return process.env.ORBLINK_CHROMIUM;
  try { return execSync('command -v chromium', { shell: '/bin/sh' }).toString().trim(); } catch (e) { return ''; }
}

function serve() {
  return new Promise((resolve, reject) => {
    const srv = spawn(process.execPath, [path.join(repo, 'web', 'tools', 'serve.js'), site, '0'],
                      { stdio: ['ignore', 'pipe', 'inherit'] });
    srv.on('exit', (code) => reject(new Error(`the site server stopped (${code}); is the site built?`)));
    srv.stdout.on('data', (d) => {
      const m = /serving (\S+)/.exec(String(d));
      if (m) resolve({ url: m[1], stop: () => srv.kill() });
    });
  });
}

async function launch() {
  const exe = chromiumPath();
  assert.ok(exe, 'no chromium on PATH and ORBLINK_CHROMIUM unset: deps.sh installs it');
  // The machine's network is closed: nothing in the background may try to reach out.
  // The GPU is SwiftShader, on the CPU: a frame of the page's antialiased canvas (4 samples a
  // pixel) costs it about 130 ms of CPU, 85 ms without, and every wait here counts frames. No
  // check looks at the pixels, so the browser draws one sample a pixel.
  const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--no-first-run', '--disable-quic', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                '--webgl-antialiasing-mode=none'];
  try {
    return await chromium.launch({ executablePath: exe, args, timeout: 60000 });
  } catch (e) {
    throw new Error(`headless Chromium (${exe}) did not start: ${e.message}`);
  }
}

// Touches as a phone sends them, so the page sees touch-born pointer events.
class Finger {
  constructor(page, cdp) { this.page = page; this.cdp = cdp; }
  async at(type, p) {
    await this.cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: type === 'touchEnd' ? [] : [{ x: p.x, y: p.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }],
    });
  }
  async frames(n) {
    await this.page.evaluate((k) => new Promise((ok) => {
      const f = () => (--k <= 0 ? ok() : requestAnimationFrame(f));
      requestAnimationFrame(f);
    }), n);
  }
  async tap(p) {
    await this.at('touchStart', p);
    await this.frames(3);
    await this.at('touchEnd', p);
    await this.frames(3);
  }
  // Presses on the first point, slides through the others, lifts on the last.
  async drag(points) {
    await this.at('touchStart', points[0]);
    await this.frames(3);
    for (let i = 1; i < points.length; ++i) {
      const a = points[i - 1], b = points[i];
      for (let s = 1; s <= 4; ++s) {
        await this.at('touchMove', { x: a.x + (b.x - a.x) * s / 4, y: a.y + (b.y - a.y) * s / 4 });
        await this.frames(1);
      }
      await this.frames(2);
    }
    await this.at('touchEnd', points[points.length - 1]);
  }
}

async function booted(page) {
  await page.waitForFunction(() => window.orblink && (window.orblink.error || window.orblink.firstCompleteMs > 0),
                             null, { timeout: 90000 });
  const error = await page.evaluate(() => window.orblink.error);
  assert.strictEqual(error, null, `the page reported: ${error}`);
}

async function buttonPoint(page, name) {
  await page.waitForFunction((n) => window.orblink.objectRect(n) !== null, name, { timeout: 60000 });
  return page.evaluate((n) => {
    const r = window.orblink.objectRect(n);
    return window.orblink.toClient(r.x + r.w / 2, r.y + r.h / 2);
  }, name);
}

// What the end of a level offers first: 'ad' while the test ad is on screen, else 'exit' once
// the end panel's "Exit" has stopped growing (the victory panel grows it in after its 3 s show).
// It waits for the game to get there rather than for a time that may fall short on a slow machine.
async function exitOrAd(page) {
  const first = await page.waitForFunction(() => {
    const o = window.orblink;
    if (o.objectRect('CloseButton') !== null) return 'ad';
    const r = o.objectRect('Exit');
    const w = r ? r.w : 0;
    const same = o.exitWidth && o.exitWidth.w === w ? o.exitWidth.frames + 1 : 0;
    o.exitWidth = { w, frames: same };
    return w > 0 && same >= 3 ? 'exit' : false;
  }, null, { timeout: 90000 });
  await page.evaluate(() => { delete window.orblink.exitWidth; });
  return first.jsonValue();
}

async function settled(page) {
  await page.waitForFunction(() => window.orblink.settled(), null, { timeout: 90000 });
  return page.evaluate(() => window.orblink.state());
}

// The longest chain of plain balls of one colour that the rules would take (eight neighbours,
// no cell twice), preferring a colour the level asks for; at least three balls, or null.
function findChain(state) {
  const wanted = new Set(state.targets.filter((t) => !t.done).map((t) => t.type));
  const at = new Map();
  for (const c of state.cells)
    if (c.ballType === 'e_colour' && c.gridType !== 'e_obstruct') at.set(`${c.col},${c.row}`, c);
  let best = null;
  const score = (chain) => chain.length + (wanted.has(chain[0].color) ? 100 : 0);
  const walk = (chain, seen) => {
    if (chain.length >= 3 && (!best || score(chain) > score(best))) best = chain.slice();
    if (chain.length >= 7) return;
    const last = chain[chain.length - 1];
    for (let dc = -1; dc <= 1; ++dc)
      for (let dr = -1; dr <= 1; ++dr) {
        const n = at.get(`${last.col + dc},${last.row + dr}`);
        if (!n || seen.has(n) || n.color !== last.color) continue;
        seen.add(n); chain.push(n);
        walk(chain, seen);
        chain.pop(); seen.delete(n);
      }
  };
  for (const c of at.values()) walk([c], new Set([c]));
  return best;
}

async function chainPoints(page, chain) {
  return page.evaluate((cells) => cells.map((c) => {
    const p = window.orblink.cellPoint(c.col, c.row);
    return window.orblink.toClient(p.x, p.y);
  }), chain.map((c) => ({ col: c.col, row: c.row })));
}

function median(a) {
  const s = [...a].sort((x, y) => x - y);
  return s.length ? s[Math.floor(s.length / 2)] : NaN;
}

test('level 2 played by touch in headless Chromium keeps its progress', { timeout: 900000 }, async (t) => {
  assert.ok(fs.existsSync(path.join(site, 'index.html')), `no site at ${site}: run ./build.sh --web`);
  const server = await serve();
  t.after(() => server.stop());
  const browser = await launch();
  t.after(() => browser.close());

  const context = await browser.newContext({ viewport: { width: 405, height: 720 }, deviceScaleFactor: 2,
                                             hasTouch: true, isMobile: true });
  let page = await context.newPage();
  const problems = [];
  const watch = (p) => p.on('pageerror', (e) => problems.push(e.message));
  watch(page);

  // On a failure, what the page showed and what the game said, to see why.
  const evidence = async (what) => {
    const dir = fs.mkdtempSync(path.join(require('node:os').tmpdir(), 'orblink-web-fail-'));
    try {
      await page.screenshot({ path: path.join(dir, 'page.png') });
      const state = await page.evaluate(() => window.orblink && window.orblink.state());
      fs.writeFileSync(path.join(dir, 'state.json'), JSON.stringify(state));
    } catch (e) { /* the page may be gone */ }
    return `${what} (screenshot and state in ${dir})`;
  };
  const stage = async (what, fn) => {
    t.diagnostic(what);
    try { return await fn(); } catch (e) { throw new Error(await evidence(`${what}: ${e.message}`)); }
  };

  const url = `${server.url}?seed=${SEED}`;
  const { firstLoad, timing } = await stage('first load', async () => {
    await page.goto(url);
    await booted(page);
    await page.waitForLoadState('networkidle');
    // What came over the wire (compressed bodies) for the page and all it fetched so far.
    const bytes = await page.evaluate(() => [...performance.getEntriesByType('navigation'),
      ...performance.getEntriesByType('resource')].reduce((n, e) => n + e.encodedBodySize, 0));
    const ms = await page.evaluate(() => ({ boot: window.orblink.bootMs, first: window.orblink.firstFrameMs,
                                            complete: window.orblink.firstCompleteMs }));
    return { firstLoad: bytes, timing: ms };
  });

  let finger;
  let before = await stage('level 2 from the main scene', async () => {
    // The player reached level 2 earlier: that is what the store holds, under the desktop's key.
    await page.evaluate(() => localStorage.setItem('orblink/Level', '1:2'));
    await page.reload();
    await booted(page);
    finger = new Finger(page, await context.newCDPSession(page));
    await finger.tap(await buttonPoint(page, 'Start'));
    await page.waitForFunction(() => window.orblink.state().level === 2, null, { timeout: 60000 });
    const s = await settled(page);
    assert.ok(s.gameStart, 'the level takes input after its opening');
    return s;
  });

  const got = (s) => s.targets.reduce((n, x) => n + x.got, 0);
  // One chain by touch: a move is spent and the level's target counts it. Then on to the
  // level's end, chain after chain.
  const playChain = async (state) => {
    const chain = findChain(state);
    assert.ok(chain, 'the settled board holds a chain of three');
    t.diagnostic(`chain of ${chain.length} ${chain[0].color} with ${state.step} moves left`);
    await finger.drag(await chainPoints(page, chain));
    await page.waitForFunction((s) => { const st = window.orblink.state(); return st.step < s || st.victoryPanel || st.lossPanel; },
                               state.step, { timeout: 60000 });
    await settled(page);
    // A won level shows its panel after the closing show.
    await page.waitForFunction(() => { const st = window.orblink.state(); return !st.isWin || st.victoryPanel; }, null, { timeout: 90000 });
    return page.evaluate(() => window.orblink.state());
  };
  const { after, resolving } = await stage('one chain dragged', async () => {
    const f0 = await page.evaluate(() => window.orblink.frames);
    const s = await playChain(before);
    const r = await page.evaluate((first) => {
      const n = window.orblink.frames - first, o = window.orblink;
      return { frames: n, step: o.stepMs.slice(-n), draw: o.drawMs.slice(-n) };
    }, f0);
    assert.strictEqual(s.step, before.step - 1, 'one chain costs one move');
    assert.ok(got(s) > got(before), `the targets count the cleared balls (${got(before)} -> ${got(s)})`);
    return { after: s, resolving: r };
  });
  const end = await stage('the level played to its end', async () => {
    let s = after;
    while (!s.victoryPanel && !s.lossPanel) {
      assert.ok(s.step > 0, 'a level without moves shows its end panel');
      s = await playChain(s);
    }
    return s;
  });
  const won = end.victoryPanel;
  const expectLevel = won ? 3 : 2;

  await stage('sound unlocked by the touches, clips decoded', async () => {
    // Autoplay rules hold the audio context until the page has been touched: it has been.
    await page.waitForFunction(async () => { const a = await window.orblink.audio(); return a.decoded >= a.clips && a.clips > 0; },
                               null, { timeout: 60000, polling: 500 });
    const a = await page.evaluate(() => window.orblink.audio());
    assert.ok(a.unlocked && a.state === 'running', `audio ${JSON.stringify(a)}`);
  });

  await stage('a hidden page stops its frames and comes back', async () => {
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { value: h, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    const f0 = await page.evaluate(() => window.orblink.frames);
    await page.waitForTimeout(500);
    assert.ok(await page.evaluate(() => window.orblink.paused()), 'no frames while hidden');
    assert.ok(await page.evaluate(() => window.orblink.frames) <= f0 + 1, 'the loop stopped');
    await setHidden(false);
    await page.waitForFunction((f) => window.orblink.frames > f + 5, f0, { timeout: 60000 });
  });

  await stage('home to the main scene', async () => {
    // The end of a level may bring an interstitial (the test ad) as its panel opens: close it.
    if (await exitOrAd(page) === 'ad') {
      await finger.tap(await buttonPoint(page, 'CloseButton'));
      await page.waitForFunction(() => window.orblink.objectRect('CloseButton') === null, null, { timeout: 30000 });
      assert.strictEqual(await exitOrAd(page), 'exit', 'one ad at the end of a level');
    }
    await finger.tap(await buttonPoint(page, 'Exit'));
    await buttonPoint(page, 'Start');
    assert.strictEqual(await page.evaluate(() => localStorage.getItem('orblink/Level')), `1:${expectLevel}`);
  });

  await stage('progress kept across a reload and a closed tab', async () => {
    await page.reload();
    await booted(page);
    assert.strictEqual(await page.evaluate(() => localStorage.getItem('orblink/Level')), `1:${expectLevel}`);
    await page.close();
    page = await context.newPage();
    watch(page);
    await page.goto(url);
    await booted(page);
    finger = new Finger(page, await context.newCDPSession(page));
    await finger.tap(await buttonPoint(page, 'Start'));
    await page.waitForFunction((l) => window.orblink.state().level === l, expectLevel, { timeout: 60000 });
  });

  await stage('turned to landscape, the game keeps a 9:16 view in the middle', async () => {
    await page.setViewportSize({ width: 720, height: 405 });
    await page.waitForFunction(() => window.orblink.view().canvasWidth === 1440, null, { timeout: 60000 });
    const v = await page.evaluate(() => window.orblink.view());
    assert.strictEqual(v.h, 810, 'the full height in device pixels');
    assert.strictEqual(v.w, Math.round(810 * 9 / 16));
    assert.strictEqual(v.x, Math.floor((1440 - v.w) / 2), 'centred');
    const f0 = await page.evaluate(() => window.orblink.frames);
    await page.waitForFunction((f) => window.orblink.frames > f + 3, f0, { timeout: 60000 });
  });

  assert.deepStrictEqual(problems, [], 'no script errors on the page');
  assert.ok(firstLoad <= FIRST_LOAD_BUDGET, `first load ${firstLoad} bytes is over the ${FIRST_LOAD_BUDGET} budget`);
  const report = {
    firstLoadBytes: firstLoad, bootMs: Math.round(timing.boot), firstFrameMs: Math.round(timing.first),
    firstCompleteFrameMs: Math.round(timing.complete), levelEnded: won ? 'won' : 'lost',
    resolveFrames: resolving.frames, resolveStepMsMedian: +median(resolving.step).toFixed(3),
    resolveStepMsMax: +Math.max(...resolving.step).toFixed(3), resolveDrawMsMedian: +median(resolving.draw).toFixed(3),
    resolveDrawMsMax: +Math.max(...resolving.draw).toFixed(3),
  };
  console.log('web figures: ' + JSON.stringify(report));
});
