// The browser's shell: realises the shared layout of one calculator in CSS
// pixels (96 dpi: 15 twips to a pixel) with real form controls, and hands
// every event to the module, which runs the same tally as the windows. It
// does no work while nothing happens: the line is set again after each
// event, never on a timer.
import createModule from './calculators.mjs';

const module = await createModule();
const call = (name, result, ...args) =>
    module.ccall(name, result, args.map((arg) => (typeof arg === 'number' ? 'number' : 'string')), args);

const program = document.body.dataset.calculator;
call('bmc_open', 'number', program);
const layout = JSON.parse(call('bmc_layout', 'string', 96));
document.title = layout.title;

const form = document.getElementById('Form1');
form.style.width = `${layout.width}px`;
form.style.height = `${layout.height}px`;

// A fixed colour, or the scheme's colour for a desktop role.
const css = (colour) => (colour.startsWith('#') ? colour : `var(--${colour})`);
const place = (node, [left, top, width, height]) => {
    Object.assign(node.style, { left: `${left}px`, top: `${top}px`, width: `${width}px`, height: `${height}px` });
};
const font = (node, role) => {
    const spec = layout.fonts[role];
    node.style.fontSize = `var(--${role}-size, ${spec.points}pt)`;
    node.style.fontWeight = spec.weight;
    node.style.fontStyle = spec.italic ? 'italic' : 'normal';
};

// By name: the module reports states by name, and the page holds the
// controls in the Tab order, not the definition's.
const boxes = new Map();
const options = new Map();
let output = null;

function build(element) {
    let node;
    switch (element.kind) {
    case 'banner':
        node = document.createElement('img');
        node.src = layout.banner.split('/').pop();
        node.alt = element.text;
        break;
    case 'heading':
    case 'instruction':
        node = document.createElement('div');
        node.className = 'text';
        node.textContent = element.text;
        break;
    case 'box':
    case 'option': {
        // The label is the whole rectangle: a click anywhere on it flips the box.
        node = document.createElement('label');
        node.className = 'caption';
        const input = document.createElement('input');
        input.type = element.kind === 'box' ? 'checkbox' : 'radio';
        if (element.kind === 'option')
            input.name = 'level';
        const text = document.createElement('span');
        text.textContent = element.text;
        node.append(input, text);
        (element.kind === 'box' ? boxes : options).set(element.name, input);
        input.addEventListener('change', () => {
            if (element.kind === 'box')
                call('bmc_click', null, element.name);
            else if (input.checked)
                call('bmc_level', null, element.name);
            refresh();
        });
        input.dataset.name = element.name;
        break;
    }
    case 'label-button': {
        // Pressed by the mouse only, as in the windows: out of the Tab order,
        // and it leaves the focus where it was.
        node = document.createElement('button');
        node.type = 'button';
        node.tabIndex = -1;
        const face = document.createElement('span');
        face.className = 'face';
        face.textContent = element.text;
        const [left, top] = element.rect;
        place(face, [element.face[0] - left, element.face[1] - top, element.face[2], element.face[3]]);
        face.style.background = css(element.background);
        node.append(face);
        node.addEventListener('mousedown', (event) => event.preventDefault());
        node.addEventListener('click', () => {
            call(element.action === 'reset' ? 'bmc_reset' : 'bmc_all', null);
            refresh();
        });
        node.style.background = 'transparent';
        break;
    }
    case 'frame':
        node = document.createElement('div');
        node.className = 'frame';
        node.style.borderWidth = `${layout.line}px`;
        node.style.borderColor = css(element.colour);
        break;
    case 'rule':
        node = document.createElement('div');
        node.className = 'rule';
        node.style.background = css(element.colour);
        break;
    case 'output':
        node = document.createElement('input');
        node.type = 'text';
        node.spellcheck = false;
        node.autocomplete = 'off';
        // Selectable and copyable, but a tap on a phone brings up no keyboard.
        node.inputMode = 'none';
        node.setAttribute('aria-label', element.text);
        // Whatever is typed or pasted gives way to the line at once.
        node.addEventListener('input', refresh);
        output = node;
        break;
    default:
        return;
    }
    node.id = element.name;
    node.classList.add('element');
    place(node, element.rect);
    if (element.kind !== 'label-button' && element.kind !== 'frame' && element.kind !== 'rule')
        node.style.background = css(element.background);
    node.style.color = css(element.colour);
    font(node, element.font);
    node.dataset.font = element.font;
    form.append(node);
}

// In the Tab order first, as the windows create their controls; the rest
// after, in the layout's order, so each frame lies over its label.
const focusable = layout.elements.filter((element) => element.tab >= 0).sort((a, b) => a.tab - b.tab);
for (const element of [...focusable, ...layout.elements.filter((element) => element.tab < 0)])
    build(element);

// What the page has to say (an address or a pasted line it cannot show),
// below the window; empty, it takes no room.
const note = document.createElement('p');
note.id = 'note';
note.setAttribute('role', 'status');
form.after(note);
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
function go(address) {
    const problem = call('bmc_go', 'string', decodeURIComponent(address));
    refresh(false);
    say(problem ? `The address #${address} cannot be shown: ${problem}.` : '');
}
if (location.hash.length > 1)
    go(location.hash.slice(1));
else
    refresh(false);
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
// As the window opens: the focus on the first control of the Tab order.
const first = focusable[0].name;
(boxes.get(first) ?? options.get(first) ?? document.getElementById(first)).focus();

// Narrower than the window (a phone): the same elements flow, as style.css
// lays them out under .flow, in the window's reading order: from the top,
// the boxes as one block read column by column, as the Tab order goes;
// where the window fits, it is the window, pixel for pixel.
const boxTop = Math.min(...layout.elements.filter((element) => element.kind === 'box').map((element) => element.rect[1]));
const readingKey = (element) => [element.kind === 'box' ? boxTop : element.rect[1], element.rect[0], element.rect[1]];
layout.elements.map((element) => [readingKey(element), element.name])
    .sort(([a], [b]) => a[0] - b[0] || a[1] - b[1] || a[2] - b[2])
    .forEach(([, name], index) => { document.getElementById(name).style.order = index; });
const narrow = matchMedia(`(max-width: ${layout.width + 15}px)`);
const flow = () => form.classList.toggle('flow', narrow.matches);
narrow.addEventListener('change', flow);
flow();

// The window is there and counts from now; its texts are fitted as soon
// as its faces have loaded (preloaded with the page, so that is soon).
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

if ('serviceWorker' in navigator)
    navigator.serviceWorker.register('sw.js');
