// The page around the simulator: it draws what the program asks for, and hands the user's
// mouse, keys, files and menu choices to it. Behaviour lives in the program (zoksim.wasm);
// this file only translates.
"use strict";

const storage = {
  get(key) { try { return localStorage.getItem(key); } catch (e) { return null; } },
  set(key, value) { try { localStorage.setItem(key, value); } catch (e) { /* full or off */ } },
};

const hex = (c) => "#" + (c >>> 0).toString(16).padStart(6, "0");
const dpr = () => window.devicePixelRatio || 1;
const programFolder = "/programme";

// A canvas whose backing store follows the pixel ratio, drawn in CSS pixels.
function sharpCanvas(canvas, width, height) {
  const ratio = dpr();
  canvas.width = Math.round(width * ratio);
  canvas.height = Math.round(height * ratio);
  canvas.style.width = width + "px";
  canvas.style.height = height + "px";
  const ctx = canvas.getContext("2d");
  return { ctx, ratio };
}

const ZokPage = {
  panel: null,
  views: new Map(),
  view: null,

  // 1 when the panel's canvas is new (first paint, another pixel ratio): all must be drawn.
  panelFresh() {
    if (this.panel && this.panel.ratio === dpr()) return 0;
    this.panel = sharpCanvas(document.getElementById("panelCanvas"), 744, 524);
    return 1;
  },
  panelBegin(window) {
    const ctx = this.panel.ctx;
    if (this.firstPaint === undefined) this.firstPaint = performance.now(); // for measuring
    ctx.setTransform(this.panel.ratio, 0, 0, this.panel.ratio, 0, 0);
    ctx.fillStyle = hex(window);
    ctx.fillRect(0, 0, 744, 524);
    ctx.font = "12px sans-serif";
    ctx.textBaseline = "top";
    this.ctx = ctx;
  },
  text(x, y, s, background, ink) {
    const ctx = this.ctx;
    if (background >= 0) {
      ctx.fillStyle = hex(background);
      ctx.fillRect(x, y, ctx.measureText(s).width, 15);
    }
    ctx.fillStyle = hex(ink);
    ctx.fillText(s, x, y + 1);
  },
  // A sprite cell: drawn once per size and pixel ratio in its sheet coordinates onto a canvas
  // of its own, then copied to its place (as the desktop keeps its cells). 1: already drawn,
  // the program need not draw it.
  sprites: new Map(),
  spriteBegin(sx, sy, sw, sh, dx, dy, dw, dh) {
    const ratio = this.panel.ratio;
    const key = [sx, sy, sw, sh, dw, dh, ratio].join();
    this.spriteAt = { key, dx, dy, dw, dh };
    if (this.sprites.has(key)) return 1;
    const cell = document.createElement("canvas");
    cell.width = Math.ceil(dw * ratio);
    cell.height = Math.ceil(dh * ratio);
    const ctx = cell.getContext("2d");
    ctx.scale(ratio * dw / sw, ratio * dh / sh);
    ctx.translate(-sx, -sy);
    ctx.beginPath();
    ctx.rect(sx, sy, sw, sh);
    ctx.clip();
    this.sprites.set(key, cell);
    this.panelCtx = this.ctx;
    this.ctx = ctx;
    return 0;
  },
  spriteEnd() {
    if (this.panelCtx) this.ctx = this.panelCtx;
    this.panelCtx = null;
    const { key, dx, dy, dw, dh } = this.spriteAt;
    const cell = this.sprites.get(key);
    this.ctx.drawImage(cell, dx, dy, cell.width / this.panel.ratio, cell.height / this.panel.ratio);
  },
  fill(x, y, w, h, c) { this.ctx.fillStyle = hex(c); this.ctx.fillRect(x, y, w, h); },
  disc(cx, cy, r, c) {
    const ctx = this.ctx;
    ctx.fillStyle = hex(c);
    ctx.beginPath();
    ctx.arc(cx, cy, r, 0, 2 * Math.PI);
    ctx.fill();
  },
  line(x1, y1, x2, y2, w, c) {
    const ctx = this.ctx;
    ctx.strokeStyle = hex(c);
    ctx.lineWidth = w;
    ctx.lineCap = "round";
    ctx.beginPath();
    ctx.moveTo(x1, y1);
    ctx.lineTo(x2, y2);
    ctx.stroke();
  },
  triangle(x1, y1, x2, y2, x3, y3, c) {
    const ctx = this.ctx;
    ctx.fillStyle = hex(c);
    ctx.beginPath();
    ctx.moveTo(x1, y1);
    ctx.lineTo(x2, y2);
    ctx.lineTo(x3, y3);
    ctx.closePath();
    ctx.fill();
  },

  showError(text) {
    const box = document.getElementById("errorBox");
    document.getElementById("errorText").textContent = text;
    if (!box.open) box.showModal();
  },
  pickProgram() { document.getElementById("programFile").click(); },
  setChecked(kind, index, on) {
    const input = document.querySelector(`#controls input[data-kind="${kind}"][data-index="${index}"]`);
    if (input) input.checked = !!on;
  },
  storeSettings(recent, reloadOnSave) {
    storage.set("zok.recent", recent);
    storage.set("zok.reloadOnSave", String(reloadOnSave));
    forgetOthers(recent.split("\n").filter(Boolean));
  },
  showHelp(file, title) {
    if (file) {
      window.open("docs/" + file.replace(/\.md$/, ".html"), "_blank", "noopener");
      return;
    }
    document.getElementById("aboutTitle").textContent = title;
    document.getElementById("aboutText").textContent =
      "ZOK-Simulator im Browser. Die Hilfeseiten liegen unter docs/.";
    document.getElementById("aboutBox").showModal();
  },
  status(texts) {
    const bar = document.getElementById("statusbar");
    bar.replaceChildren(...texts.split("\t").map((t) => {
      const span = document.createElement("span");
      span.textContent = t;
      return span;
    }));
  },

  openView(id, title, width, height) {
    const box = document.createElement("div");
    box.className = "view";
    box.style.left = 760 + 24 * (this.views.size % 4) + "px";
    box.style.top = 24 + 24 * (this.views.size % 4) + "px";
    const bar = document.createElement("div");
    bar.className = "bar";
    bar.textContent = title;
    const close = document.createElement("button");
    close.textContent = "×";
    close.title = "Schließen";
    close.addEventListener("click", () => Module._zok_view_close(id));
    bar.appendChild(close);
    // The canvas stays put in a scroller whose spacer is as large as the content: the
    // scroller's bars are the view's scroll bars, the program moves what the canvas shows.
    const scroller = document.createElement("div");
    scroller.className = "scroller";
    const spacer = document.createElement("div");
    spacer.className = "spacer";
    const canvas = document.createElement("canvas");
    canvas.tabIndex = 0;
    scroller.append(canvas, spacer);
    box.append(bar, scroller);
    document.getElementById("views").appendChild(box);
    const bars = scroller.offsetWidth - scroller.clientWidth;
    scroller.style.width = width + bars + "px";
    scroller.style.height = height + bars + "px";
    movable(box, bar);
    const surface = sharpCanvas(canvas, width, height);
    const view = { box, surface, width, height, scroller, spacer, range: [0, 0], at: [0, 0] };
    scroller.addEventListener("scroll", () => {
      const now = [scroller.scrollLeft, scroller.scrollTop];
      for (const axis of [0, 1]) {
        if (now[axis] === view.at[axis]) continue;
        view.at[axis] = now[axis];
        Module._zok_view_scroll(id, axis, 5, Math.round(now[axis])); // ThumbTrack
      }
    });
    canvas.addEventListener("wheel", (e) => {
      e.preventDefault();
      const axis = e.shiftKey || Math.abs(e.deltaX) > Math.abs(e.deltaY) ? 0 : 1;
      const delta = axis === 0 ? e.deltaX || e.deltaY : e.deltaY;
      for (let i = 0; i < 3; ++i) Module._zok_view_scroll(id, axis, delta > 0 ? 1 : 0, 0);
    }, { passive: false });
    // KOP's context menu: a right click, the Menu key or Shift+F10, as on the desktop.
    if (title === "KOP") {
      canvas.addEventListener("contextmenu", (e) => {
        e.preventDefault();
        const r = box.getBoundingClientRect();
        ladderMenu(box, e.clientX - r.left || 40, e.clientY - r.top || 40);
      });
    }
    canvas.addEventListener("keydown", (e) => {
      if (title === "KOP" && (e.key === "ContextMenu" || (e.key === "F10" && e.shiftKey))) {
        e.preventDefault();
        e.stopPropagation();
        ladderMenu(box, 40, 40);
        return;
      }
      const key = viewKeys[e.key];
      if (key === undefined) return;
      e.preventDefault();
      e.stopPropagation();
      Module._zok_view_key(id, key);
    });
    this.views.set(id, view);
  },
  viewScrollRange(id, vertical, max) {
    const v = this.views.get(id);
    v.range[vertical] = max;
    v.spacer.style.width = v.width + v.range[0] + "px";
    v.spacer.style.height = v.height + v.range[1] + "px";
  },
  viewScrollPosition(id, vertical, position) {
    const v = this.views.get(id);
    v.at[vertical] = position; // the scroll event that follows changes nothing then
    if (vertical) v.scroller.scrollTop = position;
    else v.scroller.scrollLeft = position;
  },
  closeView(id) {
    const v = this.views.get(id);
    if (v) v.box.remove();
    this.views.delete(id);
  },
  viewBegin(id, originX, originY) {
    const v = this.views.get(id);
    const ctx = v.surface.ctx;
    ctx.setTransform(v.surface.ratio, 0, 0, v.surface.ratio, 0, 0);
    ctx.fillStyle = "#fff";
    ctx.fillRect(0, 0, v.width, v.height);
    ctx.translate(originX, originY);
    ctx.font = "13px monospace";
    ctx.textBaseline = "top";
    ctx.strokeStyle = "#000";
    ctx.fillStyle = "#000";
    ctx.lineWidth = 1;
    this.view = ctx;
  },
  viewLine(x1, y1, x2, y2) {
    const ctx = this.view;
    const odd = ctx.lineWidth % 2 ? 0.5 : 0; // a one-pixel line on a pixel, not between two
    ctx.beginPath();
    ctx.moveTo(x1 + odd, y1 + odd);
    ctx.lineTo(x2 + odd, y2 + odd);
    ctx.stroke();
  },
  viewText(x, y, s) { this.view.fillText(s, x, y + 1); },
  openTable() { table.open(); },
  closeTable() { table.close(); },
  refreshTable() { table.refresh(); },
  viewPen(r, g, b, width) {
    this.view.strokeStyle = `rgb(${r},${g},${b})`;
    this.view.lineWidth = width;
  },
};

