// What every file of the page's tests starts from: the built site and the
// native dipwb-batch (as run.sh names them), a work folder of the file's own,
// and one headless Chromium for all its tests; both go when the file ends.
import { before, after } from "node:test";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
export const site = process.env.DIPWB_WEB_SITE ?? join(root, "build-web/site");
export const nativeBatch = process.env.DIPWB_NATIVE_BATCH ?? join(root, "build/dipwb-batch");

export function pageTestSetting(name) {
  const setting = { work: mkdtempSync(join(tmpdir(), `dipwb-${name}-`)), browser: null };
  before(async () => {
    setting.browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: ["--no-sandbox"] });
  });
  after(async () => {
    await setting.browser?.close();
    rmSync(setting.work, { recursive: true, force: true });
  });
  return setting;
}
