// The page: open images as tabs, the listing with the window's columns, and the commands, each
// a call into the core (core.js). What the core refuses is shown as the core says it.
'use strict';

const $ = (id) => document.getElementById(id);
const IMAGE_NAME = /\.(dsk|mgt|sad)(\.gz)?$/i;

const app = {
  core: null,
  tabs: [],      // {id, name, listing, sort: {key, dir}, selected: Set of rows, current: row}
  active: -1,
  saveForms: [],
  downloads: 0,  // counted, for whoever drives the page
};

// --- Small helpers ------------------------------------------------------------------------------

function tab() {
  return app.tabs[app.active] || null;
}

function baseName(name) {
  return name.replace(/\.gz$/i, '').replace(/\.(dsk|mgt|sad)$/i, '');
}

function download(name, bytes, type = 'application/octet-stream') {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
  app.downloads += 1;
}

async function readFile(file) {
  return new Uint8Array(await file.arrayBuffer());
}

// Addresses and lines as the tool takes them: decimal, or hexadecimal after 0x or &; "none" (or
// nothing) for no value where one may be missing.
function parseNumber(text, what, optional) {
  const t = text.trim();
  if (optional && (t === '' || t.toLowerCase() === 'none')) return null;
  let v = NaN;
  if (/^(0x|&)[0-9a-f]+$/i.test(t)) v = parseInt(t.replace(/^(0x|&)/i, ''), 16);
  else if (/^[0-9]+$/.test(t)) v = parseInt(t, 10);
  if (!Number.isSafeInteger(v) || v > 0x7fffffff) throw new Refusal(`${what}: '${text}' is not a number`);
  return v;
}

// --- Dialogs ------------------------------------------------------------------------------------

function showDialog(dlg, focus) {
  return new Promise((resolve) => {
    dlg.addEventListener('close', () => { resolve(dlg.returnValue); restoreFocus(); }, { once: true });
    dlg.returnValue = 'cancel';
    dlg.showModal();
    if (focus) { focus.focus(); if (focus.select) focus.select(); }
  });
}

function restoreFocus() {
  if (!document.querySelector('dialog[open]')) $('listing').focus();
}

function message(text, title = 'Platterkin') {
  $('message-title').textContent = title;
  $('message-text').textContent = text;
  return showDialog($('dlg-message'));
}

async function ask(title, label, value, maxLength) {
  $('ask-title').textContent = title;
  $('ask-label').textContent = label;
  const input = $('ask-input');
  input.value = value;
  if (maxLength) input.maxLength = maxLength; else input.removeAttribute('maxlength');
  const answer = await showDialog($('dlg-ask'), input);
  return answer === 'ok' ? input.value : null;
}

async function confirmBox(text, buttons = { yes: 'Yes', no: 'No', cancel: null }) {
  $('confirm-text').textContent = text;
  for (const key of ['yes', 'no', 'cancel']) {
    const b = $('confirm-' + key);
    b.hidden = !buttons[key];
    if (buttons[key]) b.textContent = buttons[key];
  }
  return showDialog($('dlg-confirm'), $('confirm-yes'));
}

// Runs a command; a refusal or a failure becomes a message box, as the window's error boundary
// does. One command at a time, as in a window with modal dialogs: keys and clicks meanwhile are
// ignored (body[data-busy] says so).
async function run(fn) {
  if (app.busy) return;
  app.busy = true;
  document.body.dataset.busy = 'true';
  try {
    await fn();
  } catch (e) {
    await message(e instanceof Refusal ? e.message : `Something went wrong: ${e && e.message ? e.message : e}`);
  } finally {
    app.busy = false;
    delete document.body.dataset.busy;
  }
  render();
}

// --- Tabs and the listing -------------------------------------------------------------------------

function addTab(id, name) {
  app.tabs.push({ id, name, listing: null, sort: { key: 'number', dir: 1 }, selected: new Set([0]), current: 0 });
  app.active = app.tabs.length - 1;
  relist();
}

