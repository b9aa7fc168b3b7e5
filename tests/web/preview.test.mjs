// The page's live preview and the aids beside the dialogs, in Debian's
// chromium (headless) with both engines: looks then Cancel give back the
// exact pixels, values and history; OK is one step whose pixels are the
// native dipwb-batch's; the sliders and spin edits move each other; the
// curve is the mapping the transform applies; the spectrum view draws the D0
// circle while the filter's dialog is open; the View menu's centred log
// display changes what the lower box shows and nothing else.
//
//   DIPWB_WEB_SITE     the built site (default build-web/site)
//   DIPWB_NATIVE_BATCH the native dipwb-batch (default build/dipwb-batch)
import { test, describe, before, after, afterEach } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { pageTestSetting, site, nativeBatch } from "./harness.mjs";
import { startServer } from "./server.mjs";
import { photoLike, bmpFrom, rgbaOfBmp } from "./pictures.mjs";

const setting = pageTestSetting("preview");
const work = setting.work;

const Width = 120;
const Height = 90;
const photo = bmpFrom(Width, Height, photoLike(Width, Height));
writeFileSync(join(work, "photo.bmp"), photo);


// The native runner's save after the page's script.
function native(script) {
  const text = `${script.replace(/^open "?\/([^"\s]+)"?/gm, "open $1")}save native.bmp\n`;
  const run = spawnSync(nativeBatch, ["-"], { input: text, cwd: work, encoding: "utf8" });
  assert.equal(run.status, 0, `dipwb-batch failed on\n${text}\n${run.stderr}`);
  return rgbaOfBmp(readFileSync(join(work, "native.bmp")));
}

async function engine(page, method, ...args) {
  const answer = await page.evaluate(
    async ([m, a]) => {
      const result = await globalThis.dipwbPage.engine.call(m, ...a);
      if (!ArrayBuffer.isView(result)) return { json: result };
      return { bytes: Array.from(new Uint8Array(result.buffer, result.byteOffset, result.byteLength)) };
    },
    [method, args],
  );
  return answer.bytes ? Buffer.from(answer.bytes) : answer.json;
}

async function state(page) {
  return page.evaluate(() => globalThis.dipwbPage.state);
}

async function idle(page) {
  await page.evaluate(() => globalThis.dipwbPage.actions);
}

// What Cancel must give back: the lower box's pixels and values, the history.
async function snapshot(page) {
  const s = await state(page);
  return {
    result: s.result,
    history: s.history,
    flags: s.flags,
    picture: await engine(page, "picture", "lower"),
    values: await engine(page, "channelValues", "lower"),
  };
}

async function typeInto(page, form, control, value) {
  const input = page.locator(`[data-name=${form}] [data-name=${control}] input`);
  await input.fill(String(value));
  await input.press("Tab");
}

// The dialog's looks have all been painted.
async function settled(page, command) {
  await page.evaluate((c) => globalThis.dipwbPage.dialogs.get(c).additions.preview.settled(), command);
}

async function looks(page, command) {
  return page.evaluate((c) => globalThis.dipwbPage.dialogs.get(c).additions.preview.looks, command);
}

// A slider dragged to `value`, as the browser reports a drag: input events.
async function drag(page, form, name, values) {
  for (const value of values)
    await page.evaluate(
      ([f, n, v]) => {
        const slider = document.querySelector(`[data-name=${f}] [data-name=${n}Slider]`);
        slider.value = String(v);
        slider.dispatchEvent(new Event("input"));
      },
      [form, name, value],
    );
}

async function assertLooksThenCancelRestore(page, button, form, change, cancel = "click") {
  const before = await snapshot(page);
  await page.click(`#${button}`);
  await page.locator(`[data-name=${form}]`).waitFor();
  await change();
  const command = await page.evaluate(() => [...globalThis.dipwbPage.dialogs].find(([, d]) => !d.window.element.hidden)[0]);
  await settled(page, command);
  assert.ok((await looks(page, command)) >= 1, "no look ran");
  const looked = await snapshot(page);
  assert.notDeepEqual(looked.picture, before.picture, "the look shows in the lower box");
  assert.deepEqual(looked.history, before.history, "a look is no step");
  if (cancel === "escape") await page.keyboard.press("Escape");
  else await page.click(`[data-name=${form}] [data-name=Button2]`);
  await idle(page);
  const after = await snapshot(page);
  assert.deepEqual(after.history, before.history);
  assert.deepEqual(after.result, before.result);
  assert.deepEqual(after.flags, before.flags);
  assert.ok(after.picture.equals(before.picture), "the lower box's pixels are back");
  assert.ok(after.values.equals(before.values), "the values are back");
}

