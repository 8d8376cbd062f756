// The page of `bitmaskcalc serve`: every server of the servers file, what
// each one holds, and a change of boxes applied to the servers chosen. It
// speaks only to the program that served it, by relative addresses: the
// token rides in the cookie that program set, and the passwords stay in
// that program (one typed here is sent once and forgotten).

const $ = (id) => document.getElementById(id);
function make(tag, properties = {}, ...children) {
    const node = document.createElement(tag);
    Object.assign(node, properties);
    node.append(...children);
    return node;
}

let calculators = [];
const rows = new Map();  // server name -> its row: the entry, its nodes, its last record
let reads = 0;           // each read of the status numbered: a row takes only its latest read's word
let applying = false;
// The boxes the user changed, by caption: true to tick, false to untick.
// Every other box is left as each server holds it.
const wanted = new Map();

const JSON_HEAD = { 'Content-Type': 'application/json' };

// What a refused request said: the API's error, else its status.
async function refusal(response) {
    const text = await response.text().catch(() => '');
    try {
        const error = JSON.parse(text).error;
        if (error)
            return error;
    } catch {
        // not JSON: the text itself
    }
    return text.trim() || `${response.status} ${response.statusText}`;
}

// ---- The status of each server ----

function captionsText(value, captions) {
    if (captions.length)
        return ` ${captions.join(', ')}`;
    return value === 0 ? ' none' : ' no known box';
}

// Where a restart brings another value back, in status's own words.
function driftText(file) {
    if (!file)
        return '';
    if ('unknown' in file)
        return ` (the file cannot tell what a restart brings: ${file.unknown})`;
    if (!file.differs)
        return '';
    if (file.line === null || file.line === 0)
        return ' (the file does not set it: a restart brings the server\'s default back)';
    const value = typeof file.value === 'number' ? String(file.value) : `"${file.value}"`;
    return ` (the file sets ${value}: a restart brings ${value} back)`;
}

// A finding as `bitmaskcalc status` prints it, without the server's name in
// front (the row names it): the live value, the one waiting for the next
// map, and the drift from the server's file, marked.
function findingLine(finding) {
    const item = make('li', {},
        `${finding.variable} = ${finding.value}:${captionsText(finding.value, finding.captions)}`);
    if (finding.latched) {
        const next = finding.latched;
        item.append(make('span', { className: 'latched' },
            `; from the next map ${next.value}:${captionsText(next.value, next.captions)}`));
    }
    const drift = driftText(finding.file);
    if (drift)
        item.append(make('span', { className: 'drift' }, drift));
    return item;
}

// The variables a server lacks, as status says them: a calculator's whole
// run of levels at once (vk_adminControl1..5), else each by name.
function absentLines(names, calculator) {
    if (names.length > 2 && calculator && names.length === calculator.variables.length) {
        let common = names[0];
        for (const name of names)
            while (!name.startsWith(common))
                common = common.slice(0, -1);
        return [`${names[0]}..${names[names.length - 1].slice(common.length)}: not on this server`];
    }
    return names.map((name) => `${name}: not on this server`);
}

function withoutName(line, name) {
    return line.startsWith(`${name}: `) ? line.slice(name.length + 2) : line;
}

function errLine(text) {
    return make('li', { className: 'err' }, text);
}

function showStatus(row, event) {
    row.record = event.record || {};
    row.status = event.status;
    const list = make('ul', { className: 'lines' });
    const findings = row.record.findings || [];
    const err = (event.err || []).map((line) => withoutName(line, row.entry.name));
    let absent = [];
    let absentOf = null;
    const flush = () => {
        for (const line of absentLines(absent, calculators.find((c) => c.name === absentOf)))
            list.append(make('li', { className: 'absent' }, line));
        absent = [];
    };
    for (const finding of findings) {
        if (finding.absent) {
            if (absentOf !== finding.calculator)
                flush();
            absentOf = finding.calculator;
            absent.push(finding.variable);
            continue;
        }
        flush();
        if ('value' in finding)
            list.append(findingLine(finding));
        else if (finding.problem && !err.length)
            list.append(errLine(`${finding.variable}: ${finding.problem}`));
    }
    flush();
    for (const line of err)
        list.append(errLine(line));
    if (row.record.failure && !err.length)
        list.append(errLine(row.record.failure));
    if (!list.children.length)
        list.append(make('li', {}, 'nothing of the calculators\' variables'));
    row.node.classList.toggle('failed', event.status === 2);
    row.node.setAttribute('aria-busy', 'false');
    row.held.replaceChildren(list);
}

