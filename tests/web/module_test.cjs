// The page's module under Node: images in and out as bytes, refusals, undo.
// node --no-experimental-fetch module_test.cjs PLATTERKIN_JS FIXTURES_FOLDER
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');

const [moduleFile, fixtures] = process.argv.slice(2);
const load = require(path.resolve(moduleFile));

let m;
test.before(async () => { m = await load(); });

function str(s) {
  const n = m.lengthBytesUTF8(s) + 1;
  const p = m._malloc(n);
  m.stringToUTF8(s, p, n);
  return p;
}
function open(bytes, name) {
  const p = m._pk_alloc(bytes.length);
  m.HEAPU8.set(bytes, p);
  const n = str(name);
  const tab = m._pk_open(p, bytes.length, n);
  m._pk_free(p);
  m._free(n);
  return tab;
}
const text = () => m.UTF8ToString(m._pk_text());
const bytes = () => m.HEAPU8.slice(m._pk_bytes(), m._pk_bytes() + m._pk_bytes_size());
function listing(tab) {
  assert.strictEqual(m._pk_listing(tab), 1, text());
  return JSON.parse(text());
}
function saved(tab, name) {
  const n = str(name);
  assert.strictEqual(m._pk_save(tab, n), 1, text());
  m._free(n);
  return bytes();
}
const fixtureNames = fs.readdirSync(fixtures).filter((f) => f.endsWith('.gz'));

test('every fixture opens, and saved in each container reads back with the same files', () => {
  assert.ok(fixtureNames.length >= 6, `fixtures seen: ${fixtureNames}`);
  for (const name of fixtureNames) {
    const tab = open(fs.readFileSync(path.join(fixtures, name)), name);
    assert.ok(tab > 0, `${name}: ${text()}`);
    const before = listing(tab);
    assert.ok(before.files.length > 0, name);
    for (const target of ['copy.dsk', 'copy.mgt', 'copy.sad', 'copy.sad.gz', 'copy.dsk.gz']) {
      const file = saved(tab, target);
      if (target.endsWith('.gz')) {
        assert.deepStrictEqual([file[0], file[1]], [0x1f, 0x8b], target);
        assert.strictEqual(zlib.gunzipSync(file).length, target.includes('.sad') ? 819222 : 819200);
      } else {
        assert.strictEqual(file.length, target.endsWith('.sad') ? 819222 : 819200, target);
      }
      const again = open(file, target);
      assert.ok(again > 0, `${name} as ${target}: ${text()}`);
      const after = listing(again);
      assert.deepStrictEqual(after.files, before.files, `${name} as ${target}`);
      assert.deepStrictEqual(after.status, before.status, `${name} as ${target}`);
      m._pk_close(again);
    }
    m._pk_close(tab);
  }
});

test('bytes that are no image are refused with the reason, as the tool says it', () => {
  const tab = open(new Uint8Array(1000), 'junk.mgt');
  assert.strictEqual(tab, 0);
  assert.strictEqual(text(), 'junk.mgt: Invalid diskimage: a .mgt file holds 819,200 bytes; this one holds 1,000 bytes');
});

test('add, rename, delete and undo step by step back to the image as it was', () => {
  const name = fixtureNames.find((f) => f.startsWith('screens.mgt'));
  const tab = open(fs.readFileSync(path.join(fixtures, name)), name);
  const original = saved(tab, 'a.mgt');
  const count = listing(tab).files.length;
  const content = new Uint8Array(3000).map((_, i) => i & 255);
  const p = m._pk_alloc(content.length);
  m.HEAPU8.set(content, p);
  const pcName = str('a long pc file name.bin');
  assert.strictEqual(m._pk_add(tab, p, content.length, pcName), 1, text());
  const added = JSON.parse(text());
  assert.match(added.note, /^shortened to "a long pc" /);
  let files = listing(tab).files;
  assert.strictEqual(files.length, count + 1);
  assert.strictEqual(files[added.row].length, 3000);
  // What comes out is what went in.
  assert.strictEqual(m._pk_extract(tab, added.row, 0), 1);
  assert.deepStrictEqual(bytes(), content);

  const newName = str('RENAMED');
  assert.strictEqual(m._pk_rename(tab, added.row, newName), 1, text());
  assert.strictEqual(listing(tab).files[added.row].name.trimEnd(), 'RENAMED');
  // A name another file has is refused and changes nothing, not even the undo steps.
  const other = str(files[0].name.trim());
  const steps = JSON.parse((m._pk_state(tab), text())).undo;
  assert.strictEqual(m._pk_rename(tab, added.row, other), 0);
  assert.ok(text().length > 0);
  assert.strictEqual(JSON.parse((m._pk_state(tab), text())).undo, steps);
  assert.strictEqual(m._pk_delete(tab, 0), 1, text());
  assert.strictEqual(listing(tab).files.length, count);
  assert.ok(JSON.parse((m._pk_state(tab), text())).modified);

  for (let i = 0; i < 3; ++i) assert.strictEqual(m._pk_undo(tab), 1);
  assert.strictEqual(m._pk_undo(tab), 0, 'nothing more to take back');
  assert.deepStrictEqual(saved(tab, 'a.mgt'), original);
  [p, pcName, newName, other].forEach((q) => m._free(q));
});

test('the module asks its host for nothing but memory, the clock and exceptions: no files, locks or signals', () => {
  const js = fs.readFileSync(path.resolve(moduleFile), 'utf8');
  const table = js.match(/var asmLibraryArg=\{([^}]*)\}/);
  assert.ok(table, 'the list of what the module imports was not found in the script');
  const imports = [...table[1].matchAll(/:([A-Za-z0-9_$]+)/g)].map((m) => m[1]);
  const allowed = /^(___cxa_[a-z_0-9]+|___resumeException|invoke_[a-z]+|_abort|_emscripten_memcpy_big|_emscripten_resize_heap|_getTempRet0|_setTempRet0|_time|__localtime_js|__tzset_js|__mktime_js|_emscripten_date_now|___assert_fail)$/;
  assert.deepStrictEqual(imports.filter((name) => !allowed.test(name)), [], `imports: ${imports.join(' ')}`);
  assert.doesNotMatch(js, /___syscall_|_fd_write|_fd_read|_fd_close/, 'file system calls in the module');
});