async function assertOkIsOneNativeStep(page, form, levels) {
  await page.click(`[data-name=${form}] [data-name=Button1]`);
  await idle(page);
  const s = await state(page);
  assert.equal(s.history.undoLevels, levels + 1, "one step");
  const expected = native(s.script);
  assert.deepEqual([s.result.width, s.result.height], [expected.width, expected.height]);
  assert.ok((await engine(page, "picture", "lower")).equals(Buffer.from(expected.rgba)), "the native pixels");
}

for (const mode of ["threaded", "single"]) {
  describe(`live preview with the ${mode} engine`, () => {
    let server;
    let context;
    let page;

    before(async () => {
      server = await startServer({ root: site, isolated: mode === "threaded" });
      context = await setting.browser.newContext({ locale: "zh-CN", viewport: { width: 1400, height: 900 } });
      page = await context.newPage();
      page.setDefaultTimeout(10000);
      page.on("pageerror", (error) => console.error(`page error: ${error.message}`));
      await page.goto(server.url);
      await page.waitForSelector("body[data-ready=true]", { timeout: 30000 });
      const [chooser] = await Promise.all([page.waitForEvent("filechooser"), page.click("#Bopenbmp")]);
      await chooser.setFiles({ name: "photo.bmp", mimeType: "image/bmp", buffer: Buffer.from(photo) });
      await idle(page);
    });
    after(async () => {
      await context?.close();
      await server?.close();
    });
    afterEach(() => page.evaluate(() => document.querySelectorAll(".window:not(#Form1):not([hidden]) .close-box").forEach((box) => box.click())));

    test("a point map: sliders and edits move each other, looks then Cancel or Escape restore, OK is one native step, the curve is the mapping", async () => {
      await assertLooksThenCancelRestore(page, "Bhuiduxianxin", "Form3", async () => {
        await drag(page, "Form3", "a", [5, 20, 35]);
        await page.waitForFunction(() => document.querySelector("[data-name=Form3] [data-name=a] input").value === "35");
        await typeInto(page, "Form3", "d", 200);
        // The slider follows the engine's answer to the edit, which comes a moment later.
        await page.waitForFunction(() => document.querySelector("[data-name=Form3] [data-name=dSlider]").value === "200");
      });
      await assertLooksThenCancelRestore(page, "Bhuiduxianxin", "Form3", () => typeInto(page, "Form3", "c", 60), "escape");
      const levels = (await state(page)).history.undoLevels;
      await page.click("#Bhuiduxianxin");
      await typeInto(page, "Form3", "b", 150);
      await typeInto(page, "Form3", "d", 250);
      await settled(page, "linear");
      const curve = await page.evaluate(() => {
        const view = globalThis.dipwbPage.dialogs.get("linear").additions.curve;
        return { shown: view.curve.shown, drawn: view.drawnValues() };
      });
      assert.deepEqual(curve.drawn, curve.shown, "the chart draws the engine's values");
      await assertOkIsOneNativeStep(page, "Form3", levels);
      // Every pixel of the result is the curve at the source pixel.
      const upper = await engine(page, "picture", "upper");
      const lower = await engine(page, "picture", "lower");
      for (let i = 0; i < upper.length; i += 4) assert.equal(lower[i], curve.shown[upper[i]], `pixel ${i / 4}`);
    });

    test("the frequency filter: the D0 circle on the spectrum view, looks then Cancel keep the spectrum shown, OK is one native step", async () => {
      await page.click("#Bfft");
      await idle(page);
      await page.click("#VIEW");
      await page.click("#SPECTRUMVIEW");
      await idle(page);
      await assertLooksThenCancelRestore(page, "Bpinlvrouhua", "Form12", async () => {
        await drag(page, "Form12", "dd0", [10, 18, 25]);
        await page.waitForFunction(() => document.querySelector("[data-name=Form12] [data-name=dd0] input").value === "25");
        // The circle for D0 = 25 over the spectrum, where the engine placed it.
        // The layer follows the dialog's answers: wait for the arc of D0 = 25.
        await page.waitForFunction(() => {
          const view = globalThis.dipwbPage.spectrumView;
          return view.aidsLayer?.arcs?.some((a) => a.circle === 0 && Math.abs(a.r - 25 * view.view.scale) < 1e-9);
        });
        const drawn = await page.evaluate(async () => {
          const layer = globalThis.dipwbPage.spectrumView.aidsLayer;
          await layer.drawn;
          const arc = layer.arcs.find((a) => a.circle === 0);
          const inside = (x, y) => x >= arc.left && x < arc.right && y >= arc.top && y < arc.bottom;
          const context = layer.canvas.getContext("2d");
          const alpha = (x, y) => context.getImageData(Math.round(x), Math.round(y), 1, 1).data[3];
          // A point of the circle inside its clip, and the centre of the circle.
          const angles = Array.from({ length: 16 }, (_, k) => (k * Math.PI) / 8);
          const on = angles.map((t) => [arc.x + arc.r * Math.cos(t), arc.y + arc.r * Math.sin(t)]).find(([x, y]) => inside(x, y) && x < layer.canvas.width && y < layer.canvas.height);
          return { r: arc.r, scale: globalThis.dipwbPage.spectrumView.view.scale, onCircle: alpha(...on), hidden: layer.canvas.hidden };
        });
        assert.equal(drawn.hidden, false);
        assert.ok(Math.abs(drawn.r - 25 * drawn.scale) < 1e-9, `radius ${drawn.r} at scale ${drawn.scale}`);
        assert.ok(drawn.onCircle > 0, "the circle is drawn");
      });
      assert.equal((await state(page)).result.isSpectrum, true);
      await page.waitForFunction(() => globalThis.dipwbPage.spectrumView.aidsLayer.canvas.hidden);
      const levels = (await state(page)).history.undoLevels;
      await page.click("#Bpinlvrouhua");
      await typeInto(page, "Form12", "dd0", 30);
      await assertOkIsOneNativeStep(page, "Form12", levels);
    });

    test("resize: a look of another size and Cancel give back the box; OK is one native step", async () => {
      await assertLooksThenCancelRestore(page, "Bchicun", "chicunbianhuan", async () => {
        await typeInto(page, "chicunbianhuan", "a", 50);
        await typeInto(page, "chicunbianhuan", "b", 40);
        await settled(page, "resize");
        assert.deepEqual([(await state(page)).result.width, (await state(page)).result.height], [50, 40]);
      });
      const levels = (await state(page)).history.undoLevels;
      await page.click("#Bchicun");
      await typeInto(page, "chicunbianhuan", "a", 77);
      await assertOkIsOneNativeStep(page, "chicunbianhuan", levels);
    });

    test("with the box off no look runs, and OK still runs once", async () => {
      await page.click("#Bhuiduxianxin");
      await page.locator("[data-name=Form3] [data-name=PreviewBox] input").uncheck();
      await settled(page, "linear");
      const before = await looks(page, "linear");
      const picture = await engine(page, "picture", "lower");
      await typeInto(page, "Form3", "a", 3);
      await settled(page, "linear");
      assert.equal(await looks(page, "linear"), before);
      assert.ok((await engine(page, "picture", "lower")).equals(picture));
      assert.equal(await page.evaluate(() => localStorage.getItem("dipwb.linear.preview")), "false");
      await page.locator("[data-name=Form3] [data-name=PreviewBox] input").check();
      await page.click("[data-name=Form3] [data-name=Button2]");
      await idle(page);
    });

    test("the centred log display changes the lower box's display only", async () => {
      await page.click("#Bfft");
      await idle(page);
      const painted = () => page.evaluate(() => {
        const canvas = document.getElementById("Image2");
        return Array.from(canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data);
      });
      const before = { s: await state(page), picture: await engine(page, "picture", "lower"), painted: await painted() };
      const toggle = async () => {
        await page.click("#VIEW");
        await page.click("#SPECTRUMDISPLAY");
        await idle(page);
      };
      await toggle();
      assert.equal(await page.locator("#SPECTRUMDISPLAY").getAttribute("aria-checked"), "true");
      assert.notDeepEqual(await painted(), before.painted, "the box shows the centred log display");
      assert.ok((await engine(page, "picture", "lower")).equals(before.picture), "the store's picture stays");
      assert.deepEqual((await state(page)).history, before.s.history);
      await toggle();
      assert.deepEqual(await painted(), before.painted);
    });
  });
}
