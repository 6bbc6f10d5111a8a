// The page's half of the game: it owns the canvas, the frame loop and the browser's devices,
// and draws the draw list the wasm side leaves in memory each frame (web/host/WebMain.cpp).
//   WebGL      the list's triangles and clips, textures fetched when first drawn
//   Canvas2D   text, laid out with the browser's fonts (CJK, Thai, Arabic included) and cached
//   WebAudio   music and effects, unlocked by the first touch as browsers require
//   vibrate    the haptics
'use strict';

(function () {
  const canvas = document.getElementById('game');
  const status = document.getElementById('status');
  const params = new URLSearchParams(location.search);
  const KEY_ESCAPE = 0;
  const CMD_TRIANGLES = 0, CMD_TEXT = 1, CMD_PUSH_CLIP = 2, CMD_POP_CLIP = 3;

  function fail(message) {
    status.textContent = message;
    status.hidden = false;
    console.error('orblink: ' + message);
    if (window.orblink) window.orblink.error = message;
  }

  // ---- WebGL ---------------------------------------------------------------------------
  const gl = canvas.getContext('webgl', { alpha: false, antialias: true, premultipliedAlpha: true,
                                          preserveDrawingBuffer: false });
  if (!gl) {
    fail('This browser cannot draw the game (WebGL is off or missing).');
    return;
  }

  function compile(type, source) {
    const s = gl.createShader(type);
    gl.shaderSource(s, source);
    gl.compileShader(s);
    if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(s));
    return s;
  }
  const program = gl.createProgram();
  gl.attachShader(program, compile(gl.VERTEX_SHADER, `
    attribute vec2 aPos; attribute vec2 aUv; attribute vec4 aColor;
    uniform vec2 uScreen;
    varying vec2 vUv; varying vec4 vColor;
    void main() {
      gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
      vUv = aUv;
      vColor = vec4(aColor.rgb * aColor.a, aColor.a);  // textures are premultiplied too
    }`));
  gl.attachShader(program, compile(gl.FRAGMENT_SHADER, `
    precision mediump float;
    uniform sampler2D uTex;
    varying vec2 vUv; varying vec4 vColor;
    void main() { gl_FragColor = texture2D(uTex, vUv) * vColor; }`));
  gl.linkProgram(program);
  if (!gl.getProgramParameter(program, gl.LINK_STATUS)) {
    fail('The game\'s shaders do not link: ' + gl.getProgramInfoLog(program));
    return;
  }
  gl.useProgram(program);
  const loc = {
    pos: gl.getAttribLocation(program, 'aPos'),
    uv: gl.getAttribLocation(program, 'aUv'),
    color: gl.getAttribLocation(program, 'aColor'),
    screen: gl.getUniformLocation(program, 'uScreen'),
  };
  const listBuffer = gl.createBuffer();
  const quadBuffer = gl.createBuffer();
  const quad = new Float32Array(6 * 8);
  gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, true);
  gl.enable(gl.BLEND);
  gl.blendFunc(gl.ONE, gl.ONE_MINUS_SRC_ALPHA);

  function bindVertices(buffer) {
    gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
    gl.enableVertexAttribArray(loc.pos);
    gl.enableVertexAttribArray(loc.uv);
    gl.enableVertexAttribArray(loc.color);
    gl.vertexAttribPointer(loc.pos, 2, gl.FLOAT, false, 32, 0);
    gl.vertexAttribPointer(loc.uv, 2, gl.FLOAT, false, 32, 8);
    gl.vertexAttribPointer(loc.color, 4, gl.FLOAT, false, 32, 16);
  }

  function makeTexture(source) {
    const t = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, t);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, source);
    // Sprite sizes are not powers of two: WebGL 1 then allows neither mipmaps nor repeat.
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    return t;
  }
  const white = makeTexture(new ImageData(new Uint8ClampedArray([255, 255, 255, 255]), 1, 1));

  // ---- Textures, fetched the first time a frame names them -----------------------------
  const textures = [];  // by TextureId: {state: 'loading'|'ready'|'missing', tex}
  let texturesLoading = 0;
  function texture(id) {
    let slot = textures[id];
    if (slot) return slot.state === 'ready' ? slot.tex : null;
    slot = textures[id] = { state: 'loading', tex: null };
    const path = Module.UTF8ToString(Module._orb_texture_path(id));
    if (!path) {
      slot.state = 'missing';
      return null;
    }
    const img = new Image();
    ++texturesLoading;
    img.onload = () => {
      --texturesLoading;
      slot.tex = makeTexture(img);
      slot.state = 'ready';
    };
    img.onerror = () => {
      --texturesLoading;
      slot.state = 'missing';
      console.warn('orblink: sprite ' + path + ' cannot be loaded; drawn untextured');
    };
    img.src = 'assets/' + path.split('/').map(encodeURIComponent).join('/') + '.png';
    return null;
  }

  // ---- Text ----------------------------------------------------------------------------
  const textCanvas = document.createElement('canvas');
  const tc = textCanvas.getContext('2d');
  const textCache = new Map();  // key -> {tex, w, h, ox, oy, bytes}
  let textBytes = 0;
  const TEXT_MAX_ENTRIES = 512, TEXT_MAX_BYTES = 48 << 20;
  const segmenter = typeof Intl !== 'undefined' && Intl.Segmenter ? new Intl.Segmenter(undefined, { granularity: 'word' }) : null;
  const FONT_FAMILY = 'system-ui, "Noto Sans", "Noto Sans CJK JP", "Noto Sans Thai", "Noto Sans Arabic", sans-serif';

  function css(r, g, b, a) {
    return `rgba(${Math.round(r * 255)},${Math.round(g * 255)},${Math.round(b * 255)},${a})`;
  }

  // Greedy lines within `width`: breaks at the word boundaries the browser knows for the
  // text's script, and inside a word only when the word alone is too long.
  function layoutLines(text, width, wrap) {
    const out = [];
    for (const para of text.split('\n')) {
      if (!wrap) { out.push(para); continue; }
      const pieces = segmenter ? Array.from(segmenter.segment(para), (s) => s.segment) : para.split(/(\s+)/);
      let line = '';
      for (const piece of pieces) {
        const trial = line + piece;
        if (line === '' || tc.measureText(trial).width <= width) { line = trial; continue; }
        out.push(line.trimEnd());
        line = piece.trimStart();
        while (line.length > 1 && tc.measureText(line).width > width) {
          let n = line.length - 1;
          while (n > 1 && tc.measureText(line.slice(0, n)).width > width) --n;
          out.push(line.slice(0, n));
          line = line.slice(n);
        }
      }
      out.push(line);
    }
    return out;
  }

  function textTexture(t) {
    const key = [t.text, t.size.toFixed(1), t.r, t.g, t.b, t.align, t.outline, t.or, t.og, t.ob, t.oa,
                 t.ow, t.wrap, Math.round(t.w)].join('|');
    let e = textCache.get(key);
    if (e) {
      textCache.delete(key);
      textCache.set(key, e);
      return e;
    }
    const size = Math.max(1, t.size);
    const font = `bold ${size}px ${FONT_FAMILY}`;
    tc.font = font;
    const lines = layoutLines(t.text, t.w, t.wrap);
    const lineH = Math.ceil(size * 1.2);
    let blockW = 0;
    for (const l of lines) blockW = Math.max(blockW, tc.measureText(l).width);
    const pad = Math.ceil((t.outline ? t.ow : 0) + 2);
    const boxW = Math.ceil(Math.max(t.wrap ? t.w : blockW, 1)) + 2 * pad;
    const boxH = Math.ceil(lines.length * lineH) + 2 * pad;
    textCanvas.width = Math.min(boxW, 4096);
    textCanvas.height = Math.min(boxH, 4096);
    tc.font = font;
    tc.textBaseline = 'middle';
    const col = t.align % 3;  // 0 left, 1 centre, 2 right
    tc.textAlign = col === 0 ? 'left' : col === 1 ? 'center' : 'right';
    const x = col === 0 ? pad : col === 1 ? boxW / 2 : boxW - pad;
    tc.lineJoin = 'round';
    lines.forEach((l, i) => {
      const y = pad + lineH * (i + 0.5);
      if (t.outline && t.ow > 0) {
        tc.strokeStyle = css(t.or, t.og, t.ob, t.oa);
        tc.lineWidth = t.ow * 2;
        tc.strokeText(l, x, y);
      }
      tc.fillStyle = css(t.r, t.g, t.b, 1);
      tc.fillText(l, x, y);
    });
    e = { tex: makeTexture(textCanvas), w: textCanvas.width, h: textCanvas.height, pad, blockW, bytes: textCanvas.width * textCanvas.height * 4 };
    textCache.set(key, e);
    textBytes += e.bytes;
    while (textCache.size > TEXT_MAX_ENTRIES || textBytes > TEXT_MAX_BYTES) {
      const [oldKey, old] = textCache.entries().next().value;
      if (old === e) break;
      gl.deleteTexture(old.tex);
      textBytes -= old.bytes;
      textCache.delete(oldKey);
    }
    return e;
  }

  // Where the text's box sits on screen (y up), from its alignment inside the command's rect.
  function placeText(t, e) {
    const col = t.align % 3, row = Math.floor(t.align / 3);  // row 0 upper, 1 middle, 2 lower
    const left = col === 0 ? t.x - e.pad : col === 1 ? t.x + t.w / 2 - e.w / 2 : t.x + t.w + e.pad - e.w;
    const top = row === 0 ? t.y + t.h + e.pad : row === 1 ? t.y + t.h / 2 + e.h / 2 : t.y + (e.h - e.pad);
    return { left, top };
  }

  function drawText(t) {
    const e = textTexture(t);
    const { left, top } = placeText(t, e);
    const x0 = left, x1 = left + e.w, y1 = top, y0 = top - e.h;
    const a = t.a;
    // bl, br, tr, bl, tr, tl; v = 0 is the canvas's top row.
    const v = [[x0, y0, 0, 1], [x1, y0, 1, 1], [x1, y1, 1, 0], [x0, y0, 0, 1], [x1, y1, 1, 0], [x0, y1, 0, 0]];
    for (let i = 0; i < 6; ++i) quad.set([v[i][0], v[i][1], v[i][2], v[i][3], 1, 1, 1, a], i * 8);
    bindVertices(quadBuffer);
    gl.bufferData(gl.ARRAY_BUFFER, quad, gl.STREAM_DRAW);
    gl.bindTexture(gl.TEXTURE_2D, e.tex);
    gl.drawArrays(gl.TRIANGLES, 0, 6);
    bindVertices(listBuffer);
  }

  // ---- Screen --------------------------------------------------------------------------
  // The game is laid out for a 9:16 portrait screen: the largest such viewport in the page,
  // centred, in device pixels so the picture is sharp on high-density phones.
  const view = { x: 0, y: 0, w: 1, h: 1, dpr: 1 };
  function layout() {
    const dpr = window.devicePixelRatio || 1;
    const cw = Math.max(1, Math.round(canvas.clientWidth * dpr));
    const ch = Math.max(1, Math.round(canvas.clientHeight * dpr));
    if (canvas.width !== cw) canvas.width = cw;
    if (canvas.height !== ch) canvas.height = ch;
    let w, h;
    if (cw * 16 > ch * 9) { h = ch; w = Math.max(1, Math.round(ch * 9 / 16)); }
    else { w = cw; h = Math.max(1, Math.round(cw * 16 / 9)); }
    view.w = Math.min(w, cw);
    view.h = Math.min(h, ch);
    view.x = Math.floor((cw - view.w) / 2);
    view.y = Math.floor((ch - view.h) / 2);  // GL's origin is the bottom-left; bars are equal
    view.dpr = dpr;
    if (booted) Module._orb_resize(view.w, view.h);
  }

  // A page position (CSS pixels) in viewport pixels with the origin at the bottom-left.
  function toGame(clientX, clientY) {
    const r = canvas.getBoundingClientRect();
    const px = (clientX - r.left) * view.dpr, py = (clientY - r.top) * view.dpr;
    return [px - view.x, view.h - (py - (canvas.height - view.y - view.h))];
  }

  // ---- Audio ---------------------------------------------------------------------------
  const audio = {
    ctx: null,
    clips: {},     // resource path -> {url, seconds}
    buffers: new Map(),  // resource path -> Promise<AudioBuffer|null>
    voices: new Map(),   // voice -> {src, gain, loop, path, volume}
    pendingLoops: new Map(),  // loops asked for before the first touch
    unlock() {
      if (this.ctx) { if (this.ctx.state === 'suspended' && !document.hidden) this.ctx.resume(); return; }
      const AC = window.AudioContext || window.webkitAudioContext;
      if (!AC) return;
      this.ctx = new AC();
      if (this.ctx.state === 'suspended') this.ctx.resume();
      for (const [voice, v] of this.pendingLoops) this.start(voice, v.path, v.volume, true);
      this.pendingLoops.clear();
      // The rest of the clips come in the background now that sound can play.
      for (const path of Object.keys(this.clips)) this.buffer(path);
    },
    buffer(path) {
      let p = this.buffers.get(path);
      if (p) return p;
      const clip = this.clips[path];
      p = !clip || !this.ctx ? Promise.resolve(null)
        : fetch(clip.url).then((r) => { if (!r.ok) throw new Error(r.status); return r.arrayBuffer(); })
            .then((data) => new Promise((ok, bad) => this.ctx.decodeAudioData(data, ok, bad)))
            .catch((err) => { console.warn('orblink: sound ' + path + ' cannot be played: ' + err); return null; });
      this.buffers.set(path, p);
      return p;
    },
    start(voice, path, volume, loop) {
      const asked = performance.now();
      const entry = { src: null, gain: null, loop, path, volume, stopped: false };
      this.voices.set(voice, entry);
      this.buffer(path).then((buf) => {
        // An effect that arrives late is worse than none; music starts whenever it is ready.
        if (!buf || entry.stopped || (!loop && performance.now() - asked > 250)) return;
        const gain = this.ctx.createGain();
        gain.gain.value = entry.volume;
        gain.connect(this.ctx.destination);
        const src = this.ctx.createBufferSource();
        src.buffer = buf;
        src.loop = loop;
        src.connect(gain);
        src.onended = () => { if (this.voices.get(voice) === entry) this.voices.delete(voice); };
        src.start();
        entry.src = src;
        entry.gain = gain;
      });
    },
    play(voice, path, volume, loop) {
      this.stop(voice);
      if (!this.ctx) {
        if (loop) this.pendingLoops.set(voice, { path, volume });
        return;
      }
      this.start(voice, path, volume, loop);
    },
    stop(voice) {
      this.pendingLoops.delete(voice);
      const v = this.voices.get(voice);
      if (!v) return;
      v.stopped = true;
      if (v.src) { try { v.src.stop(); } catch (e) { /* already ended */ } }
      this.voices.delete(voice);
    },
    volume(voice, volume) {
      const p = this.pendingLoops.get(voice);
      if (p) p.volume = volume;
      const v = this.voices.get(voice);
      if (!v) return;
      v.volume = volume;
      if (v.gain) v.gain.gain.value = volume;
    },
  };

  // HapticKind order: Vibrate, Light, Medium, Heavy, Selection, Success, Warning, Failure.
  const VIBRATION = [400, 10, 20, 40, 5, [10, 60, 10], [20, 80, 20], [30, 60, 30, 60, 30]];
  function vibrate(kind) {
    try { if (navigator.vibrate) navigator.vibrate(VIBRATION[kind] || 20); } catch (e) { /* not allowed */ }
  }

  // ---- Input ---------------------------------------------------------------------------
  // One pointer plays, as on the desktop: the first finger down until it lifts.
  let activePointer = null;
  function pointer(kind, e) {
    const [x, y] = toGame(e.clientX, e.clientY);
    Module._orb_pointer(kind, x, y);
  }
  canvas.addEventListener('pointerdown', (e) => {
    audio.unlock();
    if (activePointer !== null || !booted) return;
    activePointer = e.pointerId;
    try { canvas.setPointerCapture(e.pointerId); } catch (err) { /* synthetic pointer */ }
    pointer(0, e);
    e.preventDefault();
  });
  canvas.addEventListener('pointermove', (e) => { if (e.pointerId === activePointer) pointer(1, e); });
  const lift = (e) => {
    if (e.pointerId !== activePointer) return;
    activePointer = null;
    pointer(2, e);
  };
  canvas.addEventListener('pointerup', lift);
  canvas.addEventListener('pointercancel', lift);
  window.addEventListener('keydown', (e) => {
    audio.unlock();
    if (booted && e.key === 'Escape') Module._orb_key(KEY_ESCAPE);
  });

  // ---- Frames --------------------------------------------------------------------------
  let booted = false, running = false, lastTime = 0;
  const stats = window.orblink = {
    frames: 0,
    bootMs: 0,             // page start to the game booted
    firstFrameMs: 0,       // page start to the first frame drawn
    firstCompleteMs: 0,    // page start to the first frame with every sprite it names loaded
    stepMs: [],            // wasm time per frame (step and draw list), the last 600
    drawMs: [],            // page time per frame to draw the list, the last 600
    error: null,
    state: () => JSON.parse(Module.UTF8ToString(Module._orb_state())),
    settled: () => Module._orb_settled() === 1,
    // Game points (viewport pixels, y up) in the page's CSS pixels, for touching them.
    toClient: (x, y) => {
      const r = canvas.getBoundingClientRect();
      return { x: r.left + (view.x + x) / view.dpr, y: r.top + (canvas.height - view.y - y) / view.dpr };
    },
    objectRect: (name) => JSON.parse(Module.UTF8ToString(Module.ccall('orb_screen_rect', 'number', ['string'], [name]))),
    cellPoint: (col, row) => JSON.parse(Module.UTF8ToString(Module._orb_cell_screen(col, row))),
    texturesLoading: () => texturesLoading,
    paused: () => !running,
    view: () => ({ ...view, canvasWidth: canvas.width, canvasHeight: canvas.height }),
    // What sound has done: unlocked by a touch, clips decoded, voices sounding now.
    audio: async () => {
      const decoded = (await Promise.all([...audio.buffers.values()])).filter((b) => b).length;
      return { unlocked: !!audio.ctx, state: audio.ctx ? audio.ctx.state : 'none', decoded,
               clips: Object.keys(audio.clips).length, sounding: [...audio.voices.values()].filter((v) => v.src).length };
    },
  };
  function record(arr, v) { arr.push(v); if (arr.length > 600) arr.shift(); }

  function draw() {
    const t0 = performance.now();
    const H = Module.HEAPF32;
    const cc = Module._orb_clear_color() >> 2;
    gl.disable(gl.SCISSOR_TEST);
    gl.viewport(0, 0, canvas.width, canvas.height);
    gl.clearColor(0, 0, 0, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    gl.viewport(view.x, view.y, view.w, view.h);
    gl.enable(gl.SCISSOR_TEST);
    gl.scissor(view.x, view.y, view.w, view.h);
    gl.clearColor(H[cc], H[cc + 1], H[cc + 2], 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    gl.uniform2f(loc.screen, view.w, view.h);

    const nv = Module._orb_vertex_count();
    const vp = Module._orb_vertices() >> 2;
    bindVertices(listBuffer);
    gl.bufferData(gl.ARRAY_BUFFER, H.subarray(vp, vp + nv * 8), gl.STREAM_DRAW);
    const stride = Module._orb_command_stride();
    const cp = Module._orb_commands() >> 2;
    const n = Module._orb_frame_commands;
    const textBase = Module._orb_texts();
    const clips = [];
    let complete = true;
    const applyClip = () => {
      const c = clips.length ? clips[clips.length - 1] : [0, 0, view.w, view.h];
      gl.scissor(view.x + c[0], view.y + c[1], c[2], c[3]);
    };
    for (let i = 0; i < n; ++i) {
      const r = cp + i * stride;
      const kind = H[r];
      if (kind === CMD_TRIANGLES) {
        const id = H[r + 1], first = H[r + 2], count = H[r + 3];
        if (first + count > nv || count < 3) continue;
        let tex = white;
        if (id >= 0) {
          tex = texture(id);
          if (!tex) { if (textures[id].state === 'loading') complete = false; if (textures[id].state !== 'missing') continue; tex = white; }
        }
        gl.bindTexture(gl.TEXTURE_2D, tex);
        gl.drawArrays(gl.TRIANGLES, first, count - count % 3);
      } else if (kind === CMD_TEXT) {
        const off = H[r + 21], len = H[r + 22];
        if (len <= 0) continue;
        const text = Module.UTF8ToString(textBase + off, len);
        drawText({ text, x: H[r + 4], y: H[r + 5], w: H[r + 6], h: H[r + 7], size: H[r + 8],
                   r: H[r + 9], g: H[r + 10], b: H[r + 11], a: H[r + 12], align: H[r + 13],
                   outline: H[r + 14] > 0, or: H[r + 15], og: H[r + 16], ob: H[r + 17], oa: H[r + 18],
                   ow: H[r + 19], wrap: H[r + 20] > 0 });
      } else if (kind === CMD_PUSH_CLIP) {
        let x0 = Math.floor(H[r + 4]), y0 = Math.floor(H[r + 5]);
        let x1 = Math.ceil(H[r + 4] + H[r + 6]), y1 = Math.ceil(H[r + 5] + H[r + 7]);
        if (clips.length) {
          const p = clips[clips.length - 1];
          x0 = Math.max(x0, p[0]); y0 = Math.max(y0, p[1]);
          x1 = Math.min(x1, p[0] + p[2]); y1 = Math.min(y1, p[1] + p[3]);
        }
        clips.push([x0, y0, Math.max(0, x1 - x0), Math.max(0, y1 - y0)]);
        applyClip();
      } else if (kind === CMD_POP_CLIP) {
        clips.pop();
        applyClip();
      }
    }
    record(stats.drawMs, performance.now() - t0);
    return complete;
  }

  function frame(now) {
    if (!running) return;
    requestAnimationFrame(frame);
    const dt = lastTime ? (now - lastTime) / 1000 : 1 / 60;
    lastTime = now;
    Module._orb_frame_commands = Module._orb_frame(dt);
    record(stats.stepMs, Module._orb_last_step_ms());
    const complete = draw();
    ++stats.frames;
    if (stats.frames === 1) stats.firstFrameMs = performance.now();
    if (complete && !stats.firstCompleteMs) stats.firstCompleteMs = performance.now();
  }

  function start() {
    if (running || !booted || document.hidden) return;
    running = true;
    lastTime = 0;
    requestAnimationFrame(frame);
  }

  document.addEventListener('visibilitychange', () => {
    if (!booted) return;
    if (document.hidden) {
      running = false;
      Module._orb_pause(1);
      if (audio.ctx) audio.ctx.suspend();
    } else {
      Module._orb_pause(0);
      if (audio.ctx) audio.ctx.resume();
      start();
    }
  });
  window.addEventListener('pagehide', () => { if (booted) Module._orb_pause(1); });
  window.addEventListener('resize', layout);
  window.addEventListener('orientationchange', layout);

  // ---- Start-up ------------------------------------------------------------------------
  function boot() {
    let manifest = {};
    try { manifest = JSON.parse(new TextDecoder().decode(Module.FS.readFile('/web/manifest.json'))); }
    catch (e) { console.warn('orblink: no site manifest; the game runs silent'); }
    audio.clips = manifest.audio || {};
    Module.orblink = { audio, vibrate };
    layout();
    const options = { width: view.w, height: view.h };
    // A fixed seed replays the same boards: for tests and for reporting a bad one.
    if (/^\d{1,15}$/.test(params.get('seed') || '')) options.seed = Number(params.get('seed'));
    if (/^[01]$/.test(params.get('scene') || '')) options.scene = Number(params.get('scene'));
    if (!Module.ccall('orb_boot', 'number', ['string'], [JSON.stringify(options)])) {
      fail('The game could not start; the browser console says why.');
      return;
    }
    booted = true;
    stats.bootMs = performance.now();
    status.hidden = true;
    start();
  }

  window.Module = {
    canvas,
    locateFile: (file) => file,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus: (text) => { if (!booted && text) status.textContent = text; },
    onRuntimeInitialized: boot,
    onAbort: (what) => fail('The game stopped: ' + what),
  };
})();
