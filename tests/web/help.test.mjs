// The operation guide in the page, in Debian's chromium (headless, through
// playwright-core): opened from the Help menu and by F1 in a dialog, in both
// languages, and its run button's result against the native dipwb-batch
// running the page's script from the built-in picture.
//
//   DIPWB_WEB_SITE     the built site (default build-web/site)
//   DIPWB_NATIVE_BATCH the native dipwb-batch (default build/dipwb-batch)
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { pageTestSetting, site, nativeBatch } from "./harness.mjs";
import { startServer } from "./server.mjs";
import { rgbaOfBmp } from "./pictures.mjs";

const setting = pageTestSetting("help");
const work = setting.work;

// The native runner's picture after `script`, from the built-in picture.
function native(script) {
  const text = `${script}save native.bmp\n`;
  const run = spawnSync(nativeBatch, ["-"], { input: text, cwd: work, encoding: "utf8" });
  assert.equal(run.status, 0, `dipwb-batch failed on\n${text}\n${run.stderr}`);
  return rgbaOfBmp(readFileSync(join(work, "native.bmp")));
}

async function idle(page) {
  const done = await page.evaluate(() =>
    Promise.race([globalThis.dipwbPage.actions.then(() => true), new Promise((resolve) => setTimeout(() => resolve(false), 20000))]),
  );
  assert.ok(done, "the page's actions are still running after 20 s");
}

async function lowerPicture(page) {
  return page.evaluate(async () => {
    const app = globalThis.dipwbPage;
    const rgba = await app.engine.call("picture", "lower");
    return { width: app.state.result.width, height: app.state.result.height, rgba: Array.from(rgba) };
  });
}

const guide = "[data-name=OperationGuide]";

describe("the operation guide in the page", () => {
  let server;
  let context;
  let page;

  before(async () => {
    server = await startServer({ root: site, isolated: true });
    context = await setting.browser.newContext({ locale: "zh-CN", viewport: { width: 1400, height: 900 } });
    page = await context.newPage();
    page.setDefaultTimeout(10000);
    page.on("pageerror", (error) => console.error(`page error: ${error.message}`));
    await page.goto(server.url);
    await page.waitForSelector("body[data-ready=true]", { timeout: 30000 });
  });
  after(async () => {
    await context?.close();
    await server?.close();
  });

  test("the Help menu opens the guide with every page from the engine", async () => {
    await page.click("#HELP");
    await page.click("#GUIDE");
    await page.locator(guide).waitFor();
    assert.equal(await page.locator(`${guide} .title`).textContent(), "操作说明");
    const items = await page.locator(`${guide} [data-name=Pages] li`).allTextContents();
    const pages = await page.evaluate(() => globalThis.dipwbPage.help.pages);
    assert.deepEqual(items, pages.map((p) => p.title.zh));
    // Every button of the main window leads to a page.
    const buttons = await page.evaluate(() => globalThis.dipwbPage.declarations.mainWindow.buttons.map((b) => b.name));
    for (const button of buttons) assert.ok(pages.some((p) => p.buttons.includes(button)), button);
    await page.click(`${guide} [data-name=Pages] li[data-id=emboss]`);
    assert.match(await page.locator(`${guide} [data-name=Formula]`).textContent(), /\|f − f\(x\+1, y\+1\) \+ 128\|/);
    await page.click(`${guide} .close-box`);
  });

  test("F1 in a dialog shows its operation's page, and runs nothing under it", async () => {
    await page.click("#Bhuidufeixian");
    const dialog = page.locator("[data-name=Form4]");
    await dialog.waitFor();
    await page.keyboard.press("F1");
    await page.locator(guide).waitFor();
    assert.equal(await page.evaluate(() => globalThis.dipwbPage.help.current.id), "nonlinear");
    assert.equal(await page.locator(`${guide} [data-name=RunButton]`).isDisabled(), true);
    // The guide lies over the dialog and can be used while it is open.
    await page.click(`${guide} [data-name=Pages] li[data-id=linear]`);
    assert.equal(await page.evaluate(() => globalThis.dipwbPage.help.current.id), "linear");
    await dialog.locator("[data-name=Button2]").click();
    await idle(page);
    assert.equal(await page.locator(`${guide} [data-name=RunButton]`).isDisabled(), false);
    await page.click(`${guide} .close-box`);
  });

  test("the run button starts from the built-in picture and gives the native result", async () => {
    await page.click("#Bquse");
    await idle(page);
    await page.keyboard.press("F1");
    await page.locator(guide).waitFor();
    assert.equal(await page.evaluate(() => globalThis.dipwbPage.help.current.id), "desaturate", "the button pressed last");
    await page.click(`${guide} [data-name=Pages] li[data-id=laplacian]`);
    await page.click(`${guide} [data-name=RunButton]`);
    // A step of the user's would be lost: asked first, as the File menu's start over asks.
    await page.locator("[data-name=StartOverQuestion] [data-name=YesButton]").click();
    await idle(page);
    const script = await page.evaluate(() => globalThis.dipwbPage.help.current.script.join("\n") + "\n");
    const state = await page.evaluate(() => globalThis.dipwbPage.state);
    assert.deepEqual(state.history.current.map((line) => line.text), script.trim().split("\n"));
    const shown = await lowerPicture(page);
    const expected = native(script);
    assert.equal(shown.width, expected.width);
    assert.equal(shown.height, expected.height);
    assert.ok(Buffer.from(shown.rgba).equals(Buffer.from(expected.rgba)), "the lower picture is the native runner's");
    await page.click(`${guide} .close-box`);
  });

  test("the guide speaks English after the switch", async () => {
    await page.click("#LANGUAGE");
    await page.click("#ENGLISH");
    await page.click("#HELP");
    assert.equal(await page.locator("#GUIDE").textContent().then((t) => t.includes("Operation guide")), true);
    await page.click("#GUIDE");
    await page.locator(guide).waitFor();
    assert.equal(await page.locator(`${guide} .title`).textContent(), "Operation guide");
    assert.equal(await page.locator(`${guide} [data-name=RunButton]`).textContent(), "Run on the built-in picture");
    const title = await page.evaluate(() => globalThis.dipwbPage.help.current.title.en);
    assert.equal(await page.locator(`${guide} [data-name=Page] h2`).textContent(), title);
    assert.equal(await page.locator(`${guide} [data-name=Page] h3`).first().textContent(), "Formula");
    await page.click("#LANGUAGE");
    await page.click("#CHINESE");
  });
});
