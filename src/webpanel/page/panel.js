// The Korvell web panel: shows the model time, the groups and the layout's light points as the
// program reports them over the WebSocket, and sends the commands the user taps.
'use strict';

const TEXTS = {
  de: { start: 'Start', stop: 'Stopp', phases: 'Tageszeit', p1: 'Morgen', p2: 'Tag', p3: 'Abend', p4: 'Nacht',
        weather: 'Wetter', clouds: 'Wolken', rain: 'Regen', storm: 'Gewitter', weatheroff: 'Wetter aus',
        groups: 'Schaltgruppen', layout: 'Anlage', nogroups: 'Keine Schaltgruppen', running: 'läuft',
        stopped: 'angehalten', offline: 'keine Verbindung', code: 'Kopplungscode:', connect: 'Verbinden',
        refused: 'Zugang verweigert: Code prüfen' },
  en: { start: 'Start', stop: 'Stop', phases: 'Time of day', p1: 'Morning', p2: 'Day', p3: 'Evening', p4: 'Night',
        weather: 'Weather', clouds: 'Clouds', rain: 'Rain', storm: 'Thunderstorm', weatheroff: 'Weather off',
        groups: 'Switching groups', layout: 'Layout', nogroups: 'No switching groups', running: 'running',
        stopped: 'stopped', offline: 'not connected', code: 'Pairing code:', connect: 'Connect',
        refused: 'Access refused: check the code' },
  nl: { start: 'Start', stop: 'Stop', phases: 'Dagdeel', p1: 'Ochtend', p2: 'Dag', p3: 'Avond', p4: 'Nacht',
        weather: 'Weer', clouds: 'Wolken', rain: 'Regen', storm: 'Onweer', weatheroff: 'Weer uit',
        groups: 'Schakelgroepen', layout: 'Baan', nogroups: 'Geen schakelgroepen', running: 'loopt',
        stopped: 'gestopt', offline: 'geen verbinding', code: 'Koppelcode:', connect: 'Verbinden',
        refused: 'Toegang geweigerd: controleer de code' },
};

const state = { running: false, time: -1, phase: 0, groups: [], lights: new Map(), w: 320, h: 200 };
let lang = 'de';
let socket = null;
let connected = false;
let refused = false;
let zoom = 0; // 0: fit the width (not below MIN_FIT); else the picture's scale
let code = new URLSearchParams(location.search).get('code') || localStorage.getItem('korvell.code') || '';

const $ = (id) => document.getElementById(id);
const t = (key) => (TEXTS[lang] && TEXTS[lang][key]) || TEXTS.de[key] || key;

function chooseLanguage() {
  const stored = localStorage.getItem('korvell.lang');
  if (stored && TEXTS[stored]) return stored;
  for (const l of navigator.languages || [navigator.language || 'de']) {
    const short = String(l).slice(0, 2).toLowerCase();
    if (TEXTS[short]) return short;
  }
  return 'en';
}

function applyTexts() {
  document.documentElement.lang = lang;
  $('lang').value = lang;
  for (const el of document.querySelectorAll('[data-t]')) el.textContent = t(el.dataset.t);
  renderHeader();
  renderGroups();
}

function send(command) {
  if (!socket || socket.readyState !== WebSocket.OPEN) return;
  if (code) command.code = code;
  socket.send(JSON.stringify(command));
}

function two(n) { return String(n).padStart(2, '0'); }

function renderHeader() {
  const m = state.time >= 0 ? Math.floor(state.time / 60000) : -1;
  $('time').textContent = m >= 0 ? two(Math.floor(m / 60)) + ':' + two(m % 60) : '--:--';
  $('phase').textContent = state.running && state.phase >= 1 && state.phase <= 4 ? t('p' + state.phase) : '';
  $('link').classList.toggle('on', connected);
  $('runstate').textContent = !connected ? (refused ? t('refused') : t('offline'))
                                          : (state.running ? t('running') : t('stopped'));
  $('start').disabled = !connected || state.running;
  $('stop').disabled = !connected || !state.running;
  for (const b of document.querySelectorAll('[data-phase],[data-weather]')) b.disabled = !connected;
}

function renderGroups() {
  const list = $('groups');
  list.textContent = '';
  if (!state.groups.length) {
    const li = document.createElement('li');
    li.className = 'empty';
    li.textContent = t('nogroups');
    list.appendChild(li);
    return;
  }
  for (const g of state.groups) {
    const li = document.createElement('li');
    const name = document.createElement('span');
    name.className = 'name';
    name.textContent = g.name || ('#' + g.n);
    const sw = document.createElement('label');
    sw.className = 'switch';
    const box = document.createElement('input');
    box.type = 'checkbox';
    box.checked = !!g.on;
    box.disabled = !connected || !state.running;
    box.dataset.group = g.n;
    box.setAttribute('aria-label', name.textContent);
    box.addEventListener('change', () => send({ cmd: 'group', group: g.n, on: box.checked }));
    sw.append(box, document.createElement('span'));
    li.append(name, sw);
    list.appendChild(li);
  }
}

const SVGNS = 'http://www.w3.org/2000/svg';

function lightId(s, x, y) { return s + ':' + x + ':' + y; }

function fillOf(l) {
  return l.state === 1 && l.rgb ? '#' + l.rgb.toString(16).padStart(6, '0') : '';
}

