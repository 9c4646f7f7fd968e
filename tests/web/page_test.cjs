// The page in the system's Chromium, opened from its folder (file://) as a user without a server
// would: its listings against the native tool's `ls --json`, a session of changes against the
// same session done by the tool, and a viewed screen against `view --png`.
//   node page_test.cjs PAGE_FOLDER PLATTERKIN_CLI FIXTURES_FOLDER
// CHROMIUM names the browser (default /usr/bin/chromium).
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const puppeteer = require('puppeteer-core');

const [pageDir, cli, fixtures] = process.argv.slice(2).map((p) => path.resolve(p));
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
// Both sides stamp new files with this moment: the tool under faketime, the page with its clock
// held (the core reads the browser's clock).
const STAMP = '2026-11-05 14:30:00';
const STAMP_MS = Date.UTC(2026, 10, 5, 14, 30, 0);

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'platterkin-page-'));
const downloads = path.join(work, 'downloads');
fs.mkdirSync(downloads);
let browser;
let page;

function tool(args, opts = {}) {
  try {
    return execFileSync('faketime', [STAMP, cli, ...args], { cwd: opts.cwd || work, env: { ...process.env, TZ: 'UTC' } });
  } catch (e) {
    throw new Error(`platterkin-cli ${args.join(' ')} failed (${e.status}): ${e.stderr}`);
  }
}

test.before(async () => {
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: [...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []), '--disable-gpu'],
    env: { ...process.env, TZ: 'UTC' },
  });
  page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.errors = errors;
  await page.evaluateOnNewDocument((ms) => { Date.now = () => ms; }, STAMP_MS);
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
  await page.setViewport({ width: 1000, height: 640 });
  await page.goto('file://' + path.join(pageDir, 'index.html'));
  await page.waitForSelector('body[data-ready=true]', { timeout: 20000 });
});

test.after(async () => {
  if (browser) await browser.close();
  fs.rmSync(work, { recursive: true, force: true });
});

async function choose(button, files) {
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click(button)]);
  await chooser.accept(files);
  // The command read the files and is done, or asks something.
  await page.waitForFunction(() => !document.body.dataset.busy || document.querySelector('dialog[open]'));
}

// Waits for the page to have offered a file for download under the name, and gives its bytes.
async function downloaded(name) {
  const file = path.join(downloads, name);
  for (let i = 0; i < 200; ++i) {
    if (fs.existsSync(file)) {
      const bytes = fs.readFileSync(file);
      if (bytes.length) return bytes;
    }
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`no download named ${name}; the folder holds ${fs.readdirSync(downloads)}`);
}

// Waits for the dialog; failing, says what the page shows instead.
async function dialogOpen(id) {
  try {
    await page.waitForSelector(`#${id}[open]`, { timeout: 5000 });
  } catch (e) {
    throw new Error(`${id} did not open; the page shows ${await shown()}; errors: ${page.errors}`);
  }
}
const shown = () => page.evaluate(() => {
  const d = document.querySelector('dialog[open]');
  return d ? `dialog ${d.id}: ${d.textContent.replace(/\s+/g, ' ').trim()}` : 'no dialog';
});
async function noDialog() {
  try {
    // Closed, and the command that opened it has finished.
    await page.waitForFunction(() => !document.querySelector('dialog[open]') && !document.body.dataset.busy, { timeout: 5000 });
  } catch (e) {
    throw new Error(`a dialog stayed open: ${await shown()}; errors: ${page.errors}`);
  }
}
async function fill(selector, value) {
  await page.$eval(selector, (el, v) => { el.value = v; el.dispatchEvent(new Event('change')); }, value);
}
async function tick(selector, on) {
  if ((await page.$eval(selector, (c) => c.checked)) !== on) await page.click(selector);
}
async function pressEnterIn(dialog) {
  await dialogOpen(dialog);
  await page.keyboard.press('Enter');
  await noDialog();
}
// Whether the canvas shows the PNG picture pixel for pixel: 'same', or what differs.
function canvasShows(selector, png) {
  return page.evaluate(async (sel, b64) => {
    const canvas = document.querySelector(sel);
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const ref = document.createElement('canvas');
    ref.width = img.width;
    ref.height = img.height;
    ref.getContext('2d').drawImage(img, 0, 0);
    if (canvas.width !== img.width || canvas.height !== img.height) return `size ${canvas.width}x${canvas.height} against ${img.width}x${img.height}`;
    const a = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const b = ref.getContext('2d').getImageData(0, 0, img.width, img.height).data;
    for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return `pixel ${i >> 2} differs`;
    return 'same';
  }, selector, png.toString('base64'));
}
const pageListing = () => page.evaluate(() => app.core.listingText(tab().id));
const pageErrors = () => assert.deepStrictEqual(page.errors, [], 'the page threw');