// The save form the image's own name has, so that Save writes the file back as it came.
function formOf(name) {
  const i = app.saveForms.findIndex((f) => name.toLowerCase().endsWith('.' + f.suffix));
  return i >= 0 ? i : app.saveForms.findIndex((f) => f.suffix === 'dsk');
}

function relist(t = tab()) {
  if (!t) return;
  t.listing = app.core.listing(t.id);
  t.state = app.core.state(t.id);
  const count = t.listing.files.length;
  t.selected = new Set([...t.selected].filter((r) => r < count));
  if (t.current >= count) t.current = Math.max(0, count - 1);
}

const collator = new Intl.Collator(undefined, { numeric: true, sensitivity: 'base' });

function sortedRows(t) {
  const rows = t.listing.files.map((_, i) => i);
  const { key, dir } = t.sort;
  if (key === 'number') return rows;
  const f = t.listing.files;
  const by = {
    name: (a, b) => collator.compare(f[a].name.trim(), f[b].name.trim()),
    size: (a, b) => f[a].length - f[b].length,
    type: (a, b) => collator.compare(f[a].type, f[b].type),
    details: (a, b) => collator.compare(f[a].details, f[b].details),
    date: (a, b) => (f[a].dateIso || '').localeCompare(f[b].dateIso || ''),
  }[key];
  return rows.sort((a, b) => dir * by(a, b) || f[a].slot - f[b].slot);
}

function render() {
  const t = tab();
  // Tabs.
  const tabs = $('tabs');
  tabs.replaceChildren(...app.tabs.map((x, i) => {
    const el = document.createElement('div');
    el.className = 'tab';
    el.setAttribute('role', 'tab');
    el.setAttribute('aria-selected', String(i === app.active));
    el.textContent = (x.state && x.state.modified ? '*' : '') + x.name;
    el.title = x.name + (i < 9 ? ` (Alt+${i + 1})` : '');
    el.addEventListener('click', () => { app.active = i; render(); $('listing').focus(); });
    // Rows dragged onto another image's tab are copied there.
    el.addEventListener('dragover', (e) => { if (i !== app.active && e.dataTransfer.types.includes('application/x-platterkin-rows')) { e.preventDefault(); el.classList.add('drop-target'); } });
    el.addEventListener('dragleave', () => el.classList.remove('drop-target'));
    el.addEventListener('drop', (e) => {
      el.classList.remove('drop-target');
      if (!e.dataTransfer.types.includes('application/x-platterkin-rows')) return;
      e.preventDefault();
      e.stopPropagation();
      run(() => copyRows(app.tabs[i]));
    });
    return el;
  }));
  if (t && t.formFor !== t.name) { $('save-form').selectedIndex = formOf(t.name); t.formFor = t.name; }
  document.title = t ? `${t.state && t.state.modified ? '*' : ''}${t.name} - SAM Platterkin` : 'SAM Platterkin';

  // Listing.
  const body = $('listing').querySelector('tbody');
  $('hint').hidden = !!t;
  $('listing').hidden = !t;
  for (const th of $('listing').querySelectorAll('th')) {
    const sorted = t && t.sort.key === th.dataset.key && th.dataset.key !== 'number';
    if (sorted) th.setAttribute('aria-sort', t.sort.dir > 0 ? 'ascending' : 'descending');
    else th.removeAttribute('aria-sort');
  }
  if (!t) {
    body.replaceChildren();
    $('status').replaceChildren();
    updateCommands();
    return;
  }
  const files = t.listing.files;
  body.replaceChildren(...sortedRows(t).map((row) => {
    const f = files[row];
    const tr = document.createElement('tr');
    tr.dataset.row = row;
    tr.setAttribute('aria-selected', String(t.selected.has(row)));
    tr.draggable = true;
    if (row === t.current) tr.classList.add('current');
    if (f.broken) tr.classList.add('flag-broken');
    if (f.protected) tr.classList.add('flag-protected');
    if (f.hidden) tr.classList.add('flag-hidden');
    const cells = [[String(f.number), 'num'], [f.name, 'name'], [f.size, 'num'], [f.type, ''], [f.details, ''], [f.date, '']];
    for (const [text, cls] of cells) {
      const td = document.createElement('td');
      td.textContent = text;
      if (cls) td.className = cls;
      tr.appendChild(td);
    }
    if (f.damage) tr.title = f.damage;
    return tr;
  }));

  // Status line: the core's panels, then what is selected.
  const panels = t.listing.status.map((s) => { const el = document.createElement('span'); el.textContent = s; return el; });
  if (t.listing.warning) {
    const w = document.createElement('span');
    w.className = 'warn';
    w.textContent = t.listing.warning;
    panels.push(w);
  }
  const sel = document.createElement('span');
  sel.id = 'selection';
  sel.textContent = t.selected.size ? `${t.selected.size} selected` : '';
  panels.push(sel);
  $('status').replaceChildren(...panels);
  const cur = body.querySelector('tr.current');
  if (cur) cur.scrollIntoView({ block: 'nearest' });
  updateCommands();
}

