// The site's front page: the companion's decode, from the same code, of a
// pasted line or of a value with a calculator chosen.
import createModule from './calculators.mjs';

const module = await createModule();
const decode = (program, text) =>
    JSON.parse(module.ccall('bmc_decode', 'string', ['string', 'string'], [program, text]));

const result = document.getElementById('decoded');
document.getElementById('decoder').addEventListener('submit', (event) => {
    event.preventDefault();
    const found = decode(document.getElementById('calculator').value, document.getElementById('text').value.trim());
    result.replaceChildren();
    if (found.problem) {
        const problem = document.createElement('p');
        problem.className = 'problem';
        problem.textContent = found.problem;
        result.append(problem);
        return;
    }
    const heading = document.createElement('p');
    heading.textContent = `${found.variable ?? found.calculator} = ${found.value}:`
        + (found.captions.length === 0 ? (found.value === 0 ? ' none' : ' no known box') : '');
    const list = document.createElement('ul');
    list.id = 'captions';
    for (const caption of found.captions) {
        const item = document.createElement('li');
        item.textContent = caption;
        list.append(item);
    }
    // Its calculator, opened at this value (and level).
    const open = document.createElement('a');
    open.id = 'open';
    open.href = found.address;
    open.textContent = `Open ${found.calculator[0].toUpperCase()}${found.calculator.slice(1)} with these boxes`;
    result.append(heading, list, open);
    if (found.unknown_bits.length > 0) {
        const unknown = document.createElement('p');
        unknown.id = 'unknown';
        unknown.textContent = `No box of ${found.calculator} has the bit value${found.unknown_bits.length > 1 ? 's' : ''} `
            + found.unknown_bits.join(', ');
        result.append(unknown);
    }
});

// Without its service worker (none found, or none allowed here) the page
// still works, only not offline: no failure of the calculator's.
if ('serviceWorker' in navigator)
    navigator.serviceWorker.register('sw.js').catch(() => {});
