// The page's measuring and editing tools in Debian's chromium (headless,
// through playwright-core), with the threaded engine and with the
// single-thread one: the compare view's selection tools draw a shape in every
// pane at the same pixels; the profile, the statistics and the distance the
// page shows are the CSV files the native dipwb-batch exports for the same
// script; crop, the convolution dialog and the mask editor run the native
// runner's lines and give its pixels.
//
//   DIPWB_WEB_SITE     the built site (default build-web/site)
//   DIPWB_NATIVE_BATCH the native dipwb-batch (default build/dipwb-batch)
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { pageTestSetting, nativeBatch, idle, openPageWithPicture, pointOf } from "./harness.mjs";
import { photoLike, bmpFrom } from "./pictures.mjs";

const setting = pageTestSetting("measure");
const work = setting.work;

const Width = 60;
const Height = 40;
const photo = bmpFrom(Width, Height, photoLike(Width, Height));
writeFileSync(join(work, "photo.bmp"), photo);

// The text of the file the native runner writes after the page's script and `tail`.
function native(script, tail, output) {
  const text = `${script.replace(/^(open|save|export \w+) "?\/([^"\s]+)"?/gm, "$1 $2")}${tail}\n`;
  const run = spawnSync(nativeBatch, ["-"], { input: text, cwd: work, encoding: "utf8" });
  assert.equal(run.status, 0, `dipwb-batch failed on\n${text}\n${run.stderr}`);
  return readFileSync(join(work, output), "utf8");
}

function nativeBytes(script, tail, output) {
  native(script, tail, output);
  return readFileSync(join(work, output));
}

// The lower box's picture as the page's session saves it.
const resultBmp = (page) => page.evaluate(async () => Array.from(await globalThis.dipwbPage.engine.call("resultBmp")));

const pageScript = (page) => page.evaluate(() => globalThis.dipwbPage.state.script);