function showWaiting(row, words) {
    row.node.classList.remove('failed');
    row.node.setAttribute('aria-busy', 'true');
    row.held.replaceChildren(make('p', { className: 'waiting' }, words));
}

function showLost(row, words) {
    row.record = {};
    row.node.classList.add('failed');
    row.node.setAttribute('aria-busy', 'false');
    row.held.replaceChildren(make('ul', { className: 'lines' }, errLine(words)));
}

// Reads the servers a word names (names, @group, @all): each row filled as
// its server's event comes, in the order they end, so that a dead or slow
// server holds no other row back.
function readStatus(word, names) {
    const read = ++reads;
    for (const name of names) {
        const row = rows.get(name);
        if (row) {
            row.read = read;
            showWaiting(row, 'Reading…');
        }
    }
    const waiting = () => [...rows.values()].filter((row) => row.read === read);
    const source = new EventSource(`/api/v1/status?servers=${encodeURIComponent(word)}`);
    let ended = false;
    source.addEventListener('server', (event) => {
        const data = JSON.parse(event.data);
        const row = rows.get(data.server);
        if (!row || row.read !== read)
            return;
        row.read = 0;
        showStatus(row, data);
        showBoxes();
    });
    source.addEventListener('done', (event) => {
        ended = true;
        source.close();
        const data = JSON.parse(event.data);
        for (const row of waiting()) {
            row.read = 0;
            showLost(row, data.error || 'the program said nothing of this server');
        }
        showBoxes();
    });
    // Closed at once: an EventSource would otherwise ask again by itself,
    // and read every server once more.
    source.addEventListener('error', () => {
        if (ended)
            return;
        source.close();
        for (const row of waiting()) {
            row.read = 0;
            showLost(row, 'the page lost the program that serves it before this server was read; reload the page');
        }
    });
}

// ---- The servers chosen ----

function targetChoice() {
    return document.querySelector('input[name="targets"]:checked')?.value ?? 'ticked';
}

// The servers chosen: their names, and the word the commands take for them.
function chosen() {
    const choice = targetChoice();
    const all = [...rows.values()];
    if (choice === '@all')
        return { word: '@all', names: all.map((row) => row.entry.name) };
    if (choice.startsWith('@')) {
        const group = choice.slice(1);
        return { word: choice, names: all.filter((row) => row.entry.groups.includes(group)).map((row) => row.entry.name) };
    }
    const names = all.filter((row) => row.choose.checked).map((row) => row.entry.name);
    return { word: names.join(','), names };
}

function showTargets(groups) {
    const choices = $('target-choices');
    const all = [...rows.values()];
    const option = (value, words, checked = false) => {
        const input = make('input', { type: 'radio', name: 'targets', value, checked });
        input.addEventListener('change', showBoxes);
        choices.append(make('label', { className: 'choice' }, input, ` ${words}`));
    };
    option('ticked', 'The servers ticked in the table', true);
    for (const group of groups) {
        const members = all.filter((row) => row.entry.groups.includes(group)).map((row) => row.entry.name);
        option(`@${group}`, `The group @${group}: ${members.join(', ')}`);
    }
    option('@all', `Every server (@all): ${all.length}`);
}

// ---- The calculator and its boxes ----

function calculator() {
    const name = document.querySelector('input[name="calculator"]:checked')?.value;
    return calculators.find((c) => c.name === name);
}

function level() {
    return Number(document.querySelector('input[name="level"]:checked')?.value ?? 1);
}

// The variable the boxes set: a calculator with levels has one a level.
function variable() {
    const c = calculator();
    if (!c)
        return null;
    return c.variables.length > 1 ? c.variables[level() - 1] : c.variables[0];
}

