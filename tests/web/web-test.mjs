// The web build in a real browser, held like a phone: headless Chromium (Debian's) with a
// 390 x 844 touch screen at 3x. It serves build/web on 127.0.0.1, plays levels 1 to 3 by touch
// drags at the places the page gives for the solver's next drop, checks each win, reloads and
// checks that the level and coins were kept, checks the letterboxing upright and the message
// on its side, and measures the download, the first frame and the frame time.
//   BRAWNIX_NODE_MODULES=DIR node web-test.mjs SITE_DIR OUT_DIR
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import path from 'node:path';
import zlib from 'node:zlib';

// npm installs puppeteer-core into the build folder (scripts/web-test), not beside this file.
const modules = process.env.BRAWNIX_NODE_MODULES || path.join(path.dirname(new URL(import.meta.url).pathname), 'node_modules');
const puppeteer = createRequire(path.join(modules, 'x.js'))('puppeteer-core');

const site = path.resolve(process.argv[2] || 'build/web');
const out = path.resolve(process.argv[3] || 'build/web-test');
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const levels = 3;
fs.mkdirSync(out, { recursive: true });

let passed = 0, failed = 0;
function check(ok, what) {
  if (ok) { passed++; console.log(`ok: ${what}`); } else { failed++; console.log(`FAILED: ${what}`); }
  return ok;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// --- the page, from a server of our own on the loopback address
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream' };
const server = http.createServer((req, res) => {
  let p = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
  if (p === '/') p = '/index.html';
  const file = path.join(site, path.normalize(p));
  if (!file.startsWith(site + path.sep)) { res.writeHead(403); res.end(); return; }
  fs.readFile(file, (err, data) => {
    if (err) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    res.end(data);
  });
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const url = `http://127.0.0.1:${server.address().port}/?arg=--ads&arg=off`;

// --- what a phone downloads, compressed as a server would send it
const budget = {};
{
  let raw = 0, gz = 0, br = 0;
  for (const f of ['index.html', 'brawnix.js', 'brawnix.wasm', 'brawnix.data']) {
    const data = fs.readFileSync(path.join(site, f));
    const packed = zlib.gzipSync(data, { level: 9 }).length;
    const brotli = zlib.brotliCompressSync(data).length;
    raw += data.length; gz += packed; br += brotli;
    budget[f] = { bytes: data.length, gzip: packed, brotli };
  }
  budget.total = { bytes: raw, gzip: gz, brotli: br };
}

// A PNG screenshot's pixels (8-bit RGB or RGBA, not interlaced, as Chromium writes them).
function decodePng(buf) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), type = buf.toString('latin1', pos + 4, pos + 8);
    const body = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4);
      channels = body[9] === 6 ? 4 : 3;
      if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 6) || body[12] !== 0)
        throw new Error('unexpected PNG format');
    } else if (type === 'IDAT') idat.push(body);
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, px = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? px[y * stride + x - channels] : 0;
      const b = y > 0 ? px[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? px[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      px[y * stride + x] = v & 255;
    }
  }
  return { width, height, at: (x, y) => { const i = y * stride + x * channels; return [px[i], px[i + 1], px[i + 2]]; } };
}
const dark = ([r, g, b]) => r + g + b < 24;
// Rows from the top that are black all the way across.
function blackRowsFromTop(img) {
  let y = 0;
  for (; y < img.height; y++) {
    let all = true;
    for (let x = 0; x < img.width && all; x += 7) all = dark(img.at(x, y));
    if (!all) break;
  }
  return y;
}

