// Drives Debian's Firefox ESR over WebDriver BiDi (puppeteer-core) for
// web_test.py, which has no Firefox driver of its own: one JSON request a
// line on standard input, one JSON answer a line on standard output.
//   {"op": "goto", "url": ...}                      load a page
//   {"op": "back"}, {"op": "forward"}, {"op": "reload"}  as the browser's buttons
//   {"op": "eval", "body": ..., "args": [...]}       run a function body, answer what it returns
//   {"op": "click", "x": .., "y": ..}                a real mouse click at viewport coordinates
//   {"op": "key", "key": "Tab"}                      a real key press
// Answers {"value": ...} or {"error": "..."}.
//   node firefox_bridge.mjs NODE_PREFIX WIDTH HEIGHT
import { createRequire } from 'node:module';
import readline from 'node:readline';

const [prefix, width, height] = process.argv.slice(2);
const puppeteer = createRequire(`${prefix}/package.json`)('puppeteer-core');

const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: '/usr/bin/firefox-esr',
    headless: true,
    defaultViewport: { width: Number(width), height: Number(height) },
    // Nothing may leave the machine: no updates, telemetry or captive portal checks.
    extraPrefsFirefox: {
        'app.update.enabled': false,
        'network.captive-portal-service.enabled': false,
        'network.connectivity-service.enabled': false,
        'toolkit.telemetry.enabled': false,
        'datareporting.policy.dataSubmissionEnabled': false,
        // No back-forward cache: puppeteer loses track of a page it brings
        // back. (Chromium and WebKitGTK keep theirs, so that path is tried.)
        'browser.sessionhistory.max_total_viewers': 0,
    },
});
const page = await browser.newPage();

const operations = {
    goto: async ({ url }) => { await page.goto(url); },
    back: async () => { await page.goBack(); },
    forward: async () => { await page.goForward(); },
    reload: async () => { await page.reload(); },
    eval: ({ body, args }) => page.evaluate(`(async function () { ${body} }).apply(null, ${JSON.stringify(args ?? [])})`),
    click: ({ x, y }) => page.mouse.click(x, y),
    key: ({ key }) => page.keyboard.press(key),
};

const lines = readline.createInterface({ input: process.stdin });
for await (const line of lines) {
    const request = JSON.parse(line);
    let answer;
    try {
        answer = { value: (await operations[request.op](request)) ?? null };
    } catch (error) {
        answer = { error: String(error) };
    }
    process.stdout.write(`${JSON.stringify(answer)}\n`);
}
await browser.close();
