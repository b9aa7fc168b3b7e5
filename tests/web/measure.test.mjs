// The page's measuring and editing tools in Debian's chromium (headless,
// through playwright-core), with the threaded engine and with the
// single-thread one: the compare view's selection tools draw a shape in every
// pane at the same pixels.
//
//   DIPWB_WEB_SITE     the built site (default build-web/site)
//   DIPWB_NATIVE_BATCH the native dipwb-batch (default build/dipwb-batch)
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { pageTestSetting, site } from "./harness.mjs";
import { startServer } from "./server.mjs";
import { photoLike, bmpFrom } from "./pictures.mjs";

const setting = pageTestSetting("measure");
const work = setting.work;

const Width = 60;
const Height = 40;
const photo = bmpFrom(Width, Height, photoLike(Width, Height));
writeFileSync(join(work, "photo.bmp"), photo);

async function idle(page) {
  const done = await page.evaluate(() =>
    Promise.race([globalThis.dipwbPage.actions.then(() => true), new Promise((resolve) => setTimeout(() => resolve(false), 20000))]),
  );
  assert.ok(done, "the page's actions are still running after 20 s");
}

// A script line run as a button runs a command: through the page's queue.
async function run(page, line) {
  const answer = await page.evaluate((l) => globalThis.dipwbPage.serial(async () => globalThis.dipwbPage.take(await globalThis.dipwbPage.engine.call("run", l))), line);
  await idle(page);
  return answer;
}

// The screen point at the middle of pixel (x, y) of a compare pane.
async function pointOf(page, pane, x, y) {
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

// Drags the compare view's tool from pixel `from` to pixel `to` of a pane.
async function drag(page, tool, pane, from, to) {
  await page.selectOption("[data-name=CompareView] [data-name=ToolBox]", { index: ["pan", "line", "rectangle", "ellipse"].indexOf(tool) });
  const a = await pointOf(page, pane, from.x, from.y);
  const b = await pointOf(page, pane, to.x, to.y);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move(b.x, b.y, { steps: 5 });
  await page.mouse.up();
  await idle(page);
}

const shapes = (page) => page.evaluate(() => Object.fromEntries(Object.values(globalThis.dipwbPage.compareView.panes).map((pane) => [pane.key, pane.selection])));

for (const mode of ["threaded", "single"]) {
  describe(`the measuring tools with the ${mode} engine`, () => {
    let server;
    let context;
    let page;

    before(async () => {
      server = await startServer({ root: site, isolated: mode === "threaded" });
      context = await setting.browser.newContext({ locale: "zh-CN", viewport: { width: 1600, height: 1000 } });
      page = await context.newPage();
      page.setDefaultTimeout(10000);
      page.on("pageerror", (error) => console.error(`page error: ${error.message}`));
      await page.goto(server.url);
      await page.waitForSelector("body[data-ready=true]", { timeout: 30000 });
      assert.equal(await page.evaluate(() => globalThis.dipwbPage.threaded), mode === "threaded");
      const [chooser] = await Promise.all([page.waitForEvent("filechooser"), page.click("#Bopenbmp")]);
      await chooser.setFiles({ name: "photo.bmp", mimeType: "image/bmp", buffer: Buffer.from(photo) });
      await idle(page);
      await page.keyboard.press("F2");
      await page.locator("[data-name=CompareView]:not([hidden])").waitFor();
      await idle(page);
    });
    after(async () => {
      await context?.close();
      await server?.close();
    });

    test("a shape dragged in one pane is drawn in every pane at the same pixels, also after a resize", async () => {
      await run(page, "smooth");
      await page.selectOption("[data-name=CompareView] [data-name=ThirdBox]", { index: 1 });
      await idle(page);
      await drag(page, "rectangle", "third", { x: 5, y: 4 }, { x: 20, y: 12 });
      const rectangle = { tool: "rectangle", from: { x: 5, y: 4 }, to: { x: 20, y: 12 } };
      let drawn = await shapes(page);
      for (const key of ["source", "result", "third"]) assert.deepEqual({ ...drawn[key], of: undefined }, { ...rectangle, of: undefined }, key);
      assert.equal(drawn.source.of, "result", "drawn on the difference, the shape measures the result");
      assert.equal(await page.locator("[data-name=CompareView] [data-name=SelectionLabel]").textContent(), "矩形 (5, 4) 16 × 9");
      // A line from the result pane of a picture twice as wide lies at the source's half.
      await run(page, `resize width=${2 * Width} height=${Height}`);
      await drag(page, "line", "result", { x: 10, y: 3 }, { x: 81, y: 30 });
      drawn = await shapes(page);
      assert.deepEqual([drawn.result.from, drawn.result.to], [{ x: 10, y: 3 }, { x: 81, y: 30 }]);
      assert.deepEqual([drawn.source.from, drawn.source.to], [{ x: 5, y: 3 }, { x: 40, y: 30 }]);
      // The spectrum pane shows no shape; the pan tool drags no shape.
      await page.selectOption("[data-name=CompareView] [data-name=ThirdBox]", { index: 2 });
      await idle(page);
      assert.equal((await shapes(page)).third, null);
      await page.click("[data-name=CompareView] [data-name=ClearSelectionButton]");
      assert.deepEqual(Object.values(await shapes(page)), [null, null, null]);
      await page.selectOption("[data-name=CompareView] [data-name=ThirdBox]", { index: 0 });
      await page.keyboard.press("Control+0");
      await drag(page, "pan", "source", { x: 5, y: 5 }, { x: 30, y: 20 });
      assert.deepEqual(Object.values(await shapes(page)), [null, null, null]);
    });
  });
}
