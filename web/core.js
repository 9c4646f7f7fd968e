// The core as the page uses it: each call copies bytes into the module's memory, calls the C
// function and reads the answer back. Requests the core refuses throw a Refusal with the core's
// message, which the page shows as it stands.
'use strict';

class Refusal extends Error {}

class Core {
  constructor(module) {
    this.m = module;
  }

  static async load() {
    // eslint-disable-next-line no-undef
    return new Core(await PlatterkinModule());
  }

  text() {
    return this.m.UTF8ToString(this.m._pk_text());
  }
  bytes() {
    const start = this.m._pk_bytes();
    return this.m.HEAPU8.slice(start, start + this.m._pk_bytes_size());
  }

  // Runs fn with each string argument as a pointer to its UTF-8 and each Uint8Array as a pointer
  // and a length, freed afterwards.
  call(name, ...args) {
    const m = this.m;
    const held = [];
    const flat = [];
    for (const a of args) {
      if (typeof a === 'string') {
        const n = m.lengthBytesUTF8(a) + 1;
        const p = m._malloc(n);
        m.stringToUTF8(a, p, n);
        held.push(p);
        flat.push(p);
      } else if (a instanceof Uint8Array) {
        const p = m._pk_alloc(a.length);
        m.HEAPU8.set(a, p);
        held.push(p);
        flat.push(p, a.length);
      } else if (Array.isArray(a)) {
        const p = m._pk_alloc(a.length * 4 || 4);
        m.HEAP32.set(a, p >> 2);
        held.push(p);
        flat.push(p, a.length);
      } else {
        flat.push(a | 0);
      }
    }
    try {
      return m['_pk_' + name](...flat);
    } finally {
      held.forEach((p) => m._free(p));
    }
  }

  // Calls a function that answers 1 (or a tab number) when done and 0 when refused.
  must(name, ...args) {
    const r = this.call(name, ...args);
    if (!r) throw new Refusal(this.text());
    return r;
  }

  open(bytes, name) { return this.must('open', bytes, name); }
  newDisk(dosFormat, diskName) { return this.must('new', dosFormat, diskName); }
  close(tab) { this.call('close', tab); }
  listingText(tab) { this.must('listing', tab); return this.text(); }
  listing(tab) { return JSON.parse(this.listingText(tab)); }
  state(tab) { this.must('state', tab); return JSON.parse(this.text()); }
  saveForms() { this.must('save_forms'); return JSON.parse(this.text()); }
  save(tab, name) { this.must('save', tab, name); return this.bytes(); }
  extract(tab, row, whole) { this.must('extract', tab, row, whole ? 1 : 0); return { name: this.text(), bytes: this.bytes() }; }
  extractNames(tab, rows, whole) { this.must('extract_names', tab, rows, whole ? 1 : 0); return JSON.parse(this.text()); }
  add(tab, bytes, pcName) { this.must('add', tab, bytes, pcName); return JSON.parse(this.text()); }
  addTyped(tab, bytes, pcName, spec) {
    this.must('add_typed', tab, bytes, pcName, spec.name || '', spec.type, spec.convert, spec.load,
      spec.exec ?? -1, spec.autorun ?? -1, spec.mode, spec.protect ? 1 : 0, spec.hidden ? 1 : 0, spec.autoRun ? 1 : 0,
      spec.fit ? 1 : 0, spec.dither | 0);
    return JSON.parse(this.text());
  }
  copy(fromTab, row, toTab) { this.must('copy', fromTab, row, toTab); return JSON.parse(this.text()); }
  remove(tab, row) { this.must('delete', tab, row); }
  rename(tab, row, name) { this.must('rename', tab, row, name); }
  diskName(tab) { const max = this.call('disk_name', tab); return { name: this.text(), max }; }
  setDiskName(tab, name) { this.must('set_disk_name', tab, name); }
  properties(tab, row) { this.must('properties', tab, row); return JSON.parse(this.text()); }
  setProperties(tab, row, p) {
    this.must('set_properties', tab, row, p.name, p.type, p.protected ? 1 : 0, p.hidden ? 1 : 0, p.load,
      p.exec ?? -1, p.autorun ?? -1, p.mode);
    return this.text();
  }
  boot(tab, bytes, pcName) { this.must('boot', tab, bytes, pcName); return this.text(); }
  check(tab) { const clean = this.call('check', tab); return { clean: !!clean, text: this.text() }; }
  view(tab, row, asBytes) {
    this.must('view', tab, row, asBytes ? 1 : 0);
    const v = JSON.parse(this.text());
    if (v.kind === 'picture') v.rgba = this.bytes();
    return v;
  }
  // The screen a PNG picture would become: {width, height, rgba}.
  preview(bytes, mode, fit, dither) {
    this.must('preview', bytes, mode, fit ? 1 : 0, dither | 0);
    return { ...JSON.parse(this.text()), rgba: this.bytes() };
  }
  undo(tab) { return !!this.call('undo', tab); }
  // Runs fn with its changes of the image as one step for undo.
  grouped(tab, fn) {
    this.call('group_begin', tab);
    try { return fn(); } finally { this.call('group_end', tab); }
  }
}

if (typeof module !== 'undefined') module.exports = { Core, Refusal };
