// The page's two languages. The Chinese texts are the source texts, the
// desktop workbench's own where the page shows what the desktop shows; their
// English comes from the Qt Linguist files (texts-en.json is made from them
// when the site is built), looked up by the desktop class that owns a text.

const StorageKey = "dipwb.language";
const listeners = new Set();
let english = {};
let language = "zh";

// The remembered choice, else the browser's language: Chinese for zh-*.
export function initialLanguage(storage = globalThis.localStorage, languages = globalThis.navigator?.languages) {
  const saved = storage?.getItem(StorageKey);
  if (saved === "zh" || saved === "en") return saved;
  const first = (languages && languages[0]) || globalThis.navigator?.language || "";
  return first.toLowerCase().startsWith("zh") ? "zh" : "en";
}

export async function loadTexts(url = "texts-en.json") {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status}`);
  english = await response.json();
  language = initialLanguage();
  document.documentElement.lang = language === "zh" ? "zh-CN" : "en";
}

export function setTextsForTest(table, chosen) {
  english = table;
  language = chosen;
}

export function currentLanguage() {
  return language;
}

export function setLanguage(chosen) {
  if (chosen === language) return;
  language = chosen;
  try {
    localStorage.setItem(StorageKey, chosen);
  } catch {
    // A page whose storage is closed still switches; it only forgets.
  }
  document.documentElement.lang = chosen === "zh" ? "zh-CN" : "en";
  for (const listener of listeners) listener(chosen);
}

// Called at once and after every switch; returns the function that stops it.
export function onLanguage(listener) {
  listeners.add(listener);
  listener(language);
  return () => listeners.delete(listener);
}

// The text in the page's language. A text without English shows its Chinese
// (the tests fail on one).
export function tr(context, source) {
  if (language === "zh") return source;
  return english[context]?.[source] ?? source;
}

// Qt's QString::arg: %1, %2, ... take the arguments in order of their numbers.
export function arg(text, ...values) {
  return text.replace(/%(\d+)/g, (whole, n) => {
    const index = Number(n) - 1;
    return index >= 0 && index < values.length ? String(values[index]) : whole;
  });
}

// The message of an engine answer, {zh, en, ...}, in the page's language.
export function say(message) {
  if (!message) return "";
  return (language === "zh" ? message.zh : message.en) ?? message.en ?? message.zh ?? "";
}
