// The page's compare view and explanation panel in Debian's chromium
// (headless, through playwright-core), with the threaded engine and with the
// single-thread one: the view follows commands, undo and redo; zoom and pan
// are linked and the readout names the same pixel in both pictures; the
// panel's last number is the value the native dipwb-batch's `explain` ends in.
//
//   DIPWB_WEB_SITE     the built site (default build-web/site)
//   DIPWB_NATIVE_BATCH the native dipwb-batch (default build/dipwb-batch)
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { pageTestSetting, nativeBatch, idle, openPageWithPicture, pointOf } from "./harness.mjs";
import { photoLike, bmpFrom, rgbaOfBmp } from "./pictures.mjs";

const setting = pageTestSetting("compare");
const work = setting.work;

const Width = 120;
const Height = 80;
const photo = bmpFrom(Width, Height, photoLike(Width, Height));
writeFileSync(join(work, "photo.bmp"), photo);


// The last line `explain` prints for the page's script, and its last number:
// the value the command stored.
function nativeExplanation(script, x, y, channel) {
  const text = `${script.replace(/^open "?\/([^"\s]+)"?/gm, "open $1")}explain ${x} ${y} channel=${channel}\n`;
  const run = spawnSync(nativeBatch, ["-"], { input: text, cwd: work, encoding: "utf8" });
  assert.equal(run.status, 0, `dipwb-batch failed on\n${text}\n${run.stderr}`);
  const last = run.stdout.trim().split("\n").at(-1);
  return { last, value: Number(/(-?\d+(?:\.\d+)?(?:e[-+]?\d+)?)$/.exec(last)[1]) };
}

// A script line run as a button runs a command: through the page's queue.
async function run(page, line) {
  await page.evaluate((l) => globalThis.dipwbPage.serial(async () => globalThis.dipwbPage.take(await globalThis.dipwbPage.engine.call("run", l))), line);
  await idle(page);
}

const text = (page, name) => page.locator(`[data-name=CompareView] [data-name=${name}]`).textContent();

function readoutPixels(readout) {
  return readout.split("\n").map((line) => {
    const found = /\((\d+), (\d+)\)((?:\s+\S+ \d+){3})?/.exec(line);
    return found ? { x: Number(found[1]), y: Number(found[2]), values: found[3]?.trim().split(/\s+/).filter((w) => /^\d+$/.test(w)).map(Number) } : null;
  });
}

async function explanationShown(page) {
  await page.locator("[data-name=ExplanationPanel]:not([hidden]) [data-name=Steps] li").first().waitFor();
  await idle(page);
  return page.evaluate(() => {
    const panel = globalThis.dipwbPage.explanation;
    return { answer: panel.answer, last: panel.lastNumber(), stored: document.querySelector("[data-name=ExplanationPanel] li:last-child").classList.contains("stored") };
  });
}

