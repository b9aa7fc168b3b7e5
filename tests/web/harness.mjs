// What every file of the page's tests starts from: the built site and the
// native dipwb-batch (as run.sh names them), a work folder of the file's own,
// and one headless Chromium for all its tests; both go when the file ends.
import { before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { startServer } from "./server.mjs";

const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
export const site = process.env.DIPWB_WEB_SITE ?? join(root, "build-web/site");
export const nativeBatch = process.env.DIPWB_NATIVE_BATCH ?? join(root, "build/dipwb-batch");

export function pageTestSetting(name) {
  const setting = { work: mkdtempSync(join(tmpdir(), `dipwb-${name}-`)), browser: null };
  before(async () => {
    setting.browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: ["--no-sandbox"] });
  });
  after(async () => {
    await setting.browser?.close();
    rmSync(setting.work, { recursive: true, force: true });
  });
  return setting;
}

// Every action the page has queued has run (within 20 s).
export async function idle(page) {
  const done = await page.evaluate(() =>
    Promise.race([globalThis.dipwbPage.actions.then(() => true), new Promise((resolve) => setTimeout(() => resolve(false), 20000))]),
  );
  assert.ok(done, "the page's actions are still running after 20 s");
}

// The site served in the given engine mode ("threaded" or "single") in a
// Chinese page of 1600 x 1000, with a BMP picture opened as photo.bmp.
export async function openPageWithPicture(setting, mode, bmp) {
  const server = await startServer({ root: site, isolated: mode === "threaded" });
  const context = await setting.browser.newContext({ locale: "zh-CN", viewport: { width: 1600, height: 1000 } });
  const page = await context.newPage();
  page.setDefaultTimeout(10000);
  page.on("pageerror", (error) => console.error(`page error: ${error.message}`));
  await page.goto(server.url);
  await page.waitForSelector("body[data-ready=true]", { timeout: 30000 });
  assert.equal(await page.evaluate(() => globalThis.dipwbPage.threaded), mode === "threaded");
  const [chooser] = await Promise.all([page.waitForEvent("filechooser"), page.click("#Bopenbmp")]);
  await chooser.setFiles({ name: "photo.bmp", mimeType: "image/bmp", buffer: Buffer.from(bmp) });
  await idle(page);
  return { server, context, page };
}

// The screen point at the middle of pixel (x, y) of a compare pane, from where the pane draws it.
export async function pointOf(page, pane, x, y) {
  return page.evaluate(
    ([p, px, py]) => {
      const shown = globalThis.dipwbPage.compareView.panes[p];
      const rect = shown.canvas.getBoundingClientRect();
      const { originX, originY, zoom } = shown.frame;
      return { x: rect.left + originX + (px + 0.5) * zoom, y: rect.top + originY + (py + 0.5) * zoom };
    },
    [pane, x, y],
  );
}