// What each server chosen holds of the variable, where it is known: the
// value waiting for the next map where one waits, as apply changes that.
function heldValues() {
    const name = variable();
    const values = [];
    for (const server of chosen().names) {
        const finding = (rows.get(server)?.record?.findings || []).find((f) => f.variable === name && 'value' in f);
        values.push(finding ? (finding.latched ? finding.latched.value : finding.value) : null);
    }
    return values;
}

function showCalculators() {
    const choices = $('calculator-choices');
    calculators.forEach((c, i) => {
        const input = make('input', { type: 'radio', name: 'calculator', value: c.name, checked: i === 0 });
        input.addEventListener('change', () => {
            wanted.clear();
            showCalculator();
        });
        choices.append(make('label', { className: 'choice' }, input, ` ${c.title}`));
    });
    showCalculator();
}

// The chosen calculator's boxes, one check box each, captions and order as
// its window has them; a calculator with levels shows them as its window's
// options.
function showCalculator() {
    const c = calculator();
    const levels = $('level-choices');
    levels.replaceChildren();
    $('levels').hidden = !c || c.variables.length < 2;
    if (c && c.variables.length > 1)
        c.variables.forEach((name, i) => {
            const input = make('input', { type: 'radio', name: 'level', value: String(i + 1), checked: i === 0 });
            input.dataset.variable = name;
            input.addEventListener('change', showBoxes);
            levels.append(make('label', { className: 'choice' }, input, ` Admin level${i + 1}`));
        });
    const boxes = $('box-choices');
    boxes.replaceChildren();
    for (const box of c ? c.boxes : []) {
        const input = make('input', { type: 'checkbox' });
        input.dataset.caption = box.caption;
        input.dataset.value = String(box.value);
        input.addEventListener('change', () => {
            const basis = basisOf(box.value);
            if (basis === input.checked)
                wanted.delete(box.caption);
            else
                wanted.set(box.caption, input.checked);
            showBoxes();
        });
        boxes.append(make('label', { className: 'box' }, input, ` ${box.caption}`));
    }
    $('boxes-legend').textContent = c ? `The boxes of ${c.title}` : 'The boxes';
    showBoxes();
}

// A box as the servers chosen hold it: true where every one has it, false
// where none has it, null where they differ or one is not known.
function basisOf(bit) {
    const values = heldValues();
    if (!values.length || values.includes(null))
        return null;
    const on = values.filter((value) => (value & bit) !== 0).length;
    return on === values.length ? true : on === 0 ? false : null;
}

function typedValue() {
    const text = $('value').value.trim();
    if (text === '')
        return { empty: true };
    if (!/^[0-9]+$/.test(text) || Number(text) > 2147483647)
        return { error: `"${text}" is no value: a whole number from 0 to 2147483647` };
    return { value: Number(text) };
}

function changes() {
    const tick = [];
    const untick = [];
    for (const input of document.querySelectorAll('#box-choices input')) {
        const caption = input.dataset.caption;
        if (wanted.has(caption))
            (wanted.get(caption) ? tick : untick).push(caption);
    }
    return { tick, untick };
}

// Every box shown as it would be after the change, and the change said.
function showBoxes() {
    for (const input of document.querySelectorAll('#box-choices input')) {
        const caption = input.dataset.caption;
        const basis = basisOf(Number(input.dataset.value));
        const state = wanted.has(caption) ? wanted.get(caption) : basis;
        input.indeterminate = state === null;
        input.checked = state === true;
        input.closest('label').classList.toggle('changed', wanted.has(caption));
    }
    const typed = typedValue();
    $('boxes').disabled = !typed.empty;
    $('value-note').textContent = typed.error ?? (typed.empty ? '' : 'A value is typed: it replaces the whole value, and the boxes wait.');
    $('change-said').textContent = changeWords();
}

function changeWords() {
    const { names } = chosen();
    const c = calculator();
    if (!names.length)
        return 'No server chosen: tick one in the table, or choose a group or every server.';
    if (!c)
        return '';
    const to = `${variable()} on ${names.join(', ')}`;
    const typed = typedValue();
    if (typed.error)
        return typed.error;
    if (!typed.empty)
        return `To send: ${to} = ${typed.value}.`;
    const { tick, untick } = changes();
    if (!tick.length && !untick.length)
        return 'Nothing to send yet: tick or untick a box, or type a value.';
    return `To send: ${to}: ${[...tick.map((t) => `+${t}`), ...untick.map((u) => `-${u}`)].join(', ')}.`;
}