// The window "Variablentabelle": rows with live values, and the controls the desktop's has.
const table = {
  box: null,
  selected: -1,

  open() {
    const box = document.createElement("div");
    box.className = "view table";
    box.id = "variableTable";
    box.style.left = "760px";
    box.style.top = "420px";
    box.innerHTML =
      '<div class="bar">Variablentabelle<button title="Schließen">×</button></div>' +
      '<div class="rows" tabindex="0"><table><thead><tr><th>Operand</th><th>Format</th>' +
      "<th>Wert</th><th>Forcewert</th></tr></thead><tbody></tbody></table></div>" +
      '<div class="line"><label>Operand: <input name="operand" placeholder="z. B. E0.0, MW10, VD100, T37"></label>' +
      '<select name="format"><option value="">Standard</option></select>' +
      '<button name="add">Hinzufügen</button><button name="change">Ändern</button></div>' +
      '<div class="line"><label>Wert: <input name="value" placeholder="z. B. 1, -5, 16#FF, 2#101, 1.5"></label>' +
      '<button name="force">Forcen</button><button name="unforce">Entforcen</button>' +
      '<button name="remove">Entfernen</button></div>' +
      '<div class="line"><button name="save">Speichern…</button><button name="load">Laden…</button>' +
      '<input type="file" name="file" hidden></div>';
    document.getElementById("views").appendChild(box);
    this.box = box;
    this.selected = -1;
    const field = (name) => box.querySelector(`[name="${name}"]`);
    const format = field("format");
    for (let i = 0; ; ++i) {
      const f = Module.UTF8ToString(Module._zok_table_format(i));
      if (!f) break;
      format.add(new Option(f, f));
    }
    const call = (name, types, args) => Module.ccall(name, "number", types, args);
    const add = () => {
      if (!call("zok_table_add", ["string", "string"], [field("operand").value, format.value])) return;
      format.value = "";
      this.refresh();
      this.select(Module._zok_table_rows() - 1);
    };
    const onSelected = (fn) => () => { if (this.selected >= 0 && fn(this.selected)) this.refresh(); };
    box.querySelector(".bar button").addEventListener("click", () => Module._zok_table_close());
    field("add").addEventListener("click", add);
    field("operand").addEventListener("keydown", (e) => {
      if (e.key !== "Enter") return;
      e.preventDefault(); // else the same Enter would press OK in an error box it opens
      add();
    });
    field("change").addEventListener("click", onSelected((i) =>
      call("zok_table_edit", ["number", "string", "string"], [i, field("operand").value, format.value])));
    field("force").addEventListener("click", onSelected((i) =>
      call("zok_table_force", ["number", "string"], [i, field("value").value])));
    field("unforce").addEventListener("click", onSelected((i) => Module._zok_table_unforce(i)));
    const remove = onSelected((i) => {
      const done = Module._zok_table_remove(i);
      if (done) this.selected = -1;
      return done;
    });
    field("remove").addEventListener("click", remove);
    box.querySelector(".rows").addEventListener("keydown", (e) => { if (e.key === "Delete") remove(); });
    box.querySelector("tbody").addEventListener("click", (e) => {
      const row = e.target.closest("tr");
      if (row) this.select(row.sectionRowIndex);
    });
    field("save").addEventListener("click", () => {
      const path = "/tmp/variablentabelle.vtab";
      if (!call("zok_table_save", ["string"], [path])) return;
      download("variablentabelle.vtab", Module.FS.readFile(path));
    });
    field("load").addEventListener("click", () => field("file").click());
    field("file").addEventListener("change", async () => {
      const file = field("file").files[0];
      field("file").value = "";
      if (!file) return;
      const path = "/tmp/" + file.name.replace(/[\/\\]/g, "_");
      Module.FS.writeFile(path, new Uint8Array(await file.arrayBuffer()));
      call("zok_table_load", ["string"], [path]);
      this.selected = -1;
      this.refresh();
    });
    movable(box, box.querySelector(".bar"));
    this.refresh();
    field("operand").focus();
  },
  close() {
    if (this.box) this.box.remove();
    this.box = null;
  },
  select(i) {
    this.selected = i;
    const t = Module.UTF8ToString(Module._zok_table_cell(i, 0));
    this.box.querySelector('[name="operand"]').value = t;
    this.box.querySelector('[name="value"]').value = Module.UTF8ToString(Module._zok_table_cell(i, 3));
    this.refresh();
  },
  refresh() {
    if (!this.box) return;
    const body = this.box.querySelector("tbody");
    const rows = Module._zok_table_rows();
    if (this.selected >= rows) this.selected = -1;
    while (body.rows.length > rows) body.deleteRow(-1);
    while (body.rows.length < rows) {
      const tr = body.insertRow();
      for (let c = 0; c < 4; ++c) tr.insertCell();
    }
    for (let r = 0; r < rows; ++r) {
      const tr = body.rows[r];
      tr.classList.toggle("selected", r === this.selected);
      for (let c = 0; c < 4; ++c) {
        const text = Module.UTF8ToString(Module._zok_table_cell(r, c));
        if (tr.cells[c].textContent !== text) tr.cells[c].textContent = text;
      }
    }
  },
};

