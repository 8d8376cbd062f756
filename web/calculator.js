// The browser's shell: takes over the window the build wrote into the page
// (the shared layout in CSS pixels, 96 dpi: 15 twips to a pixel, with real
// form controls) and hands every event to the module, which runs the same
// tally as the windows. It
// does no work while nothing happens: the line is set again after each
// event, never on a timer.
import createModule from './calculators.mjs';

// A module that fails (WebAssembly the browser refuses) aborts: said below
// the window by the page's own handler, whichever way the engine reports it.
const module = await createModule({ onAbort: (what) => window.broken?.(String(what)) }).catch((error) => {
    window.broken?.(String(error));
    throw error;
});
const call = (name, result, ...args) =>
    module.ccall(name, result, args.map((arg) => (typeof arg === 'number' ? 'number' : 'string')), args);

const program = document.body.dataset.calculator;
call('bmc_open', 'number', program);
const layout = JSON.parse(call('bmc_layout', 'string', 96));
const form = document.getElementById('Form1');

// The page holds the window as the build wrote it (prerender.mjs): each
// control is taken over by name, as the module reports states by name.
const boxes = new Map();
const options = new Map();
const output = document.getElementById('Text1');
const act = new Map();
for (const element of layout.elements) {
    const node = document.getElementById(element.name);
    if (element.kind === 'box' || element.kind === 'option') {
        const input = node.querySelector('input');
        (element.kind === 'box' ? boxes : options).set(element.name, input);
        act.set(input, () => call(element.kind === 'box' ? 'bmc_click' : 'bmc_level', null, element.name));
        input.addEventListener('change', () => { act.get(input)(); refresh(); });
    } else if (element.kind === 'label-button') {
        act.set(node, () => call(element.action === 'reset' ? 'bmc_reset' : 'bmc_all', null));
        // Pressed by the mouse only, as in the windows: it leaves the focus where it was.
        node.addEventListener('mousedown', (event) => event.preventDefault());
        node.addEventListener('click', () => { act.get(node)(); refresh(); });
    }
}
// Whatever is typed or pasted in the line gives way to the line at once.
output.addEventListener('input', () => refresh());

// What the page has to say (an address or a pasted line it cannot show),
// below the window; empty, it takes no room.
const note = document.getElementById('note');
const say = (text, link) => {
    note.replaceChildren(text);
    if (link) {
        const a = document.createElement('a');
        a.href = link.href;
        a.textContent = link.text;
        note.append(' ', a);
    }
};

// The state rides in the address (skerrin.html#40, tolvane.html#3:8197):
// each change replaces it, adding no history entry, so reload, bookmarks
// and links keep it.
function refresh(changed = true) {
    const [ticked, level, line] = call('bmc_state', 'string').split('\n');
    const on = new Set(ticked.split(' '));
    boxes.forEach((box, name) => { box.checked = on.has(name); });
    options.forEach((option, name) => { option.checked = name === level; });
    // Written only when it differs, so a selection in it stays.
    if (output.value !== line)
        output.value = line;
    if (changed) {
        history.replaceState(null, '', `#${call('bmc_address', 'string')}`);
        say('');
    }
}
// An address that cannot be shown changes nothing, and the page says why.
// One the browser cannot decode (a stray %, bytes that are no UTF-8) is one.
function go(address) {
    let decoded;
    try {
        decoded = decodeURIComponent(address);
    } catch {
        refresh(false);
        say(`The address #${address} cannot be shown: it holds a % that is not two hexadecimal digits `
            + 'of UTF-8 text.');
        return;
    }
    const problem = call('bmc_go', 'string', decoded);
    refresh(false);
    say(problem ? `The address #${address} cannot be shown: ${problem}.` : '');
}
// The clicks that came before this script, each as it would have counted,
// on the state the page showed; from here the controls' own handlers count.
removeEventListener('change', window.keepEarly, true);
removeEventListener('click', window.keepEarly, true);
if (location.hash.length > 1)
    go(location.hash.slice(1));
for (const control of window.early ?? [])
    act.get(control)?.();
if (window.early?.length)
    refresh();
else if (location.hash.length <= 1)
    refresh(false);
document.documentElement.classList.remove('pending');
window.started = true;
// Back or forward to the page kept in the browser's cache: WebKit empties
// the line then (a field not filled in for the user), after this event; the
// line is the state's.
addEventListener('pageshow', (event) => {
    if (event.persisted)
        setTimeout(() => { output.value = ''; refresh(false); });
});
// An address typed or followed on the page itself.
addEventListener('hashchange', () => {
    if (location.hash.slice(1) !== call('bmc_address', 'string'))
        go(location.hash.slice(1));
});

// A console command, a configuration line or a bare value pasted anywhere
// on the page: read as the decoder and the companion read it.
document.addEventListener('paste', (event) => {
    const text = event.clipboardData?.getData('text/plain');
    if (!text)
        return;
    event.preventDefault();
    const found = JSON.parse(call('bmc_paste', 'string', text));
    if (found.problem) {
        say(`The pasted text sets no box here: ${found.problem}.`);
    } else if (found.other) {
        const title = found.other[0].toUpperCase() + found.other.slice(1);
        say(`The pasted line sets ${found.variable}, which is ${title}'s.`,
            { href: `${found.other}.html#${found.address}`, text: `Open ${title}` });
    } else {
        refresh();
        if (found.unknown_bits.length > 0)
            say(`No box here has the bit value${found.unknown_bits.length > 1 ? 's' : ''} `
                + `${found.unknown_bits.join(', ')}: left out of the boxes and the line.`);
    }
});
// On a phone (a touch screen whose browser can share), the page's link,
// with its state, goes where the user picks; a cancel says nothing.
const share = document.getElementById('share');
if (navigator.share && matchMedia('(pointer: coarse)').matches) {
    share.hidden = false;
    share.addEventListener('click', () => {
        navigator.share({ title: document.title, url: location.href }).catch((error) => {
            if (error.name !== 'AbortError')
                say(`The link could not be shared: ${error.message}`);
        });
    });
}
// As the window opens: the focus on the first control of the Tab order
// (the page's autofocus, unless the window waited for its state).
if (document.activeElement === document.body || !document.activeElement)
    form.querySelector('[autofocus]').focus();

// Every click counts from now; the texts are fitted as soon as the faces
// have loaded (asked for by the style in the page, so that is soon).
document.body.classList.add('ready');

// The texts fitted by the layout's rule, measured in the page's own face
// once it has loaded: the room a check mark takes beside its caption is
// the input's width and margins (13 + 1 + 3 px); a text keeps 1 px a side.
const roles = new Set(layout.elements.map((element) => element.font));
await Promise.all([...roles].map((role) => layout.fonts[role]).map((spec) =>
    document.fonts.load(`${spec.italic ? 'italic ' : ''}${spec.weight} 11px "Liberation Sans Narrow"`)));
const fitted = JSON.parse(call('bmc_fit', 'string', 17, 2));
form.style.setProperty('--default-size', `${fitted.captions}pt`);
for (const [name, size] of Object.entries(fitted.texts))
    document.getElementById(name).style.fontSize = `${size}pt`;
document.body.classList.add('fitted');

// Without its service worker (none found, or none allowed here) the page
// still works, only not offline: no failure of the calculator's.
if ('serviceWorker' in navigator)
    navigator.serviceWorker.register('sw.js').catch(() => {});