// ---- Apply ----

// A stream of server-sent events, read as it comes: each event handed on
// with its name and its data lines joined.
async function readEvents(body, handle) {
    const reader = body.getReader();
    const decoder = new TextDecoder();
    let buffer = '';
    let name = '';
    let data = [];
    const take = (line) => {
        if (line === '') {
            if (data.length)
                handle(name || 'message', data.join('\n'));
            name = '';
            data = [];
            return;
        }
        if (line.startsWith(':'))
            return;
        const colon = line.indexOf(':');
        const field = colon < 0 ? line : line.slice(0, colon);
        let value = colon < 0 ? '' : line.slice(colon + 1);
        if (value.startsWith(' '))
            value = value.slice(1);
        if (field === 'event')
            name = value;
        else if (field === 'data')
            data.push(value);
    };
    for (;;) {
        const { value, done } = await reader.read();
        buffer += decoder.decode(value ?? new Uint8Array(), { stream: !done });
        for (;;) {
            const end = buffer.search(/[\r\n]/);
            // A CR last may be half of a CRLF still on its way.
            if (end < 0 || (end === buffer.length - 1 && buffer[end] === '\r' && !done))
                break;
            take(buffer.slice(0, end));
            buffer = buffer.slice(end + (buffer.startsWith('\r\n', end) ? 2 : 1));
        }
        if (done)
            break;
    }
}

function request() {
    const { word, names } = chosen();
    const c = calculator();
    if (!names.length)
        return 'No server chosen: tick one in the table, or choose a group or every server.';
    if (!c)
        return 'No calculator chosen.';
    const body = { servers: word, calculator: c.name, persist: $('persist').checked, dry_run: $('dry-run').checked };
    if (c.variables.length > 1)
        body.level = level();
    const typed = typedValue();
    if (typed.error)
        return typed.error;
    if (!typed.empty) {
        body.value = typed.value;
    } else {
        const { tick, untick } = changes();
        if (!tick.length && !untick.length)
            return 'Nothing to send: tick or untick a box, or type a value.';
        body.tick = tick;
        body.untick = untick;
    }
    return { body, word, names };
}

async function apply(event) {
    event.preventDefault();
    const outcome = $('outcome');
    if (applying) {
        outcome.append(make('p', { className: 'err' }, 'A change is still going on: wait for its summary.'));
        return;
    }
    const asked = request();
    if (typeof asked === 'string') {
        outcome.replaceChildren(make('p', { className: 'err' }, asked));
        return;
    }
    applying = true;
    const lines = make('ul', { className: 'lines', id: 'outcome-lines' });
    const dry = asked.body.dry_run;
    outcome.replaceChildren(make('p', {}, `${dry ? 'Trying' : 'Applying'} on ${asked.names.join(', ')}…`), lines);
    let ended = false;
    // Once the summary is in (or the answer ends without one), what each
    // server holds is read again; a real change leaves nothing to send.
    const end = (words, failed) => {
        if (ended)
            return;
        ended = true;
        applying = false;
        outcome.append(make('p', { className: failed ? 'summary err' : 'summary' }, words));
        if (!dry) {
            wanted.clear();
            $('value').value = '';
        }
        readStatus(asked.word, asked.names);
    };
    try {
        const response = await fetch('/api/v1/apply', {
            method: 'POST', headers: JSON_HEAD, body: JSON.stringify(asked.body), cache: 'no-store',
        });
        if (!response.ok || !(response.headers.get('Content-Type') || '').startsWith('text/event-stream')) {
            end(`Refused: ${await refusal(response)}`, true);
            return;
        }
        await readEvents(response.body, (name, text) => {
            const data = JSON.parse(text);
            if (name === 'server') {
                for (const line of data.out || [])
                    lines.append(make('li', { className: 'out' }, line));
                for (const line of data.err || [])
                    lines.append(errLine(line));
            } else if (name === 'done') {
                end([data.error, data.summary].filter(Boolean).join(' '), data.status !== 0);
            }
        });
        end('The program ended its answer before the summary.', true);
    } catch (error) {
        end(`The page lost the program that serves it: ${error.message}`, true);
    }
}

