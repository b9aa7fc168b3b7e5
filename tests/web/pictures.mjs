// The tests' pictures, made here so that no sample file is needed: a
// photograph-like picture (shading, edges and grain, so every operation has
// something to work on), written as a 24-bit BMP or an 8-bit RGBA PNG, and
// the 24-bit BMPs the batch runner writes, read back.
import { deflateSync, inflateSync } from "node:zlib";

// width x height x 4 RGBA, rows top to bottom; `alpha(x, y)` gives the alpha.
export function photoLike(width, height, alpha = () => 255) {
  const rgba = new Uint8Array(width * height * 4);
  let state = 12345;
  const clamp = (v) => (v < 0 ? 0 : v > 255 ? 255 : Math.trunc(v));
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < width; ++x) {
      state = (Math.imul(state, 1103515245) + 12345) >>> 0;
      const grain = ((state >>> 16) % 23) - 11;
      const i = 4 * (y * width + x);
      rgba[i] = clamp(128 + 100 * Math.sin(x * 0.05) * Math.cos(y * 0.07) + grain);
      rgba[i + 1] = clamp(40 + 0.6 * x + ((Math.trunc(x / 37) + Math.trunc(y / 29)) % 2) * 50 + grain);
      rgba[i + 2] = clamp(220 - 0.8 * y + 30 * Math.sin((x + y) * 0.11) + grain);
      rgba[i + 3] = alpha(x, y);
    }
  return rgba;
}

export function bmpFrom(width, height, rgba) {
  const stride = (width * 3 + 3) & ~3;
  const bytes = new Uint8Array(54 + stride * height);
  const view = new DataView(bytes.buffer);
  bytes.set([0x42, 0x4d]);
  view.setUint32(2, bytes.length, true);
  view.setUint32(10, 54, true);
  view.setUint32(14, 40, true);
  view.setInt32(18, width, true);
  view.setInt32(22, height, true);
  view.setUint16(26, 1, true);
  view.setUint16(28, 24, true);
  view.setUint32(34, stride * height, true);
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < width; ++x) {
      const from = 4 * (y * width + x);
      const to = 54 + (height - 1 - y) * stride + 3 * x;
      bytes[to] = rgba[from + 2];
      bytes[to + 1] = rgba[from + 1];
      bytes[to + 2] = rgba[from];
    }
  return bytes;
}

// The pixels of a bottom-up 24-bit BMP, as RGBA with alpha 255.
export function rgbaOfBmp(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const offset = view.getUint32(10, true);
  const width = view.getInt32(18, true);
  const rows = view.getInt32(22, true);
  const height = Math.abs(rows);
  if (view.getUint16(28, true) !== 24) throw new Error("not a 24-bit bitmap");
  const stride = (width * 3 + 3) & ~3;
  const rgba = new Uint8Array(width * height * 4);
  for (let y = 0; y < height; ++y) {
    const row = offset + (rows > 0 ? height - 1 - y : y) * stride;
    for (let x = 0; x < width; ++x) {
      const i = 4 * (y * width + x);
      rgba[i] = bytes[row + 3 * x + 2];
      rgba[i + 1] = bytes[row + 3 * x + 1];
      rgba[i + 2] = bytes[row + 3 * x];
      rgba[i + 3] = 255;
    }
  }
  return { width, height, rgba };
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const out = new Uint8Array(12 + data.length);
  const view = new DataView(out.buffer);
  view.setUint32(0, data.length);
  out.set(new TextEncoder().encode(type), 4);
  out.set(data, 8);
  view.setUint32(8 + data.length, crc32(out.subarray(4, 8 + data.length)));
  return out;
}

export function pngFrom(width, height, rgba) {
  const header = new Uint8Array(13);
  const view = new DataView(header.buffer);
  view.setUint32(0, width);
  view.setUint32(4, height);
  header.set([8, 6, 0, 0, 0], 8);
  const raw = new Uint8Array(height * (1 + width * 4));
  for (let y = 0; y < height; ++y) raw.set(rgba.subarray(y * width * 4, (y + 1) * width * 4), y * (1 + width * 4) + 1);
  const parts = [new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk("IHDR", header), chunk("IDAT", deflateSync(raw)), chunk("IEND", new Uint8Array())];
  const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const part of parts) {
    out.set(part, at);
    at += part.length;
  }
  return out;
}

// The pixels of an 8-bit, non-interlaced gray, RGB or RGBA PNG, as RGBA.
export function rgbaOfPng(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let at = 8;
  let width = 0;
  let height = 0;
  let type = 0;
  const data = [];
  while (at < bytes.length) {
    const length = view.getUint32(at);
    const name = String.fromCharCode(...bytes.subarray(at + 4, at + 8));
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (name === "IHDR") {
      width = view.getUint32(at + 8);
      height = view.getUint32(at + 12);
      if (body[8] !== 8 || body[12] !== 0) throw new Error("not an 8-bit, non-interlaced PNG");
      type = body[9];
    } else if (name === "IDAT") {
      data.push(body);
    }
    at += 12 + length;
  }
  const channels = { 0: 1, 2: 3, 6: 4 }[type];
  if (!channels) throw new Error(`PNG colour type ${type}`);
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = new Uint8Array(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? rows[y * stride + i - channels] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + i] : 0;
      const c = i >= channels && y > 0 ? rows[(y - 1) * stride + i - channels] : 0;
      const p = a + b - c;
      const paeth = Math.abs(p - a) <= Math.abs(p - b) && Math.abs(p - a) <= Math.abs(p - c) ? a : Math.abs(p - b) <= Math.abs(p - c) ? b : c;
      const predicted = [0, a, b, (a + b) >> 1, paeth][filter];
      rows[y * stride + i] = (line[i] + predicted) & 255;
    }
  }
  const rgba = new Uint8Array(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    const from = rows.subarray(i * channels, (i + 1) * channels);
    rgba.set(channels === 1 ? [from[0], from[0], from[0], 255] : [from[0], from[1], from[2], channels === 4 ? from[3] : 255], i * 4);
  }
  return { width, height, rgba };
}
