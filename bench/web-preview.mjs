// The live preview in Debian's Chromium (headless), on a 1024 x 1024 picture:
// from a committed change of a dialog's parameter (the value sent to the
// session) to the lower box painted with the look, for a point map (linear)
// and for the frequency filter (factors, product, inverse, paint), on a
// cross-origin isolated page (threaded engine) and a plain one (single
// thread). The desktop's goals are 16 ms and 40 ms.
//
//   node bench/web-preview.mjs [SITE [RUNS]]     (default build-web/site, 15 runs)
//
// Uses tests/web's playwright-core, server and pictures (cd tests/web && npm ci first).
import { createRequire } from "node:module";
import { resolve } from "node:path";
import { fileURLToPath } from "node:url";

const root = resolve(fileURLToPath(import.meta.url), "../..");
const require = createRequire(resolve(root, "tests/web/package.json"));
const { chromium } = require("playwright-core");
const { startServer } = await import(resolve(root, "tests/web/server.mjs"));
const { photoLike, bmpFrom } = await import(resolve(root, "tests/web/pictures.mjs"));

const site = resolve(process.argv[2] ?? resolve(root, "build-web/site"));
const runs = Number(process.argv[3] ?? 15);
const Side = 1024;
const picture = bmpFrom(Side, Side, photoLike(Side, Side));
const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: ["--no-sandbox"] });

// Milliseconds from each committed value to the painted look, after one look to warm up.
async function previewTimes(page, button, form, command, control, values) {
  await page.click(`#${button}`);
  await page.locator(`[data-name=${form}]`).waitFor();
  const times = await page.evaluate(
    async ([c, name, list]) => {
      const dialog = globalThis.dipwbPage.dialogs.get(c);
      const frame = () => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
      const times = [];
      for (const value of list) {
        const start = performance.now();
        await dialog.send("dialogType", name, String(value));
        await dialog.additions.preview.settled();
        await frame();
        times.push(performance.now() - start);
      }
      return times.slice(1);
    },
    [command, control, values],
  );
  await page.click(`[data-name=${form}] [data-name=Button2]`);
  await page.evaluate(() => globalThis.dipwbPage.actions);
  return times;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const cell = (values) => `${median(values).toFixed(1)} (${Math.min(...values).toFixed(1)})`;
console.log(`live preview of a 1024 x 1024 picture, committed change to painted lower box, ms (median of ${runs}, with the best)`);
console.log("| page | point map (linear) | frequency filter |");
console.log("| --- | ---: | ---: |");
for (const isolated of [true, false]) {
  const server = await startServer({ root: site, isolated });
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  const page = await context.newPage();
  page.setDefaultTimeout(60000);
  await page.goto(server.url);
  await page.waitForSelector("body[data-ready=true]", { timeout: 60000 });
  const [chooser] = await Promise.all([page.waitForEvent("filechooser"), page.click("#Bopenbmp")]);
  await chooser.setFiles({ name: "big.bmp", mimeType: "image/bmp", buffer: Buffer.from(picture) });
  await page.evaluate(() => globalThis.dipwbPage.actions);
  const values = Array.from({ length: runs + 1 }, (_, k) => 10 + k);
  const linear = await previewTimes(page, "Bhuiduxianxin", "Form3", "linear", "a", values);
  await page.click("#Bfft");
  await page.evaluate(() => globalThis.dipwbPage.actions);
  const filter = await previewTimes(page, "Bpinlvrouhua", "Form12", "frequency-filter", "dd0", values.map((v) => v * 2));
  console.log(`| ${isolated ? "isolated, threaded engine" : "plain, single-thread engine"} | ${cell(linear)} | ${cell(filter)} |`);
  await context.close();
  await server.close();
}
await browser.close();