test('every fixture opened in the page lists as ls --json lists it, and the table shows those rows', async () => {
  const names = fs.readdirSync(fixtures).filter((f) => /\.(dsk|mgt|sad)(\.gz)?$/.test(f)).sort();
  assert.ok(names.length >= 6 && names.length <= 9, `fixtures: ${names}`);
  await choose('#cmd-open', names.map((n) => path.join(fixtures, n)));
  await page.waitForFunction((n) => app.tabs.length === n, {}, names.length);
  for (let i = 0; i < names.length; ++i) {
    // Alt+digit goes to the image.
    await page.keyboard.down('Alt');
    await page.keyboard.press(String(i + 1));
    await page.keyboard.up('Alt');
    assert.strictEqual(await page.evaluate(() => app.active), i);
    const native = tool(['ls', '--json', names[i]], { cwd: fixtures }).toString().trimEnd();
    assert.strictEqual(await pageListing(), native, names[i]);
    const shown = await page.$$eval('#listing tbody tr', (trs) => trs.map((tr) => [...tr.cells].map((td) => td.textContent)));
    const files = JSON.parse(native).files;
    assert.deepStrictEqual(shown, files.map((f) => [String(f.number), f.name, f.size, f.type, f.details, f.date]), names[i]);
    const status = await page.$$eval('#status span:not(#selection)', (s) => s.map((x) => x.textContent));
    assert.deepStrictEqual(status.slice(0, JSON.parse(native).status.length), JSON.parse(native).status);
  }
  // Close them all again, without changes nothing is asked.
  while (await page.evaluate(() => app.tabs.length)) {
    await page.keyboard.down('Alt');
    await page.keyboard.press('w');
    await page.keyboard.up('Alt');
  }
  pageErrors();
});