// A file the page writes goes to the user as a download.
function download(name, bytes) {
  const url = URL.createObjectURL(new Blob([bytes], { type: "text/plain" }));
  const a = document.createElement("a");
  a.href = url;
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

// ViewKey's order.
const viewKeys = { PageUp: 0, PageDown: 1, End: 2, Home: 3, ArrowUp: 4, ArrowDown: 5, ArrowLeft: 6, ArrowRight: 7 };
// PanelInputs::Key's order.
const panelKeys = { PageUp: 0, PageDown: 1, ArrowLeft: 2, ArrowUp: 3, ArrowRight: 4, ArrowDown: 5 };

function ladderMenu(box, x, y) {
  closeMenus();
  const list = document.createElement("div");
  list.className = "menu open context";
  list.setAttribute("role", "menu");
  list.style.left = x + "px";
  list.style.top = y + "px";
  for (let i = 0; i < Module._zok_ladder_menu_size(); ++i) {
    const id = Module._zok_ladder_menu_command(i);
    if (!id) { list.appendChild(document.createElement("hr")); continue; }
    const b = menuButton(Module.UTF8ToString(Module._zok_ladder_menu_text(i)), id);
    b.disabled = !Module._zok_enabled(id);
    const checked = Module._zok_checked(id);
    if (checked >= 0) {
      b.setAttribute("role", "menuitemcheckbox");
      b.setAttribute("aria-checked", checked ? "true" : "false");
      b.firstChild.textContent = (checked ? "✓ " : "   ") + b.firstChild.textContent;
    }
    b.addEventListener("click", () => { list.remove(); Module._zok_command(id); });
    list.appendChild(b);
  }
  list.addEventListener("keydown", (e) => {
    if (e.key === "Escape") { e.preventDefault(); list.remove(); }
    e.stopPropagation();
  });
  box.appendChild(list);
  const first = list.querySelector("button:not(:disabled)");
  if (first) first.focus();
}

function movable(box, handle) {
  handle.addEventListener("pointerdown", (e) => {
    if (e.target !== handle) return;
    const startX = e.clientX - box.offsetLeft, startY = e.clientY - box.offsetTop;
    document.body.classList.add("dragging");
    const move = (m) => {
      box.style.left = Math.max(0, m.clientX - startX) + "px";
      box.style.top = Math.max(0, m.clientY - startY) + "px";
    };
    const up = () => {
      document.body.classList.remove("dragging");
      removeEventListener("pointermove", move);
      removeEventListener("pointerup", up);
    };
    addEventListener("pointermove", move);
    addEventListener("pointerup", up);
  });
}

// The programs the page was given live in its file system, and in the browser's storage so
// that the recent ones are there again when the page opens again ("zok.file:" + path).
function putProgram(name, bytes) {
  const FS = Module.FS;
  try { FS.mkdir(programFolder); } catch (e) { /* there already */ }
  const path = programFolder + "/" + name.replace(/[\/\\]/g, "_");
  FS.writeFile(path, bytes);
  return path;
}

function keepProgram(path, bytes) {
  let text = "";
  for (let i = 0; i < bytes.length; i += 8192)
    text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
  storage.set("zok.file:" + path, btoa(text));
}

function keptPrograms() {
  const found = [];
  try {
    for (let i = 0; i < localStorage.length; ++i) {
      const key = localStorage.key(i);
      if (key.startsWith("zok.file:")) found.push(key.slice(9));
    }
  } catch (e) { /* no storage */ }
  return found;
}

// Only the recent programs and the last one are kept.
function forgetOthers(recent) {
  const keep = new Set(recent);
  keep.add(storage.get("zok.lastProgram"));
  for (const path of keptPrograms())
    if (!keep.has(path)) {
      try { localStorage.removeItem("zok.file:" + path); } catch (e) { /* no storage */ }
    }
}

// A file the user gave the page: kept, then loaded as "Laden" loads it.
function loadBytes(name, bytes) {
  const path = putProgram(name, bytes);
  keepProgram(path, bytes);
  // Only a program that loaded comes back with the page (a recent one, as the desktop's list).
  if (Module.ccall("zok_load", "number", ["string"], [path])) storage.set("zok.lastProgram", path);
  document.getElementById("panelCanvas").focus();
}

async function loadFile(file) {
  loadBytes(file.name, new Uint8Array(await file.arrayBuffer()));
}

async function loadExample(name) {
  const reply = await fetch("examples/" + name);
  if (!reply.ok) return;
  loadBytes(name, new Uint8Array(await reply.arrayBuffer()));
}

// The kept programs back into the file system, and the last one loaded again.
function restorePrograms() {
  for (const path of keptPrograms()) {
    try {
      const text = atob(storage.get("zok.file:" + path));
      const data = new Uint8Array(text.length);
      for (let i = 0; i < text.length; ++i) data[i] = text.charCodeAt(i);
      putProgram(path.slice(programFolder.length + 1), data);
    } catch (e) { /* a damaged entry is no program */ }
  }
  const last = storage.get("zok.lastProgram");
  if (last && keptPrograms().includes(last)) {
    Module.ccall("zok_load", "number", ["string"], [last]);
  }
}

function closeMenus() {
  for (const m of document.querySelectorAll(".menu.context")) m.remove();
  for (const m of document.querySelectorAll(".menu.open")) {
    m.classList.remove("open");
    m.previousSibling.setAttribute("aria-expanded", "false");
  }
}

function menuButton(text, command) {
  const [label, key] = text.split("\t");
  const b = document.createElement("button");
  b.setAttribute("role", "menuitem");
  b.dataset.command = command;
  b.append(label.replace("&", ""));
  if (key) {
    const k = document.createElement("span");
    k.className = "key";
    k.textContent = key;
    b.append(k);
  }
  return b;
}

// The menu bar from the program's own command table.
function buildMenus(examples) {
  const bar = document.getElementById("menubar");
  const menus = [];
  for (let m = 0; m < Module._zok_menu_count(); ++m) {
    const items = [];
    for (let i = 0; i < Module._zok_menu_size(m); ++i)
      items.push({ command: Module._zok_menu_command(m, i), text: Module.UTF8ToString(Module._zok_menu_text(m, i)) });
    menus.push({ title: Module.UTF8ToString(Module._zok_menu_title(m)), items });
  }
  menus.push({ title: "Beispiele", examples });
  for (const m of menus) {
    const holder = document.createElement("div");
    const title = document.createElement("button");
    title.className = "title";
    title.textContent = m.title.replace("&", "");
    title.setAttribute("aria-haspopup", "true");
    title.setAttribute("aria-expanded", "false");
    const list = document.createElement("div");
    list.className = "menu";
    list.setAttribute("role", "menu");
    holder.append(title, list);
    bar.appendChild(holder);
    const fill = () => {
      list.replaceChildren();
      if (m.examples) {
        for (const name of m.examples) {
          const b = menuButton(name, 0);
          b.addEventListener("click", () => { closeMenus(); loadExample(name); });
          list.appendChild(b);
        }
        return;
      }
      for (const item of m.items) {
        if (item.command === 0) { list.appendChild(document.createElement("hr")); continue; }
        if (item.command === 129) { // the recent programs, as items of their own
          for (let r = 0; ; ++r) {
            const path = Module.UTF8ToString(Module._zok_recent(r));
            if (!path) break;
            list.appendChild(menuButton(path.split("/").pop(), 130 + r));
          }
          continue;
        }
        list.appendChild(menuButton(item.text, item.command));
      }
      for (const b of list.querySelectorAll("button[data-command]")) {
        const id = Number(b.dataset.command);
        if (!id) continue;
        b.disabled = !Module._zok_enabled(id);
        const checked = Module._zok_checked(id);
        if (checked >= 0) {
          b.setAttribute("role", "menuitemcheckbox");
          b.setAttribute("aria-checked", checked ? "true" : "false");
          b.firstChild.textContent = (checked ? "✓ " : "   ") + b.firstChild.textContent;
        }
        b.addEventListener("click", () => {
          closeMenus();
          document.getElementById("panelCanvas").focus();
          Module._zok_command(id);
        });
      }
    };
    title.addEventListener("click", () => {
      const open = list.classList.contains("open");
      closeMenus();
      if (open) return;
      fill();
      list.classList.add("open");
      title.setAttribute("aria-expanded", "true");
      const first = list.querySelector("button:not(:disabled)");
      if (first) first.focus();
    });
    list.addEventListener("keydown", (e) => {
      const buttons = [...list.querySelectorAll("button:not(:disabled)")];
      const at = buttons.indexOf(document.activeElement);
      if (e.key === "ArrowDown" || e.key === "ArrowUp") {
        e.preventDefault();
        const next = (at + (e.key === "ArrowDown" ? 1 : buttons.length - 1)) % buttons.length;
        buttons[next].focus();
      } else if (e.key === "Escape") {
        e.preventDefault();
        closeMenus();
        title.focus();
      }
      e.stopPropagation();
    });
  }
  document.addEventListener("click", (e) => {
    if (!bar.contains(e.target) && !e.target.closest(".menu.context")) closeMenus();
  });
}

// The panel's check boxes, radio buttons and group boxes over the canvas, as on the desktop:
// they never toggle themselves, the program sets their marks.
function buildControls() {
  const holder = document.getElementById("controls");
  for (let i = 0; i < Module._zok_control_count(); ++i) {
    const v = (what) => Module._zok_control_value(i, what);
    const caption = Module.UTF8ToString(Module._zok_control_caption(i));
    const kind = v(0), index = v(1);
    let element;
    if (kind === 0) {
      element = document.createElement("div");
      element.className = "group";
      if (caption) {
        const span = document.createElement("span");
        span.textContent = caption;
        element.appendChild(span);
      }
    } else {
      element = document.createElement("label");
      const input = document.createElement("input");
      input.type = kind === 1 ? "checkbox" : "radio";
      input.name = kind === 1 ? "" : "area";
      input.checked = v(6) === 1;
      input.dataset.kind = kind;
      input.dataset.index = index;
      input.tabIndex = -1;
      element.addEventListener("click", (e) => {
        e.preventDefault(); // the browser would toggle it back after this handler
        setTimeout(() => {
          Module._zok_clicked(kind, index);
          document.getElementById("panelCanvas").focus();
        }, 0);
      });
      element.append(input, caption);
    }
    element.style.left = v(2) + "px";
    element.style.top = v(3) + "px";
    element.style.width = v(4) + "px";
    element.style.height = v(5) + "px";
    holder.appendChild(element);
  }
}

// The accelerators first, then the panel's keys (only while the panel has the focus).
function keyDown(e) {
  if (document.querySelector("dialog[open]")) return;
  let used = 0;
  const fkey = /^F([1-9]|1[0-2])$/.exec(e.key);
  // Fields that take typed text leave only the plain function keys to the accelerators.
  const typing = e.target instanceof HTMLInputElement || e.target instanceof HTMLSelectElement;
  if (typing && (!fkey || e.ctrlKey)) return;
  if (fkey && !e.altKey && !e.metaKey && !e.shiftKey) {
    used = Module._zok_accelerator(0, Number(fkey[1]), e.ctrlKey ? 1 : 0);
  } else if (e.ctrlKey && !e.altKey && !e.metaKey && /^[a-zA-Z0-9]$/.test(e.key)) {
    used = Module._zok_accelerator(e.key.toUpperCase().charCodeAt(0), 0, 1);
  } else if (!e.ctrlKey && !e.altKey && !e.metaKey && e.key.length === 1 && e.key.charCodeAt(0) < 0x80) {
    used = Module._zok_accelerator(e.key.charCodeAt(0), 0, 0);
  }
  if (used) {
    e.preventDefault();
    return;
  }
  if (document.activeElement !== document.getElementById("panelCanvas")) return;
  if (panelKeys[e.key] !== undefined) {
    e.preventDefault();
    Module._zok_key_down(panelKeys[e.key]);
  }
  if (!e.ctrlKey && !e.altKey && !e.metaKey && e.key.length === 1) {
    const c = e.key.charCodeAt(0);
    if (c >= 0x20 && c < 0x7f) Module._zok_type_char(c);
  }
}

function frame(now) {
  Module._zok_frame(now);
  requestAnimationFrame(frame);
}

async function start() {
  const canvas = document.getElementById("panelCanvas");
  canvas.addEventListener("mousedown", (e) => {
    if (e.button !== 0) return;
    const r = canvas.getBoundingClientRect();
    Module._zok_mouse_down(Math.floor(e.clientX - r.left), Math.floor(e.clientY - r.top));
  });
  document.addEventListener("keydown", keyDown);
  const input = document.getElementById("programFile");
  input.addEventListener("change", () => {
    if (input.files.length) loadFile(input.files[0]);
    input.value = "";
  });
  document.addEventListener("dragover", (e) => e.preventDefault());
  document.addEventListener("drop", (e) => {
    e.preventDefault();
    if (e.dataTransfer.files.length) loadFile(e.dataTransfer.files[0]);
  });
  document.getElementById("errorBox").addEventListener("close", () => canvas.focus());

  const recent = storage.get("zok.recent");
  if (recent !== null) {
    const reload = storage.get("zok.reloadOnSave") !== "0";
    for (const path of recent.split("\n").filter(Boolean))
      Module.ccall("zok_add_recent", null, ["string", "number"], [path, reload ? 1 : 0]);
  }
  let examples = [];
  try {
    const reply = await fetch("examples/index.txt");
    if (reply.ok) examples = (await reply.text()).split("\n").filter(Boolean);
  } catch (e) { /* no examples */ }
  buildMenus(examples);
  buildControls();
  restorePrograms();
  canvas.focus();
  requestAnimationFrame(frame);
  ZokPage.ready = true;
}

// After main, which makes the simulation the calls reach (onRuntimeInitialized comes before it).
var Module = { postRun: [start] };
