// The page in a real browser (Debian's chromium, headless, driven by
// playwright-core, which downloads no browser): every button and dialog
// pressed as a user would, each result's pixels read back from the page and
// compared with what the native dipwb-batch writes for the same script;
// undo and redo, the language, a shared link, bad files, and the pixels of
// a PNG and a JPEG against the desktop's loader. Once with the threaded
// engine on a cross-origin isolated page, once with the single-thread one.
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
import { photoLike, bmpFrom, pngFrom, rgbaOfBmp, rgbaOfPng } from "./pictures.mjs";

const setting = pageTestSetting("web");
const work = setting.work;

// A 300 x 200 picture: its transform block, 256 x 128, is not the picture.
const Width = 300;
const Height = 200;
const photo = bmpFrom(Width, Height, photoLike(Width, Height));
writeFileSync(join(work, "photo.bmp"), photo);
writeFileSync(join(work, "dropped.bmp"), photo);


// ------------------------------------------------------------ the native side
const nativeRuns = new Map();

// The page's script as the native runner reads it: the page's files ("/name")
// are the files of the work folder.
function nativeScript(script) {
  return script.replace(/^(open|save|export \w+|histogram \w+) "?\/([^"\s]+)"?/gm, "$1 $2");
}

// The native runner's output file after `script` and `tail`, run once each.
function native(script, tail, output) {
  const text = `${nativeScript(script)}${tail}\n`;
  const key = `${text}\u0000${output}`;
  if (!nativeRuns.has(key)) {
    const run = spawnSync(nativeBatch, ["-"], { input: text, cwd: work, encoding: "utf8" });
    assert.equal(run.status, 0, `dipwb-batch failed on\n${text}\n${run.stderr}`);
    nativeRuns.set(key, readFileSync(join(work, output)));
  }
  return nativeRuns.get(key);
}

// ------------------------------------------------------------ the page side
async function openPage(context, url) {
  const page = await context.newPage();
  // A step that cannot be done fails in seconds, not in half a minute.
  page.setDefaultTimeout(10000);
  page.on("pageerror", (error) => console.error(`page error: ${error.message}`));
  await page.goto(url);
  await page.waitForSelector("body[data-ready=true]", { timeout: 30000 });
  return page;
}

// Until every action the page has queued is done (or a step waits for a
// window that never came, which fails the test instead of hanging it).
async function idle(page) {
  const done = await page.evaluate(() =>
    Promise.race([globalThis.dipwbPage.actions.then(() => true), new Promise((resolve) => setTimeout(() => resolve(false), 20000))]),
  );
  assert.ok(done, "the page's actions are still running after 20 s");
}

// A call to the page's engine; bytes come back as a Buffer.
async function engine(page, method, ...args) {
  const answer = await page.evaluate(
    async ([m, a]) => {
      const result = await globalThis.dipwbPage.engine.call(m, ...a);
      if (!(ArrayBuffer.isView(result) || result instanceof ArrayBuffer)) return { json: result };
      const bytes = new Uint8Array(result.buffer ?? result, result.byteOffset ?? 0, result.byteLength);
      let binary = "";
      for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      return { base64: btoa(binary) };
    },
    [method, args],
  );
  return answer.base64 !== undefined ? Buffer.from(answer.base64, "base64") : answer.json;
}

async function state(page) {
  return page.evaluate(() => globalThis.dipwbPage.state);
}

async function lower(page) {
  const s = await state(page);
  return { width: s.result.width, height: s.result.height, rgba: await engine(page, "picture", "lower"), script: s.script };
}

function assertSamePixels(actual, expected, what) {
  assert.equal(actual.width, expected.width, `${what}: width`);
  assert.equal(actual.height, expected.height, `${what}: height`);
  const a = Buffer.from(actual.rgba);
  const e = Buffer.from(expected.rgba);
  if (a.equals(e)) return;
  let first = -1;
  for (let i = 0; i < a.length && first < 0; ++i) if (a[i] !== e[i]) first = i;
  const pixel = first >> 2;
  assert.fail(`${what}: pixel (${pixel % actual.width}, ${Math.floor(pixel / actual.width)}) is ${[...a.subarray(pixel * 4, pixel * 4 + 3)]}, natively ${[...e.subarray(pixel * 4, pixel * 4 + 3)]}`);
}