test('a session of changes in the page saves the image the tool makes with the same session', async () => {
  // The PC files of the session.
  const dos = Buffer.alloc(10 * 510 - 9, 0x11);
  dos.write('BOOT', 247, 'latin1');
  const pcFiles = {
    samdos2: dos,
    'hello world.bin': Buffer.from(Array.from({ length: 3000 }, (_, i) => (i * 7) & 255)),
    'game.bin': Buffer.from(Array.from({ length: 1200 }, (_, i) => (i * 13) & 255)),
    'prog.bas': Buffer.from('10 PRINT "HELLO"\n20 GO TO 10\n'),
    'junk.bin': Buffer.alloc(700, 0x55),
  };
  for (const [n, b] of Object.entries(pcFiles)) fs.writeFileSync(path.join(work, n), b);
  // A picture: a mode 4 screen as view --png draws it.
  fs.writeFileSync(path.join(work, 'pic.png'), tool(['view', '--png', '-', 'screens.mgt.gz', '4'], { cwd: fixtures }));
  const pc = (n) => path.join(work, n);

  // The tool's session.
  tool(['new', 'tool.dsk']);
  tool(['boot', 'tool.dsk', 'samdos2']);
  tool(['put', 'tool.dsk', 'hello world.bin']);
  tool(['put', '--load', '40000', '--exec', '40000', '--name', 'GAME', '--auto', 'tool.dsk', 'game.bin']);
  tool(['put', '--basic', '--autorun', '10', 'tool.dsk', 'prog.bas']);
  tool(['put', '--screen', '--mode', '4', 'tool.dsk', 'pic.png']);
  tool(['ren', 'tool.dsk', '2', 'HELLO']);
  tool(['set', '--protect', '--load', '50000', 'tool.dsk', 'HELLO']);
  tool(['put', 'tool.dsk', 'junk.bin']);
  tool(['rm', 'tool.dsk', 'junk.bin']);

  // The same in the page, through its buttons, dialogs and keys.
  await page.click('#cmd-new');
  await dialogOpen('dlg-new');
  await page.select('#new-format', '0');
  await pressEnterIn('dlg-new');
  await choose('#cmd-boot', [pc('samdos2')]);
  await pressEnterIn('dlg-message');
  await choose('#cmd-add', [pc('hello world.bin')]);
  await pressEnterIn('dlg-message');  // the note: the name was shortened

  await choose('#cmd-addas', [pc('game.bin')]);
  await dialogOpen('dlg-addas');
  await fill('#addas-name', 'GAME');
  await fill('#addas-load', '40000');
  await fill('#addas-exec', '40000');
  await tick('#addas-auto', true);
  await page.click('#dlg-addas button[value=ok]');
  await noDialog();

  await choose('#cmd-addas', [pc('prog.bas')]);
  await dialogOpen('dlg-addas');
  assert.strictEqual(await page.$eval('#addas-type', (s) => s.value), 'basic', 'a .bas file is offered as BASIC');
  await fill('#addas-autorun', '10');
  await tick('#addas-auto', false);
  await page.click('#dlg-addas button[value=ok]');
  await noDialog();

  await choose('#cmd-addas', [pc('pic.png')]);
  await dialogOpen('dlg-addas');
  assert.strictEqual(await page.$eval('#addas-type', (s) => s.value), 'png', 'a .png file is offered as a picture');
  await page.select('#addas-mode', '4');
  await tick('#addas-fit', false);
  await page.select('#addas-dither', '0');
  // The preview shows the screen the add makes: a screen view --png drew comes back exactly.
  assert.strictEqual(await canvasShows('#addas-preview', fs.readFileSync(pc('pic.png'))), 'same', 'the preview');
  await page.click('#dlg-addas button[value=ok]');
  await noDialog();

  // Row 2 by keys: Home, Down, F2.
  await page.focus('#listing');
  await page.keyboard.press('Home');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('F2');
  await dialogOpen('dlg-ask');
  assert.strictEqual(await page.$eval('#ask-input', (i) => i.value), 'hello worl');
  await page.$eval('#ask-input', (i) => { i.value = ''; });
  await page.type('#ask-input', 'HELLO');
  await page.keyboard.press('Enter');
  await noDialog();

  await page.keyboard.down('Alt');
  await page.keyboard.press('Enter');
  await page.keyboard.up('Alt');
  await dialogOpen('dlg-props');
  await tick('#props-protect', true);
  await fill('#props-load', '50000');
  await page.click('#dlg-props button[value=ok]');
  await noDialog();

  await choose('#cmd-add', [pc('junk.bin')]);
  await page.waitForFunction(() => tab().listing.files.length === 6);
  await page.keyboard.press('End');
  await page.keyboard.press('Delete');
  await dialogOpen('dlg-confirm');
  assert.strictEqual(await page.$eval('#confirm-text', (p) => p.textContent), 'Delete "junk.bin" from diskimage ?');
  await page.keyboard.press('Enter');
  await noDialog();

  const listing = JSON.parse(await pageListing());
  const toolListing = JSON.parse(tool(['ls', '--json', 'tool.dsk']).toString());
  assert.deepStrictEqual(listing.files, toolListing.files);

  // Saved as DSK: the very bytes the tool wrote.
  await page.select('#save-form', await page.$eval('#save-form', (s) => [...s.options].find((o) => o.textContent === 'DSK diskimage').value));
  await page.keyboard.down('Control');
  await page.keyboard.press('s');
  await page.keyboard.up('Control');
  const saved = await downloaded('Untitled.dsk');
  const expected = fs.readFileSync(path.join(work, 'tool.dsk'));
  assert.strictEqual(saved.length, expected.length);
  const differs = saved.findIndex((b, i) => b !== expected[i]);
  assert.strictEqual(differs, -1, `the page's image differs from the tool's at byte ${differs}`);

  // Undo takes the changes back one by one to the empty disk.
  const steps = await page.evaluate(() => tab().state.undo);
  assert.strictEqual(steps, 9, 'one undo step for each change after the new disk');
  for (let i = 0; i < steps; ++i) {
    await page.keyboard.down('Control');
    await page.keyboard.press('z');
    await page.keyboard.up('Control');
  }
  assert.strictEqual(await page.evaluate(() => tab().listing.files.length), 0);
  await page.evaluate(() => { app.core.close(tab().id); app.tabs.splice(app.active, 1); app.active = app.tabs.length - 1; render(); });
  pageErrors();
});