const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const browser = await puppeteer.launch({
  executablePath: chromium, headless: true,
  args: ['--no-sandbox', '--headless=new', '--autoplay-policy=user-gesture-required'],
});
const report = { budget };
try {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (process.env.WEB_TEST_LOG) console.log('page:', m.text()); });
  await page.setViewport(phone);

  const next = () => page.evaluate(() => JSON.parse(UTF8ToString(Module._brawnix_web_next_move())));
  const logs = [];
  page.on('console', (m) => { logs.push(m.text()); if (logs.length > 40) logs.shift(); });
  async function load() {
    try {
      // Set by the page's own script after the first frame: the wasm's exports cannot be
      // called before it is instantiated, and an error in the predicate would stop the polling.
      await page.waitForFunction(() => window.Module && Module.brawnixFirstFrameAt > 0,
        { timeout: 60000 });
    } catch (e) {
      throw new Error(`the page drew no frame in 60 s; errors: ${errors.join('; ') || 'none'}; ` +
        `last page lines:\n  ${logs.join('\n  ')}`);
    }
    return page.evaluate(() => Module.brawnixFirstFrameAt);
  }
  async function tap(x, y) {
    await page.touchscreen.touchStart(x, y);
    await sleep(60);
    await page.touchscreen.touchEnd();
  }
  // A finger's drag: down on the commander, across in steps, up on the floor.
  async function drag([x0, y0], [x1, y1]) {
    await page.touchscreen.touchStart(x0, y0);
    await sleep(50);
    const steps = 10;
    for (let i = 1; i <= steps; i++) {
      await page.touchscreen.touchMove(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
      await sleep(25);
    }
    await sleep(50);
    await page.touchscreen.touchEnd();
  }

  await page.goto(url);
  report.firstFrameMs = Math.round(await load());
  check(report.firstFrameMs > 0, `first frame ${report.firstFrameMs} ms after the page was opened`);

  // --- levels 1..3 by touch
  const won = [];
  const tries = new Map();
  const deadline = Date.now() + 240000;
  let lastMove = null;
  while (won.length < levels && Date.now() < deadline) {
    const m = await next();
    lastMove = m;
    if (m.complete && !m.win) { check(false, `level ${m.level} was lost`); break; }
    if (m.complete && m.win && !won.includes(m.level)) {
      won.push(m.level);
      await page.screenshot({ path: path.join(out, `won-level-${m.level}.png`) });
      console.log(`level ${m.level} won, ${m.coins} coins`);
    }
    if (m.kind === 'wait') { await sleep(100); continue; }
    const key = `${m.level}:${m.what}:${m.drop_index}`;
    tries.set(key, (tries.get(key) || 0) + 1);
    if (tries.get(key) > 8) { check(false, `"${key}" did not take after 8 touches`); break; }
    if (m.kind === 'tap') await tap(m.press[0], m.press[1]);
    else await drag(m.press, m.drop);
    await sleep(m.kind === 'drag' ? 400 : 300);
  }
  check(won.join(',') === '1,2,3', `levels 1-3 won by touch (won: ${won.join(',') || 'none'}; ` +
    `last: ${JSON.stringify(lastMove)})`);

  // The reward collected: the next level is set up and saved.
  let before = await next();
  for (let i = 0; i < 100 && (before.complete || before.level <= levels); i++) {
    if (before.kind === 'tap' && before.what === 'collect') await tap(before.press[0], before.press[1]);
    await sleep(100);
    before = await next();
  }
  await page.waitForFunction(() => Module.brawnixStored(), { timeout: 10000 });

  // --- steady frame time while the level waits for a finger
  await sleep(1500);
  const frames = await page.evaluate(async () => {
    const gaps = [];
    let last = performance.now();
    await new Promise((done) => {
      function tick(t) { gaps.push(t - last); last = t; if (gaps.length < 180) requestAnimationFrame(tick); else done(); }
      requestAnimationFrame(tick);
    });
    gaps.sort((a, b) => a - b);
    return { intervalMedian: gaps[90], intervalP95: gaps[171],
      computeMean: Module._brawnix_web_frame_ms(0), computeMax: Module._brawnix_web_frame_ms(1) };
  });
  report.frames = frames;
  check(frames.computeMean > 0 && frames.computeMean < 16.7,
    `a frame computes in ${frames.computeMean.toFixed(2)} ms on average (longest of the last 120: ` +
    `${frames.computeMax.toFixed(2)} ms; frames every ${frames.intervalMedian.toFixed(1)} ms)`);

  // --- the page hidden (another tab, the phone's home screen) pauses the level: back on the
  // page, the level waits behind the pause panel until its resume button is tapped
  const pressable = (p) => page.evaluate((p) => JSON.parse(UTF8ToString(
    Module.ccall('brawnix_web_button', 'number', ['string'], [p]))), p);
  const setHidden = (hidden) => page.evaluate((hidden) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
    Object.defineProperty(document, 'visibilityState', { configurable: true,
      get: () => (hidden ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  await sleep(300);
  await setHidden(false);
  await sleep(800);
  const resume = await pressable('Pause/Panel/Table/Resume/Face');
  await page.screenshot({ path: path.join(out, 'paused.png') });
  if (check(resume !== null, 'the page hidden and shown again leaves the level paused behind its panel')) {
    await tap(resume[0], resume[1]);
    await sleep(800);
    check((await pressable('Pause/Panel/Table/Resume/Face')) === null &&
      (await pressable('Pause/ButtonPause/Face')) !== null, 'a tap on resume goes back to the level');
  }

  // --- upright: the 9:16 game letterboxed in the phone's screen, at the device's pixels
  const shot = path.join(out, 'portrait.png');
  const img = decodePng(Buffer.from(await page.screenshot({ path: shot })));
  const expectedBar = Math.round((img.height - img.width * 16 / 9) / 2);
  const bar = blackRowsFromTop(img);
  check(img.width === 390 * 3 && img.height === 844 * 3, `screenshot at 3x: ${img.width}x${img.height}`);
  check(Math.abs(bar - expectedBar) <= 3 && !dark(img.at(img.width >> 1, img.height >> 1)),
    `letterboxed upright: black bars of ${bar} px top and bottom (9:16 leaves ${expectedBar})`);
  const canvas = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { w: c.width, h: c.height };
  });
  check(canvas.w === 1170 && canvas.h === 2532, `canvas drawn at the device's pixels: ${canvas.w}x${canvas.h}`);

  // --- the browser's back during a level asks before leaving it; back again plays on
  const button = (p) => page.evaluate((p) => JSON.parse(UTF8ToString(
    Module.ccall('brawnix_web_button', 'number', ['string'], [p]))), p);
  const stay = 'LeaveLevel/Backdrop/Table/Stay';
  await page.evaluate(() => history.back());
  await sleep(600);
  const asked = await button(stay);
  const stillHere = await page.evaluate(() => location.pathname === '/' && !!window.Module);
  await page.screenshot({ path: path.join(out, 'leave-level.png') });
  check(stillHere && asked !== null,
    "the browser's back in a level asks before leaving it, and the page stays");
  await page.evaluate(() => history.back());
  await sleep(600);
  const playing = await next();
  check((await button(stay)) === null && !playing.complete && playing.level === levels + 1,
    `back again closes the question and the level plays on (level ${playing.level})`);

  // --- kept across a reload
  await page.reload();
  await load();
  let after = await next();
  for (let i = 0; i < 50 && after.level === 0; i++) { await sleep(100); after = await next(); }
  await page.screenshot({ path: path.join(out, 'after-reload.png') });
  const files = await page.evaluate(() => Module.brawnixDataFiles());
  report.dataFiles = files;
  check(files.includes('prefs.db') && files.some((f) => f.startsWith('prefs.db.bak')) &&
    files.includes('notifications.json'),
    `the data folder came back from IndexedDB: ${files.join(', ')}`);
  check(after.level === before.level && after.level === levels + 1 && after.coins === before.coins,
    `a reload keeps the progress: level ${after.level}, ${after.coins} coins ` +
    `(before: level ${before.level}, ${before.coins} coins)`);

  // --- on its side: the message, and the game held
  await page.setViewport({ ...phone, width: 844, height: 390, isLandscape: true });
  await sleep(500);
  const side = await page.evaluate(() => {
    const t = document.getElementById('turn');
    return { shown: getComputedStyle(t).display !== 'none', text: t.textContent,
      frames: Module._brawnix_web_frames() };
  });
  await page.screenshot({ path: path.join(out, 'landscape.png') });
  await sleep(500);
  const heldFrames = await page.evaluate(() => Module._brawnix_web_frames());
  check(side.shown && /turn your phone upright/i.test(side.text) && heldFrames === side.frames,
    `on its side the page says "${side.text}" and the game holds`);
  await page.setViewport(phone);
  await sleep(500);
  const upright = await page.evaluate(() => ({
    shown: getComputedStyle(document.getElementById('turn')).display !== 'none',
    frames: Module._brawnix_web_frames() }));
  await sleep(300);
  const runs = await page.evaluate(() => Module._brawnix_web_frames());
  check(!upright.shown && runs > upright.frames, 'upright again the message goes and the game runs');

  // --- the browser's back is the back key: it closes the shop and the page stays
  const shopOffer = () => page.evaluate(() => JSON.parse(UTF8ToString(Module._brawnix_web_shop_offer())));
  const owns = (a) => page.evaluate((a) => Module.ccall('brawnix_web_owns', 'number', ['string'], [a]) === 1, a);
  let bought = null;
  // The start screen's buttons slide in: a person taps once the button holds still.
  const stillButton = async (p) => {
    let last = null;
    for (let i = 0; i < 60; i++) {
      const at = await button(p);
      if (at && last && Math.abs(at[0] - last[0]) < 1 && Math.abs(at[1] - last[1]) < 1) return at;
      last = at;
      await sleep(150);
    }
    return null;
  };
  const shopButton = await stillButton('Start/ButtonSkin/Face');
  if (check(shopButton !== null, 'the start screen shows the shop button after the reload')) {
    let inShop = false;
    for (let i = 0; i < 3 && !inShop; i++) {
      await tap(shopButton[0], shopButton[1]);
      await sleep(800);
      inShop = (await next()).shop;
    }
    if (check(inShop, `a tap on the shop button at ${shopButton.map(Math.round)} opens the shop`)) {
      // A purchase by touch: the entry's tab, then its buy button.
      const coins = (await next()).coins;
      let offer = await shopOffer();
      if (check(offer.found, `the shop offers an entry that ${coins} coins pay for`)) {
        const tab = await stillButton(offer.tab);
        if (tab) await tap(tab[0], tab[1]);
        for (let i = 0; i < 30 && !offer.buy_shown; i++) { await sleep(100); offer = await shopOffer(); }
        await sleep(300);
        offer = await shopOffer();
        if (offer.buy_shown) await tap(offer.buy[0], offer.buy[1]);
        await sleep(800);
        const owned = await owns(offer.avatar);
        const left = (await next()).coins;
        await page.screenshot({ path: path.join(out, 'shop.png') });
        if (check(owned && left === coins - offer.price,
          `a tap on its buy button buys "${offer.avatar}" for ${offer.price} coins (${left} left)`))
          bought = { avatar: offer.avatar, coins: left };
      }
      await page.evaluate(() => history.back());
      await sleep(800);
      const stayed = await page.evaluate(() => location.pathname === '/' && !!window.Module);
      const backed = stayed ? await next() : { shop: true };
      check(stayed && !backed.shop, "the browser's back closes the shop, and the page stays");
    }
  }

  // --- the first touch started the sound
  const sound = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext ?
    Module.SDL2.audioContext.state : 'none');
  check(sound === 'running', `sound started after the first touch (audio: ${sound})`);

  // --- the purchase kept across a reload
  if (bought) {
    await page.waitForFunction(() => Module.brawnixStored(), { timeout: 10000 });
    await page.reload();
    await load();
    const again = await stillButton('Start/ButtonSkin/Face');
    let open = false;
    for (let i = 0; again && i < 3 && !open; i++) {
      await tap(again[0], again[1]);
      await sleep(800);
      open = (await next()).shop;
    }
    const kept = open && await owns(bought.avatar);
    const coins = (await next()).coins;
    await page.screenshot({ path: path.join(out, 'shop-after-reload.png') });
    check(kept && coins === bought.coins,
      `a reload keeps the purchase: "${bought.avatar}" owned: ${kept}, ${coins} coins`);
  }

  check(errors.length === 0, `no page errors${errors.length ? ': ' + errors.join('; ') : ''}`);
} finally {
  await browser.close();
  server.close();
}

const kib = (n) => `${(n / 1024).toFixed(0)} KiB`;
console.log(`transfer (gzip -9): wasm ${kib(budget['brawnix.wasm'].gzip)}, js ${kib(budget['brawnix.js'].gzip)}, ` +
  `content ${kib(budget['brawnix.data'].gzip)}, page ${kib(budget['index.html'].gzip)}; ` +
  `total ${kib(budget.total.gzip)} (brotli ${kib(budget.total.brotli)}, ${kib(budget.total.bytes)} uncompressed)`);
fs.writeFileSync(path.join(out, 'report.json'), JSON.stringify(report, null, 2) + '\n');
console.log(`screenshots and report.json in ${out}`);
console.log(`web-test: ${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
