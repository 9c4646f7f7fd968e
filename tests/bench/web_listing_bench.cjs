// What a listing costs in the page against the native tool: for each fixture, the in-page time of
// opening its bytes and building the listing JSON (the module in Chromium), and the native
// tool's time per image of `ls --json` on one worker (many copies on one command line, less one
// copy's run, so that start-up drops out). Each fixture is measured as it is (gzip-compressed) and
// uncompressed. Prints the times and their ratio.
//   node tests/bench/web_listing_bench.cjs PAGE_FOLDER PLATTERKIN_CLI FIXTURES_FOLDER [RUNS]
// puppeteer-core comes from tests/web (npm ci there first).
const path = require('node:path');
const fs = require('node:fs');
const { execFileSync } = require('node:child_process');
const puppeteer = require(path.join(__dirname, '..', 'web', 'node_modules', 'puppeteer-core'));

const [pageDir, cli, fixtures] = process.argv.slice(2, 5).map((p) => path.resolve(p));
const runs = parseInt(process.argv[5] || '200', 10);

const zlib = require('node:zlib');
const os = require('node:os');
const plain = fs.mkdtempSync(path.join(os.tmpdir(), 'platterkin-bench-'));

function nativeSeconds(args, cwd) {
  const start = process.hrtime.bigint();
  execFileSync(cli, args, { cwd, stdio: ['ignore', 'ignore', 'inherit'], maxBuffer: 1 << 30 });
  return Number(process.hrtime.bigint() - start) / 1e9;
}
const median = (xs) => xs.slice().sort((a, b) => a - b)[xs.length >> 1];

(async () => {
  const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
    args: process.getuid() === 0 ? ['--no-sandbox'] : [] });
  const page = await browser.newPage();
  const loadStart = Date.now();
  await page.goto('file://' + path.join(pageDir, 'index.html'));
  await page.waitForSelector('body[data-ready=true]');
  const [readyAt, parsed] = await page.evaluate(() => [app.readyAt, performance.getEntriesByType('navigation')[0].domContentLoadedEventEnd]);
  console.log(`module ready ${readyAt.toFixed(0)} ms after the page started (${(readyAt - parsed).toFixed(0)} ms after the ` +
              `page was parsed); ${Date.now() - loadStart} ms from navigation to a ready page, the browser's first`);
  console.log('image                              page us   native us   page/native');
  const images = [];
  for (const name of fs.readdirSync(fixtures).filter((f) => /\.(dsk|mgt|sad)(\.gz)?$/.test(f)).sort()) {
    images.push([fixtures, name]);
    if (name.endsWith('.gz')) {
      fs.writeFileSync(path.join(plain, name.slice(0, -3)), zlib.gunzipSync(fs.readFileSync(path.join(fixtures, name))));
      images.push([plain, name.slice(0, -3)]);
    }
  }
  for (const [folder, name] of images) {
    const bytes = fs.readFileSync(path.join(folder, name)).toString('base64');
    const pageUs = await page.evaluate((b64, n, count) => {
      const data = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const times = [];
      for (let r = 0; r < 5; ++r) {
        const t0 = performance.now();
        for (let i = 0; i < count; ++i) {
          const tab = app.core.open(data, n);
          app.core.listingText(tab);
          app.core.close(tab);
        }
        times.push((performance.now() - t0) * 1000 / count);
      }
      return times.sort((a, b) => a - b)[2];
    }, bytes, name, runs);
    const many = Array(runs).fill(name);
    const per = [];
    for (let r = 0; r < 5; ++r) {
      per.push((nativeSeconds(['ls', '--json', '-j', '1', ...many], folder) -
                nativeSeconds(['ls', '--json', '-j', '1', name], folder)) * 1e6 / (runs - 1));
    }
    const nativeUs = median(per);
    console.log(`${name.padEnd(34)} ${pageUs.toFixed(0).padStart(7)} ${nativeUs.toFixed(0).padStart(11)} ${(pageUs / nativeUs).toFixed(2).padStart(13)}`);
  }
  fs.rmSync(plain, { recursive: true, force: true });
  await browser.close();
})();