// The lower picture now against the native runner's save after the same script.
async function assertMatchesNative(page, what) {
  const shown = await lower(page);
  assertSamePixels(shown, rgbaOfBmp(native(shown.script, "save native.bmp", "native.bmp")), what);
  return shown;
}

async function chooseFile(page, trigger, name, buffer, mimeType = "application/octet-stream") {
  const [chooser] = await Promise.all([page.waitForEvent("filechooser"), trigger()]);
  await chooser.setFiles({ name, mimeType, buffer: Buffer.from(buffer) });
}

async function press(page, button) {
  await page.click(`#${button}`);
  await idle(page);
}

async function typeInto(page, form, control, value) {
  const input = page.locator(`[data-name=${form}] [data-name=${control}] input`);
  await input.fill(String(value));
  await input.press("Tab");
}

async function chooseItem(page, form, control, index) {
  await page.locator(`[data-name=${form}] [data-name=${control}] input[type=radio]`).nth(index).check();
}

async function spinText(page, form, control) {
  return page.locator(`[data-name=${form}] [data-name=${control}] input`).inputValue();
}

async function waitForSpin(page, form, control, text) {
  await page.waitForFunction(([f, c, t]) => document.querySelector(`[data-name=${f}] [data-name=${c}] input`)?.value === t, [form, control, text]);
}

async function closeWindows(page) {
  await page.evaluate(() => document.querySelectorAll(".window:not(#Form1):not([hidden]) .close-box").forEach((box) => box.click()));
}

async function dismissMessage(page) {
  const box = page.locator("[data-name=MessageBox]:not([hidden])");
  await box.waitFor();
  const text = await box.locator(".message-text").textContent();
  await box.locator("[data-name=OkButton]").click();
  return text;
}

// The histograms' fills against the native runner's CSV of the same fill:
// the page has the engine's single-precision fractions as JSON numbers.
function assertSameHistogram(fill, csv, what) {
  const lines = csv.toString().trim().split("\n").slice(1);
  assert.equal(lines.length, 256, what);
  lines.forEach((line, v) => {
    const [, red, green, blue] = line.split(",").map(Number);
    for (const [name, value] of [
      ["red", red],
      ["green", green],
      ["blue", blue],
    ])
      assert.equal(Math.fround(fill[name][v]), Math.fround(value), `${what}: ${name} at ${v}`);
  });
}