// ---- A password typed for a server that has none ----

function passwordForm(row, index) {
    const input = make('input', { type: 'password', id: `password-${index}`, autocomplete: 'off', size: 12 });
    const form = make('form', { className: 'password' },
        make('label', { htmlFor: input.id }, `Password for ${row.entry.name}`), ' ', input, ' ',
        make('button', { type: 'submit' }, 'Send'));
    const said = make('span', { className: 'note' });
    form.append(' ', said);
    form.addEventListener('submit', async (event) => {
        event.preventDefault();
        const password = input.value;
        // Cleared at once: the page keeps no password, not even in its field.
        input.value = '';
        if (!password) {
            said.textContent = 'Type the password first.';
            return;
        }
        said.textContent = 'Sending…';
        try {
            const response = await fetch('/api/v1/password', {
                method: 'POST', headers: JSON_HEAD, cache: 'no-store',
                body: JSON.stringify({ server: row.entry.name, password }),
            });
            if (response.status !== 204) {
                said.textContent = `Refused: ${await refusal(response)}`;
                return;
            }
        } catch (error) {
            said.textContent = `The page lost the program that serves it: ${error.message}`;
            return;
        }
        // The form stays: a password the server refuses can be typed again.
        row.entry.password = true;
        row.password.firstChild.textContent = 'yes: typed here, kept by the program till it ends';
        said.textContent = '';
        readStatus(row.entry.name, [row.entry.name]);
    });
    return form;
}

// ---- The table ----

function showServers(servers) {
    const body = $('rows');
    servers.forEach((entry, index) => {
        const choose = make('input', { type: 'checkbox', id: `choose-${index}` });
        const chooseCell = make('td', {}, make('label', { htmlFor: choose.id },
            choose, make('span', { className: 'hidden' }, `Choose ${entry.name}`)));
        const password = make('td', { className: 'password' });
        const held = make('td', { className: 'held' });
        const node = make('tr', {}, chooseCell, make('th', { scope: 'row' }, entry.name), make('td', {}, entry.address),
            make('td', {}, entry.groups.length ? entry.groups.map((g) => `@${g}`).join(' ') : 'none'), password, held);
        node.dataset.server = entry.name;
        const row = { entry, node, choose, password, held, record: {}, read: 0 };
        if (entry.password)
            password.append('yes');
        else
            password.append(make('span', {}, 'no: only its public status'), passwordForm(row, index));
        choose.addEventListener('change', () => {
            // Ticking a server chooses the servers ticked.
            document.querySelector('input[name="targets"][value="ticked"]').checked = true;
            showBoxes();
        });
        rows.set(entry.name, row);
        body.append(node);
    });
}

async function start() {
    let document_;
    try {
        const response = await fetch('/api/v1/servers', { cache: 'no-store' });
        if (!response.ok)
            throw new Error(await refusal(response));
        document_ = await response.json();
    } catch (error) {
        $('loading').textContent = `The servers could not be listed: ${error.message}. `
            + 'Open the address bitmaskcalc serve printed, with its token.';
        return;
    }
    calculators = document_.calculators || [];
    const servers = document_.servers || [];
    $('loading').textContent = servers.length === 1 ? 'One server.' : `${servers.length} servers.`;
    if (document_.error) {
        $('file-error').hidden = false;
        $('file-error').textContent = document_.error;
    }
    showServers(servers);
    showTargets(document_.groups || []);
    showCalculators();
    $('value').addEventListener('input', showBoxes);
    $('clear').addEventListener('click', () => {
        wanted.clear();
        showBoxes();
    });
    $('change').addEventListener('submit', apply);
    $('reread').addEventListener('click', () => readStatus('@all', [...rows.keys()]));
    if (servers.length)
        readStatus('@all', [...rows.keys()]);
}

start();
