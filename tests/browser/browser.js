// Starts Debian's Chromium (or $CHROMIUM) headless through puppeteer-core, with a fresh profile
// that close() removes, and lists the pages of a generated site. Shared by the browser tests.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const WIDTHS = {
  desktop: {width: 1280, height: 900},
  phone: {width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2},
};

async function launch() {
  const executablePath = process.env.CHROMIUM || '/usr/bin/chromium';
  const profile = fs.mkdtempSync(path.join(process.env.TMPDIR || os.tmpdir(), 'rankgen-chromium.'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`,
  ];
  // Chromium refuses to start as root with its sandbox on; ordinary users keep the sandbox.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  let browser;
  try {
    browser = await puppeteer.launch({executablePath, args, headless: true, userDataDir: profile});
  } catch (e) {
    fs.rmSync(profile, {recursive: true, force: true});
    throw e;
  }
  return {
    browser,
    async close() {
      await browser.close().catch(() => {});
      fs.rmSync(profile, {recursive: true, force: true});
    },
  };
}

// The site's pages in a fixed order: every .htm file of the folder.
// The site's pages, the player pages in their folder included, as paths relative to dir.
function sitePages(dir) {
  const pages = (sub) => {
    const where = path.join(dir, sub);
    if (!fs.existsSync(where)) return [];
    return fs.readdirSync(where).filter((f) => f.endsWith('.htm')).map((f) => path.join(sub, f));
  };
  return [...pages(''), ...pages('player')].sort();
}

function pageUrl(dir, file) {
  return 'file://' + path.resolve(dir, file);
}

// Runs main(), prints its failure, and sets the exit status: 0 when it returns true.
function run(main) {
  main().then((ok) => process.exit(ok ? 0 : 1), (e) => {
    console.error(e && e.stack ? e.stack : String(e));
    process.exit(1);
  });
}

module.exports = {WIDTHS, launch, sitePages, pageUrl, run};