test('a SCREEN$ viewed in the page shows the picture view --png writes', async () => {
  const image = 'screens.mgt.gz';
  await choose('#cmd-open', [path.join(fixtures, image)]);
  const files = JSON.parse(tool(['ls', '--json', image], { cwd: fixtures })).files;
  for (const number of ['3', '4', '5']) {
    const row = files.findIndex((f) => String(f.number) === number);
    await page.evaluate((r) => { tab().current = r; tab().selected = new Set([r]); render(); }, row);
    await page.focus('#listing');
    await page.keyboard.press('Enter');
    await dialogOpen('dlg-view');
    const png = tool(['view', '--png', '-', image, number], { cwd: fixtures });
    const same = await page.evaluate(async (b64) => {
      const canvas = document.getElementById('view-canvas');
      const img = new Image();
      img.src = 'data:image/png;base64,' + b64;
      await img.decode();
      const ref = document.createElement('canvas');
      ref.width = img.width;
      ref.height = img.height;
      ref.getContext('2d').drawImage(img, 0, 0);
      if (canvas.width !== img.width || canvas.height !== img.height) return `size ${canvas.width}x${canvas.height} against ${img.width}x${img.height}`;
      const a = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      const b = ref.getContext('2d').getImageData(0, 0, img.width, img.height).data;
      for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return `pixel ${i >> 2} differs`;
      // Shown at the SAM's 4:3, whatever the mode's pixels.
      const box = canvas.getBoundingClientRect();
      return box.width * 3 === box.height * 4 ? 'same' : `shown at ${box.width}x${box.height}`;
    }, png.toString('base64'));
    assert.strictEqual(same, 'same', `file ${number}`);
    await page.keyboard.press('Escape');
    await noDialog();
  }
  pageErrors();
});

// The stored entries of a zip archive the page made: {name: bytes}.
function unzipStored(buf) {
  const out = {};
  let at = 0;
  while (buf.readUInt32LE(at) === 0x04034b50) {
    assert.strictEqual(buf.readUInt16LE(at + 8), 0, 'stored, not compressed');
    const size = buf.readUInt32LE(at + 18);
    const nameLength = buf.readUInt16LE(at + 26);
    const extra = buf.readUInt16LE(at + 28);
    const name = buf.toString('utf8', at + 30, at + 30 + nameLength);
    const start = at + 30 + nameLength + extra;
    out[name] = buf.subarray(start, start + size);
    at = start + size;
  }
  return out;
}

test('two images open at once: disk name, copies between them, several files extracted as a zip', async () => {
  fs.copyFileSync(path.join(fixtures, 'screens.mgt.gz'), path.join(work, 'screens.mgt.gz'));
  fs.copyFileSync(path.join(fixtures, 'basic-program.mgt.gz'), path.join(work, 'second.mgt.gz'));
  await page.evaluate(() => { while (app.tabs.length) { app.core.close(tab().id); app.tabs.pop(); } app.active = -1; render(); });
  await choose('#cmd-open', [path.join(work, 'screens.mgt.gz'), path.join(work, 'second.mgt.gz')]);
  await page.waitForFunction(() => app.tabs.length === 2);

  // The second image's disk name, by Ctrl+D.
  await page.focus('#listing');
  await page.keyboard.down('Control');
  await page.keyboard.press('d');
  await page.keyboard.up('Control');
  await dialogOpen('dlg-ask');
  await page.$eval('#ask-input', (i) => { i.value = ''; });
  await page.type('#ask-input', 'WEBDISK');
  await page.keyboard.press('Enter');
  await noDialog();
  tool(['label', 'second.mgt.gz', 'WEBDISK']);

  // Files 1-3 of the first image copied into the second, by keys.
  await page.keyboard.down('Alt');
  await page.keyboard.press('1');
  await page.keyboard.up('Alt');
  await page.focus('#listing');
  await page.keyboard.press('Home');
  await page.keyboard.down('Shift');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.up('Shift');
  await page.keyboard.down('Alt');
  await page.keyboard.press('c');
  await page.keyboard.up('Alt');
  await dialogOpen('dlg-copy');
  await page.keyboard.press('Enter');
  await noDialog();
  tool(['copy', 'screens.mgt.gz', '1', '2', '3', 'second.mgt.gz']);
  const after = await page.evaluate(() => app.core.listingText(app.tabs[1].id));
  assert.strictEqual(after, tool(['ls', '--json', 'second.mgt.gz']).toString().trimEnd());

  // The three selected files as one zip, each as get writes it.
  await page.keyboard.down('Control');
  await page.keyboard.press('e');
  await page.keyboard.up('Control');
  await dialogOpen('dlg-confirm');
  await page.keyboard.press('Enter');  // One zip
  await noDialog();
  const zip = unzipStored(await downloaded('screens.zip'));
  const files = JSON.parse(tool(['ls', '--json', 'screens.mgt.gz'])).files.slice(0, 3);
  assert.deepStrictEqual(Object.keys(zip), files.map((f) => f.name));
  for (const f of files) assert.deepStrictEqual(zip[f.name], tool(['get', 'screens.mgt.gz', String(f.number), '-']), f.name);

  // What check says, line for line as the tool says it after the image's name.
  for (const [i, image] of [[0, 'screens.mgt.gz'], [1, 'second.mgt.gz']]) {
    const shown = await page.evaluate((k) => app.core.check(app.tabs[k].id).text, i);
    let text;
    try { text = tool(['check', image]).toString(); } catch (e) { text = String(e.message); }
    assert.strictEqual(shown.trimEnd().split('\n').map((l) => `${image}: ${l}`).join('\n'), text.trimEnd(), image);
  }
  pageErrors();
});