function updateCommands() {
  const t = tab();
  const any = !!t;
  const rows = any && t.listing.files.length > 0;
  const set = (id, on) => { $(id).disabled = !on; };
  ['cmd-save', 'cmd-close', 'cmd-add', 'cmd-addas', 'cmd-diskname', 'cmd-boot', 'cmd-check', 'save-form'].forEach((id) => set(id, any));
  ['cmd-extract', 'cmd-delete'].forEach((id) => set(id, rows));
  ['cmd-view', 'cmd-rename', 'cmd-props'].forEach((id) => set(id, rows));
  set('cmd-copy', rows && app.tabs.length > 1);
  set('cmd-undo', any && t.state && t.state.undo > 0);
}

// The selected rows in the disk's order; the current row when nothing is selected.
function selectedRows(t = tab()) {
  if (!t) return [];
  if (t.selected.size) return [...t.selected].sort((a, b) => a - b);
  return t.listing.files.length ? [t.current] : [];
}

function select(row, how) {
  const t = tab();
  if (!t) return;
  if (how === 'only') t.selected = new Set([row]);
  else if (how === 'toggle') { if (t.selected.has(row)) t.selected.delete(row); else t.selected.add(row); }
  else if (how === 'range') {
    const order = sortedRows(t);
    const a = order.indexOf(t.anchor ?? t.current), b = order.indexOf(row);
    t.selected = new Set(order.slice(Math.min(a, b), Math.max(a, b) + 1));
  }
  if (how !== 'range') t.anchor = row;
  t.current = row;
  render();
}

// --- Commands -------------------------------------------------------------------------------------

async function openFiles(files) {
  for (const file of files) {
    try {
      const id = app.core.open(await readFile(file), file.name);
      addTab(id, file.name);
    } catch (e) {
      await message(e instanceof Refusal ? e.message : String(e));
    }
  }
  render();
}

// The disk name field as the flavour allows it: none on SAM-DOS, 10 characters on MasterDOS, 16
// on B-DOS.
function enableNewDiskName() {
  const format = parseInt($('new-format').value, 10);
  $('new-name').disabled = format === 0;
  $('new-name').maxLength = format === 2 ? 16 : 10;
}

async function newDisk() {
  $('new-name').value = '';
  enableNewDiskName();
  if ((await showDialog($('dlg-new'), $('new-format'))) !== 'ok') return;
  const format = parseInt($('new-format').value, 10);
  const id = app.core.newDisk(format, format === 0 ? '' : $('new-name').value);
  addTab(id, 'Untitled.dsk');
}

function saveName(t) {
  const form = app.saveForms[$('save-form').selectedIndex] || app.saveForms[0];
  return `${baseName(t.name)}.${form.suffix}`;
}