// ------------------------------------------------------------ the scenario
for (const mode of ["threaded", "single"]) {
  describe(`the page with the ${mode} engine`, () => {
    let server;
    let context;
    let page;
    const shown = {};

    before(async () => {
      server = await startServer({ root: site, isolated: mode === "threaded" });
      context = await setting.browser.newContext({ locale: "zh-CN", acceptDownloads: true, viewport: { width: 1400, height: 900 } });
      page = await openPage(context, server.url);
    });
    after(async () => {
      await context?.close();
      await server?.close();
    });
    // A step that failed with a window open leaves none for the next.
    afterEach(() => closeWindows(page));

    test("loads the engine of its kind and speaks the browser's language", async () => {
      assert.equal(await page.evaluate(() => globalThis.dipwbPage.threaded), mode === "threaded");
      assert.equal(await page.locator("#Bopenbmp").textContent(), "打开bmp图像");
      assert.equal(await page.locator("#Bchulizft").isDisabled(), true);
    });

    test("a gated command before its transform shows the warning", async () => {
      await press(page, "Bifft");
      const warning = page.locator("[data-name=Warning]");
      await warning.waitFor();
      assert.equal(await warning.locator("[data-name=Label1]").textContent(), "请先进行频域变换！");
      await warning.locator("[data-name=Button1]").click();
    });

    test("opens a picture by the file picker", async () => {
      await chooseFile(page, () => page.click("#Bopenbmp"), "photo.bmp", photo, "image/bmp");
      await idle(page);
      const s = await state(page);
      assert.deepEqual([s.source.width, s.source.height], [Width, Height]);
      assert.equal(await page.title(), "Form1 - photo.bmp");
      const upper = await engine(page, "picture", "upper");
      assertSamePixels({ width: Width, height: Height, rgba: upper }, rgbaOfBmp(photo), "the opened picture");
    });

    test("the transforms' buttons give the native results", async () => {
      for (const button of ["Bfft", "Bifft", "Bdct", "Bidct", "Bwalh", "Biwalh"]) {
        await press(page, button);
        shown[button] = await assertMatchesNative(page, button);
      }
    });

    test("the grid window lists the spectrum and the pixels", async () => {
      await press(page, "Bfft");
      await page.click("#Button2");
      await page.locator("[data-name=Form9]").waitFor();
      await idle(page);
      // The lower page lists entry (u, v) of the kept spectrum at column u + 1,
      // row v + 1, each part truncated, as the native runner's CSV has them.
      const csv = native((await state(page)).script, "export spectrum native.csv", "native.csv").toString().split("\n");
      const entry = (u, v) => csv.find((line) => line.startsWith(`${u},${v},`)).split(",").map(Number);
      const cells = await engine(page, "gridCells", "lower", 0, 1, 3, 1, 3);
      cells.forEach((row, v) =>
        row.forEach((text, u) => {
          const [, re, im] = /^(-?\d+)\+(-?\d+)j$/.exec(text);
          const [, , red, redIm] = entry(u, v);
          assert.deepEqual([Number(re), Number(im)], [Math.trunc(red), Math.trunc(redIm)], `entry (${u}, ${v})`);
        }),
      );
      await page.keyboard.press("Escape");
      await idle(page);
      await page.click("#Button1");
      await page.locator("[data-name=Form9]").waitFor();
      await idle(page);
      // Row 1 of the upper page, red: the first row of the opened picture.
      const first = await engine(page, "gridCells", "upper", 0, 1, 1, 1, 4);
      const photoPixels = rgbaOfBmp(photo).rgba;
      assert.deepEqual(first[0].map(Number), [0, 1, 2, 3].map((x) => photoPixels[4 * x]));
      await page.keyboard.press("Escape");
      await idle(page);
    });

    test("the point operations and their dialogs give the native results", async () => {
      for (const button of ["Bquse", "Bweisecai"]) {
        await press(page, button);
        shown[button] = await assertMatchesNative(page, button);
      }
      // The linear dialog couples b to a as the desktop's does.
      await page.click("#Bhuiduxianxin");
      await typeInto(page, "Form3", "a", 100);
      await waitForSpin(page, "Form3", "b", "100");
      await typeInto(page, "Form3", "b", 200);
      await typeInto(page, "Form3", "c", 10);
      await typeInto(page, "Form3", "d", 240);
      await typeInto(page, "Form3", "a", 30);
      await page.click("[data-name=Form3] [data-name=Button1]");
      await idle(page);
      assert.match((await state(page)).script, /^linear a=30 b=200 c=10 d=240$/m);
      shown.Bhuiduxianxin = await assertMatchesNative(page, "linear");

      // The nonlinear transform with its defaults changes nothing, and says so.
      await page.click("#Bhuidufeixian");
      await page.click("[data-name=Form4] [data-name=Button1]");
      assert.match(await dismissMessage(page), /c > 1/);
      await idle(page);
      await page.click("#Bhuidufeixian");
      await chooseItem(page, "Form4", "feibian2", 0);
      await typeInto(page, "Form4", "a", 180);
      await typeInto(page, "Form4", "b", 2);
      await typeInto(page, "Form4", "c", 2);
      await typeInto(page, "Form4", "d", 1);
      await page.click("[data-name=Form4] [data-name=Button1]");
      await idle(page);
      shown.Bhuidufeixian = await assertMatchesNative(page, "nonlinear");

      await press(page, "Bzftjunyun");
      shown.Bzftjunyun = await assertMatchesNative(page, "equalize");
      assert.equal(await page.locator("#Bchulizft").isDisabled(), false);
    });

    test("the histogram buttons chart the native fractions", async () => {
      const script = (await state(page)).script;
      await press(page, "Byuanshizft");
      await page.locator("[data-name=Form8]").waitFor();
      let charts = await engine(page, "histograms");
      assertSameHistogram(charts.original.at(-1), native(script, "histogram original native.csv", "native.csv"), "original");
      await press(page, "Bchulizft");
      charts = await engine(page, "histograms");
      assertSameHistogram(charts.processed.at(-1), native(script, "histogram processed native.csv", "native.csv"), "processed");
      await page.click("[data-name=CheckBox4] input");
      await page.locator("[data-name=Form8] .close-box").click();
    });

    test("the neighbourhood operations and their dialogs give the native results", async () => {
      for (const button of ["Brouhua", "Bruihua"]) {
        await press(page, button);
        shown[button] = await assertMatchesNative(page, button);
      }
      await page.click("#Bruihua2");
      await chooseItem(page, "Form6", "RadioGroup1", 2);
      await chooseItem(page, "Form6", "RadioGroup2", 1);
      // Under the controls: the chosen operator's G and the five rules, the chosen one in bold.
      await page.evaluate(() => globalThis.dipwbPage.dialogs.get("gradient").sent());
      const formulas = await page.evaluate(() => {
        const line = (name) => document.querySelector(`[data-name=Form6] [data-name=${name}]`);
        return {
          declared: globalThis.dipwbPage.gradientFormulas,
          operator: line("GradientFormula").textContent,
          methods: [1, 2, 3, 4, 5].map((k) => [line(`MethodFormula${k}`).textContent, getComputedStyle(line(`MethodFormula${k}`)).fontWeight]),
        };
      });
      assert.equal(formulas.operator, formulas.declared.operators[1].zh);
      assert.deepEqual(
        formulas.methods,
        formulas.declared.methods.map((text, k) => [text.zh, k === 2 ? "700" : "400"]),
      );
      await typeInto(page, "Form6", "T", 30);
      await typeInto(page, "Form6", "Lg", 250);
      await typeInto(page, "Form6", "Lb", 10);
      await page.click("[data-name=Form6] [data-name=Button2]");
      await idle(page);
      assert.match((await state(page)).script, /^gradient operator=roberts method=3 t=30 lg=250 lb=10$/m);
      shown.Bruihua2 = await assertMatchesNative(page, "gradient");

      await page.click("#Blapu");
      await chooseItem(page, "Form7", "RadioGroup1", 0);
      await page.click("[data-name=Form7] [data-name=Button2]");
      await idle(page);
      shown.Blapu = await assertMatchesNative(page, "laplacian");

      for (const button of ["Bfudiao", "Bkuosan"]) {
        await press(page, button);
        shown[button] = await assertMatchesNative(page, button);
      }
    });

    test("the frequency dialogs, with their transfer panels, give the native results", async () => {
      await press(page, "Bfft");
      await page.click("#Bpinyuweise");
      await chooseItem(page, "Form11", "RadioGroup1", 1);
      await chooseItem(page, "Form11", "RadioGroup2", 0);
      await chooseItem(page, "Form11", "RadioGroup3", 2);
      await chooseItem(page, "Form11", "distance", 1);
      await page.click("[data-name=Form11] [data-name=TransferButton]");
      await page.locator("[data-name=Form11] [data-name=TransferPanel]").waitFor();
      await page.click("[data-name=Form11] [data-name=Button1]");
      await idle(page);
      assert.match((await state(page)).script, /^frequency-pseudo-colour red=band green=low blue=high distance=centred$/m);
      shown.Bpinyuweise = await assertMatchesNative(page, "frequency-pseudo-colour");

      await press(page, "Bfft");
      await page.click("#Bpinlvrouhua");
      // Sharpening: the operation's click sets D1 to 1 and D0 to 0, as the desktop's.
      await chooseItem(page, "Form12", "caozuo", 1);
      await waitForSpin(page, "Form12", "dd1", "1");
      assert.equal(await spinText(page, "Form12", "dd0"), "0");
      await typeInto(page, "Form12", "dd0", 40);
      await typeInto(page, "Form12", "n", 2);
      await chooseItem(page, "Form12", "filter", 1);
      await chooseItem(page, "Form12", "distance", 1);
      await page.click("[data-name=Form12] [data-name=TransferButton]");
      await page.locator("[data-name=Form12] [data-name=TransferPanel]").waitFor();
      await page.click("[data-name=Form12] [data-name=Button1]");
      await idle(page);
      assert.match((await state(page)).script, /^frequency-filter filter=butterworth operation=sharpen d0=40 d1=1 n=2 distance=centred$/m);
      shown.Bpinlvrouhua = await assertMatchesNative(page, "frequency-filter");
    });

    test("the spectrum view shows what the native runner's export view writes", async () => {
      await page.click("#VIEW");
      await page.click("#SPECTRUMVIEW");
      const view = page.locator("[data-name=SpectrumView]");
      await view.waitFor();
      await view.locator("[data-name=QuantityBox]").selectOption({ index: 2 });
      await view.locator("[data-name=CentredBox]").uncheck();
      await view.locator("[data-name=ChannelBox]").selectOption({ index: 1 });
      await view.locator("[data-name=ZoomBox]").selectOption({ index: 1 });
      await page.waitForFunction(() => document.querySelector("[data-name=SpectrumView] [data-name=StateLabel]").textContent.includes("(0, 0)"));
      await page.waitForTimeout(200);
      const drawn = await page.evaluate(() => {
        const canvas = document.querySelector("[data-name=SpectrumView] [data-name=Canvas]");
        return { width: canvas.width, height: canvas.height, rgba: Array.from(canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data) };
      });
      const script = (await state(page)).script;
      const expected = rgbaOfPng(native(script, "export view native.png quantity=phase centre=no channel=green", "native.png"));
      assertSamePixels({ ...drawn, rgba: Uint8Array.from(drawn.rgba) }, expected, "the phase of the green channel, uncentred");
      await view.locator(".close-box").click();
    });

    test("resizing, then saving as a BMP download, gives the native file", async () => {
      await page.click("#Bchicun");
      await typeInto(page, "chicunbianhuan", "a", 320);
      await typeInto(page, "chicunbianhuan", "b", 150);
      await page.click("[data-name=chicunbianhuan] [data-name=Button1]");
      await idle(page);
      shown.Bchicun = await assertMatchesNative(page, "resize");

      const script = (await state(page)).script;
      await page.click("#Bsavebmp");
      await page.locator("[data-name=SaveDialog] [data-name=FileName]").fill("result");
      const [download] = await Promise.all([page.waitForEvent("download"), page.click("[data-name=SaveDialog] [data-name=SaveButton]")]);
      await idle(page);
      assert.equal(download.suggestedFilename(), "result.bmp");
      const saved = readFileSync(await download.path());
      assert.ok(saved.equals(native(script, "save native.bmp", "native.bmp")), "the saved BMP is the native one, byte for byte");

      await page.click("#Bsavebmp");
      await page.locator("[data-name=SaveDialog] [data-name=FileKind]").selectOption("png");
      const [png] = await Promise.all([page.waitForEvent("download"), page.click("[data-name=SaveDialog] [data-name=SaveButton]")]);
      await idle(page);
      assert.equal(png.suggestedFilename(), "result.png");
      assertSamePixels(rgbaOfPng(readFileSync(await png.path())), rgbaOfPng(native(script, "save native.png", "native.png")), "the saved PNG");
    });

    test("undo and redo go back and forth between the same pictures", async () => {
      const before = await lower(page);
      await page.keyboard.press("Control+z");
      await idle(page);
      assertSamePixels(await lower(page), shown.Bpinlvrouhua, "undone to the frequency filter");
      await page.click("#EDIT");
      await page.click("#UNDO");
      await idle(page);
      await page.click("#EDIT");
      await page.click("#REDO");
      await idle(page);
      assertSamePixels(await lower(page), shown.Bpinlvrouhua, "redone to the frequency filter");
      await page.keyboard.press("Control+y");
      await idle(page);
      assertSamePixels(await lower(page), before, "redone to the resize");
      // A double click on a line goes back to its step, and on the last one forward again.
      await page.click("#VIEW");
      await page.click("#VIEWHISTORY");
      const lines = page.locator("[data-name=Lines] li");
      await lines.filter({ hasText: /^ *linear a=30/ }).dblclick();
      await idle(page);
      assertSamePixels(await lower(page), shown.Bhuiduxianxin, "back to the linear map");
      assert.equal(await page.locator("[data-name=Lines] li.current").textContent().then((t) => t.includes("linear a=30")), true);
      await lines.last().dblclick();
      await idle(page);
      assertSamePixels(await lower(page), before, "forward to the end");
      await page.locator("[data-name=History] .close-box").click();
    });

    test("the language switches at once and is remembered", async () => {
      await page.click("#LANGUAGE");
      await page.click("#ENGLISH");
      assert.equal(await page.locator("#Bopenbmp").textContent(), "Open BMP");
      assert.match(await page.title(), /^DIP Workbench - photo\.bmp$/);
      const again = await openPage(context, server.url);
      assert.equal(await again.locator("#Bfft").getAttribute("title"), (await again.evaluate(() => globalThis.dipwbPage.commands.get("fft").description)));
      assert.equal(await again.locator("#Bopenbmp").textContent(), "Open BMP");
      await again.close();
      await page.click("#LANGUAGE");
      await page.click("#CHINESE");
      assert.equal(await page.locator("#Bopenbmp").textContent(), "打开bmp图像");
    });

    test("a shared link replays the steps on the picture it asks for", async () => {
      await page.click("#ShareButton");
      await dismissMessage(page);
      await idle(page);
      const link = page.url();
      assert.match(link, /#script=[A-Za-z0-9_-]+$/);
      const expected = await lower(page);
      const replay = await context.newPage();
      replay.setDefaultTimeout(10000);
      await replay.goto(link);
      await replay.locator("[data-name=PictureQuestion]").waitFor();
      await chooseFile(replay, () => replay.click("[data-name=PictureQuestion] [data-name=YesButton]"), "photo.bmp", photo, "image/bmp");
      await replay.waitForSelector("body[data-ready=true]");
      // The session saved its result as a BMP earlier: the replay writes it
      // again and offers it for download.
      const written = replay.locator("[data-name=ScriptFiles]");
      await written.waitFor();
      assert.match(await written.locator(".file-list").textContent(), /\/result\.bmp/);
      await written.locator("[data-name=OkButton]").click();
      await idle(replay);
      const replayed = await lower(replay);
      assert.equal(replayed.script, expected.script);
      assertSamePixels(replayed, expected, "the replayed link");
      await replay.close();
    });
  });
}

describe("bad input and other decoders", () => {
  let server;
  let context;
  let page;

  before(async () => {
    server = await startServer({ root: site, isolated: false });
    context = await setting.browser.newContext({ locale: "en-GB" });
    page = await openPage(context, server.url);
  });
  after(async () => {
    await context?.close();
    await server?.close();
  });

  test("a dropped picture opens, and the recent list opens it again", async () => {
    await page.evaluate((bytes) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([Uint8Array.from(bytes)], "dropped.bmp", { type: "image/bmp" }));
      document.getElementById("Form1").dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, Array.from(photo));
    await idle(page);
    assert.equal(await page.title(), "DIP Workbench - dropped.bmp");
    await press(page, "Bfft");
    await page.click("#FILE");
    await page.hover("#RECENT");
    await page.click("[data-name=RECENT_1]");
    await idle(page);
    const s = await state(page);
    assert.match(s.script, /^open \/dropped\.bmp fit=no\nfft\nopen \/dropped\.bmp fit=no\n$/);
  });

  async function runScriptFile(text, name = "lesson.dipwb") {
    await chooseFile(page, async () => {
      await page.click("#FILE");
      await page.click("#RUNSCRIPT");
    }, name, new TextEncoder().encode(text), "text/plain");
  }

  test("a script file runs as the desktop's, and an error names its line and runs nothing", async () => {
    const before = (await state(page)).script;
    await runScriptFile("fft\nfrequency-filter filter=ideal d0=30 d1=60\nsmooth strength=2\n");
    assert.match(await dismissMessage(page), /lesson\.dipwb.*line 3/);
    await idle(page);
    assert.equal((await state(page)).script, before);

    await runScriptFile("open dropped.bmp\nfft\nfrequency-filter filter=exponential d0=30 d1=60 n=3\nsmooth\n");
    await idle(page);
    await assertMatchesNative(page, "the script's result");
  });

  test("a long script stops between two commands when cancelled", async () => {
    await runScriptFile("fft\n".repeat(4000), "long.dipwb");
    const cancel = page.locator("[data-name=ScriptProgress] [data-name=CancelButton]");
    await cancel.click();
    assert.match(await dismissMessage(page), /long\.dipwb/);
    await idle(page);
    const ran = (await state(page)).history.current.filter((line) => line.text === "fft").length;
    assert.ok(ran < 4000, `${ran} of 4000 commands ran`);
  });

  test("a damaged link says so in the page's language and changes nothing", async () => {
    const damaged = await context.newPage();
    damaged.setDefaultTimeout(10000);
    await damaged.goto(`${server.url}#script=eJzLy0_PTRE`);
    await damaged.waitForSelector("body[data-ready=true]");
    assert.match(await dismissMessage(damaged), /^The link's script is damaged and cannot be read/);
    const s = await state(damaged);
    assert.equal(s.history.current.length, 0);
    await damaged.close();
  });

  test("files that cannot be opened are refused by name, and nothing is lost", async () => {
    await chooseFile(page, () => page.click("#Bopenbmp"), "photo.bmp", photo, "image/bmp");
    await idle(page);
    const before = await state(page);
    const title = await page.title();
    const cases = [
      ["cut.bmp", photo.subarray(0, photo.length - 100), /cut\.bmp.*truncated pixel data/],
      ["cut.png", pngFrom(8, 8, photoLike(8, 8)).subarray(0, 60), /cut\.png.*the file ends before the PNG picture does/],
      ["notes.txt", new TextEncoder().encode("no picture here"), /notes\.txt.*not a picture file the workbench can read/],
    ];
    for (const [name, bytes, message] of cases) {
      await chooseFile(page, () => page.click("#Bopenbmp"), name, bytes);
      assert.match(await dismissMessage(page), message);
      await idle(page);
      const after = await state(page);
      assert.equal(after.script, before.script, name);
      assert.equal(await page.title(), title, name);
    }
  });

  test("a picture over 1024 x 1024 is reduced when the user agrees", async () => {
    const wide = pngFrom(1100, 10, photoLike(1100, 10));
    await chooseFile(page, () => page.click("#Bopenbmp"), "wide.png", wide, "image/png");
    const question = page.locator("[data-name=ReduceQuestion]");
    await question.waitFor();
    assert.match(await question.locator(".message-text").textContent(), /1100 x 10/);
    await question.locator("[data-name=YesButton]").click();
    await idle(page);
    const s = await state(page);
    assert.deepEqual([s.source.width, s.source.height], [1024, 9]);
    assert.match(s.script, /^open \/wide\.png fit=shrink$/m);
  });

  // The same file opened by the page and by the native runner (Qt's reader):
  // the opened picture's values, the page's against the native `export src`.
  async function openedValues(name, bytes) {
    writeFileSync(join(work, name), bytes);
    await chooseFile(page, () => page.click("#Bopenbmp"), name, bytes);
    await idle(page);
    const raw = await engine(page, "channelValues", "upper");
    const inPage = Array.from(new Int32Array(raw.buffer, raw.byteOffset, raw.length / 4));
    const csv = native(`open ${name}\n`, "export src native.csv", "native.csv").toString();
    const natively = csv.trim().split("\n").slice(1).flatMap((line) => line.split(",").slice(2).map(Number));
    return { inPage, natively };
  }

  test("a PNG with half-transparent pixels opens with the desktop's pixels", async () => {
    const png = pngFrom(40, 30, photoLike(40, 30, (x, y) => (x * 7 + y * 13) % 256));
    const { inPage, natively } = await openedValues("alpha.png", png);
    assert.deepEqual(inPage, natively);
  });

  test("a JPEG opens with the desktop's pixels, or says how far they are", async () => {
    const jpeg = await page.evaluate(async () => {
      const canvas = new OffscreenCanvas(64, 48);
      const context = canvas.getContext("2d");
      const gradient = context.createLinearGradient(0, 0, 64, 48);
      gradient.addColorStop(0, "rgb(200, 30, 60)");
      gradient.addColorStop(1, "rgb(20, 180, 240)");
      context.fillStyle = gradient;
      context.fillRect(0, 0, 64, 48);
      context.fillStyle = "white";
      context.fillRect(20, 10, 9, 17);
      const blob = await canvas.convertToBlob({ type: "image/jpeg", quality: 0.85 });
      return Array.from(new Uint8Array(await blob.arrayBuffer()));
    });
    const { inPage: a, natively: b } = await openedValues("photo.jpg", Uint8Array.from(jpeg));
    assert.equal(a.length, b.length);
    let differing = 0;
    let largest = 0;
    a.forEach((v, i) => {
      if (v !== b[i]) ++differing;
      largest = Math.max(largest, Math.abs(v - b[i]));
    });
    console.log(`JPEG: ${differing} of ${a.length} channel values differ from the desktop's, by at most ${largest}`);
    // Both are libjpeg-turbo; a difference beyond rounding would be a fault of the page's path.
    assert.ok(largest <= 2, `largest difference ${largest}`);
  });
});
