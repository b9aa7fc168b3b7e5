// Turns Qt Linguist .ts files into the page's English texts: one JSON object
// {context: {Chinese source: English}}. The Chinese texts of the sources are
// the page's source texts too, so no text is written twice.
//
//   node translations-json.mjs OUT.json IN.ts...
import { readFileSync, writeFileSync, mkdirSync } from "node:fs";
import { dirname } from "node:path";
import { pathToFileURL } from "node:url";

const entities = { lt: "<", gt: ">", amp: "&", quot: '"', apos: "'" };

function unescapeXml(text) {
  return text.replace(/&(#x[0-9a-fA-F]+|#[0-9]+|[a-z]+);/g, (whole, name) => {
    if (name.startsWith("#x")) return String.fromCodePoint(parseInt(name.slice(2), 16));
    if (name.startsWith("#")) return String.fromCodePoint(parseInt(name.slice(1), 10));
    if (name in entities) return entities[name];
    throw new Error(`unknown entity ${whole}`);
  });
}

// The messages of a .ts text, by context. An unfinished or empty translation
// is left out: the page then shows the Chinese, and the tests say which.
export function parseTranslations(xml) {
  const contexts = {};
  for (const context of xml.matchAll(/<context>([\s\S]*?)<\/context>/g)) {
    const name = unescapeXml(/<name>([\s\S]*?)<\/name>/.exec(context[1])[1]);
    const messages = (contexts[name] ??= {});
    for (const message of context[1].matchAll(/<message[^>]*>([\s\S]*?)<\/message>/g)) {
      const source = /<source>([\s\S]*?)<\/source>/.exec(message[1]);
      const translation = /<translation([^>]*)>([\s\S]*?)<\/translation>/.exec(message[1]);
      if (!source || !translation || /type="(unfinished|obsolete|vanished)"/.test(translation[1])) continue;
      const english = unescapeXml(translation[2]);
      if (english !== "") messages[unescapeXml(source[1])] = english;
    }
  }
  return contexts;
}

// Several files make one table; a later file's context adds to an earlier one's.
export function mergeTranslations(files) {
  const merged = {};
  for (const file of files)
    for (const [context, messages] of Object.entries(parseTranslations(readFileSync(file, "utf8"))))
      Object.assign((merged[context] ??= {}), messages);
  return merged;
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [out, ...inputs] = process.argv.slice(2);
  if (!out || inputs.length === 0) {
    console.error("usage: node translations-json.mjs OUT.json IN.ts...");
    process.exit(2);
  }
  mkdirSync(dirname(out), { recursive: true });
  writeFileSync(out, JSON.stringify(mergeTranslations(inputs)));
}