function save() {
  const t = tab();
  const name = saveName(t);
  const bytes = app.core.save(t.id, name);
  t.name = name;
  relist(t);
  download(name, bytes);
}

async function closeTab() {
  const t = tab();
  if (t.state.modified) {
    const answer = await confirmBox('Save changes to diskimage ?', { yes: 'Yes', no: 'No', cancel: 'Cancel' });
    if (answer === 'cancel') return;
    if (answer === 'yes') save();
  }
  app.core.close(t.id);
  app.tabs.splice(app.active, 1);
  app.active = Math.min(app.active, app.tabs.length - 1);
}

async function extract() {
  const t = tab();
  const rows = selectedRows(t);
  const whole = $('keep-header').checked;
  if (rows.length === 1) {
    const { name, bytes } = app.core.extract(t.id, rows[0], whole);
    download(name, bytes);
    return;
  }
  const answer = await confirmBox(`Extract ${rows.length} files as one zip archive, or one download each?`,
    { yes: 'One zip', no: 'One each', cancel: 'Cancel' });
  if (answer === 'cancel') return;
  const names = app.core.extractNames(t.id, rows, whole);
  const files = rows.map((row, i) => ({ name: names[i], bytes: app.core.extract(t.id, row, whole).bytes }));
  if (answer === 'yes') download(`${baseName(t.name)}.zip`, makeZip(files), 'application/zip');
  else files.forEach((f) => download(f.name, f.bytes));
}

async function addFiles(files) {
  const t = tab();
  const notes = [];
  const contents = await Promise.all(files.map(readFile));
  // One step for undo, however many files.
  app.core.grouped(t.id, () => files.forEach((file, i) => {
    try {
      const added = app.core.add(t.id, contents[i], file.name);
      t.current = added.row;
      t.selected = new Set([added.row]);
      if (added.note) notes.push(`${file.name}: ${added.note}`);
    } catch (e) {
      if (!(e instanceof Refusal)) throw e;
      notes.push(`${file.name}: ${e.message}`);
    }
  }));
  relist(t);
  render();
  if (notes.length) await message(notes.join('\n'));
}

const ADD_AS = {
  code: { type: 19, convert: 0 },
  basic: { type: 16, convert: 1 },
  png: { type: 20, convert: 2 },
  screen: { type: 20, convert: 0 },
  numeric: { type: 17, convert: 0 },
  string: { type: 18, convert: 0 },
};

// The converted screen shown in Add as, as the add would make it.
let addAsContent = null;
function showAddAsPreview() {
  const canvas = $('addas-preview');
  const problem = $('addas-problem');
  const picture = $('addas-type').value === 'png' && addAsContent;
  canvas.hidden = problem.hidden = !picture;
  if (!picture) return;
  try {
    const p = app.core.preview(addAsContent, parseInt($('addas-mode').value, 10), $('addas-fit').checked,
      parseInt($('addas-dither').value, 10));
    canvas.width = p.width;
    canvas.height = p.height;
    canvas.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(p.rgba.buffer), p.width, p.height), 0, 0);
    problem.hidden = true;
  } catch (e) {
    if (!(e instanceof Refusal)) throw e;
    canvas.hidden = true;
    problem.textContent = e.message;
  }
}

function enableAddAsFields() {
  showAddAsPreview();
  const kind = $('addas-type').value;
  $('addas-load').disabled = $('addas-exec').disabled = kind !== 'code';
  $('addas-autorun').disabled = kind !== 'basic';
  $('addas-mode').disabled = kind !== 'png' && kind !== 'screen';
  $('addas-fit').disabled = $('addas-dither').disabled = kind !== 'png';
}

