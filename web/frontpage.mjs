// Writes the site's front page: each calculator of the list with its
// picture (drawn at build time by the window itself), the variable it sets
// and its boxes, from the very module the pages run; the decoder; and,
// where the site is published with them, the programs to download.
//     node web/frontpage.mjs SITE_DIR TEMPLATE [DOWNLOADS_DIR]
import fs from 'fs';
import path from 'path';
import { pathToFileURL } from 'url';

const [site, template, downloads] = process.argv.slice(2);
const createModule = (await import(pathToFileURL(path.resolve(site, 'calculators.mjs')))).default;
const module = await createModule({ wasmBinary: fs.readFileSync(path.join(site, 'calculators.wasm')) });
const calculators = JSON.parse(module.ccall('bmc_list', 'string', [], []));

const escape = (text) => String(text).replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);
const titled = (name) => name[0].toUpperCase() + name.slice(1);
// A PNG's size, from its header: the page keeps the room for it before it loads.
const sizeOf = (file) => {
    const header = fs.readFileSync(file).subarray(16, 24);
    return [header.readUInt32BE(0), header.readUInt32BE(4)];
};

const cards = calculators.map(([name, title, variables, boxes]) => {
    const [width, height] = sizeOf(path.join(site, `${name}.png`));
    const sets = variables.length > 1
        ? `<code>${escape(variables[0])}</code> … <code>${escape(variables.at(-1))}</code> (${variables.length} levels)`
        : `<code>${escape(variables[0])}</code>`;
    return `<li><a href="${escape(name)}.html"><img src="${escape(name)}.png" width="${width}" height="${height}" `
        + `alt="The window of ${escape(title)}" decoding="async"><span class="name">${escape(titled(name))}</span></a>`
        + `<span class="sets">sets ${sets}: ${boxes} boxes</span></li>`;
}).join('\n');
const options = calculators.map(([name]) => `<option value="${escape(name)}">${escape(name)}</option>`).join('\n');

// The release files published beside the site, each said for whom it is.
const kinds = [
    [/^bitmask-calculators-.*-windows-x64-setup\.exe$/, 'Windows: the installer (the four calculators and bitmaskcalc, with Start-menu shortcuts)'],
    [/^bitmask-calculators-.*-windows-x64\.zip$/, 'Windows: the portable programs, in a zip (unpack and run)'],
    [/^bitmask-calculators_.*\.deb$/, 'Debian and Ubuntu: the four calculators\' windows'],
    [/^bitmaskcalc_.*\.deb$/, 'Debian and Ubuntu: bitmaskcalc alone, for a headless server'],
];
let programs = '';
if (downloads) {
    const files = fs.readdirSync(downloads).sort();
    const items = kinds.flatMap(([pattern, words]) => files.filter((file) => pattern.test(file)).map((file) => {
        const kib = Math.ceil(fs.statSync(path.join(downloads, file)).size / 1024);
        return `<li><a href="downloads/${escape(file)}" download>${escape(words)}</a> (<code>${escape(file)}</code>, ${kib} KiB)</li>`;
    }));
    if (items.length > 0)
        programs = `<h2>The programs</h2>\n<ul class="downloads">\n${items.join('\n')}\n</ul>`;
}

const values = { CALCULATORS: cards, OPTIONS: options, PROGRAMS: programs };
fs.writeFileSync(path.join(site, 'index.html'),
    fs.readFileSync(template, 'utf8').replace(/@([A-Z_]+)@/g, (all, key) => values[key] ?? all));