test('dropped on the page, an image opens and another file is added; rows dragged onto a tab are copied', async () => {
  await page.evaluate(() => { while (app.tabs.length) { app.core.close(tab().id); app.tabs.pop(); } app.active = -1; render(); });
  const image = fs.readFileSync(path.join(fixtures, 'basic-program.mgt.gz')).toString('base64');
  const drop = (files, target) => page.evaluate((list, selector) => {
    const dt = new DataTransfer();
    for (const f of list) dt.items.add(new File([Uint8Array.from(atob(f.b64), (c) => c.charCodeAt(0))], f.name));
    document.querySelector(selector).dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
  }, files, target);
  await drop([{ name: 'dropped.mgt.gz', b64: image }], '#drop');
  await page.waitForFunction(() => app.tabs.length === 1 && !document.body.dataset.busy);
  await drop([{ name: 'note.txt', b64: Buffer.from('hello').toString('base64') }], '#listing');
  await page.waitForFunction(() => tab().listing.files.length === 2 && !document.body.dataset.busy);
  const added = await page.evaluate(() => tab().listing.files[1]);
  assert.deepStrictEqual([added.name, added.type, added.length], ['note.txt', 'Code', 5]);

  // A second image, and the first image's rows dragged onto its tab.
  await page.click('#cmd-new');
  await dialogOpen('dlg-new');
  await pressEnterIn('dlg-new');
  await page.keyboard.down('Alt');
  await page.keyboard.press('1');
  await page.keyboard.up('Alt');
  await page.evaluate(() => {
    const dt = new DataTransfer();
    const rows = document.querySelectorAll('#listing tbody tr');
    select(0, 'only');
    select(1, 'range');
    document.querySelector('#listing tbody tr').dispatchEvent(new DragEvent('dragstart', { dataTransfer: dt, bubbles: true }));
    document.querySelectorAll('#tabs .tab')[1].dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
    return rows.length;
  });
  await page.waitForFunction(() => app.tabs[1].listing.files.length === 2 && !document.body.dataset.busy);
  const copied = await page.evaluate(() => app.tabs[1].listing.files.map((f) => [f.name, f.type, f.length]));
  const source = await page.evaluate(() => app.tabs[0].listing.files.map((f) => [f.name, f.type, f.length]));
  assert.deepStrictEqual(copied, source);
  pageErrors();
});

test('served from a web server, the page opens again once the server is gone', async () => {
  const http = require('node:http');
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' };
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/$/, '/index.html');
    const file = path.join(pageDir, path.basename(name));
    if (!fs.existsSync(file)) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    res.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${server.address().port}/`;
  const served = await browser.newPage();
  try {
    await served.goto(url);
    await served.waitForSelector('body[data-ready=true]', { timeout: 20000 });
    await served.evaluate(() => navigator.serviceWorker.ready);
    await served.reload();  // now under the worker, which keeps what it fetches
    await served.waitForSelector('body[data-ready=true]', { timeout: 20000 });
    await new Promise((resolve) => server.close(resolve));
    server.closeAllConnections?.();
    await served.reload();
    await served.waitForSelector('body[data-ready=true]', { timeout: 20000 });
    const text = await served.evaluate(() => document.getElementById('hint').textContent);
    assert.match(text, /Drop SAM disk images here/);
  } finally {
    server.close();
    await served.close();
  }
});