async function addAs(file) {
  const t = tab();
  $('addas-file').textContent = file.name;
  // The kind a PC file's name suggests, as the window picks it.
  $('addas-type').value = /\.png$/i.test(file.name) ? 'png' : /\.(bas|txt)$/i.test(file.name) ? 'basic' : 'code';
  $('addas-name').value = '';
  addAsContent = await readFile(file);
  enableAddAsFields();
  if ((await showDialog($('dlg-addas'), $('addas-type'))) !== 'ok') return;
  const kind = ADD_AS[$('addas-type').value];
  const spec = {
    ...kind,
    name: $('addas-name').value,
    load: kind.type === 19 ? parseNumber($('addas-load').value, 'Load address') : 32768,
    exec: kind.type === 19 ? parseNumber($('addas-exec').value, 'Execution address', true) : null,
    autorun: kind.type === 16 ? parseNumber($('addas-autorun').value, 'Auto-run line', true) : null,
    mode: parseInt($('addas-mode').value, 10),
    fit: $('addas-fit').checked,
    dither: parseInt($('addas-dither').value, 10),
    autoRun: $('addas-auto').checked,
    protect: $('addas-protect').checked,
    hidden: $('addas-hide').checked,
  };
  const added = app.core.addTyped(t.id, addAsContent, file.name, spec);
  t.current = added.row;
  t.selected = new Set([added.row]);
  relist(t);
  if (added.note) { render(); await message(`${file.name}: ${added.note}`); }
}

async function rename() {
  const t = tab();
  const row = t.current;
  const before = app.core.properties(t.id, row).name;
  const typed = await ask('Rename File', 'New name:', before, 10);
  if (typed === null || typed === before) return;
  app.core.rename(t.id, row, typed);
  relist(t);
}

function enablePropsFields() {
  const type = parseInt($('props-type').value, 10);
  $('props-load').disabled = $('props-exec').disabled = type !== 19;
  $('props-autorun').disabled = type !== 16;
  $('props-mode').disabled = type !== 20;
}

async function properties() {
  const t = tab();
  const row = t.current;
  const p = app.core.properties(t.id, row);
  $('props-name').value = p.name;
  $('props-type').value = String(p.type);
  $('props-load').value = String(p.load);
  $('props-exec').value = p.exec === null ? 'none' : String(p.exec);
  $('props-autorun').value = p.autorun === null ? 'none' : String(p.autorun);
  $('props-mode').value = String(p.mode);
  $('props-protect').checked = p.protected;
  $('props-hide').checked = p.hidden;
  enablePropsFields();
  if ((await showDialog($('dlg-props'), $('props-name'))) !== 'ok') return;
  const type = parseInt($('props-type').value, 10);
  const warning = app.core.setProperties(t.id, row, {
    name: $('props-name').value,
    type,
    protected: $('props-protect').checked,
    hidden: $('props-hide').checked,
    load: type === 19 ? parseNumber($('props-load').value, 'Load address') : p.load,
    exec: type === 19 ? parseNumber($('props-exec').value, 'Execution address', true) : p.exec,
    autorun: type === 16 ? parseNumber($('props-autorun').value, 'Auto-run line', true) : p.autorun,
    mode: type === 20 ? parseInt($('props-mode').value, 10) : p.mode,
  });
  relist(t);
  if (warning) { render(); await message(warning); }
}

async function deleteFiles() {
  const t = tab();
  const rows = selectedRows(t);
  const files = t.listing.files;
  const name = (r) => `"${app.core.properties(t.id, r).name}"`;
  let question;
  if (rows.length === 1) {
    question = files[rows[0]].protected ? `Delete the protected file ${name(rows[0])} from diskimage ?`
      : `Delete ${name(rows[0])} from diskimage ?`;
  } else {
    question = `Delete these ${rows.length} files from diskimage ?`;
    const prot = rows.filter((r) => files[r].protected).map(name);
    if (prot.length === 1) question += `\n${prot[0]} is protected.`;
    else if (prot.length) question += `\n${prot.length} of them are protected: ${(prot.length > 5 ? [...prot.slice(0, 5), '...'] : prot).join(', ')}`;
  }
  if ((await confirmBox(question, { yes: 'Yes', no: 'No' })) !== 'yes') return;
  // From the last row back, so that the rows before keep their numbers.
  app.core.grouped(t.id, () => { for (const r of rows.slice().reverse()) app.core.remove(t.id, r); });
  t.selected.clear();
  relist(t);
}