for (const mode of ["threaded", "single"]) {
  describe(`the compare view with the ${mode} engine`, () => {
    let server;
    let context;
    let page;

    before(async () => {
      ({ server, context, page } = await openPageWithPicture(setting, mode, photo));
    });
    after(async () => {
      await context?.close();
      await server?.close();
    });

    test("opens with F2 and follows a command, undo and redo", async () => {
      await page.keyboard.press("F2");
      await page.locator("[data-name=CompareView]:not([hidden])").waitFor();
      await idle(page);
      assert.equal(await text(page, "SourceCaption"), `原图：photo.bmp，${Width} × ${Height}`);
      const before = await text(page, "ResultCaption");
      await page.click("#Brouhua");
      await idle(page);
      assert.equal(await text(page, "ResultCaption"), "结果来自：smooth");
      const total = () => page.locator("[data-name=CompareView] [data-name=ResultHistogram]").getAttribute("data-total");
      assert.equal(await total(), String(3 * Width * Height));
      await page.keyboard.press("Control+z");
      await idle(page);
      assert.equal(await text(page, "ResultCaption"), before);
      await page.keyboard.press("Control+y");
      await idle(page);
      assert.equal(await text(page, "ResultCaption"), "结果来自：smooth");
      await run(page, "resize width=240 height=40");
      assert.equal(await text(page, "ResultCaption"), "结果来自：resize width=240 height=40");
      assert.equal(await page.locator("[data-name=CompareView] [data-name=LinkNote]").isVisible(), true);
      assert.equal(await total(), String(3 * 240 * 40));
    });

    test("zoom and pan are linked across the panes, and the readout names the same pixel in each", async () => {
      await run(page, "smooth");
      await page.selectOption("[data-name=CompareView] [data-name=ThirdBox]", { index: 1 });
      await idle(page);
      assert.match(await text(page, "ThirdCaption"), /最大差值 \d+/);
      const frames = () => page.evaluate(() => Object.values(globalThis.dipwbPage.compareView.panes).map((pane) => ({ ...pane.frame })));
      const fitted = await frames();
      const source = await page.locator("[data-name=CompareView] [data-name=SourcePane]").boundingBox();
      await page.mouse.move(source.x + source.width / 3, source.y + source.height / 3);
      await page.keyboard.down("Control");
      await page.mouse.wheel(0, -100);
      await page.mouse.wheel(0, -100);
      await page.keyboard.up("Control");
      const zoomed = await frames();
      assert.ok(zoomed[0].zoom > fitted[0].zoom, "the wheel with Ctrl zooms in");
      // Panes of one size showing pictures of one size draw them at one place.
      for (const frame of zoomed) assert.deepEqual(frame, zoomed[0]);
      const result = await page.locator("[data-name=CompareView] [data-name=ResultPane]").boundingBox();
      await page.mouse.move(result.x + result.width / 2 + 7, result.y + result.height / 2 - 5);
      await page.waitForFunction(() => /^原图 \(/.test(document.querySelector("[data-name=CompareView] [data-name=ReadoutLabel]").textContent));
      const [inSource, inResult, inDifference] = readoutPixels(await text(page, "ReadoutLabel"));
      assert.deepEqual([inResult.x, inResult.y], [inSource.x, inSource.y]);
      assert.deepEqual([inDifference.x, inDifference.y], [inSource.x, inSource.y]);
      const pixels = rgbaOfBmp(photo).rgba;
      const at = 4 * (inSource.y * Width + inSource.x);
      assert.deepEqual(inSource.values, [pixels[at], pixels[at + 1], pixels[at + 2]]);
      const crosshairs = await page.evaluate(() => Object.values(globalThis.dipwbPage.compareView.panes).map((pane) => pane.crosshair));
      for (const crosshair of crosshairs) assert.deepEqual(crosshair, { x: inSource.x, y: inSource.y });
      // A drag pans every pane alike.
      await page.mouse.down();
      await page.mouse.move(result.x + result.width / 2 - 40, result.y + result.height / 2 - 30, { steps: 4 });
      await page.mouse.up();
      const panned = await frames();
      assert.notDeepEqual(panned[0], zoomed[0]);
      for (const frame of panned) assert.deepEqual(frame, panned[0]);
      await page.keyboard.press("+");
      const stepped = await frames();
      assert.ok(stepped[0].zoom > panned[0].zoom, "+ zooms in after a click in a pane");
      for (const frame of stepped) assert.deepEqual(frame, stepped[0]);
      await page.keyboard.press("Control+0");
      assert.deepEqual((await frames())[0], fitted[0]);
      await page.selectOption("[data-name=CompareView] [data-name=ThirdBox]", { index: 0 });
      await idle(page);
    });

    test("the explanation ends in the value the native runner stores", async () => {
      const cases = [
        { script: "linear a=50 b=200 c=20 d=240", pixel: { x: 17, y: 9 }, channel: "red" },
        { script: "smooth", pixel: { x: 0, y: 30 }, channel: "red" },
        { script: "fft\nfrequency-filter filter=butterworth d0=30 n=2", pixel: { x: 3, y: 5 }, channel: "red" },
      ];
      for (const { script, pixel, channel } of cases) {
        for (const line of script.split("\n")) await run(page, line);
        // The panel, where it lies over the result pane, is closed first.
        await page.evaluate(() => globalThis.dipwbPage.explanation.window.close());
        const point = await pointOf(page, "result", pixel.x, pixel.y);
        await page.mouse.click(point.x, point.y);
        const shown = await explanationShown(page);
        assert.ok(shown.answer.ok, script);
        assert.deepEqual([shown.answer.x, shown.answer.y], [pixel.x, pixel.y], script);
        assert.ok(shown.stored, "the stored value's row stands out");
        const expected = nativeExplanation(await page.evaluate(() => globalThis.dipwbPage.state.script), pixel.x, pixel.y, channel);
        assert.equal(shown.last, expected.value, `${script}: ${expected.last}`);
      }
      // Green, and the panel follows an undo to the command before.
      await page.selectOption("[data-name=ExplanationPanel] [data-name=ChannelBox]", { index: 1 });
      await idle(page);
      await page.waitForFunction(() => globalThis.dipwbPage.explanation.answer?.channel === 1);
      let shown = await explanationShown(page);
      const script = await page.evaluate(() => globalThis.dipwbPage.state.script);
      assert.equal(shown.last, nativeExplanation(script, 3, 5, "green").value);
      await page.keyboard.press("Control+z");
      await idle(page);
      shown = await explanationShown(page);
      assert.equal(shown.answer.commandLine, "fft");
      // Ctrl+click on the lower box explains the pixel under it.
      await page.keyboard.press("Control+y");
      await run(page, "smooth");
      const box = await page.locator("#Image2").boundingBox();
      await page.keyboard.down("Control");
      const click = { x: box.x + box.width / 2, y: box.y + box.height / 4 };
      await page.mouse.click(click.x, click.y);
      await page.keyboard.up("Control");
      shown = await explanationShown(page);
      assert.equal(shown.answer.commandLine, "smooth");
      const under = await page.evaluate(({ x, y }) => globalThis.dipwbPage.main.pixelAt("lower", { clientX: x, clientY: y }), click);
      assert.deepEqual([shown.answer.x, shown.answer.y], [under.x, under.y]);
      assert.equal(shown.last, nativeExplanation(await page.evaluate(() => globalThis.dipwbPage.state.script), under.x, under.y, "green").value);
    });

    test("speaks the page's language after a switch", async () => {
      await page.click("#LANGUAGE");
      await page.click("#ENGLISH");
      await idle(page);
      assert.equal(await page.locator("[data-name=CompareView] .title").textContent(), "Compare view");
      assert.equal(await text(page, "ResultCaption"), "result of: smooth");
      await page.waitForFunction(() => /^Formula: /.test(document.querySelector("[data-name=ExplanationPanel] [data-name=FormulaLabel]").textContent));
      const steps = await page.locator("[data-name=ExplanationPanel] [data-name=Steps] li .explanation-text").allTextContents();
      assert.match(steps.at(-1), /^stored /);
      await page.click("#LANGUAGE");
      await page.click("#CHINESE");
      await idle(page);
      assert.equal(await text(page, "ResultCaption"), "结果来自：smooth");
    });
  });
}
