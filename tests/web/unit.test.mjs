// The page's parts that need no browser: its texts against the Linguist
// files, the share link's coding, the picture checks of the worker and the
// numbers' formatting.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync, readdirSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { mergeTranslations, parseTranslations } from "../../src/web/tools/translations-json.mjs";
import { Menus } from "../../src/web/site/main-window.js";
import { DialogLayouts } from "../../src/web/site/dialogs.js";
import { initialLanguage } from "../../src/web/site/i18n.js";
import { formatG } from "../../src/web/site/format.js";
import { encodeScript, decodeScript, linkData, openedNames } from "../../src/web/site/share-link.js";
import { pngFrom, photoLike } from "./pictures.mjs";
import "../../src/web/site/picture-decoder.js";

const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
const site = join(root, "src/web/site");
const tsFiles = [join(root, "translations/dipwb_en.ts"), join(root, "translations/dipwb_web_en.ts")];

// Every text the page shows from its own files: tr() calls with literal
// texts, the menus and the dialogs' tables. (The buttons' captions come
// with the engine's table of them.)
function pageTexts() {
  const texts = [];
  const unescape = (s) => s.replace(/\\n/g, "\n").replace(/\\"/g, '"');
  for (const file of readdirSync(site).filter((f) => f.endsWith(".js"))) {
    const source = readFileSync(join(site, file), "utf8");
    for (const [, context, text] of source.matchAll(/\btr\(\s*"([^"]+)"\s*,\s*"((?:[^"\\]|\\.)*)"\s*\)/g)) texts.push([context, unescape(text), file]);
  }
  for (const menu of Menus) {
    texts.push([...menu.title, "Menus"]);
    for (const item of menu.items) if (item.text) texts.push([...item.text, "Menus"]);
  }
  for (const layout of Object.values(DialogLayouts)) {
    const add = (text) => texts.push([layout.context, text, layout.form]);
    add(layout.title);
    for (const [, text] of layout.labels) add(text);
    if (layout.heading) add(layout.heading[1]);
    for (const entry of layout.order) {
      if (entry[0] === "confirm" || entry[0] === "cancel") add(entry[2]);
      if (entry[0] === "group") {
        add(entry[4]);
        for (const item of entry[5]) if (Array.isArray(item)) add(item[0]);
      }
    }
  }
  return texts;
}

test("every text the page shows has its English in a Linguist file", () => {
  const english = mergeTranslations(tsFiles);
  const missing = pageTexts().filter(([context, text]) => english[context]?.[text] === undefined);
  assert.deepEqual(missing, []);
});

test("the page's own texts are all finished, keep their placeholders and are all used", () => {
  const xml = readFileSync(tsFiles[1], "utf8");
  assert.doesNotMatch(xml, /type="unfinished"/);
  const own = parseTranslations(xml).WebPage;
  const placeholders = (text) => [...text.matchAll(/%\d/g)].map((m) => m[0]).sort();
  for (const [source, english] of Object.entries(own)) assert.deepEqual(placeholders(english), placeholders(source), source);
  const used = new Set(pageTexts().filter(([context]) => context === "WebPage").map(([, text]) => text));
  assert.deepEqual(Object.keys(own).filter((text) => !used.has(text)), []);
});

test("the language is the remembered one, else the browser's: Chinese for zh-*", () => {
  const storage = (value) => ({ getItem: () => value });
  const cases = [
    [null, ["zh-CN"], "zh"],
    [null, ["zh-TW", "en"], "zh"],
    [null, ["en-US", "zh-CN"], "en"],
    [null, ["de"], "en"],
    ["en", ["zh-CN"], "en"],
    ["zh", ["en-GB"], "zh"],
    ["fr", ["zh"], "zh"],
  ];
  for (const [saved, languages, expected] of cases) assert.equal(initialLanguage(storage(saved), languages), expected, `${saved} ${languages}`);
});

test("a shared link gives back its script, and a damaged one is refused", async () => {
  const script = 'open "/my pictures/lena.bmp"\nfft\nfrequency-filter filter=butterworth operation=sharpen d0=40 d1=1 n=2 distance=centred\n# 中文注释\n';
  const data = await encodeScript(script);
  assert.match(data, /^[A-Za-z0-9_-]+$/);
  assert.equal(linkData(`#script=${data}`), data);
  assert.equal(linkData("#other=1"), null);
  assert.equal(await decodeScript(data), script);
  const damaged = [data.slice(0, -3), data.slice(0, 10), `${data.slice(0, 8)}${data[8] === "A" ? "B" : "A"}${data.slice(9)}`, "not*base64", ""];
  for (const bad of damaged) await assert.rejects(decodeScript(bad), bad);
});

test("a script's opens are read with their quotes and escapes, each once", () => {
  const script = '\uFEFFopen "/a b.png" fit=shrink\r\nfft # open /not.bmp\nopen /c.bmp\nopen "/q\\"uote.bmp"\n  open /c.bmp\n';
  assert.deepEqual(openedNames(script), ["/a b.png", "/c.bmp", '/q"uote.bmp']);
});

test("a picture file that ends before its picture does is told from a whole one", () => {
  const png = pngFrom(5, 3, photoLike(5, 3));
  const jpeg = Uint8Array.from([0xff, 0xd8, 0xff, 0xe0, 0, 4, 1, 2, 0xff, 0xda, 0, 3, 7, 9, 8, 0xff, 0x00, 6, 0xff, 0xd9]);
  const gif = Uint8Array.from([
    ...new TextEncoder().encode("GIF89a"), 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255,
    0x21, 0xf9, 4, 1, 0, 0, 0, 0, 0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3b,
  ]);
  const webp = Uint8Array.from([...new TextEncoder().encode("RIFF"), 8, 0, 0, 0, ...new TextEncoder().encode("WEBPVP8 ")]);
  for (const [kind, bytes] of [
    ["PNG", png],
    ["JPEG", jpeg],
    ["GIF", gif],
    ["WebP", webp],
  ]) {
    assert.equal(globalThis.PictureKind(bytes), kind);
    assert.equal(globalThis.PictureComplete(kind, bytes), true, `${kind} whole`);
    for (const cut of [bytes.length - 2, bytes.length >> 1, 12])
      assert.equal(globalThis.PictureComplete(kind, bytes.subarray(0, cut)), false, `${kind} cut to ${cut}`);
  }
  assert.equal(globalThis.PictureKind(new TextEncoder().encode("hello")), null);
});

test("numbers are written as C's %g writes them", () => {
  const cases = [
    [0, 6, "0"],
    [1.5, 6, "1.5"],
    [-0.000123456789, 6, "-0.000123457"],
    [0.0000123, 6, "1.23e-05"],
    [123456, 6, "123456"],
    [1234567, 6, "1.23457e+06"],
    [362.03867196751236, 4, "362"],
    [90.50966799187809, 6, "90.5097"],
    [1e100, 8, "1e+100"],
    [-2.5, 8, "-2.5"],
    [100, 1, "1e+02"],
  ];
  for (const [value, precision, expected] of cases) assert.equal(formatG(value, precision), expected, `${value} %.${precision}g`);
});