async function copyRows(target) {
  const t = tab();
  const problems = [];
  app.core.grouped(target.id, () => {
    for (const row of selectedRows(t)) {
      try {
        app.core.copy(t.id, row, target.id);
      } catch (e) {
        if (!(e instanceof Refusal)) throw e;
        problems.push(`${target.name}: file ${t.listing.files[row].number}: ${e.message}`);
      }
    }
  });
  relist(target);
  if (problems.length) await message(problems.join('\n'));
}

async function copyTo() {
  const others = app.tabs.filter((_, i) => i !== app.active);
  $('copy-target').replaceChildren(...others.map((x, i) => { const o = document.createElement('option'); o.value = i; o.textContent = x.name; return o; }));
  if ((await showDialog($('dlg-copy'), $('copy-target'))) !== 'ok') return;
  await copyRows(others[parseInt($('copy-target').value, 10)]);
}

async function diskName() {
  const t = tab();
  const { name, max } = app.core.diskName(t.id);
  const typed = await ask('Change disk name', 'Disk name:', name, max);
  if (typed === null || typed === name) return;
  app.core.setDiskName(t.id, typed);
  relist(t);
}

async function makeBootable(file) {
  const t = tab();
  const report = app.core.boot(t.id, await readFile(file), file.name);
  relist(t);
  render();
  await message(report, 'Make bootable');
}

async function check() {
  const { text } = app.core.check(tab().id);
  await message(text.trimEnd(), 'Check disk');
}

let viewing = null;
async function view(asBytes = false) {
  const t = tab();
  const row = t.current;
  const f = t.listing.files[row];
  const v = app.core.view(t.id, row, asBytes);
  viewing = { t, row, v, name: f.name.trim() };
  $('view-title').textContent = `${f.name.trim()} — ${f.type}`;
  $('view-note').textContent = [v.problem, v.damage].filter(Boolean).join(' — ');
  $('view-note').hidden = !$('view-note').textContent;
  const canvas = $('view-canvas');
  const pre = $('view-text');
  canvas.hidden = v.kind !== 'picture';
  pre.hidden = v.kind === 'picture';
  $('view-png').hidden = v.kind !== 'picture';
  $('view-save-text').hidden = v.kind !== 'listing';
  $('view-hex').hidden = v.kind === 'bytes';
  if (v.kind === 'picture') {
    canvas.width = v.width;
    canvas.height = v.height;
    canvas.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(v.rgba.buffer), v.width, v.height), 0, 0);
  } else {
    pre.textContent = v.lines.join('\n');
  }
  const answer = await showDialog($('dlg-view'));
  if (answer === 'png') canvas.toBlob((b) => b.arrayBuffer().then((a) => download(`${viewing.name}.png`, new Uint8Array(a), 'image/png')));
  if (answer === 'text') download(`${viewing.name}.bas.txt`, new TextEncoder().encode(v.lines.join('\n') + '\n'), 'text/plain');
  if (answer === 'hex') await view(true);
}

function undo() {
  const t = tab();
  if (app.core.undo(t.id)) relist(t);
}

// A file picker, answered with the files chosen (none when cancelled).
function pick(input) {
  return new Promise((resolve) => {
    input.value = '';
    input.onchange = () => resolve([...input.files]);
    input.oncancel = () => resolve([]);
    input.click();
  });
}

// --- Wiring ---------------------------------------------------------------------------------------

const commands = {
  open: () => pick($('pick-images')).then(openFiles),
  new: newDisk,
  save,
  close: closeTab,
  add: () => pick($('pick-files')).then((f) => f.length && addFiles(f)),
  addas: () => pick($('pick-one')).then((f) => f.length && addAs(f[0])),
  extract,
  view: () => view(false),
  rename,
  props: properties,
  delete: deleteFiles,
  copy: copyTo,
  diskname: diskName,
  boot: () => pick($('pick-one')).then((f) => f.length && makeBootable(f[0])),
  check,
  undo,
  keys: () => showDialog($('dlg-keys')),
};

