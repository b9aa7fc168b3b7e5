// The page's compare view: what a pan costs at each zoom with a 1024 x 1024
// source, result and difference pane, in Debian's Chromium (headless), from
// the pan to every pane's drawing done (a one-pixel read back waits for it),
// the first few pans of each zoom left out (the canvases settle).
//
//   node bench/web-compare-repaint.mjs [SITE [PANS]]     (default build-web/site, 60 pans)
//
// Uses tests/web's playwright-core and server (cd tests/web && npm ci first).
import { createRequire } from "node:module";
import { resolve } from "node:path";
import { fileURLToPath } from "node:url";

const root = resolve(fileURLToPath(import.meta.url), "../..");
const require = createRequire(resolve(root, "tests/web/package.json"));
const { chromium } = require("playwright-core");
const { startServer } = await import(resolve(root, "tests/web/server.mjs"));

const site = resolve(process.argv[2] ?? resolve(root, "build-web/site"));
const pans = Number(process.argv[3] ?? 60);
const server = await startServer({ root: site, isolated: true });
const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: ["--no-sandbox"] });
const page = await (await browser.newContext({ viewport: { width: 1600, height: 1000 } })).newPage();
await page.goto(server.url);
await page.waitForSelector("body[data-ready=true]", { timeout: 30000 });
for (const line of ["resize width=1024 height=1024", "use-result", "smooth"])
  await page.evaluate((l) => globalThis.dipwbPage.serial(async () => globalThis.dipwbPage.take(await globalThis.dipwbPage.engine.call("run", l))), line);
await page.keyboard.press("F2");
await page.evaluate(() => globalThis.dipwbPage.actions);
await page.selectOption("[data-name=CompareView] [data-name=ThirdBox]", { index: 1 });
await page.waitForFunction(() => globalThis.dipwbPage.compareView.panes.third.picture?.width === 1024);
const results = await page.evaluate((count) => {
  const view = globalThis.dipwbPage.compareView;
  const out = [];
  for (const zoom of view.view.zoomSteps) {
    view.setZoom(zoom);
    const samples = [];
    for (let i = 0; i < count + 5; ++i) {
      const started = performance.now();
      view.panBy(view.panes.source, i % 2 ? -3 : 3, 2);
      for (const pane of view.shownPanes()) pane.canvas.getContext("2d").getImageData(0, 0, 1, 1);
      if (i >= 5) samples.push(performance.now() - started);
    }
    samples.sort((a, b) => a - b);
    out.push({ zoom, median: samples[Math.floor(count / 2)], p95: samples[Math.floor(count * 0.95)] });
  }
  return out;
}, pans);
console.log(`compare view, 3 panes of 1024 x 1024: a pan, ms (median and 95th percentile of ${pans})`);
console.log("| zoom | median | 95th |");
console.log("| --- | ---: | ---: |");
for (const { zoom, median, p95 } of results)
  console.log(`| ${zoom < 1 ? `1:${1 / zoom}` : `${zoom}:1`} | ${median.toFixed(2)} | ${p95.toFixed(2)} |`);
await browser.close();
await server.close();