function paintLight(el, l) {
  el.setAttribute('class', 's' + l.state);
  const dot = el.lastChild;
  const rgb = fillOf(l);
  if (rgb) dot.style.fill = rgb; else dot.style.removeProperty('fill');
}

function renderPicture() {
  const svg = $('pic');
  svg.setAttribute('viewBox', '0 0 ' + state.w + ' ' + state.h);
  const bg = $('bg');
  bg.setAttribute('width', state.w);
  bg.setAttribute('height', state.h);
  bg.setAttribute('href', 'layout.svg' + (code ? '?code=' + encodeURIComponent(code) : '') +
                  (code ? '&' : '?') + 'v=' + Date.now());
  const g = $('points');
  g.textContent = '';
  for (const [id, l] of state.lights) {
    // A point: a wide transparent circle to tap, and the dot that shows its state.
    const p = document.createElementNS(SVGNS, 'g');
    p.id = 'L' + id;
    p.dataset.system = l.s;
    p.dataset.x = l.x;
    p.dataset.y = l.y;
    for (const [cls, r] of [['hit', 14], ['dot', 7]]) {
      const c = document.createElementNS(SVGNS, 'circle');
      c.setAttribute('class', cls);
      c.setAttribute('cx', l.x);
      c.setAttribute('cy', l.y);
      c.setAttribute('r', r);
      p.appendChild(c);
    }
    paintLight(p, l);
    g.appendChild(p);
  }
  applyZoom();
}

// Below this scale the points get too small to tap: a narrow screen scrolls the picture instead.
const MIN_FIT = 0.6;

function fitScale() { return $('picture').clientWidth / state.w; }

// The scale the picture is shown at now.
function scale() { return zoom || Math.max(fitScale(), MIN_FIT); }

function applyZoom() {
  const svg = $('pic');
  if (zoom === 0 && fitScale() >= MIN_FIT) {
    svg.style.width = '100%';
    svg.style.height = 'auto';
  } else {
    svg.style.width = Math.round(state.w * scale()) + 'px';
    svg.style.height = Math.round(state.h * scale()) + 'px';
  }
}

function takeLights(list, whole) {
  if (whole) state.lights.clear();
  for (const [s, x, y, st, rgb] of list) {
    const id = lightId(s, x, y);
    const l = { s, x, y, state: st, rgb };
    state.lights.set(id, l);
    if (!whole) {
      const el = document.getElementById('L' + id);
      if (el) paintLight(el, l);
    }
  }
}

function onMessage(text) {
  let m;
  try { m = JSON.parse(text); } catch (e) { return; }
  if (!m || typeof m !== 'object') return;
  if ('running' in m) state.running = !!m.running;
  if ('time' in m) state.time = m.time;
  if ('phase' in m) state.phase = m.phase;
  if ('groups' in m) { state.groups = m.groups; renderGroups(); }
  if (m.t === 'state') {
    state.w = m.w; state.h = m.h;
    takeLights(m.lights || [], true);
    renderPicture();
    renderGroups();
  } else if (m.lights) {
    takeLights(m.lights, false);
  }
  if ('running' in m && !('groups' in m)) renderGroups();
  renderHeader();
}

function connect() {
  const url = (location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host + '/ws' +
              (code ? '?code=' + encodeURIComponent(code) : '');
  socket = new WebSocket(url);
  socket.onopen = () => { connected = true; refused = false; $('pairing').hidden = true; renderHeader(); renderGroups(); };
  socket.onmessage = (e) => onMessage(e.data);
  socket.onclose = (e) => {
    connected = false;
    if (e.code === 1008) { // refused: the pairing code is needed or wrong
      refused = true;
      $('pairing').hidden = false;
      renderHeader();
      return;
    }
    renderHeader();
    renderGroups();
    setTimeout(connect, 2000);
  };
}

function init() {
  lang = chooseLanguage();
  $('code').value = code;
  $('lang').addEventListener('change', () => {
    lang = $('lang').value;
    localStorage.setItem('korvell.lang', lang);
    applyTexts();
  });
  $('codeok').addEventListener('click', () => {
    code = $('code').value.trim().toUpperCase();
    localStorage.setItem('korvell.code', code);
    if (socket) socket.onclose = null;
    refused = false;
    connect();
  });
  $('start').addEventListener('click', () => send({ cmd: 'start' }));
  $('stop').addEventListener('click', () => send({ cmd: 'stop' }));
  for (const b of document.querySelectorAll('[data-phase]'))
    b.addEventListener('click', () => send({ cmd: 'phase', phase: Number(b.dataset.phase) }));
  for (const b of document.querySelectorAll('[data-weather]'))
    b.addEventListener('click', () => send({ cmd: 'weather', what: b.dataset.weather }));
  $('points').addEventListener('click', (e) => {
    const c = e.target.closest('g[data-system]');
    if (!c) return;
    send({ cmd: 'light', system: Number(c.dataset.system), x: Number(c.dataset.x), y: Number(c.dataset.y) });
  });
  $('zoomin').addEventListener('click', () => {
    zoom = Math.min(4, scale() * 1.5);
    applyZoom();
  });
  $('zoomout').addEventListener('click', () => {
    zoom = Math.max(fitScale(), MIN_FIT / 2, scale() / 1.5);
    if (zoom <= fitScale()) zoom = 0;
    applyZoom();
  });
  window.addEventListener('resize', applyZoom);
  applyTexts();
  renderPicture();
  if (code) localStorage.setItem('korvell.code', code);
  connect();
}

document.addEventListener('DOMContentLoaded', init);