function enabled(name) {
  const b = $('cmd-' + name);
  return b && !b.disabled;
}

function command(name) {
  if (!enabled(name)) return;
  run(commands[name]);
}

function setUp() {
  for (const name of Object.keys(commands)) $('cmd-' + name).addEventListener('click', () => command(name));
  // Enter in a list box answers the dialog, as it does in a text field.
  for (const dlg of document.querySelectorAll('dialog')) {
    dlg.addEventListener('keydown', (e) => {
      if (e.key !== 'Enter' || e.target.tagName !== 'SELECT') return;
      const ok = dlg.querySelector('button[value=ok]');
      if (!ok) return;
      e.preventDefault();
      dlg.querySelector('form').requestSubmit(ok);
    });
  }
  $('new-format').addEventListener('change', enableNewDiskName);
  $('addas-type').addEventListener('change', enableAddAsFields);
  for (const id of ['addas-mode', 'addas-fit', 'addas-dither']) $(id).addEventListener('change', showAddAsPreview);
  $('props-type').addEventListener('change', enablePropsFields);
  $('save-form').replaceChildren(...app.saveForms.map((f) => { const o = document.createElement('option'); o.textContent = f.caption; return o; }));

  const listing = $('listing');
  listing.querySelector('thead').addEventListener('click', (e) => {
    const th = e.target.closest('th');
    if (th && tab()) sortBy(th.dataset.key);
  });
  const body = listing.querySelector('tbody');
  body.addEventListener('mousedown', (e) => {
    const tr = e.target.closest('tr');
    if (!tr) return;
    const row = +tr.dataset.row;
    if (e.shiftKey) select(row, 'range');
    else if (e.ctrlKey || e.metaKey) select(row, 'toggle');
    else if (!tab().selected.has(row)) select(row, 'only');
    else { tab().current = row; render(); }
    listing.focus();
  });
  body.addEventListener('dblclick', (e) => { if (e.target.closest('tr')) command('view'); });
  body.addEventListener('dragstart', (e) => {
    const tr = e.target.closest('tr');
    if (!tr) return;
    const t = tab();
    if (!t.selected.has(+tr.dataset.row)) select(+tr.dataset.row, 'only');
    e.dataTransfer.setData('application/x-platterkin-rows', JSON.stringify(selectedRows(t)));
    e.dataTransfer.effectAllowed = 'copy';
  });

  // Images dropped anywhere open; other files dropped on an open image are added.
  const drop = $('drop');
  document.addEventListener('dragover', (e) => { if (e.dataTransfer.types.includes('Files')) { e.preventDefault(); drop.classList.add('dragging'); } });
  document.addEventListener('dragleave', (e) => { if (!e.relatedTarget) drop.classList.remove('dragging'); });
  document.addEventListener('drop', (e) => {
    drop.classList.remove('dragging');
    if (!e.dataTransfer.files.length) return;
    e.preventDefault();
    const files = [...e.dataTransfer.files];
    const images = files.filter((f) => IMAGE_NAME.test(f.name) || !tab());
    const others = files.filter((f) => !images.includes(f));
    run(async () => {
      if (images.length) await openFiles(images);
      if (others.length) await addFiles(others);
    });
  });

  document.addEventListener('keydown', onKey);
  render();
  listing.focus();
}

function sortBy(key) {
  const t = tab();
  if (key === 'number') t.sort = { key, dir: 1 };
  else t.sort = { key, dir: t.sort.key === key ? -t.sort.dir : 1 };
  render();
}

