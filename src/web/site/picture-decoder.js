// Pictures other than bitmaps, decoded by the browser in the page's worker:
// the kind is told by the file's signature, a file that ends before its
// picture does is refused as the desktop refuses it, and the pixels come out
// unpremultiplied and without colour conversion, rows top to bottom, as RGBA.
// A failure is a reason the page words in the desktop's words: {key, args}.
"use strict";

(function (scope) {
  function startsWith(bytes, signature, at = 0) {
    if (bytes.length < at + signature.length) return false;
    for (let i = 0; i < signature.length; ++i) if (bytes[at + i] !== signature[i]) return false;
    return true;
  }

  const ascii = (text) => Array.from(text, (c) => c.charCodeAt(0));

  function PictureKind(bytes) {
    if (startsWith(bytes, [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])) return "PNG";
    if (startsWith(bytes, [0xff, 0xd8, 0xff])) return "JPEG";
    if (startsWith(bytes, ascii("GIF87a")) || startsWith(bytes, ascii("GIF89a"))) return "GIF";
    if (startsWith(bytes, ascii("RIFF")) && startsWith(bytes, ascii("WEBP"), 8)) return "WebP";
    return null;
  }

  const uint32be = (b, at) => ((b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]) >>> 0;
  const uint32le = (b, at) => (b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (b[at + 3] << 24)) >>> 0;

  // Every chunk up to IEND lies in the file.
  function PngComplete(bytes) {
    let at = 8;
    while (at + 8 <= bytes.length) {
      const length = uint32be(bytes, at);
      const end = at + 12 + length;
      if (end > bytes.length) return false;
      if (startsWith(bytes, ascii("IEND"), at + 4)) return true;
      at = end;
    }
    return false;
  }

  // The segments up to the first scan lie in the file, and a scan ends with
  // the end-of-picture marker.
  function JpegComplete(bytes) {
    let at = 2;
    while (at + 4 <= bytes.length) {
      if (bytes[at] !== 0xff) return false;
      const marker = bytes[at + 1];
      if (marker === 0xff) {
        ++at;
        continue;
      }
      if (marker === 0xd9) return true;
      if (marker >= 0xd0 && marker <= 0xd7) {
        at += 2;
        continue;
      }
      const length = (bytes[at + 2] << 8) | bytes[at + 3];
      if (at + 2 + length > bytes.length) return false;
      if (marker === 0xda) {
        for (let i = at + 2 + length; i + 1 < bytes.length; ++i)
          if (bytes[i] === 0xff && bytes[i + 1] === 0xd9) return true;
        return false;
      }
      at += 2 + length;
    }
    return false;
  }

  // Sub-blocks from `at`, ended by an empty one: where they end, or -1.
  function SubBlocksEnd(bytes, at) {
    while (at < bytes.length) {
      const size = bytes[at];
      if (size === 0) return at + 1;
      at += 1 + size;
    }
    return -1;
  }

  // The first picture's blocks lie in the file: what the desktop reads of a GIF.
  function GifComplete(bytes) {
    if (bytes.length < 13) return false;
    let at = 13;
    if (bytes[10] & 0x80) at += 3 * (1 << ((bytes[10] & 7) + 1));
    while (at < bytes.length) {
      const block = bytes[at];
      if (block === 0x21) {
        at = SubBlocksEnd(bytes, at + 2);
        if (at < 0) return false;
      } else if (block === 0x2c) {
        if (at + 10 > bytes.length) return false;
        const flags = bytes[at + 9];
        at += 10;
        if (flags & 0x80) at += 3 * (1 << ((flags & 7) + 1));
        // The code size, then the picture's data.
        return at < bytes.length && SubBlocksEnd(bytes, at + 1) >= 0;
      } else {
        return false;
      }
    }
    return false;
  }

  function WebpComplete(bytes) {
    return bytes.length >= 12 && uint32le(bytes, 4) + 8 <= bytes.length;
  }

  const complete = { PNG: PngComplete, JPEG: JpegComplete, GIF: GifComplete, WebP: WebpComplete };

  // The pixels as the browser decoded them, read back through WebGL: a 2-D
  // canvas keeps its pixels premultiplied, which would move the colour of
  // a half-transparent pixel.
  function ReadWithWebGl(bitmap) {
    const canvas = new OffscreenCanvas(1, 1);
    const gl = canvas.getContext("webgl2", { premultipliedAlpha: false, antialias: false });
    if (!gl) return null;
    const largest = gl.getParameter(gl.MAX_TEXTURE_SIZE);
    if (bitmap.width > largest || bitmap.height > largest) return null;
    const texture = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, texture);
    gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
    gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, false);
    gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.NONE);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8, bitmap.width, bitmap.height, 0, gl.RGBA, gl.UNSIGNED_BYTE, bitmap);
    const framebuffer = gl.createFramebuffer();
    gl.bindFramebuffer(gl.FRAMEBUFFER, framebuffer);
    gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, texture, 0);
    if (gl.checkFramebufferStatus(gl.FRAMEBUFFER) !== gl.FRAMEBUFFER_COMPLETE) return null;
    const pixels = new Uint8Array(bitmap.width * bitmap.height * 4);
    gl.pixelStorei(gl.PACK_ALIGNMENT, 1);
    // Row 0 of the framebuffer is the picture's first row: top to bottom.
    gl.readPixels(0, 0, bitmap.width, bitmap.height, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
    gl.deleteFramebuffer(framebuffer);
    gl.deleteTexture(texture);
    gl.getExtension("WEBGL_lose_context")?.loseContext();
    return pixels;
  }

  // Without WebGL, or beyond its largest texture: exact for opaque pixels.
  function ReadWithCanvas(bitmap) {
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext("2d", { colorSpace: "srgb" });
    context.drawImage(bitmap, 0, 0);
    return new Uint8Array(context.getImageData(0, 0, bitmap.width, bitmap.height).data.buffer);
  }

  async function DecodePicture(name, bytes) {
    const kind = PictureKind(bytes);
    if (bytes.length === 0) return { ok: false, reason: { key: "empty", args: [] } };
    if (!kind) return { ok: false, reason: { key: "notPicture", args: [] } };
    if (!complete[kind](bytes)) return { ok: false, reason: { key: "cut", args: [kind] } };
    let bitmap;
    try {
      bitmap = await createImageBitmap(new Blob([bytes]), { premultiplyAlpha: "none", colorSpaceConversion: "none" });
    } catch (error) {
      return { ok: false, reason: { key: "undecodable", args: [kind, String(error && error.message ? error.message : error)] } };
    }
    try {
      if (bitmap.width === 0 || bitmap.height === 0) return { ok: false, reason: { key: "emptyPicture", args: [] } };
      const pixels = ReadWithWebGl(bitmap) ?? ReadWithCanvas(bitmap);
      return { ok: true, kind, width: bitmap.width, height: bitmap.height, pixels };
    } finally {
      bitmap.close();
    }
  }

  Object.assign(scope, { PictureKind, PictureComplete: (kind, bytes) => complete[kind](bytes), DecodePicture });
})(globalThis);
