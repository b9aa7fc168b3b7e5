// A lesson as a link: the session's script in the page's address, after
// "#script=", deflated by the browser's CompressionStream and written in
// base64url. The deflate stream carries a checksum, so a link cut short or
// mistyped is told from a script and refused.

const Prefix = "script=";

function toBase64Url(bytes) {
  let binary = "";
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}

function fromBase64Url(text) {
  if (!/^[A-Za-z0-9_-]*$/.test(text)) throw new Error("not base64url");
  const binary = atob(text.replace(/-/g, "+").replace(/_/g, "/") + "===".slice((text.length + 3) % 4));
  return Uint8Array.from(binary, (c) => c.charCodeAt(0));
}

async function through(stream, bytes) {
  const response = new Response(new Blob([bytes]).stream().pipeThrough(stream));
  return new Uint8Array(await response.arrayBuffer());
}

export async function encodeScript(script) {
  return toBase64Url(await through(new CompressionStream("deflate"), new TextEncoder().encode(script)));
}

// The script of a link's data; throws when the data is damaged.
export async function decodeScript(data) {
  const bytes = await through(new DecompressionStream("deflate"), fromBase64Url(data));
  return new TextDecoder("utf-8", { fatal: true }).decode(bytes);
}

// The link's data in an address's fragment, or null when it carries none.
export function linkData(hash) {
  const fragment = hash.startsWith("#") ? hash.slice(1) : hash;
  for (const part of fragment.split("&")) if (part.startsWith(Prefix)) return part.slice(Prefix.length);
  return null;
}

export async function linkFor(script, location = globalThis.location) {
  const url = new URL(location.href);
  url.hash = Prefix + (await encodeScript(script));
  return url.href;
}

// The words of each line of a script that holds a command. Only the words
// are read here; the session checks the whole script before anything runs.
export function scriptLines(script) {
  return script
    .replace(/^\uFEFF/, "")
    .split(/\r?\n/)
    .map(splitWords)
    .filter((words) => words.length > 0);
}

// The names a script's open lines read, in order, each once.
export function openedNames(script) {
  const names = [];
  for (const words of scriptLines(script)) if (words[0] === "open" && words.length > 1 && !names.includes(words[1])) names.push(words[1]);
  return names;
}

// The words of a script line: blanks separate them, "#" starts a comment,
// a double-quoted word may hold blanks and \" \\ \n.
function splitWords(line) {
  const words = [];
  let i = 0;
  while (i < line.length) {
    const c = line[i];
    if (c === " " || c === "\t") {
      ++i;
    } else if (c === "#") {
      break;
    } else if (c === '"') {
      let word = "";
      for (++i; i < line.length && line[i] !== '"'; ++i) {
        if (line[i] === "\\" && i + 1 < line.length && '"\\n'.includes(line[i + 1])) {
          ++i;
          word += line[i] === "n" ? "\n" : line[i];
        } else {
          word += line[i];
        }
      }
      ++i;
      words.push(word);
    } else {
      let word = "";
      while (i < line.length && line[i] !== " " && line[i] !== "\t" && line[i] !== "#") word += line[i++];
      words.push(word);
    }
  }
  return words;
}
