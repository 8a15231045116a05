// Checks every page of a generated site in Chromium at desktop and phone widths: axe-core finds
// no accessibility violation, the page asks for nothing outside the site, and on a phone the
// navigation leaves most of the first screen to the page and the deciding column of every
// standings table (its last: total, points, records) is in view without sideways scrolling.
// Every page is checked twice: as written, and with its scripts taken out, since the pages must
// be complete without them.
// Usage: node a11y_check.js HTML_DIR
'use strict';

const fs = require('fs');
const {WIDTHS, launch, sitePages, pageUrl, run} = require('./browser');

const AXE_SOURCE = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
// The navigation may take at most this share of the first screen on a phone.
const NAV_SHARE = 1 / 4;

// Layout facts measured in the page at its current width.
function measureLayout() {
  const vw = document.documentElement.clientWidth;
  const nav = document.querySelector('nav');
  const offScreen = [];
  for (const table of document.querySelectorAll('table')) {
    const header = table.querySelector('tr');
    if (!header || !/^rank$/i.test(header.cells[0]?.textContent.trim() || '')) continue;
    for (const row of table.rows) {
      const cell = row.cells[row.cells.length - 1];
      const r = cell.getBoundingClientRect();
      const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
      const inView = r.left >= 0 && r.right <= vw + 0.5;
      // Whether another element covers the cell can be asked only on the first screen; below
      // it the cell's position alone is checked.
      const covered = r.top >= 0 && r.bottom <= window.innerHeight && !cell.contains(hit);
      if (!inView || covered) {
        offScreen.push(`"${cell.textContent.trim()}" at ${Math.round(r.left)}..${Math.round(r.right)}`);
      }
    }
  }
  return {
    pageScrollsSideways: document.documentElement.scrollWidth > vw + 0.5,
    navHeight: nav ? nav.getBoundingClientRect().height : 0,
    screenHeight: window.innerHeight,
    offScreen,
  };
}

async function checkPage(tab, url, width) {
  const problems = [];
  await tab.goto(url, {waitUntil: 'load'});
  await tab.evaluate(AXE_SOURCE);
  const result = await tab.evaluate(() => window.axe.run(document, {resultTypes: ['violations']}));
  let nodes = 0;
  for (const v of result.violations) {
    nodes += v.nodes.length;
    const where = v.nodes.slice(0, 3).map((n) => n.target.join(' ')).join(', ');
    problems.push(`axe ${v.id} (${v.impact}): ${v.nodes.length} nodes, e.g. ${where}`);
  }
  if (width === 'phone') {
    const layout = await tab.evaluate(measureLayout);
    if (layout.pageScrollsSideways) problems.push('the page itself scrolls sideways');
    if (layout.navHeight > layout.screenHeight * NAV_SHARE) {
      problems.push(`the navigation is ${Math.round(layout.navHeight)}px high of a ` +
                    `${layout.screenHeight}px screen`);
    }
    for (const cell of layout.offScreen.slice(0, 3)) {
      problems.push(`deciding column needs sideways scrolling: ${cell}`);
    }
  }
  return {problems, nodes, rules: result.violations.map((v) => v.id)};
}

// The page as a browser without its scripts would show it.
function withoutScripts(file) {
  const text = fs.readFileSync(file, 'latin1').replace(/<script\b[^]*?<\/script>/gi, '');
  return Buffer.from(text, 'latin1');
}

async function checkSite(browser, dir, pages, width, scripts) {
  const tab = await browser.newPage();
  await tab.setViewport(WIDTHS[width]);
  const outside = [];
  const errors = [];
  tab.on('pageerror', (e) => errors.push(e.message));
  await tab.setRequestInterception(true);
  tab.on('request', (req) => {
    const url = req.url();
    if (!url.startsWith('file:') && !url.startsWith('data:')) {
      outside.push(url);
      return req.abort();
    }
    if (!scripts && req.isNavigationRequest()) {
      const body = withoutScripts(decodeURIComponent(new URL(url).pathname));
      return req.respond({status: 200, contentType: 'text/html', body});
    }
    return req.continue();
  });
  const found = {problems: 0, nodes: 0, pages: 0};
  const mode = `${width}${scripts ? '' : ', without scripts'}`;
  for (const file of pages) {
    outside.length = 0;
    errors.length = 0;
    const {problems, nodes} = await checkPage(tab, pageUrl(dir, file), width);
    for (const url of outside) problems.push(`asks for ${url}, outside the site`);
    for (const e of errors) problems.push(`script error: ${e}`);
    if (!scripts && (await tab.$('script'))) problems.push('a script was left in');
    for (const p of problems) console.log(`${file} (${mode}): ${p}`);
    found.problems += problems.length;
    found.nodes += nodes;
    if (problems.length) found.pages++;
  }
  await tab.close();
  console.log(`${mode}: ${found.problems} problems on ${found.pages} pages, ` +
              `${found.nodes} nodes in axe violations`);
  return found.problems;
}

async function main() {
  const dir = process.argv[2];
  const pages = sitePages(dir);
  if (pages.length === 0) throw new Error(`no pages in ${dir}`);
  const {browser, close} = await launch();
  let problems = 0;
  try {
    for (const scripts of [true, false]) {
      for (const width of Object.keys(WIDTHS)) {
        problems += await checkSite(browser, dir, pages, width, scripts);
      }
    }
  } finally {
    await close();
  }
  console.log(`checked ${pages.length} pages at ${Object.keys(WIDTHS).join(' and ')} widths, ` +
              `with and without scripts: ${problems ? problems + ' problems' : 'OK'}`);
  return problems === 0;
}

run(main);
