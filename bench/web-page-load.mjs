// The page's load to first interaction, from localhost, in Debian's Chromium
// (headless): the time from the page's request to the moment its buttons
// answer (the engine loaded in its worker, the built-in pictures drawn), on a
// cross-origin isolated page (threaded engine) and a plain one (single
// thread), each the first visit (a new browser profile, nothing cached) and a
// second visit (the service worker's cache).
//
//   node bench/web-page-load.mjs [SITE [RUNS]]     (default build-web/site, 10 runs)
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
const runs = Number(process.argv[3] ?? 10);
const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: ["--no-sandbox"] });

async function readyAfter(page, url) {
  await page.goto(url);
  await page.waitForSelector("body[data-ready=true]", { timeout: 30000 });
  return page.evaluate(() => performance.getEntriesByName("dipwb-ready")[0].startTime);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
console.log(`page load to first interaction, ms (median of ${runs}, with the slowest)`);
console.log("| page | first visit | second visit |");
console.log("| --- | ---: | ---: |");
for (const isolated of [true, false]) {
  const server = await startServer({ root: site, isolated });
  const first = [];
  const second = [];
  for (let run = 0; run < runs; ++run) {
    const context = await browser.newContext();
    const page = await context.newPage();
    first.push(await readyAfter(page, server.url));
    // The service worker has the files once it is active.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForTimeout(300);
    const again = await context.newPage();
    second.push(await readyAfter(again, server.url));
    await context.close();
  }
  const cell = (values) => `${median(values).toFixed(0)} (${Math.max(...values).toFixed(0)})`;
  console.log(`| ${isolated ? "isolated, threaded engine" : "plain, single-thread engine"} | ${cell(first)} | ${cell(second)} |`);
  await server.close();
}
await browser.close();