// A script line run as a button runs a command: through the page's queue.
async function run(page, line) {
  const answer = await page.evaluate((l) => globalThis.dipwbPage.serial(async () => globalThis.dipwbPage.take(await globalThis.dipwbPage.engine.call("run", l))), line);
  await idle(page);
  return answer;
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
      ({ server, context, page } = await openPageWithPicture(setting, mode, photo));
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
      // The pane turns to the spectrum when the engine's answer comes, and drops the shape then.
      await page.waitForFunction(() => Object.values(globalThis.dipwbPage.compareView.panes).find((pane) => pane.key === "third").selection === null);
      await page.click("[data-name=CompareView] [data-name=ClearSelectionButton]");
      assert.deepEqual(Object.values(await shapes(page)), [null, null, null]);
      await page.selectOption("[data-name=CompareView] [data-name=ThirdBox]", { index: 0 });
      await page.keyboard.press("Control+0");
      await drag(page, "pan", "source", { x: 5, y: 5 }, { x: 30, y: 20 });
      assert.deepEqual(Object.values(await shapes(page)), [null, null, null]);
    });

    test("the profile and the statistics are the native exports, follow an undo, and clip or refuse as the runner does", async () => {
      await page.keyboard.press("Control+0");
      await run(page, "smooth");
      await drag(page, "line", "source", { x: 3, y: 2 }, { x: 50, y: 30 });
      const profile = () => page.evaluate(() => globalThis.dipwbPage.profile.answer);
      let answer = await profile();
      assert.ok(answer.ok, JSON.stringify(answer.message));
      assert.equal(answer.text, native(await pageScript(page), "export profile p.csv from=3,2 to=50,30 of=source", "p.csv"));
      // The same line on the result, by the window's choice.
      await page.selectOption("[data-name=ProfileWindow] [data-name=OfBox]", { index: 1 });
      await idle(page);
      answer = await profile();
      assert.equal(answer.text, native(await pageScript(page), "export profile p.csv from=3,2 to=50,30 of=result", "p.csv"));
      // The readout under the cursor names a sample of that file.
      const chart = await page.locator("[data-name=ProfileWindow] [data-name=ProfileChart]").boundingBox();
      await page.mouse.move(chart.x + chart.width / 2, chart.y + chart.height / 2);
      const readout = await page.locator("[data-name=ProfileWindow] [data-name=ProfileReadout]").textContent();
      const [, step, x, y, r, g, b] = /样本 (\d+)：\((\d+), (\d+)\)\s+红 (\d+)\s+绿 (\d+)\s+蓝 (\d+)/.exec(readout).map(Number);
      assert.ok(answer.text.split("\n").includes([step, x, y, r, g, b].join(",")), `${readout} in\n${answer.text}`);

      // Past the picture's edge it is clipped and says so; of no length it is refused, as natively.
      await page.evaluate(() => globalThis.dipwbPage.measure({ tool: "line", of: "source", from: { x: -7, y: 3 }, to: { x: 70, y: 9 } }));
      await idle(page);
      answer = await profile();
      assert.ok(answer.clipped);
      assert.notEqual(await page.locator("[data-name=ProfileWindow] [data-name=NoteLabel]").textContent(), "");
      assert.equal(answer.text, native(await pageScript(page), "export profile p.csv from=-7,3 to=70,9 of=source", "p.csv"));
      await page.evaluate(() => globalThis.dipwbPage.measure({ tool: "line", of: "source", from: { x: 4, y: 4 }, to: { x: 4, y: 4 } }));
      await idle(page);
      assert.equal((await profile()).ok, false);
      assert.match(await page.locator("[data-name=ProfileWindow] [data-name=NoteLabel]").textContent(), /\S/);
      assert.equal(await page.locator("[data-name=ProfileWindow] [data-name=CsvButton]").isDisabled(), true);

      // An ellipse on the result: the table shows the file's numbers.
      await drag(page, "ellipse", "result", { x: 30, y: 5 }, { x: 12, y: 33 });
      const statistics = () => page.evaluate(() => globalThis.dipwbPage.statistics.answer);
      answer = await statistics();
      const expected = native(await pageScript(page), "export stats s.csv region=12,5,19,29 shape=ellipse of=result", "s.csv");
      assert.equal(answer.text, expected);
      const rows = await page.locator("[data-name=StatisticsWindow] [data-name=StatisticsTable] tr").allTextContents();
      assert.equal(rows.length, 4);
      const csvRows = expected.split("\n").slice(1, 4).map((line) => line.split(",").slice(1));
      const cells = await page.$$eval("[data-name=StatisticsWindow] [data-name=StatisticsTable] tr", (trs) => trs.slice(1).map((tr) => [...tr.cells].slice(1).map((td) => td.textContent)));
      assert.deepEqual(cells, csvRows);
      // Undo: both windows measure the state before the smoothing again.
      await page.keyboard.press("Control+z");
      await idle(page);
      assert.equal((await statistics()).text, native(await pageScript(page), "export stats s.csv region=12,5,19,29 shape=ellipse of=result", "s.csv"));
      await page.keyboard.press("Control+y");
      await idle(page);
    });

    test("the compare view shows the native distance: ∞ where the pictures agree, - for different sizes", async () => {
      await run(page, "open /photo.bmp");
      const row = (name) => page.$$eval(`[data-name=CompareView] [data-name=DistanceTable] tr[data-name=${name}] td`, (tds) => tds.map((td) => td.textContent));
      const distance = () => page.evaluate(() => globalThis.dipwbPage.compareView.distance);
      await run(page, "sharpen");
      assert.equal((await distance()).text, native(await pageScript(page), "export compare c.csv", "c.csv"));
      const [, mse, psnr, ssim] = native(await pageScript(page), "export compare c.csv", "c.csv").trim().split("\n").at(-1).split(",");
      assert.deepEqual([(await row("mse"))[3], (await row("psnr"))[3], (await row("ssim"))[3]], [mse, psnr, ssim]);
      await run(page, "linear a=0 b=255 c=0 d=255");
      assert.deepEqual(await row("psnr"), ["∞", "∞", "∞", "∞"]);
      assert.deepEqual(await row("mse"), ["0", "0", "0", "0"]);
      await run(page, "resize width=30 height=20");
      for (const name of ["mse", "psnr", "ssim"]) assert.deepEqual(await row(name), ["-", "-", "-", "-"]);
    });

    test("crop makes the rectangle the source with the native line and pixels, one undo step", async () => {
      await run(page, "smooth");
      await drag(page, "rectangle", "source", { x: 5, y: 4 }, { x: 20, y: 12 });
      const levels = await page.evaluate(() => globalThis.dipwbPage.state.history.undoLevels);
      await page.click("[data-name=CompareView] [data-name=CropButton]");
      await idle(page);
      const state = await page.evaluate(() => globalThis.dipwbPage.state);
      assert.equal(state.history.current.at(-1).text, "crop 5 4 16 9");
      assert.deepEqual([state.source.width, state.source.height], [16, 9]);
      assert.equal(state.history.undoLevels, levels + 1);
      const values = await page.evaluate(async () => Array.from(await globalThis.dipwbPage.engine.call("channelValues", "upper")));
      const expected = native(state.script, "export src s.csv", "s.csv")
        .trim()
        .split("\n")
        .slice(1)
        .flatMap((line) => line.split(",").slice(2).map(Number));
      assert.deepEqual(values, expected);
      assert.deepEqual(Object.values(await shapes(page)), [null, null, null], "the shape belonged to the picture before");
      await page.keyboard.press("Control+z");
      await idle(page);
      assert.equal(await page.evaluate(() => globalThis.dipwbPage.state.source.width), Width);
    });

    test("the convolution dialog: looks, Cancel gives back the exact state, a bad cell waits, OK runs the native line", async () => {
      await run(page, "smooth");
      const snapshot = () => page.evaluate(async () => ({ state: globalThis.dipwbPage.state, lower: Array.from(await globalThis.dipwbPage.engine.call("picture", "lower")) }));
      const before = await snapshot();
      const dialog = "[data-name=ConvolveDialog]";
      const settled = () => page.evaluate(() => globalThis.dipwbPage.convolveDialog.settled());
      await page.click("#EDIT");
      await page.click("#CONVOLVE");
      await page.locator(`${dialog}:not([hidden])`).waitFor();
      const presets = await page.locator(`${dialog} [data-name=PresetBox] option`).allTextContents();
      await page.selectOption(`${dialog} [data-name=PresetBox]`, { index: presets.findIndex((text) => text.includes("高斯")) });
      await settled();
      assert.equal(await page.locator(`${dialog} [data-name=KernelGrid] input`).count(), 25);
      assert.notDeepEqual((await snapshot()).lower, before.lower, "the preview shows the look");
      // A cell that is no number is named under the grid; OK waits.
      await page.fill(`${dialog} [data-name=k0_0]`, "x");
      await page.press(`${dialog} [data-name=k0_0]`, "Tab");
      await page.locator(`${dialog} [data-name=MessageLabel]:not([hidden])`).waitFor();
      assert.match(await page.locator(`${dialog} [data-name=MessageLabel]`).textContent(), /x/);
      assert.equal(await page.locator(`${dialog} [data-name=OkButton]`).isDisabled(), true);
      await page.keyboard.press("Escape");
      await idle(page);
      await settled();
      assert.deepEqual(await snapshot(), before);

      await page.click("#EDIT");
      await page.click("#CONVOLVE");
      await page.selectOption(`${dialog} [data-name=RowsBox]`, "3");
      await page.selectOption(`${dialog} [data-name=ColumnsBox]`, "3");
      const kernel = [1, 2, 1, 2, 4, 2, 1, 2, 1];
      for (let i = 0; i < 9; ++i) await page.fill(`${dialog} [data-name=k${Math.floor(i / 3)}_${i % 3}]`, String(kernel[i]));
      await page.fill(`${dialog} [data-name=DivisorField]`, "16");
      await page.fill(`${dialog} [data-name=OffsetField]`, "3");
      await page.selectOption(`${dialog} [data-name=BorderBox]`, { index: 2 });
      await settled();
      await page.click(`${dialog} [data-name=OkButton]`);
      await idle(page);
      const state = await page.evaluate(() => globalThis.dipwbPage.state);
      const line = 'convolve kernel="1 2 1; 2 4 2; 1 2 1" divisor=16 offset=3 border=mirror';
      assert.equal(state.history.current.at(-1).text, line);
      assert.equal(state.history.undoLevels, before.state.history.undoLevels + 1);
      assert.deepEqual(await resultBmp(page), Array.from(nativeBytes(state.script, "save r.bmp", "r.bmp")));
    });

    test("the notch lab: the demo opens, shapes drawn on the spectrum are listed, edited, deleted and applied as the native line", async () => {
      await page.click("#FILE");
      await page.click("#NOTCHDEMO");
      await idle(page);
      assert.equal(await page.evaluate(() => globalThis.dipwbPage.state.source.name), "notch-demo.bmp");
      await run(page, "fft");
      await page.click("#VIEW");
      await page.click("#SPECTRUMVIEW");
      await idle(page);
      const view = "[data-name=SpectrumView]";
      const editor = () => page.evaluate(() => ({ shapes: globalThis.dipwbPage.maskEditor.shapes, checked: globalThis.dipwbPage.maskEditor.checked }));
      const entryPoint = (u, v) =>
        page.evaluate(
          ([pu, pv]) => {
            const spectrum = globalThis.dipwbPage.spectrumView;
            const rect = spectrum.canvas.getBoundingClientRect();
            const { width, height, scale } = spectrum.view;
            return { x: rect.left + (pu + Math.floor(width / 2) + 0.5) * scale, y: rect.top + (pv + Math.floor(height / 2) + 0.5) * scale };
          },
          [u, v],
        );
      const dragEntries = async (tool, from, to) => {
        await page.selectOption(`${view} [data-name=MaskToolBox]`, { index: ["none", "circle", "ring", "rectangle", "brush"].indexOf(tool) });
        await idle(page);
        // The first tool turns the view to the centred spectrum: its places are known once that is shown.
        await page.evaluate(() => globalThis.dipwbPage.maskEditor.turned);
        const count = (await editor()).shapes.length;
        // Hovered first, then measured once the centred spectrum is shown and its place holds still over five frames.
        const c = await entryPoint(0, 0);
        await page.mouse.move(c.x, c.y);
        await page.waitForFunction(
          () =>
            new Promise((resolve) => {
              const spectrum = globalThis.dipwbPage.spectrumView;
              const place = () => JSON.stringify([spectrum.canvas.getBoundingClientRect(), spectrum.view?.scale, spectrum.view?.kind, spectrum.view?.centred]);
              const first = place();
              const centred = spectrum.view?.shown && spectrum.view.kind === "spectrum" && spectrum.view.centred;
              let frames = 5;
              const next = () => (--frames ? requestAnimationFrame(next) : resolve(centred && place() === first));
              requestAnimationFrame(next);
            }),
        );
        const a = await entryPoint(...from);
        const b = await entryPoint(...to);
        await page.mouse.move(a.x, a.y);
        await page.mouse.down();
        await page.mouse.move(b.x, b.y, { steps: 4 });
        await page.mouse.up();
        await page.waitForFunction((n) => globalThis.dipwbPage.maskEditor.checked?.ok && globalThis.dipwbPage.maskEditor.shapes.length === n, count + 1);
      };
      await dragEntries("circle", [24, 16], [27, 16]);
      await dragEntries("rectangle", [-40, -3], [-30, 3]);
      assert.deepEqual((await editor()).shapes, ["remove circle 24,16 3", "remove rectangle -40,-3 -30,3"]);
      // Edited in the list, in the engine's words again; deleted by its button.
      await page.fill(`${view} [data-name=Shape0]`, "remove   circle 24,16  4");
      await page.press(`${view} [data-name=Shape0]`, "Tab");
      await page.waitForFunction(() => globalThis.dipwbPage.maskEditor.shapes[0] === "remove circle 24,16 4");
      await page.click(`${view} [data-name=DeleteShape1]`);
      await page.waitForFunction(() => globalThis.dipwbPage.maskEditor.shapes.length === 1 && globalThis.dipwbPage.maskEditor.checked?.ok);
      // The tint is the engine's mask: the peak and its conjugate removed, the zero frequency kept.
      await idle(page);
      const kept = await page.evaluate(() => {
        const { maskValues } = globalThis.dipwbPage.maskEditor;
        const { width, height } = globalThis.dipwbPage.spectrumView.view;
        const at = (u, v) => maskValues[(v + height / 2) * width + u + width / 2];
        return [at(24, 16), at(-24, -16), at(0, 0)];
      });
      assert.deepEqual(kept, [0, 0, 255]);
      // A shape that does not read is named and Apply waits.
      await page.fill(`${view} [data-name=Shape0]`, "remove circle 24,16");
      await page.press(`${view} [data-name=Shape0]`, "Tab");
      await page.locator(`${view} [data-name=MaskMessageLabel]:not([hidden])`).waitFor();
      assert.equal(await page.locator(`${view} [data-name=ApplyMaskButton]`).isDisabled(), true);
      await page.fill(`${view} [data-name=Shape0]`, "remove circle 24,16 4");
      await page.press(`${view} [data-name=Shape0]`, "Tab");
      await page.waitForFunction(() => globalThis.dipwbPage.maskEditor.checked?.ok);
      await page.click(`${view} [data-name=ApplyMaskButton]`);
      await idle(page);
      const state = await page.evaluate(() => globalThis.dipwbPage.state);
      assert.equal(state.history.current.at(-1).text, 'frequency-mask shapes="remove circle 24,16 4" soft=0 symmetric=yes');
      // The native runner opens the demo from the same file.
      writeFileSync(join(work, "notch-demo.bmp"), Buffer.from(await page.evaluate(async () => Array.from(await globalThis.dipwbPage.engine.call("readFile", "/notch-demo.bmp")))));
      assert.deepEqual(await resultBmp(page), Array.from(nativeBytes(state.script, "save r.bmp", "r.bmp")));
      await page.selectOption(`${view} [data-name=MaskToolBox]`, { index: 0 });
    });
  });
}