function moveCurrent(delta, e) {
  const t = tab();
  if (!t || !t.listing.files.length) return;
  const order = sortedRows(t);
  let at = order.indexOf(t.current);
  if (delta === -Infinity) at = 0;
  else if (delta === Infinity) at = order.length - 1;
  else at = Math.max(0, Math.min(order.length - 1, at + delta));
  const row = order[at];
  if (e.shiftKey) select(row, 'range');
  else if (e.ctrlKey) { t.current = row; render(); }
  else select(row, 'only');
}

function onKey(e) {
  if (document.querySelector('dialog[open]')) return;
  const inField = e.target.matches('input, select, textarea');
  const key = e.key;
  const ctrl = e.ctrlKey || e.metaKey;
  const handled = () => { e.preventDefault(); e.stopPropagation(); };
  if (ctrl && !e.shiftKey && key.toLowerCase() === 'o') { handled(); command('open'); return; }
  if (ctrl && key.toLowerCase() === 's') { handled(); command('save'); return; }
  if (ctrl && key.toLowerCase() === 'z') { handled(); command('undo'); return; }
  if (key === 'F1') { handled(); command('keys'); return; }
  if (e.altKey && !ctrl) {
    if (/^[1-9]$/.test(key) && !e.shiftKey) { handled(); const i = +key - 1; if (i < app.tabs.length) { app.active = i; render(); } return; }
    if (e.shiftKey && /^Digit[1-6]$/.test(e.code)) { handled(); sortBy(['number', 'name', 'size', 'type', 'details', 'date'][+e.code.slice(5) - 1]); return; }
    const alt = { n: 'new', w: 'close', c: 'copy', b: 'boot', k: 'check' }[key.toLowerCase()];
    if (alt) { handled(); command(alt); return; }
    if (key === 'PageUp' || key === 'PageDown') {
      handled();
      if (app.tabs.length) { app.active = (app.active + (key === 'PageDown' ? 1 : app.tabs.length - 1)) % app.tabs.length; render(); }
      return;
    }
    if (key === 'Enter') { handled(); command('props'); return; }
  }
  if (inField) return;
  if (ctrl && e.shiftKey && key.toLowerCase() === 'a') { handled(); command('addas'); return; }
  if (ctrl && (key === '/' || key.toLowerCase() === 'a')) {
    handled();
    const t = tab();
    if (t) { t.selected = new Set(t.listing.files.map((_, i) => i)); render(); }
    return;
  }
  if (ctrl && key.toLowerCase() === 'e') { handled(); command('extract'); return; }
  if (ctrl && key.toLowerCase() === 'd') { handled(); command('diskname'); return; }
  if (key === 'Insert') { handled(); command('add'); return; }
  if (key === 'F2') { handled(); command('rename'); return; }
  if (key === 'Delete') { handled(); command('delete'); return; }
  if (key === 'Enter' && !e.target.matches('button')) { handled(); command('view'); return; }
  const moves = { ArrowUp: -1, ArrowDown: 1, PageUp: -15, PageDown: 15, Home: -Infinity, End: Infinity };
  if (key in moves && !e.target.matches('button')) { handled(); moveCurrent(moves[key], e); return; }
  if (key === ' ' && e.target === $('listing')) { handled(); const t = tab(); if (t) select(t.current, 'toggle'); }
}

// Served from a web server, the page keeps its files for opening again offline (sw.js); opened
// from a folder it needs nothing kept.
if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
  navigator.serviceWorker.register('sw.js').catch(() => {});
}

// Leaving the page with unsaved changes asks first, as closing the window does.
window.addEventListener('beforeunload', (e) => {
  if (app.tabs.some((t) => t.state && t.state.modified)) e.preventDefault();
});

Core.load().then((core) => {
  // Milliseconds from the page's start until the module could answer.
  app.readyAt = performance.now();
  app.core = core;
  app.saveForms = core.saveForms();
  setUp();
  document.body.dataset.ready = 'true';
}).catch((e) => {
  document.body.textContent = `The page could not start its WebAssembly module: ${e}`;
});
