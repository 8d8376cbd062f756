// Writes each calculator's page with its window already in it: every
// element where the layout puts it, the boxes and the level as they open,
// and the line, all from the very module the page runs, with the style in
// the page. So the first line shows with the HTML, before any script or
// other file; calculator.js then takes the elements over and makes them
// count.
//     node web/prerender.mjs SITE_DIR PAGE_TEMPLATE NAME...
import fs from 'fs';
import path from 'path';
import { pathToFileURL } from 'url';

const [site, template, ...names] = process.argv.slice(2);
const createModule = (await import(pathToFileURL(path.resolve(site, 'calculators.mjs')))).default;
const module = await createModule({ wasmBinary: fs.readFileSync(path.join(site, 'calculators.wasm')) });
const call = (name, result, ...args) =>
    module.ccall(name, result, args.map((arg) => (typeof arg === 'number' ? 'number' : 'string')), args);

const escape = (text) => String(text).replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);
// A fixed colour, or the scheme's colour for a desktop role.
const css = (colour) => (colour.startsWith('#') ? colour : `var(--${colour})`);
const rect = ([left, top, width, height]) => `left:${left}px;top:${top}px;width:${width}px;height:${height}px`;

function form(name) {
    call('bmc_open', 'number', name);
    const layout = JSON.parse(call('bmc_layout', 'string', 96));
    const [ticked, level, line] = call('bmc_state', 'string').split('\n');
    const on = new Set(ticked.split(' '));
    const font = (role) => {
        const spec = layout.fonts[role];
        return `font-size:var(--${role}-size, ${spec.points}pt);font-weight:${spec.weight};`
            + `font-style:${spec.italic ? 'italic' : 'normal'}`;
    };

    // Narrower than the window (a phone), the elements flow in the window's
    // reading order (style.css's .flow): from the top, the boxes as one
    // block read column by column, as the Tab order goes.
    const boxTop = Math.min(...layout.elements.filter((e) => e.kind === 'box').map((e) => e.rect[1]));
    const key = (e) => [e.kind === 'box' ? boxTop : e.rect[1], e.rect[0], e.rect[1]];
    const order = new Map(layout.elements.map((e) => [key(e), e.name])
        .sort(([a], [b]) => a[0] - b[0] || a[1] - b[1] || a[2] - b[2])
        .map(([, n], index) => [n, index]));

    // In the Tab order first, as the windows create their controls; the
    // rest after, in the layout's order, so each frame lies over its label.
    const focusable = layout.elements.filter((e) => e.tab >= 0).sort((a, b) => a.tab - b.tab);
    const elements = [...focusable, ...layout.elements.filter((e) => e.tab < 0)];
    // Each kind's own colouring before what all share.
    const paint = (e) => ({
        'label-button': 'background:transparent;',
        frame: `border-width:${layout.line}px;border-color:${css(e.colour)};`,
        rule: `background:${css(e.colour)};`,
    })[e.kind] ?? `background:${css(e.background)};`;
    const html = elements.map((e) => {
        const style = `${rect(e.rect)};order:${order.get(e.name)};${paint(e)}color:${css(e.colour)};${font(e.font)}`;
        const attributes = `id="${escape(e.name)}" data-font="${e.font}" style="${style}"`;
        // As the window opens: the focus on the first control of the Tab order.
        const autofocus = e === focusable[0] ? ' autofocus' : '';
        switch (e.kind) {
        case 'banner':
            return `<img class="element" ${attributes} src="${escape(layout.banner.split('/').pop())}" alt="${escape(e.text)}">`;
        case 'heading':
        case 'instruction':
            return `<div class="text element" ${attributes}>${escape(e.text)}</div>`;
        case 'box':
        case 'option': {
            // The label is the whole rectangle: a click anywhere on it flips the box.
            const checked = (e.kind === 'box' ? on.has(e.name) : e.name === level) ? ' checked' : '';
            const input = e.kind === 'box' ? 'type="checkbox"' : 'type="radio" name="level"';
            return `<label class="caption element" ${attributes}><input ${input} data-name="${escape(e.name)}"`
                + `${checked}${autofocus}><span>${escape(e.text)}</span></label>`;
        }
        case 'label-button': {
            // Pressed by the mouse only, as in the windows: out of the Tab order.
            const [left, top] = e.rect;
            const face = `${rect([e.face[0] - left, e.face[1] - top, e.face[2], e.face[3]])};background:${css(e.background)}`;
            return `<button type="button" tabindex="-1" class="element" ${attributes}>`
                + `<span class="face" style="${face}">${escape(e.text)}</span></button>`;
        }
        case 'frame':
            return `<div class="frame element" ${attributes}></div>`;
        case 'rule':
            return `<div class="rule element" ${attributes}></div>`;
        case 'output':
            // Selectable and copyable, but a tap on a phone brings up no keyboard.
            return `<input type="text" class="element" ${attributes} spellcheck="false" autocomplete="off" inputmode="none" `
                + `aria-label="${escape(e.text)}" value="${escape(line)}"${autofocus}>`;
        default:
            return '';
        }
    }).join('\n');
    return { title: layout.title, html, style: `width:${layout.width}px;height:${layout.height}px`, flowWidth: layout.width + 15 };
}

const page = fs.readFileSync(template, 'utf8');
// The style in the page itself: the first paint waits for no other file.
const style = fs.readFileSync(path.join(site, 'style.css'), 'utf8');
for (const name of names) {
    const { title, html, style: formStyle, flowWidth } = form(name);
    const values = { NAME: name, TITLE: escape(title), STYLE: style, FORM_STYLE: formStyle, FORM: html, FLOW_WIDTH: flowWidth };
    fs.writeFileSync(path.join(site, `${name}.html`), page.replace(/@([A-Z_]+)@/g, (all, key) => values[key] ?? all));
}
